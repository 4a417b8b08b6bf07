#pragma once
// What the 2D physics internal calls share: the native object behind a managed target (a null or
// dead one raises the managed null-reference exception), the native object of a managed argument
// (null without exception), wrappers for results, references resolved by instance ID, and the
// registration of a table of calls.
#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"

template <class T> T& Physics2DBindingTarget(ScriptingObjectPtr self)
{
    T* native = dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(self));
    if (native == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *native;
}

template <class T> T* Physics2DBindingArgument(ScriptingObjectPtr argument)
{
    return argument != nullptr ? dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(argument)) : nullptr;
}

inline ScriptingObjectPtr Physics2DBindingWrapper(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// Live from the instance-ID map, else loaded as a reference would be; 0 and other classes give null.
template <class T> T* Physics2DBindingResolve(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(PPtrResolveInstanceID(instanceID)) : nullptr;
}

struct Physics2DInternalCall
{
    const char* name;
    const void* function;
};

void RegisterPhysics2DInternalCalls(const Physics2DInternalCall* calls, size_t count);
