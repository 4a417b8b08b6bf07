#pragma once
// The native engine object behind a managed wrapper, for internal calls: a null or dead wrapper, or
// one of another class, raises the managed null-reference exception instead (`GetNativeOrRaise`), or
// gives null without an exception (`GetNativeOrNull`, for arguments that may be null).
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/Object.h"

template <class T> T& GetNativeOrRaise(ScriptingObjectPtr self)
{
    T* native = dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(self));
    if (native == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *native;
}

template <class T> T* GetNativeOrNull(ScriptingObjectPtr object)
{
    return dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(object));
}
