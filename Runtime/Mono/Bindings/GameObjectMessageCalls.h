#pragma once
// The internal call behind OrvixEngine.GameObject::SendMessage: a script's message by name to the
// behaviours of a game object.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The options value (whether a receiver is required) is accepted and not acted upon: a message
// without receiver is dropped silently. A null or dead game object raises NullReferenceException.
void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                   int32_t options);

void RegisterGameObjectMessageInternalCalls();
