// Writes the streamed-texture fuzzer's seed corpus: each texture kind made with the
// engine's own creation calls in plain and block-compressed formats, stored with a
// range in a patterned resource file.
// Usage: StreamedTextureSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    TextureFuzzScope scope;
    const int formats[] = {kTexFormatRGBA32, kTexFormatRGB24, kTexFormatETC2RGB, kTexFormatASTCRGB4x4};
    int written = 0;
    for (unsigned kind = 0; kind < kTextureFuzzKinds; ++kind)
        for (int format : formats)
        {
            Texture* texture = scope.NewTexture(kind);
            if (!MakeFuzzTexture(texture, kind, format, false))
            {
                scope.Destroy(texture);
                continue;
            }
            // A range that covers every seed texture's pixels in a patterned resource file.
            const uint32_t pixelBytes = 4096;
            StreamingInfo info;
            info.offset = 16;
            info.size = pixelBytes;
            info.path = "sharedassets0.resS";
            texture->SetStreamData(info);
            const dynamic_array<uint8_t> stored = WriteObjectBytes(*texture, 0);
            scope.Destroy(texture);

            std::string bytes = {char(kind), char(stored.size() & 0xFF), char(stored.size() >> 8)};
            bytes.append(reinterpret_cast<const char*>(stored.data()), stored.size());
            std::string resource(16 + pixelBytes, '\0');
            FillFuzzPattern(reinterpret_cast<uint8_t*>(resource.data()), resource.size(), unsigned(format));
            if (!WriteFuzzSeed(argv[1], "kind" + std::to_string(kind) + "-format" + std::to_string(format),
                               bytes + resource))
                return 1;
            ++written;
        }
    printf("%d seeds written to %s\n", written, argv[1]);
    return 0;
}
