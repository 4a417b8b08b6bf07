// The managed playable handle's internal calls.
#include "Modules/Animation/Director/PlayableHandleBindings.h"

#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"

bool PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(PlayableHandle* handle)
{
    return handle != nullptr && handle->IsValid();
}

ScriptingObjectPtr PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(PlayableHandle* handle)
{
    Playable* playable = handle != nullptr ? handle->Resolve() : nullptr;
    if (playable == nullptr)
        return nullptr;
    ScriptingClassPtr klass = playable->GetScriptClass();
    return klass != nullptr ? GetScriptingSystemTypeOfClass(klass) : nullptr;
}

static void RegisterPlayableHandleInternalCalls()
{
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
         reinterpret_cast<const void*>(&PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal)},
        {"OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
         reinterpret_cast<const void*>(&PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf)},
    };
    RegisterInternalCallTable(calls);
}

void RegisterPlayableHandleBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterPlayableHandleInternalCalls))
        registrations.Register(&RegisterPlayableHandleInternalCalls);
}
