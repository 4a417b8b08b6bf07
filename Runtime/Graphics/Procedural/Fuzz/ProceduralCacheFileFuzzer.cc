// Feeds arbitrary bytes to the cache-file reader for an output of the generation format byte 0
// picks: a file it accepts must have decoded exactly the bytes its header claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Procedural/Fuzz/ProceduralFuzzSupport.h"
#include "Runtime/Graphics/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ProceduralOutput output;
    output.generationFormat = ProceduralFuzzGenerationFormat(data[0]);
    SubstanceResult result = {};
    if (DecodeCacheFile(data + 1, size - 1, output, false, result))
    {
        uint32_t claimed;
        std::memcpy(&claimed, data + 1 + 16, 4);
        if (result.buffer == nullptr ||
            ComputeCacheDataSize(result.level0Width, result.level0Height, output.generationFormat,
                                 result.mipmapCount) != int64_t(claimed))
            std::abort();
        // Every byte claimed is there to read.
        volatile uint8_t last = static_cast<const uint8_t*>(result.buffer)[claimed - 1];
        (void)last;
    }
    SubstanceSystem::OnFree(result.buffer);
    return 0;
}
