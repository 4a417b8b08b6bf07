#pragma once
// The native engine object behind a managed wrapper, for internal calls: a null or dead wrapper, or
// one of another class, raises the managed null-reference exception instead (`GetNativeOrRaise`), or
// gives null without an exception (`GetNativeOrNull`, for arguments that may be null). Bindings of
// the newer form and wrappers of plain native records have receiver rules of their own.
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

// The receiver in bindings of the newer form: a null or dead wrapper raises ArgumentNullException
// for the parameter "_orvix_self".
template <class T> T& GetNativeSelfOrRaiseArgumentNull(ScriptingObjectPtr self)
{
    T* native = dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(self));
    if (native == nullptr)
        RaiseArgumentNullException("_orvix_self");
    return *native;
}

// The native record (not an Object) a managed object owns through its first field; a null
// reference or a zero address raises NullReferenceException "GetRef".
template <class T> T& GetNativeRecordOrRaise(ScriptingObjectPtr self)
{
    T* record =
        self != nullptr ? *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + kKestromObjectHeaderSize) : nullptr;
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return *record;
}
