// The far edges go through an unsigned conversion, so negative ones clamp to 0.
#include "Runtime/Core/Utilities/RectInt.h"

#include <cmath>

static uint32_t RoundEdgeUnsigned(float edge)
{
    float v = edge + 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 4294967296.0f)
        return UINT32_MAX;
    return uint32_t(v);
}

RectInt RectRoundToInt(const Rectf& r)
{
    int32_t x = int32_t(std::floor(r.x + 0.5f));
    int32_t y = int32_t(std::floor(r.y + 0.5f));
    uint32_t right = RoundEdgeUnsigned(r.x + r.width);
    uint32_t top = RoundEdgeUnsigned(r.y + r.height);
    return RectInt(x, y, int32_t(right - uint32_t(x)), int32_t(top - uint32_t(y)));
}
