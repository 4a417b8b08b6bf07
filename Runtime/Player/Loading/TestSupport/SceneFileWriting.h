#pragma once
// Tests and benchmarks of scene loading: objects made directly through the
// factory, class registration in one line, and (from the scripting layer's
// test support) the file references the serialized-file writer stores.
#include "Runtime/Mono/TestSupport/FileReferenceMap.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

template <typename T> T* NewObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

template <typename T> void RegisterTestObjectClass(const char* name, const ObjectTypeInfo* base, int32_t classID)
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(T::s_TypeRecord, base, name, "", classID, sizeof(T),
                                                                    &ProduceObjectOfClass<T>, false));
}
