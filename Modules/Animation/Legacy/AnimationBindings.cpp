// The managed Animation's and AnimationState's internal calls.
#include "Modules/Animation/Legacy/AnimationBindings.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
Animation& NativeAnimation(ScriptingObjectPtr self)
{
    // The checked cast gives null both when the managed object has no native side and when that
    // side is not an Animation, so both cases end in the same exception. The raise has to leave
    // this function: if it returned, the last line would dereference null.
    Animation* animation = dynamic_object_cast<Animation>(GetCachedPtrFromScriptingObject(self));
    if (animation == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *animation;
}

// A managed state's first field is the state record itself, cleared when the state goes.
AnimationState& NativeState(ScriptingObjectPtr self)
{
    void* record = GetCachedPtrFromScriptingObject(self);
    if (record == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    // There is no type check here, unlike in NativeAnimation, because the record arrives as a bare
    // pointer. self must therefore be a managed AnimationState; the null test above covers only a
    // state that is gone.
    return *static_cast<AnimationState*>(record);
}

ScriptingObjectPtr ManagedState(AnimationState* state)
{
    // A missing state becomes a managed null, so GetState with an unknown name gives the script
    // null, not an exception.
    return state != nullptr ? state->GetManagedState(GetAnimationScriptingClasses().animationState) : nullptr;
}
} // namespace

bool Animation_CUSTOM_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    // The result is Play's own bool, passed back to the managed caller unchanged. mode also goes
    // through as the plain integer the script gave; no range check is made here.
    return NativeAnimation(self).Play(ScriptingStringToUTF8(name), mode);
}

bool Animation_CUSTOM_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode)
{
    return NativeAnimation(self).PlayDefaultAnimation(mode);
}

void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    NativeAnimation(self).Stop();
}

bool Animation_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return NativeAnimation(self).IsPlaying();
}

ScriptingObjectPtr Animation_CUSTOM_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ManagedState(NativeAnimation(self).GetState(ScriptingStringToUTF8(name)));
}

ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    Animation& animation = NativeAnimation(self);
    // Valid indices run from 0 to the count less one: with three states 2 is the last, and a
    // component without states refuses every index. The test comes before GetStateAt so that it is
    // only asked for a state that exists.
    if (index < 0 || index >= animation.GetStateCount())
    {
        ErrorStringObject("Animation State out of bounds!", animation.GetInstanceID());
        return nullptr;
    }
    return ManagedState(animation.GetStateAt(index));
}

int32_t Animation_CUSTOM_GetStateCount(ScriptingObjectPtr self)
{
    return NativeAnimation(self).GetStateCount();
}

ScriptingObjectPtr Animation_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    AnimationClip* clip = NativeAnimation(self).GetClip();
    // A component without a clip gives the script null, and no wrapper is requested for it.
    return clip != nullptr ? GetOrCreateScriptingWrapper(clip) : nullptr;
}

void AnimationState_Set_Custom_PropTime(ScriptingObjectPtr self, float time)
{
    // The time is the running time, not the wrapped one. On a looping clip from 0 to 2, setting 5
    // keeps 5 as the running time and samples the clip at 1.
    NativeState(self).SetTime(time);
}

void AnimationState_Set_Custom_PropSpeed(ScriptingObjectPtr self, float speed)
{
    // The speed has to go through SetSpeed, which also moves the stop time to the other end of the
    // clip when the direction changes and keeps the event cursor in step.
    NativeState(self).SetSpeed(speed);
}

float AnimationState_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    const AnimationState& state = NativeState(self);
    // The range is the state's own copy, so the length can still be read after the clip has gone.
    // A range from 0.5 to 2 gives 1.5.
    return state.GetClipEnd() - state.GetClipStart();
}

static void RegisterAnimationInternalCalls()
{
    // The cast to a plain pointer drops each function's signature, so the compiler cannot compare
    // it with the managed declaration. A changed parameter or return type has to be changed on
    // both sides, and each name must match the managed class and method exactly.
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.Animation::Play", reinterpret_cast<const void*>(&Animation_CUSTOM_Play)},
        {"OrvixEngine.Animation::PlayDefaultAnimation",
         reinterpret_cast<const void*>(&Animation_CUSTOM_PlayDefaultAnimation)},
        {"OrvixEngine.Animation::INTERNAL_CALL_Stop",
         reinterpret_cast<const void*>(&Animation_CUSTOM_INTERNAL_CALL_Stop)},
        {"OrvixEngine.Animation::get_isPlaying", reinterpret_cast<const void*>(&Animation_Get_Custom_PropIsPlaying)},
        {"OrvixEngine.Animation::GetState", reinterpret_cast<const void*>(&Animation_CUSTOM_GetState)},
        {"OrvixEngine.Animation::GetStateAtIndex", reinterpret_cast<const void*>(&Animation_CUSTOM_GetStateAtIndex)},
        {"OrvixEngine.Animation::GetStateCount", reinterpret_cast<const void*>(&Animation_CUSTOM_GetStateCount)},
        {"OrvixEngine.Animation::get_clip", reinterpret_cast<const void*>(&Animation_Get_Custom_PropClip)},
        {"OrvixEngine.AnimationState::set_time", reinterpret_cast<const void*>(&AnimationState_Set_Custom_PropTime)},
        {"OrvixEngine.AnimationState::set_speed", reinterpret_cast<const void*>(&AnimationState_Set_Custom_PropSpeed)},
        {"OrvixEngine.AnimationState::get_length",
         reinterpret_cast<const void*>(&AnimationState_Get_Custom_PropLength)},
    };
    RegisterInternalCallTable(calls);
}

void RegisterAnimationBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Installing the bindings again finds the callback already in the list and does not add it
    // twice.
    if (!registrations.IsRegistered(&RegisterAnimationInternalCalls))
        registrations.Register(&RegisterAnimationInternalCalls);
}
