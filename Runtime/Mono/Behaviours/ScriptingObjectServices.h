#pragma once
// Object-model services scripts reach through internal calls: sending a
// message by name to a game object's behaviours, destroying objects after a
// delay, and calling a behaviour's method by name later.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class GameObject;
class MonoBehaviour;

// Whether some behaviour received the message.
bool SendScriptingMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
void DestroyObjectFromScripting(int32_t instanceID, float delay);
void InvokeDelayedFromScripting(MonoBehaviour& behaviour, const char* name, float delay);
