// PreloadData's serialized form and registration.
#include "Runtime/Player/Resources/PreloadData.h"

#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

ObjectTypeInfo PreloadData::s_TypeRecord;

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(kMemResource)
{
}

PreloadData::~PreloadData() = default;

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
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
