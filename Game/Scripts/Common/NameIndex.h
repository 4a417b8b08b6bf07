#pragma once
// Every asset of one type under a resources path, looked up by object name.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct NameIndex : KestromObject
{
    ManagedArray<OrvixEngine::Object*>* assets;
    ManagedArray<KestromString*>* names;

    static KestromClass* ManagedClass();
    static NameIndex* New(KestromString* path, ManagedSystemType* type);
    template <class T> static NameIndex* Of(KestromString* path) { return New(path, OrvixEngine::TypeOf<T>()); }
    void Construct(KestromString* path, ManagedSystemType* type);

    // A name the index does not hold raises IndexOutOfRangeException, as reading the array does.
    OrvixEngine::Object* Get(KestromString* name);
    template <class T> T* GetAs(KestromString* name) { return ManagedCastTo<T>(Get(name)); }
};
static_assert(sizeof(NameIndex) == 32, "assets and names follow the header");
