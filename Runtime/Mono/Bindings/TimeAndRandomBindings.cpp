// OrvixEngine.Time's and OrvixEngine.Random's internal calls: the time manager's clocks, and draws
// from the engine's global generator (one step per draw).
#include <cstring>

#include "Runtime/Core/Utilities/Random.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Gives the clock getters one place that copes with a missing time manager. The fallback is static
// because a reference to it is returned and has to outlive the call.
const TimeChannel& ActiveChannel()
{
    static const TimeChannel s_Stopped;
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetActiveChannel() : s_Stopped;
}

float Time_Get_Custom_PropTime()
{
    return static_cast<float>(ActiveChannel().curTime);
}

float Time_Get_Custom_PropDeltaTime()
{
    return ActiveChannel().deltaTime;
}

float Time_Get_Custom_PropUnscaledTime()
{
    return static_cast<float>(ActiveChannel().unscaledTime);
}

float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return ActiveChannel().unscaledDeltaTime;
}

float Time_Get_Custom_PropTimeScale()
{
    const TimeManager* time = GetTimeManager();
    // Without a manager the scale reads as 1, normal speed, and not 0, which would look like a
    // pause.
    return time != nullptr ? time->GetTimeScale() : 1.0f;
}

// The time manager refuses (and logs) a scale outside 0..100.
void Time_Set_Custom_PropTimeScale(float scale)
{
    // Without a manager the new scale is dropped silently.
    if (TimeManager* time = GetTimeManager())
        time->SetTimeScale(scale);
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? static_cast<float>(time->GetRealtimeSinceStartup()) : 0.0f;
}

int32_t Time_Get_Custom_PropFrameCount()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The draw's low 23 bits over 8388607, with both ends reachable.
float UnitValue(uint32_t word)
{
    // These bits are the float just above 1/8388608. With the exact 1/8388608 the largest draw,
    // 8388607, would stop short of 1; with this factor the product rounds to exactly 1.0. The bits
    // are copied with memcpy because reading them through a float pointer would break the aliasing
    // rules.
    const uint32_t kInverseBits = 0x34000001u;
    float inverse;
    std::memcpy(&inverse, &kInverseBits, sizeof(inverse));
    return static_cast<float>(word & 0x7fffffu) * inverse;
}

float Random_Get_Custom_PropValue()
{
    return UnitValue(GetGlobalRand().Get());
}

float Random_CUSTOM_Range(float min, float max)
{
    const float t = UnitValue(GetGlobalRand().Get());
    // The draw weights min, not max: a draw of 0 gives max and a draw of 1 gives min. Swapping the
    // weights would change the sequence a given generator state produces.
    return t * min + (1.0f - t) * max;
}

// [min, max) upwards, (max, min] downwards; equal bounds give min without a draw.
int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    // Besides saving the draw, this keeps the remainders below from dividing by zero.
    if (min == max)
        return min;
    const uint32_t word = GetGlobalRand().Get();
    // The span is computed unsigned because it can exceed int32_t: -2000000000 to 2000000000 is
    // 4000000000. For 3 to 7 a word of 10 gives 3 + 10 % 4 = 5; for 7 to 3 it gives 7 - 10 % 4 =
    // 5.
    const uint32_t low = static_cast<uint32_t>(min);
    if (min < max)
        return static_cast<int32_t>(low + word % (static_cast<uint32_t>(max) - low));
    return static_cast<int32_t>(low - word % (low - static_cast<uint32_t>(max)));
}
} // namespace

CoreInternalCallTable GetTimeInternalCalls()
{
    return {"OrvixEngine.Time",
            {
                CoreCall("get_time", &Time_Get_Custom_PropTime),
                CoreCall("get_deltaTime", &Time_Get_Custom_PropDeltaTime),
                CoreCall("get_unscaledTime", &Time_Get_Custom_PropUnscaledTime),
                CoreCall("get_unscaledDeltaTime", &Time_Get_Custom_PropUnscaledDeltaTime),
                CoreCall("get_timeScale", &Time_Get_Custom_PropTimeScale),
                CoreCall("set_timeScale", &Time_Set_Custom_PropTimeScale),
                CoreCall("get_realtimeSinceStartup", &Time_Get_Custom_PropRealtimeSinceStartup),
                CoreCall("get_frameCount", &Time_Get_Custom_PropFrameCount),
            }};
}

CoreInternalCallTable GetRandomInternalCalls()
{
    return {"OrvixEngine.Random",
            {
                CoreCall("get_value", &Random_Get_Custom_PropValue),
                CoreCall("Range", &Random_CUSTOM_Range),
                CoreCall("RandomRangeInt", &Random_CUSTOM_RandomRangeInt),
            }};
}
