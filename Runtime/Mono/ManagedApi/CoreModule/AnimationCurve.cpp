// The curve's and the gradient's native records: made by Init, freed by Cleanup from the finaliser.
#include "Runtime/Mono/ManagedApi/CoreModule/AnimationCurve.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
const InstanceInternalCall<void(AnimationCurve*, ManagedArray<Keyframe>*)>
    s_CurveInit("OrvixEngine.AnimationCurve::Init");
const InstanceInternalCall<void(AnimationCurve*)> s_CurveCleanup("OrvixEngine.AnimationCurve::Cleanup");
const InstanceInternalCall<void(Gradient*)> s_GradientInit("OrvixEngine.Gradient::Init");
const InstanceInternalCall<void(Gradient*)> s_GradientCleanup("OrvixEngine.Gradient::Cleanup");
} // namespace

AnimationCurve* AnimationCurve::New(ManagedArray<Keyframe>* keys)
{
    auto* curve = static_cast<AnimationCurve*>(KestromAllocateObject(ManagedClass()));
    s_CurveInit(curve, keys);
    return curve;
}

// Cleanup clears the pointer, so a second run frees nothing.
void AnimationCurve::Finalize(KestromObject* curve)
{
    if (s_CurveCleanup.Resolves())
        s_CurveCleanup(static_cast<AnimationCurve*>(curve));
}

Gradient* Gradient::New()
{
    auto* gradient = static_cast<Gradient*>(KestromAllocateObject(ManagedClass()));
    s_GradientInit(gradient);
    return gradient;
}

void Gradient::Finalize(KestromObject* gradient)
{
    if (s_GradientCleanup.Resolves())
        s_GradientCleanup(static_cast<Gradient*>(gradient));
}

KestromClass* Keyframe::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Keyframe>(CoreModuleImage(), "OrvixEngine", "Keyframe",
                                                                    nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&Keyframe::m_Time>("m_Time", kKestromFieldPrivate)
                                       .Field<&Keyframe::m_Value>("m_Value", kKestromFieldPrivate)
                                       .Field<&Keyframe::m_InTangent>("m_InTangent", kKestromFieldPrivate)
                                       .Field<&Keyframe::m_OutTangent>("m_OutTangent", kKestromFieldPrivate)
                                       .Done();
    return s_Class;
}

KestromClass* AnimationCurve::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<AnimationCurve>(CoreModuleImage(), "OrvixEngine", "AnimationCurve", nullptr)
                .Field<&AnimationCurve::m_Ptr>("m_Ptr", 0x3)
                .Done();
        klass->finalizer = &AnimationCurve::Finalize;
        return klass;
    }();
    return s_Class;
}

KestromClass* Gradient::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<Gradient>(CoreModuleImage(), "OrvixEngine", "Gradient", nullptr)
                                  .Field<&Gradient::m_Ptr>("m_Ptr", 0x3)
                                  .Done();
        klass->finalizer = &Gradient::Finalize;
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_AnimationCurveRegistrar(
    []
    {
        Keyframe::ManagedClass();
        AnimationCurve::ManagedClass();
        Gradient::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
