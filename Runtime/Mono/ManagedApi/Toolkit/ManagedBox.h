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

template <class T> T ManagedUnbox(KestromObject* box)
{
    if (box == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    if (box->klass != ManagedTypeOf<T>::Class())
        ManagedThrowInvalidCast(box, ManagedTypeOf<T>::Class());
    return *static_cast<const T*>(RuntimeObjectUnbox(box));
}
