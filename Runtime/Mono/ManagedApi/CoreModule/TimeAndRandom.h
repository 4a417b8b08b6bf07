#pragma once
// OrvixEngine.Time (the player's clocks) and OrvixEngine.Random (draws from the engine's global
// generator), both static.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct Time
{
    static KestromClass* ManagedClass();

    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_timeScale();
    // A scale outside 0..100 is refused with a logged error.
    static void set_timeScale(float scale);
    static float get_realtimeSinceStartup();
    // The frames the player has run (the splash's among them).
    static int32_t get_frameCount();
};

struct Random
{
    static KestromClass* ManagedClass();

    // In [0, 1], both ends included.
    static float get_value();
    static float Range(float min, float max);
    // [min, max) when min < max, (max, min] when max < min, min when equal.
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
};
} // namespace OrvixEngine
