#pragma once
// The native engine object behind a managed wrapper, for internal calls: a null or dead wrapper, or
// one of another class, raises the managed null-reference exception instead.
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
