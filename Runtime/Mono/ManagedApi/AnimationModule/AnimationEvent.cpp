// The animation module's image and the records of its events.
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"

#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromImage* AnimationModuleImage()
{
    return KestromDefineImage(kAnimationModuleImage);
}

namespace OrvixEngine
{
namespace
{
const InstanceInternalCall<void(AnimationState*, float)> s_SetStateTime("OrvixEngine.AnimationState::set_time");
const InstanceInternalCall<void(AnimationState*, float)> s_SetStateSpeed("OrvixEngine.AnimationState::set_speed");
const InstanceInternalCall<float(AnimationState*)> s_GetStateLength("OrvixEngine.AnimationState::get_length");
} // namespace

KestromClass* AnimationState::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AnimationState>(AnimationModuleImage(), "OrvixEngine", "AnimationState",
                                               ManagedClassOf<TrackedReference>())
            .Method<&AnimationState::set_time>("set_time")
            .Method<&AnimationState::set_speed>("set_speed")
            .Method<&AnimationState::get_length>("get_length")
            .Done();
    return s_Class;
}

void AnimationState::set_time(float value)
{
    s_SetStateTime(this, value);
}

void AnimationState::set_speed(float value)
{
    s_SetStateSpeed(this, value);
}

float AnimationState::get_length()
{
    return s_GetStateLength(this);
}

KestromClass* AnimationEvent::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AnimationEvent>(AnimationModuleImage(), "OrvixEngine", "AnimationEvent", nullptr)
            .Field<&AnimationEvent::m_Time>("m_Time")
            .Field<&AnimationEvent::m_FunctionName>("m_FunctionName")
            .Field<&AnimationEvent::m_StringParameter>("m_StringParameter")
            .Field<&AnimationEvent::m_ObjectReferenceParameter>("m_ObjectReferenceParameter")
            .Field<&AnimationEvent::m_FloatParameter>("m_FloatParameter")
            .Field<&AnimationEvent::m_IntParameter>("m_IntParameter")
            .Field<&AnimationEvent::m_MessageOptions>("m_MessageOptions")
            .Field<&AnimationEvent::m_Source>("m_Source")
            .Field<&AnimationEvent::m_StateSender>("m_StateSender")
            .Method<&AnimationEvent::get_time>("get_time")
            .Method<&AnimationEvent::get_functionName>("get_functionName")
            .Method<&AnimationEvent::get_stringParameter>("get_stringParameter")
            .Method<&AnimationEvent::get_objectReferenceParameter>("get_objectReferenceParameter")
            .Method<&AnimationEvent::get_floatParameter>("get_floatParameter")
            .Method<&AnimationEvent::get_intParameter>("get_intParameter")
            .Method<&AnimationEvent::get_animationState>("get_animationState")
            .Done();
    return s_Class;
}

namespace
{
void DefineAnimationModule()
{
    AnimationModuleImage();
    AnimationEvent::ManagedClass();
    AnimationState::ManagedClass();
    Motion::ManagedClass();
    AnimationClip::ManagedClass();
    PlayModeClass();
    Animation::ManagedClass();
}
const KestromImageRegistrar s_Registrar(&DefineAnimationModule);
} // namespace
} // namespace OrvixEngine
