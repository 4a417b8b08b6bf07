#pragma once
// The lighting benchmarks' scenes come from this small generator, so every run builds the same scene.
#include <cstdint>

struct RandomStream
{
    uint32_t seed;
    float Next(float lo, float hi)
    {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    }
};
