// The animator's calls into the engine.
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"

#include <limits>

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Forwards script calls on an animator to engine functions identified by their full managed names.
// The wrappers pass their arguments on as given, so judging a name, layer or speed is left to the
// engine. Playing by name is the one path with steps of its own: the name becomes a hash, and the
// hash goes through the same Play call that scripts can use directly. The managed class is built
// once, on the first request for it.
const InstanceInternalCall<void(Animator*, KestromString*, bool)> s_SetBool("OrvixEngine.Animator::SetBoolString");
const InstanceInternalCall<void(Animator*, KestromString*)> s_SetTrigger("OrvixEngine.Animator::SetTriggerString");
const InstanceInternalCall<void(Animator*, KestromString*)> s_ResetTrigger("OrvixEngine.Animator::ResetTriggerString");
const InstanceInternalCall<AnimatorStateInfo(Animator*, int32_t)>
    s_CurrentStateInfo("OrvixEngine.Animator::GetCurrentAnimatorStateInfo");
const InstanceInternalCall<void(Animator*, float)> s_SetSpeed("OrvixEngine.Animator::set_speed");
// Not an instance call: hashing takes no animator, which is why StringToHash can be static.
const InternalCall<int32_t(KestromString*)> s_StringToHash("OrvixEngine.Animator::StringToHash");
const InstanceInternalCall<void(Animator*, int32_t, int32_t, float)> s_Play("OrvixEngine.Animator::Play");
const InstanceInternalCall<void(Animator*)> s_StopPlayback("OrvixEngine.Animator::StopPlayback");
const InstanceInternalCall<bool(Animator*)> s_HasBoundPlayables("OrvixEngine.Animator::get_hasBoundPlayables");

const int32_t kAnyLayer = -1;
} // namespace

KestromClass* Animator::ManagedClass()
{
    // PlayByName has two overloads, so its address alone is ambiguous; casting to these pointer
    // types picks one for each registration. Both are bound under the same managed name and differ
    // only in their parameters.
    typedef void (Animator::*PlayByNameOnly)(KestromString*);
    typedef void (Animator::*PlayByNameOnLayer)(KestromString*, int32_t, float);
    static KestromClass* s_Class =
        ManagedClassDefinition<Animator>(AnimationModuleImage(), "OrvixEngine", "Animator", ManagedClassOf<Behaviour>())
            .Method<&Animator::SetBoolByName>("SetBoolByName")
            .Method<&Animator::SetTriggerByName>("SetTriggerByName")
            .Method<&Animator::ResetTriggerByName>("ResetTriggerByName")
            .Method<&Animator::GetCurrentAnimatorStateInfo>("GetCurrentAnimatorStateInfo")
            .Method<&Animator::set_speed>("set_speed")
            .Method<&Animator::StringToHash>("StringToHash")
            .Method<&Animator::Play>("Play")
            .Method<static_cast<PlayByNameOnly>(&Animator::PlayByName)>("PlayByName")
            .Method<static_cast<PlayByNameOnLayer>(&Animator::PlayByName)>("PlayByName")
            .Method<&Animator::StopPlayback>("StopPlayback")
            .Method<&Animator::get_hasBoundPlayables>("get_hasBoundPlayables")
            .Done();
    return s_Class;
}

void Animator::SetBoolByName(KestromString* name, bool value)
{
    s_SetBool(this, name, value);
}

void Animator::SetTriggerByName(KestromString* name)
{
    s_SetTrigger(this, name);
}

void Animator::ResetTriggerByName(KestromString* name)
{
    s_ResetTrigger(this, name);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer)
{
    return s_CurrentStateInfo(this, layer);
}

void Animator::set_speed(float value)
{
    s_SetSpeed(this, value);
}

int32_t Animator::StringToHash(KestromString* name)
{
    return s_StringToHash(name);
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    s_Play(this, stateNameHash, layer, normalizedTime);
}

void Animator::PlayByName(KestromString* stateName)
{
    // Negative infinity is passed on unchanged as the normalized time, so a caller of the
    // three-argument overload gets the same behaviour by passing it.
    PlayByName(stateName, kAnyLayer, -std::numeric_limits<float>::infinity());
}

void Animator::PlayByName(KestromString* stateName, int32_t layer, float normalizedTime)
{
    // The hash is taken on each call. A caller that plays one state often can keep the result of
    // StringToHash and call Play directly.
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::StopPlayback()
{
    s_StopPlayback(this);
}

bool Animator::get_hasBoundPlayables()
{
    return s_HasBoundPlayables(this);
}

namespace
{
// Stands last because objects in one source file are constructed in order of definition, so the
// call objects above exist before the registrar does.
const KestromImageRegistrar s_AnimatorRegistrar([] { Animator::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
