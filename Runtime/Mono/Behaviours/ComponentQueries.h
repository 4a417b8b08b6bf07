#pragma once
// Components of a game object by managed type: engine classes backed by a
// native type, script classes (a behaviour's class or a subclass of it) and
// interfaces, on the object itself, its children or its parents.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

class GameObject;
struct ObjectTypeInfo;

struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    ScriptingClassPtr klass = nullptr;
    // A managed generic list to fill, or null for an array or one component.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool singleResult = false;
    bool includeInactive = false;
    // 0 children, 1 parents; any other value finds nothing.
    int32_t direction = 0;
    bool typedResult = false;
};

enum ComponentQueryKind : int32_t
{
    kQueryNativeType = 0,
    kQueryScriptClass = 1,
    kQueryInterface = 2,
};

ComponentQueryKind ClassifyComponentQueryType(ScriptingClassPtr klass, const ObjectTypeInfo*& nativeType);
// A wrapper, a managed array, or null (after filling a list, or without a match).
ScriptingObjectPtr GetComponentsOfType(const ComponentQuery& query);

// One component of the game object itself, inactive or not; a class backed by
// a native type is found without a managed call.
ScriptingObjectPtr GetComponentOfType(GameObject& gameObject, ScriptingClassPtr klass);
// By the name of a native component type, else of a script class.
ScriptingObjectPtr GetComponentByName(GameObject& gameObject, const core::string& name);
