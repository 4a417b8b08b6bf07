#pragma once
// Scriptable objects made from scripts: a native behaviour with a fresh
// instance ID around a new (or the given) managed instance, then awoken.
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"


// From a System.Type object; null for a null type.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool awake);
// From the script asset of that class name; null (logged) when there is none usable.
ScriptingObjectPtr CreateScriptableObjectByName(const core::string& className);
// For a managed object made with "new": warned, then given its native object.
void CreateScriptableObjectFromManagedConstructor(ScriptingObjectPtr instance);
