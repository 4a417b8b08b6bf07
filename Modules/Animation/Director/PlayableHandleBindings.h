#pragma once
// The managed playable handle's internal calls: whether a handle is valid, and the managed type of
// the playable it names.
#include "Modules/Animation/Director/DirectorHandles.h"
#include "Runtime/Mono/ScriptingTypes.h"

bool PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(PlayableHandle* handle);
// Null for an invalid handle.
ScriptingObjectPtr PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(PlayableHandle* handle);

// Adds their registration to the runtime's internal calls.
void RegisterPlayableHandleBindings();
