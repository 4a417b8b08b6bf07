// The managed playable handle's internal calls.
#include "Modules/Animation/Director/PlayableHandleBindings.h"

#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// Tells managed code whether a playable handle is valid and which managed type its playable has,
// and lists both functions in a table of internal calls. RegisterPlayableHandleBindings only puts
// a callback in the scripting runtime's list; the names are bound when that callback runs.
bool PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(PlayableHandle* handle)
{
    return handle != nullptr && handle->IsValid();
}

// A handle that never named a playable, one whose playable is gone and one without a node are told
// apart, so a script learns which mistake it made.
ScriptingObjectPtr PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(PlayableHandle* handle)
{
    // Version 0 is tested before the node, so a handle that was never filled in gets this message
    // and not the one for a deleted playable. The lines below dereference handle and count on the
    // raise not returning.
    if (handle == nullptr || handle->m_Version == 0)
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid playable, please "
                               "use the appropriate Create method");
    if (handle->m_Node != nullptr && !handle->IsValid())
        RaiseInvalidOperationException("The playable passed as an argument is invalid. It may have been deleted.");
    Playable* playable = handle->Resolve();
    if (playable == nullptr)
        RaiseArgumentNullException("The playable passed as an argument is null. Call IsValid() on playables to verify "
                                   "that they are valid before you use them.");
    ScriptingClassPtr klass = playable->GetScriptClass();
    return klass != nullptr ? GetScriptingSystemTypeOfClass(klass) : nullptr;
}

static void RegisterPlayableHandleInternalCalls()
{
    // The casts erase the signatures, so the compiler will not notice when a function's parameters
    // drift from its managed declaration.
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
    // A repeated call finds the callback already listed and adds nothing.
    if (!registrations.IsRegistered(&RegisterPlayableHandleInternalCalls))
        registrations.Register(&RegisterPlayableHandleInternalCalls);
}
