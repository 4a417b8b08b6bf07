#pragma once
// What every object class declares: its static type record, the record accessor
// and a factory that builds it under a memory label.
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/Object.h"

// Inside the class body; leaves the access at private.
#define DECLARE_OBJECT_CLASS(ClassName)                                                                                \
public:                                                                                                                \
    static const ObjectTypeInfo* GetClassTypeRecord()                                                                  \
    {                                                                                                                  \
        return &s_TypeRecord;                                                                                          \
    }                                                                                                                  \
    const ObjectTypeInfo* GetTypeRecord() const override                                                               \
    {                                                                                                                  \
        return &s_TypeRecord;                                                                                          \
    }                                                                                                                  \
    static ObjectTypeInfo s_TypeRecord;                                                                                \
                                                                                                                       \
private:

// The factory of a concrete class T with a (label, creation mode) constructor.
template <typename T> Object* ProduceObjectOfClass(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateMemoryForObject(sizeof(T), label, alignof(T) < 16 ? 16 : alignof(T), "", __LINE__);
    return memory != nullptr ? new (memory) T(label, mode) : nullptr;
}
