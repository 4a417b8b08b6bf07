#pragma once
// The animation module's image "OrvixEngine.AnimationModule.dll" and the records the legacy
// animation hands to scripts: `AnimationEvent`, the argument of an event method that takes one, and
// `AnimationState`, the tracked reference naming the state that fired it.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TrackedReference.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

static const char* const kAnimationModuleImage = "OrvixEngine.AnimationModule.dll";

KestromImage* AnimationModuleImage();

namespace OrvixEngine
{
struct AnimationState : TrackedReference
{
    static KestromClass* ManagedClass();

    void set_time(float value);
    void set_speed(float value);
    float get_length();
};

// What the animator fills for a layer: nine 32-bit fields, the fifth the current state's length in
// seconds. The engine returns it by value, so the layout is the engine's.
struct AnimatorStateInfo
{
    int32_t m_FullPath;
    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;

    static KestromClass* ManagedClass();
    float get_length() const { return m_Length; }
    // The same read from a boxed value, as an interface call on the record reaches it.
    static float LengthOfBoxed(KestromObject* boxed);
};
static_assert(sizeof(AnimatorStateInfo) == 36, "nine 32-bit fields");

// The clip an animator event came from: its instance ID and its weight.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;
    static KestromClass* ManagedClass();
};
static_assert(sizeof(AnimatorClipInfo) == 8, "two 32-bit fields");

// Filled by the engine before the call; m_Source is 1 for a legacy state, 2 for an animator, else 0.
// A new one has empty (not null) texts and source 0.
struct AnimationEvent : KestromObject
{
    float m_Time;
    KestromString* m_FunctionName;
    KestromString* m_StringParameter;
    Object* m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    int32_t m_Source;
    AnimationState* m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;

    static KestromClass* ManagedClass();
    static AnimationEvent* New();

    float get_time() { return m_Time; }
    KestromString* get_functionName() { return m_FunctionName; }
    KestromString* get_stringParameter() { return m_StringParameter; }
    Object* get_objectReferenceParameter() { return m_ObjectReferenceParameter; }
    float get_floatParameter() { return m_FloatParameter; }
    int32_t get_intParameter() { return m_IntParameter; }
    AnimationState* get_animationState() { return m_StateSender; }
};
// The engine fills the fields by name: the order and widths of the table above, 120 bytes in all
// (the record's offsets are checked by the module's tests).
static_assert(sizeof(AnimationEvent) == 120, "the engine's field order and widths");
} // namespace OrvixEngine
