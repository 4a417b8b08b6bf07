#pragma once
// Making an engine object from code rather than from a file: produced and registered under a fresh
// instance ID, given its default values, then woken with the caller's awake mode.
#include <cstdint>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"

// Null when the class cannot be produced (no factory, or the allocation failed).
template <class T> T* NewObjectOfClass(int32_t awakeMode, MemoryLabel label = kMemBaseObject)
{
    Object* object = Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, label, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // Awake code may look itself up by ID and read its fields, so both come first.
    object->SetDefaultValues();
    object->AwakeAfterLoad(awakeMode);
    return static_cast<T*>(object);
}
