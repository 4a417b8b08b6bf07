#pragma once
// Object-model services scripts reach through internal calls: sending a
// message by name to a game object's behaviours, destroying objects after a
// delay or at once (where destruction is allowed now), finding the loaded
// objects of a managed type, and calling a behaviour's method by name later.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class GameObject;
class MonoBehaviour;
class Object;

// Whether some behaviour received the message.
bool SendScriptingMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
void DestroyObjectFromScripting(int32_t instanceID, float delay);
// The destroying-assets flag scripts pass is not used: assets are never destroyed here.
void DestroyImmediateFromScripting(Object* object, bool allowDestroyingAssets);
// A managed array of the class with the wrappers of the live, usable objects
// of its native type, by instance ID; null (logged) for a bad type.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType);
void InvokeDelayedFromScripting(MonoBehaviour& behaviour, const char* name, float delay);
