#pragma once
// Test components registered under the class names the component rule tables
// use, so that the rows naming them apply.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

template <int ClassID> class NamedComponent : public TestComponent
{
    DECLARE_OBJECT_CLASS(NamedComponent)
public:
    NamedComponent(MemoryLabel label, ObjectCreationMode mode) : TestComponent(label, mode) {}
};
template <int ClassID> ObjectTypeInfo NamedComponent<ClassID>::s_TypeRecord;

template <typename T>
void RegisterNamedComponent(const char* name, int32_t classID, const ObjectTypeInfo* base, bool isAbstract)
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(T::s_TypeRecord, base, name, "", classID, sizeof(T),
                                                                    &ProduceObjectOfClass<T>, isAbstract));
}
