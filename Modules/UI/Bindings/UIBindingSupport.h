#pragma once
// What the UI internal calls share: the native object of a managed argument (null for a null or
// dead one, without exception), wrappers for results, and the registration of a table of calls.
#include <cstddef>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/Object.h"

template <class T> T* UIBindingArgument(ScriptingObjectPtr argument)
{
    return argument != nullptr ? dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(argument)) : nullptr;
}

inline ScriptingObjectPtr UIBindingWrapper(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

struct UIInternalCall
{
    const char* name;
    const void* function;
};
#define UI_CALL(function) reinterpret_cast<const void*>(&function)

void RegisterUIInternalCalls(const UIInternalCall* calls, size_t count);
