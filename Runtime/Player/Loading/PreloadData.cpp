// PreloadData: its two serialized fields, its registration, and the reader of
// its asset list that start-up loading asks the persistent manager for.
#include "Runtime/Player/Loading/PreloadData.h"

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Gives PreloadData its serialized form and lets loading code read its asset list through a
// callback, without knowing the class. Registration installs that reader and adds the type to the
// registry, and a static registrar at the end is given the registration function.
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

static void ReadPreloadDataAssets(Object& object, dynamic_array<int32_t>& instanceIDs)
{
    // The cast below is unchecked, so any other class has to leave here, with the array untouched.
    if (!object.IsDerivedFrom(PreloadData::GetClassTypeRecord()))
        return;
    const PreloadData& preloadData = static_cast<const PreloadData&>(object);
    // IDs are appended to what the caller already has: 3 present and 2 assets reserve room for 5.
    instanceIDs.reserve(instanceIDs.size() + preloadData.m_Assets.size());
    // Only the instance IDs are copied; the references are not resolved here.
    for (const PPtr<Object>& asset : preloadData.m_Assets)
        instanceIDs.push_back(asset.GetInstanceID());
}

void RegisterPreloadDataClass()
{
    SetPreloadDataAssetsReader(&ReadPreloadDataAssets);
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        PreloadData::s_TypeRecord, NamedObject::GetClassTypeRecord(), "PreloadData", "", kClassIDPreloadData,
        sizeof(PreloadData), &ProduceObjectOfClass<PreloadData>, false, true));
}

static ClassRegistrar s_PreloadDataRegistrar(&RegisterPreloadDataClass);
