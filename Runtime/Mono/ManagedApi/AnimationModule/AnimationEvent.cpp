// The animation module's image and the records of its events.
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"

#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Defines the animation module's image and the classes of its event records, and forwards the few
// AnimationState calls to the engine. DefineAnimationModule gathers the class getters of this file
// and of the legacy animation component, and a registrar object at the end hands that function
// over during static initialisation. The image is asked for by name at each call, with no static
// to hold it, so the module's classes share one image because the name is the same each time.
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
    // Derives from TrackedReference, so a state is a managed object referring to something the
    // engine owns; the class adds no fields of its own, and each of its methods asks the engine.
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
    // The fields are listed in the order of the struct's declaration; keep the two in step when
    // one is added. The last two are value types that lie inside the event itself, 36 + 8 = 44
    // bytes, not references to other objects. m_MessageOptions, m_Source and the two animator
    // records have no getter registered.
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
            .Field<&AnimationEvent::m_AnimatorStateInfo>("m_AnimatorStateInfo")
            .Field<&AnimationEvent::m_AnimatorClipInfo>("m_AnimatorClipInfo")
            .Method<&AnimationEvent::New>(".ctor")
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

AnimationEvent* AnimationEvent::New()
{
    auto* event = static_cast<AnimationEvent*>(KestromAllocateObject(ManagedClass()));
    // Only the two texts are set here. The other fields, m_Source among them, stay as the
    // allocation left them, and the reference fields get no object.
    event->m_FunctionName = KestromStringFromUTF8("");
    event->m_StringParameter = KestromStringFromUTF8("");
    return event;
}

KestromClass* AnimatorStateInfo::ManagedClass()
{
    // The value type flag makes this a record copied by value, with no object header in its 36
    // bytes. get_length is registered twice: once on the record itself and once through
    // LengthOfBoxed, for a receiver that arrives as an object.
    static KestromClass* s_Class =
        ManagedClassDefinition<AnimatorStateInfo>(AnimationModuleImage(), "OrvixEngine", "AnimatorStateInfo", nullptr,
                                                  kKestromClassValueType)
            .Field<&AnimatorStateInfo::m_FullPath>("m_FullPath", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_Name>("m_Name", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_Path>("m_Path", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_NormalizedTime>("m_NormalizedTime", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_Length>("m_Length", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_Speed>("m_Speed", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_SpeedMultiplier>("m_SpeedMultiplier", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_Tag>("m_Tag", kKestromFieldPrivate)
            .Field<&AnimatorStateInfo::m_Loop>("m_Loop", kKestromFieldPrivate)
            .Method<&AnimatorStateInfo::get_length>("get_length")
            .Method<&AnimatorStateInfo::LengthOfBoxed>("get_length")
            .Done();
    return s_Class;
}

float AnimatorStateInfo::LengthOfBoxed(KestromObject* boxed)
{
    // The receiver is a boxed object, so its address is not that of the record; reading m_Length
    // through it directly would miss the fields. Unboxing comes first.
    return ManagedUnbox<AnimatorStateInfo>(boxed).m_Length;
}

KestromClass* AnimatorClipInfo::ManagedClass()
{
    // Fields alone are registered, without accessors: scripts receive it as part of an
    // AnimationEvent.
    static KestromClass* s_Class =
        ManagedClassDefinition<AnimatorClipInfo>(AnimationModuleImage(), "OrvixEngine", "AnimatorClipInfo", nullptr,
                                                 kKestromClassValueType)
            .Field<&AnimatorClipInfo::m_ClipInstanceID>("m_ClipInstanceID", kKestromFieldPrivate)
            .Field<&AnimatorClipInfo::m_Weight>("m_Weight", kKestromFieldPrivate)
            .Done();
    return s_Class;
}

namespace
{
void DefineAnimationModule()
{
    // The image comes first, then the two records that AnimationEvent embeds, then the event and
    // the rest. Since each getter also defines the parent it needs, a class already made on demand
    // is simply returned again. Animation::Enumerator is not in the list; New asks for its class
    // at the latest when the first enumerator is made.
    AnimationModuleImage();
    AnimatorStateInfo::ManagedClass();
    AnimatorClipInfo::ManagedClass();
    AnimationEvent::ManagedClass();
    AnimationState::ManagedClass();
    Motion::ManagedClass();
    AnimationClip::ManagedClass();
    PlayModeClass();
    Animation::ManagedClass();
}
// A namespace-scope object whose constructor runs before main or as the library loads. Nothing
// else in this file refers to DefineAnimationModule, so a new class of the module has to be added
// to that function to be defined along with the others.
const KestromImageRegistrar s_AnimationEventRegistrar(&DefineAnimationModule);
} // namespace
} // namespace OrvixEngine
