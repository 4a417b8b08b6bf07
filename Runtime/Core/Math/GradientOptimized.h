#pragma once
// A gradient baked into packed colours at its key times, for the particle
// system's per-particle lookup.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"

class Gradient;

struct OptimizedGradient
{
    enum
    {
        kMaxSampleCount = 16,
    };

    PackedColorRGBA colors[kMaxSampleCount];
    // Sorted sample times in 0..1; entries from count up to the next multiple of
    // four hold 1.0 so four-wide lookups never read garbage.
    float times[kMaxSampleCount];
    // invDelta[i] = 1 / (times[i] - times[i - 1]) for 1 <= i < count; entry 0 unused.
    float invDelta[kMaxSampleCount];
    int32_t count;

    static void Build(const Gradient& gradient, OptimizedGradient& out);
};
