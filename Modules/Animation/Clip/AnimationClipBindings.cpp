// The managed animation clip's internal calls.
#include "Modules/Animation/Clip/AnimationClipBindings.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

// Connects a script's clip object to a native AnimationClip and answers its length. Creation does
// nothing for a null or already bound object; otherwise defaults are set before binding, and
// awaking comes last because it notifies users and marks the range as unknown for a later length
// query.
void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    if (self == nullptr || GetCachedPtrFromScriptingObject(self) != nullptr)
        return;
    const ObjectTypeInfo* type = AnimationClip::GetClassTypeRecord();
    Object* clip = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (clip == nullptr)
        return;
    clip->SetDefaultValues();
    BindScriptingWrapperToObject(self, clip);
    clip->AwakeAfterLoad(4);
}

float AnimationClip_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    AnimationClip* clip = dynamic_object_cast<AnimationClip>(GetCachedPtrFromScriptingObject(self));
    // Relies on the raise not returning, since the clip is used right after it.
    if (clip == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    // This is the end of the range, not end minus start: a range of 1 to 3 gives 3.
    return clip->GetLength();
}

static void RegisterAnimationClipInternalCalls()
{
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.AnimationClip::Internal_CreateAnimationClip",
         reinterpret_cast<const void*>(&AnimationClip_CUSTOM_Internal_CreateAnimationClip)},
        {"OrvixEngine.AnimationClip::get_length", reinterpret_cast<const void*>(&AnimationClip_Get_Custom_PropLength)},
    };
    RegisterInternalCallTable(calls);
}

void RegisterAnimationClipBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Keeps a repeated call from adding the same registration twice.
    if (!registrations.IsRegistered(&RegisterAnimationClipInternalCalls))
        registrations.Register(&RegisterAnimationClipInternalCalls);
}
