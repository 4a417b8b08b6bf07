#pragma once
// Small object utilities the managed API and the modules share: tag lookups, the main camera, components in a hierarchy, an object's text
// form and its path in the scene hierarchy. Main thread only.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class GameObject;
class Object;
class Transform;
struct ObjectTypeInfo;
namespace Orvix
{
class Component;
}

// The tag of a name as scripts ask for it. The bridge raises the failure as a
// managed exception: an argument exception for a null or empty name, an engine
// exception for an unknown one.
struct ScriptTagLookup
{
    enum Failure
    {
        kFound = 0,
        kNameNullOrEmpty = 1,
        kNotDefined = 2,
    };
    int32_t tag;
    Failure failure;
    core::string message;
};
ScriptTagLookup LookUpTagForScript(const char* name);

// Active game objects with the tag, in the order of the list of tagged active game objects.
void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result);
// The first enabled camera of the game objects tagged "MainCamera"; null when none.
Orvix::Component* FindMainCamera();
// Components of the game object and its descendants (depth first, child order)
// deriving from the type; inactive game objects only when asked.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const ObjectTypeInfo* type,
                             dynamic_array<Orvix::Component*>& result);

// "null", or the name and the class text: "Hero (OrvixEngine.SpriteRenderer)".
core::string ObjectToString(Object* object);
// "Root/Child/Leaf" for a game object or component; empty for anything else.
core::string GetSceneHierarchyPath(Object* object);
// "Scene hierarchy path \"Root/Child\"", or empty for an empty path.
core::string GetSceneHierarchyPathText(Object* object);
// The game object's transform (or a component's game object's); null otherwise.
Transform* GetTransformOfObject(Object* object);
