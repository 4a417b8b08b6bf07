// PreloadData: its two serialized fields and its registration.
#include "Runtime/Player/Loading/PreloadData.h"

#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo PreloadData::s_TypeRecord;

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Assets(label), m_Dependencies(label)
{
}

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void RegisterPreloadDataClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(PreloadData::s_TypeRecord,
                                                                    NamedObject::GetClassTypeRecord(), "PreloadData",
                                                                    "", 150, sizeof(PreloadData),
                                                                    &ProduceObjectOfClass<PreloadData>, false, true));
}

static ClassRegistrar s_PreloadDataRegistrar(&RegisterPreloadDataClass);
