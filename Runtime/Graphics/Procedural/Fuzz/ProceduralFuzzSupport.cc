// The procedural fuzzers' shared pieces (see ProceduralFuzzSupport.h).
#include "Runtime/Graphics/Procedural/Fuzz/ProceduralFuzzSupport.h"

#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/FileSystem/Compression/Compressor.h"

// Holds the format table that turns a selector byte into a generation format, registers the
// classes the fuzzers create, and builds cache files in memory. A selector is a position in the
// table, so reordering entries changes what existing inputs and seeds mean.
const int32_t kProceduralFuzzFormats[] = {4, 10, 12, 19, 20, 32, 33, 34, 5};
const int kProceduralFuzzFormatCount = int(sizeof(kProceduralFuzzFormats) / sizeof(kProceduralFuzzFormats[0]));

void RegisterProceduralClassesForFuzzing()
{
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterMaterialClass();
    RegisterProceduralTextureClass();
    RegisterProceduralMaterialClass();
}

int32_t ProceduralFuzzGenerationFormat(uint8_t selector)
{
    // With nine entries, selector 10 wraps to index 1 and gives format 10.
    return kProceduralFuzzFormats[selector % kProceduralFuzzFormatCount];
}

std::vector<uint8_t> MakeProceduralCacheFile(uint16_t width, uint16_t height, uint8_t code, uint8_t mips,
                                             const std::vector<uint8_t>& pixels)
{
    Lz4Compressor compressor;
    std::vector<uint8_t> block(compressor.GetCompressBound(pixels.size()) + 1);
    // Goes in as the room available in block and comes back as the number of bytes written.
    size_t compressed = block.size();
    compressor.Compress(pixels.data(), pixels.size(), block.data(), &compressed);
    std::vector<uint8_t> file;
    auto put32 = [&file](uint32_t value)
    {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(value >> (8 * i)));
    };
    put32(kSubstanceCacheMagic);
    for (uint8_t byte : {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), code, uint8_t(0),
                         mips, uint8_t(0)})
        file.push_back(byte);
    put32(uint32_t(compressed));
    // Four bytes of magic, eight of fields and the compressed size place this value at offset 16,
    // where the cache-file fuzzer reads the claimed size.
    put32(uint32_t(pixels.size()));
    file.insert(file.end(), block.begin(), block.begin() + std::ptrdiff_t(compressed));
    return file;
}
