// Writes the cache-file fuzzer's seeds: valid files of each generation format, one mip level and the
// full chain. Usage: ProceduralCacheFileSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Procedural/Fuzz/ProceduralFuzzSupport.h"
#include "Runtime/Graphics/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Procedural/SubstanceLinking.h"

// For each entry of the shared format table, builds an 8 by 8 cache file with mip count 1 and
// again with 0, and puts the table index in front as the selector byte the cache-file fuzzer
// expects.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (int i = 0; i < kProceduralFuzzFormatCount; ++i)
    {
        const int32_t format = kProceduralFuzzFormats[i];
        const uint8_t code = uint8_t(PixelFormatFromGenerationFormat(format));
        for (uint8_t mips : {uint8_t(1), uint8_t(0)})
        {
            // A size of zero or less gives an empty pixel vector instead of being cast to a huge
            // size_t.
            const int64_t size = ComputeCacheDataSize(8, 8, format, mips);
            std::vector<uint8_t> pixels(size_t(size > 0 ? size : 0));
            for (size_t k = 0; k < pixels.size(); ++k)
                pixels[k] = uint8_t(k / 3);
            // The index is below the table's length, so the fuzzer's modulo maps it back to this
            // same format.
            std::vector<uint8_t> seed = {uint8_t(i)};
            const std::vector<uint8_t> file = MakeProceduralCacheFile(8, 8, code, mips, pixels);
            seed.insert(seed.end(), file.begin(), file.end());
            WriteFuzzSeed(argv[1], "format" + std::to_string(format) + "-mips" + std::to_string(mips), seed);
        }
    }
    return 0;
}
