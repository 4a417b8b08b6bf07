// The managed Animator's internal calls.
#include "Modules/Animation/Animator/AnimatorScriptCalls.h"

#include <cstring>

#include "Modules/Animation/Animator/Animator.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// A null managed object and one whose native object is no animator end the same way. The raise
// must leave the function, since the return below dereferences the pointer.
Animator& NativeAnimator(ScriptingObjectPtr self)
{
    Animator* animator =
        self != nullptr ? dynamic_object_cast<Animator>(GetCachedPtrFromScriptingObject(self)) : nullptr;
    if (animator == nullptr)
        RaiseNullReferenceException("%s", "");
    return *animator;
}

// A failed setter goes to the animator's parameter report; nothing is raised.
template <class F> void SetByName(ScriptingObjectPtr self, ScriptingStringPtr name, F&& set)
{
    // The text is held in a local because it is needed twice: for the hash that finds the
    // parameter, and for the report, as a hash cannot be turned back into a name.
    const core::string text = ScriptingStringToUTF8(name);
    const int32_t result = set(NativeAnimator(self), Animator::StringToHash(text.c_str()));
    if (result != kAnimatorParameterSuccess)
        NativeAnimator(self).ReportParameterError(result, text.c_str());
}
} // namespace

// Null gives 0, as in the native version. The temporary string lives until the end of the return
// statement, so its characters stay valid while they are hashed.
int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name)
{
    if (name == nullptr)
        return 0;
    return Animator::StringToHash(ScriptingStringToUTF8(name).c_str());
}

void Animator_CUSTOM_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    SetByName(self, name, [value](Animator& animator, int32_t id) { return animator.SetBool(id, value); });
}

void Animator_CUSTOM_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SetByName(self, name, [](Animator& animator, int32_t id) { return animator.SetTrigger(id); });
}

void Animator_CUSTOM_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SetByName(self, name, [](Animator& animator, int32_t id) { return animator.ResetTrigger(id); });
}

// The result is returned by value, and an animator without outputs or controllers yields an
// all-zero one, not an exception.
AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer)
{
    Animator& animator = NativeAnimator(self);
    AnimatorStateInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof(info));
    // Clearing again drops any fields the query filled in before it failed.
    if (!animator.GetCurrentAnimatorStateInfo(layer, info))
        std::memset(static_cast<void*>(&info), 0, sizeof(info));
    return info;
}

// The managed call passes the state before the layer, while Animator::Play takes the layer first;
// both are int32_t, so the compiler would not notice a swap. The two zeros are the transition's
// duration and time.
void Animator_CUSTOM_Play(ScriptingObjectPtr self, int32_t stateHash, int32_t layer, float normalizedTime)
{
    NativeAnimator(self).Play(layer, stateHash, normalizedTime, 0.0f, 0.0f);
}

void Animator_Set_Custom_PropSpeed(ScriptingObjectPtr self, float speed)
{
    NativeAnimator(self).SetSpeed(speed);
}

void Animator_CUSTOM_StopPlayback(ScriptingObjectPtr self)
{
    NativeAnimator(self).StopPlayback();
}

bool Animator_Get_Custom_PropHasBoundPlayables(ScriptingObjectPtr self)
{
    return NativeAnimator(self).HasBoundPlayables();
}

// The casts erase the function types, so the compiler cannot check them against the managed
// declarations. Changing a parameter or return type here needs the same change on the managed
// side, and a renamed managed method needs its string updated.
static void RegisterAnimatorInternalCalls()
{
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.Animator::StringToHash", reinterpret_cast<const void*>(&Animator_CUSTOM_StringToHash)},
        {"OrvixEngine.Animator::SetBoolString", reinterpret_cast<const void*>(&Animator_CUSTOM_SetBoolString)},
        {"OrvixEngine.Animator::SetTriggerString", reinterpret_cast<const void*>(&Animator_CUSTOM_SetTriggerString)},
        {"OrvixEngine.Animator::ResetTriggerString",
         reinterpret_cast<const void*>(&Animator_CUSTOM_ResetTriggerString)},
        {"OrvixEngine.Animator::GetCurrentAnimatorStateInfo",
         reinterpret_cast<const void*>(&Animator_CUSTOM_GetCurrentAnimatorStateInfo)},
        {"OrvixEngine.Animator::Play", reinterpret_cast<const void*>(&Animator_CUSTOM_Play)},
        {"OrvixEngine.Animator::set_speed", reinterpret_cast<const void*>(&Animator_Set_Custom_PropSpeed)},
        {"OrvixEngine.Animator::StopPlayback", reinterpret_cast<const void*>(&Animator_CUSTOM_StopPlayback)},
        {"OrvixEngine.Animator::get_hasBoundPlayables",
         reinterpret_cast<const void*>(&Animator_Get_Custom_PropHasBoundPlayables)},
    };
    RegisterInternalCallTable(calls);
}

// Only queues the function above; the table itself is registered when the runtime invokes its
// callbacks. The check makes a repeated call harmless, as the function is not added twice.
void RegisterAnimatorBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterAnimatorInternalCalls))
        registrations.Register(&RegisterAnimatorInternalCalls);
}
