#pragma once
// OrvixEngine.Resources: objects the player's resource table lists under a path.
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
};
} // namespace OrvixEngine
