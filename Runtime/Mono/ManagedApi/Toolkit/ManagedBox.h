#pragma once
// Boxing a value into an object of its class, and "(T)object" unboxing: a null object raises
// NullReferenceException and an object of another class InvalidCastException, as the language does.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

template <class T> KestromObject* ManagedBox(T value)
{
    KestromObject* box = KestromAllocateObject(ManagedTypeOf<T>::Class());
    *static_cast<T*>(RuntimeObjectUnbox(box)) = value;
    return box;
}

template <class T> bool ManagedIsBoxed(const KestromObject* object)
{
    return object != nullptr && object->klass == ManagedTypeOf<T>::Class();
}

// A null object raises NullReferenceException, another class InvalidCastException.
[[noreturn]] void ManagedRaiseUnboxFailure(const KestromObject* object, KestromClass* wanted);

template <class T> T ManagedUnbox(const KestromObject* box)
{
    if (!ManagedIsBoxed<T>(box))
        ManagedRaiseUnboxFailure(box, ManagedTypeOf<T>::Class());
    return *static_cast<const T*>(RuntimeObjectUnbox(const_cast<KestromObject*>(box)));
}
