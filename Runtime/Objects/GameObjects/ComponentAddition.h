#pragma once
// Adding components under the component rules: a request brings along what the
// component requires (required ones first) and is refused whole when a class
// conflicts with what the game object has or is about to get, or may exist only
// once. Refusals come back as texts for the caller to log. Also the creation of
// game objects with components named by class.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class GameObject;
struct KestromClass;
struct ObjectTypeInfo;
namespace Orvix
{
class Component;
}

// The requested component, created after everything it requires; null when
// refused (the reasons are appended to `error` when given).
Orvix::Component* AddComponent(GameObject& gameObject, const ObjectTypeInfo* type, core::string* error);
// A script behaviour of the script class when the type is MonoBehaviour; its
// script, attributes and required components are checked through the
// installed ComponentScriptRules.
Orvix::Component* AddComponent(GameObject& gameObject, const ObjectTypeInfo* type, KestromClass* script,
                               core::string* error);
// Checks only; `error` (when given) says why not.
bool CanAddComponent(GameObject& gameObject, const ObjectTypeInfo* type, core::string* error);
// No rule is checked: for repairing a game object that lost its transform.
Orvix::Component* AddComponentUnchecked(GameObject& gameObject, const ObjectTypeInfo* type);
// A native class name, with or without the leading "OrvixEngine.", else a script class name.
Orvix::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error);
// Each name in order; a failure is logged and the next name still tried. Ends with null.
void AddComponentsByName(GameObject& gameObject, const char* firstName, ...);

// Named, awakened and activated, then the components (names end with null).
GameObject* CreateGameObject(const char* name, const char* firstComponent, ...);
// The hide flags are set first; activated only when asked.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          const char* firstComponent, ...);
