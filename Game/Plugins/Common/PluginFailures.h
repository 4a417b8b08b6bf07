#pragma once
// The failures the plugin scripts raise as the language would: a null reference used, and the
// engine-object test (a destroyed engine object counts as null) before one is used.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "StandIns/Kestrom/KestromException.h"

[[noreturn]] inline void RaiseNullReference()
{
    KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
}

inline bool EngineObjectExists(OrvixEngine::Object* object)
{
    return OrvixEngine::Object::op_Implicit(object);
}

template <class T> T* RequiredEngineObject(T* object)
{
    if (!EngineObjectExists(object))
        RaiseNullReference();
    return object;
}
