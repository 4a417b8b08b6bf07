// OrvixEngine.AnimationCurve's and OrvixEngine.Gradient's internal calls: the native record the
// managed object owns through its first field, made by Init and freed by Cleanup (which the
// finaliser calls, on its own thread, touching only that record). A second Cleanup frees nothing.
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"

namespace
{
template <class Record> Record*& RecordOf(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    return *reinterpret_cast<Record**>(reinterpret_cast<char*>(self) + kKestromObjectHeaderSize);
}

template <class Record> void FreeRecord(ScriptingObjectPtr self)
{
    Record*& record = RecordOf<Record>(self);
    delete record;
    record = nullptr;
}

static_assert(sizeof(AnimationCurve::Keyframe) == 16, "managed keys are four floats");

// Keys out of time order are stored sorted; a null array gives a curve without keys.
void AnimationCurve_CUSTOM_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    auto* curve = new AnimationCurve();
    if (keys != nullptr)
    {
        const auto* first = static_cast<const AnimationCurve::Keyframe*>(
            GetScriptingArrayElementPtr(keys, 0, sizeof(AnimationCurve::Keyframe)));
        curve->Assign(first, first + GetScriptingArrayLength(keys));
        curve->Sort();
    }
    curve->InvalidateCache();
    RecordOf<AnimationCurve>(self) = curve;
}

void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    FreeRecord<AnimationCurve>(self);
}

void Gradient_CUSTOM_Init(ScriptingObjectPtr self)
{
    RecordOf<Gradient>(self) = new Gradient();
}

void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    FreeRecord<Gradient>(self);
}
} // namespace

CoreInternalCallTable GetAnimationCurveInternalCalls()
{
    return {"OrvixEngine.AnimationCurve",
            {
                CoreCall("Init", &AnimationCurve_CUSTOM_Init),
                CoreCall("Cleanup", &AnimationCurve_CUSTOM_Cleanup),
            }};
}

CoreInternalCallTable GetGradientInternalCalls()
{
    return {"OrvixEngine.Gradient",
            {
                CoreCall("Init", &Gradient_CUSTOM_Init),
                CoreCall("Cleanup", &Gradient_CUSTOM_Cleanup),
            }};
}
