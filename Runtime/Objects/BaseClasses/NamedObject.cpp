// NamedObject (class ID 130, abstract): the name operations, the serialized
// name and registration.
#include "Runtime/Objects/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/InternedStringTransfer.h"

ObjectTypeInfo NamedObject::s_TypeRecord;

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Name() {}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    EditorExtension::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", kFieldHiddenFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

void RegisterNamedObjectClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(NamedObject::s_TypeRecord, EditorExtension::GetClassTypeRecord(), "NamedObject", "",
                                  kClassIDNamedObject, sizeof(NamedObject), nullptr, true));
}

static ClassRegistrar s_NamedObjectRegistrar(&RegisterNamedObjectClass);
