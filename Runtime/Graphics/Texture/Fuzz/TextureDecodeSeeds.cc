// Writes the texture decoders' seed corpus: a 16 x 12 image of every decoded format
// over patterned blocks (every pattern is a valid block of the ETC and PVRTC families;
// ASTC also meets its error blocks). Usage: TextureDecodeSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (size_t i = 0; i < kDecodedTextureFormatCount; ++i)
    {
        // Format index, width - 1, height - 1, extra pitch, rows - 1; 4096 bytes cover
        // the largest block grid.
        std::string bytes = {char(i), char(15), char(11), char(0), char(11)};
        std::string source(4096, '\0');
        FillFuzzPattern(reinterpret_cast<uint8_t*>(source.data()), source.size(), unsigned(i));
        if (!WriteFuzzSeed(argv[1], "format" + std::to_string(kDecodedTextureFormats[i]), bytes + source))
            return 1;
    }
    printf("%zu seeds written to %s\n", kDecodedTextureFormatCount, argv[1]);
    return 0;
}
