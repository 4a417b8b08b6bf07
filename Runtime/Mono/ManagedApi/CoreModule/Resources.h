#pragma once
// OrvixEngine.Resources: objects the player's resource table lists under a path, and the built-in
// resources by name.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

namespace OrvixEngine
{
struct Resources
{
    static KestromClass* ManagedClass();

    // Backslashes and capitals name the same path as slashes in lower case; null when nothing
    // under the path is of the type; a null type raises NullReferenceException.
    static Object* Load(KestromString* path, ManagedSystemType* type);
    static Object* Load(KestromString* path) { return Load(path, TypeOf<Object>()); }
    // Everything in the folder (a folder "abc" holds "abc/..." but not "abcd/...") of the type.
    static ManagedArray<Object*>* LoadAll(KestromString* path, ManagedSystemType* type);

    template <class T> static T* Load(KestromString* path) { return ManagedCastTo<T>(Load(path, TypeOf<T>())); }
    // The object of the type's class and that name shipped in the built-in resource file, or null;
    // an empty name raises ArgumentException "Invalid path", a null type NullReferenceException.
    static Object* GetBuiltinResource(ManagedSystemType* type, KestromString* path);
    template <class T> static T* GetBuiltinResource(KestromString* path)
    {
        return ManagedCastTo<T>(GetBuiltinResource(TypeOf<T>(), path));
    }
};
} // namespace OrvixEngine
