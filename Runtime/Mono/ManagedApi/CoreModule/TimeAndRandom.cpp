// The time and random classes' records and their calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Passes the clock and random-number functions to the engine and describes both classes to the
// runtime. No state is kept here apart from the call objects and the two class records, so each
// getter asks the engine anew. All members are static, and no call carries an object. The integer
// Range has no binding of its own: it goes through RandomRangeInt, while the float Range has a
// separate engine call.
const InternalCall<float()> s_GetTime("OrvixEngine.Time::get_time");
const InternalCall<float()> s_GetDeltaTime("OrvixEngine.Time::get_deltaTime");
const InternalCall<float()> s_GetUnscaledTime("OrvixEngine.Time::get_unscaledTime");
const InternalCall<float()> s_GetUnscaledDeltaTime("OrvixEngine.Time::get_unscaledDeltaTime");
const InternalCall<float()> s_GetTimeScale("OrvixEngine.Time::get_timeScale");
const InternalCall<void(float)> s_SetTimeScale("OrvixEngine.Time::set_timeScale");
const InternalCall<float()> s_GetRealtimeSinceStartup("OrvixEngine.Time::get_realtimeSinceStartup");
const InternalCall<int32_t()> s_GetFrameCount("OrvixEngine.Time::get_frameCount");
const InternalCall<float()> s_GetValue("OrvixEngine.Random::get_value");
const InternalCall<float(float, float)> s_Range("OrvixEngine.Random::Range");
const InternalCall<int32_t(int32_t, int32_t)> s_RandomRangeInt("OrvixEngine.Random::RandomRangeInt");
} // namespace

KestromClass* Time::ManagedClass()
{
    // Time has no parent record and no fields; it only groups static methods.
    static KestromClass* s_Class =
        ManagedClassDefinition<Time>(CoreModuleImage(), "OrvixEngine", "Time", nullptr, 0, 0x100101)
            .Method<&Time::get_time>("get_time")
            .Method<&Time::get_deltaTime>("get_deltaTime")
            .Method<&Time::get_unscaledTime>("get_unscaledTime")
            .Method<&Time::get_unscaledDeltaTime>("get_unscaledDeltaTime")
            .Method<&Time::get_timeScale>("get_timeScale")
            .Method<&Time::set_timeScale>("set_timeScale")
            .Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup")
            .Method<&Time::get_frameCount>("get_frameCount")
            .Done();
    return s_Class;
}

float Time::get_time()
{
    return s_GetTime();
}

float Time::get_deltaTime()
{
    return s_GetDeltaTime();
}

float Time::get_unscaledTime()
{
    return s_GetUnscaledTime();
}

float Time::get_unscaledDeltaTime()
{
    return s_GetUnscaledDeltaTime();
}

float Time::get_timeScale()
{
    return s_GetTimeScale();
}

void Time::set_timeScale(float scale)
{
    // The scale is passed on unclamped, so any limit on it is applied by the engine.
    s_SetTimeScale(scale);
}

float Time::get_realtimeSinceStartup()
{
    return s_GetRealtimeSinceStartup();
}

int32_t Time::get_frameCount()
{
    return s_GetFrameCount();
}

KestromClass* Random::ManagedClass()
{
    // Range has a float and an integer overload, so each address needs a cast. Both are entered
    // under the same managed name and differ only in their parameter types.
    typedef float (*FloatRange)(float, float);
    typedef int32_t (*IntRange)(int32_t, int32_t);
    static KestromClass* s_Class =
        ManagedClassDefinition<Random>(CoreModuleImage(), "OrvixEngine", "Random", nullptr, 0, 0x100181)
            .Method<&Random::get_value>("get_value")
            .Method<static_cast<FloatRange>(&Random::Range)>("Range")
            .Method<static_cast<IntRange>(&Random::Range)>("Range")
            .Method<&Random::RandomRangeInt>("RandomRangeInt")
            .Done();
    return s_Class;
}

float Random::get_value()
{
    return s_GetValue();
}

// The argument types choose the overload: Range(0.0f, 1.0f) comes here, while Range(0, 1) makes an
// integer draw. Mixing them, as in Range(0, 1.0f), is ambiguous and does not compile.
float Random::Range(float min, float max)
{
    return s_Range(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    // The bounds go on in the order given, without being swapped or checked, because their order
    // affects the result.
    return s_RandomRangeInt(min, max);
}

namespace
{
const KestromImageRegistrar s_TimeAndRandomRegistrar(
    []
    {
        Time::ManagedClass();
        Random::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
