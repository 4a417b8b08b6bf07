#pragma once
// Managed casts: "(T)object" keeps null, passes an object of class T or one derived from it, and
// raises InvalidCastException otherwise; "as T" gives null instead. Arrays convert element by
// element into a new array of T.
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

inline bool ManagedIsInstanceOf(const KestromObject* object, KestromClass* klass)
{
    return object != nullptr && RuntimeClassIsSubclassOf(object->klass, klass, true);
}

[[noreturn]] void ManagedThrowInvalidCast(const KestromObject* object, KestromClass* klass);

template <class T> T* ManagedCastTo(KestromObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (!ManagedIsInstanceOf(object, ManagedClassOf<T>()))
        ManagedThrowInvalidCast(object, ManagedClassOf<T>());
    return static_cast<T*>(object);
}

template <class T> T* ManagedAs(KestromObject* object)
{
    return ManagedIsInstanceOf(object, ManagedClassOf<T>()) ? static_cast<T*>(object) : nullptr;
}

// A new T[] of the same length, each element cast to T (nulls kept); null for null.
template <class T, class E> ManagedArray<T*>* ManagedCastArray(ManagedArray<E*>* array)
{
    if (array == nullptr)
        return nullptr;
    auto* result = static_cast<ManagedArray<T*>*>(
        KestromAllocateArray(KestromArrayClass(ManagedClassOf<T>(), 1), array->Length()));
    for (uint64_t i = 0; i < array->Length(); ++i)
        result->Elements()[i] = ManagedCastTo<T>(array->Elements()[i]);
    return result;
}
