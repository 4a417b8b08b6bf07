#pragma once
// What the language does on a member access through null: NullReferenceException. Engine objects
// that are gone count as null, as the engine's own comparison says.
#include <type_traits>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "StandIns/Kestrom/KestromException.h"

template <class T> T* NotNull(T* reference)
{
    bool missing = reference == nullptr;
    if constexpr (std::is_base_of_v<OrvixEngine::Object, T>)
        missing = !OrvixEngine::Object::op_Implicit(reference);
    if (missing)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return reference;
}
