#pragma once
// OrvixEngine.AnimationCurve, OrvixEngine.Keyframe and OrvixEngine.Gradient: managed objects that
// own a native curve or gradient record from their constructor to their finaliser (which frees it
// once); the record is never shared or copied by the managed side.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// One key: time, value, in slope, out slope (the native key's layout).
struct Keyframe
{
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;

    static KestromClass* ManagedClass();
};
static_assert(sizeof(Keyframe) == 16, "four floats");

struct AnimationCurve : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();

    // The keys sorted by time; none for null.
    static AnimationCurve* New(ManagedArray<Keyframe>* keys);
    static AnimationCurve* New() { return New(nullptr); }
    static void Finalize(KestromObject* curve);
};

struct Gradient : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();

    // Two white colour keys and two opaque alpha keys, at the start and the end.
    static Gradient* New();
    static void Finalize(KestromObject* gradient);
};
} // namespace OrvixEngine
