#pragma once
// System.Collections.Generic.List<string> as C++ code uses it: the class library's list inflated
// with System.String (texts are not KestromObject structs, so ManagedList<T> cannot name them).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct ManagedStringList : ManagedListBase
{
    static KestromClass* ManagedClass()
    {
        return KestromInflateClass(KestromCorlib().genericList, {KestromCorlib().stringClass});
    }
    static ManagedStringList* New() { return static_cast<ManagedStringList*>(ManagedListBase::New(ManagedClass())); }

    int32_t Count() const { return _size; }
    KestromString* operator[](int32_t index) const { return reinterpret_cast<KestromString*>(At(index)); }
    void Add(KestromString* item) { Append(reinterpret_cast<KestromObject*>(item)); }
    void Set(int32_t index, KestromString* item)
    {
        ManagedListBase::Set(index, reinterpret_cast<KestromObject*>(item));
    }
};
