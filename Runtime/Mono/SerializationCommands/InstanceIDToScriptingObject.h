#pragma once
// The managed wrapper of the engine object behind an instance ID read from data.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// Null for 0, for an object that cannot be found or loaded, and for one whose
// wrapper is not of the field's class.
ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID, ScriptingClassPtr klass,
                                               TransferInstructionFlags flags);
