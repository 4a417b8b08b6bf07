// The saturating quantisation of the GI input hashes.
#include "Runtime/GI/Inputs/GIHashing.h"

#include <limits>

int32_t QuantizeForGIHash(float value)
{
    const float scaled = value * 1000.0f + 0.5f;
    if (scaled != scaled)
        return 0;
    // 2^31 is exact in float; every float below it truncates into range.
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}
