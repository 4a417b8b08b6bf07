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

// Filled by the engine before the call; m_Source is 1 for a legacy state, 2 for an animator, else 0.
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

    static KestromClass* ManagedClass();

    float get_time() { return m_Time; }
    KestromString* get_functionName() { return m_FunctionName; }
    KestromString* get_stringParameter() { return m_StringParameter; }
    Object* get_objectReferenceParameter() { return m_ObjectReferenceParameter; }
    float get_floatParameter() { return m_FloatParameter; }
    int32_t get_intParameter() { return m_IntParameter; }
    AnimationState* get_animationState() { return m_StateSender; }
};
} // namespace OrvixEngine
