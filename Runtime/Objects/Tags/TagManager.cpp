// The tag manager as a global game manager, and its serialized form. Its
// messages are attached to its instance ID, which is only known once the
// object is registered, so it is handed to the tables before each operation
// that may log.
#include "Runtime/Objects/Tags/TagManager.h"

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

ObjectTypeInfo TagManager::s_TypeRecord;

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

TagManager::~TagManager() = default;

TagsAndLayers& TagManager::GetTables()
{
    m_Tables.SetLogInstanceID(GetInstanceID());
    return m_Tables;
}

void TagManager::SetDefaultValues()
{
    GetTables().Reset();
}

void TagManager::RegisterDefaultTag(int32_t tag, const core::string& name)
{
    GetTables().RegisterDefaultTag(tag, name);
}

void TagManager::RegisterDefaultLayer(uint32_t layer, const core::string& name)
{
    GetTables().RegisterDefaultLayer(layer, name);
}

const core::string& TagManager::LayerToName(uint32_t layer)
{
    return GetTables().LayerToName(layer);
}

template <class TransferFunction> void TagManager::WriteTables(TransferFunction& transfer)
{
    TagsAndLayers& tables = GetTables();
    dynamic_array<core::string> tags(kMemTempAlloc);
    tables.GetUserTagNames(transfer.NeedsFileReferences(), tags);
    transfer.Transfer(tags, "tags");

    dynamic_array<core::string> layers(kMemTempAlloc);
    layers.assign(tables.GetLayerNames(), tables.GetLayerNames() + TagsAndLayers::kLayerCount);
    transfer.Transfer(layers, "layers");

    dynamic_array<SortingLayerEntry> sortingLayers(tables.GetSortingLayers(), kMemTempAlloc);
    transfer.Transfer(sortingLayers, "m_SortingLayers");
}

template <class TransferFunction> void TagManager::ReadTables(TransferFunction& transfer)
{
    TagsAndLayers& tables = GetTables();
    tables.Reset();

    dynamic_array<core::string> tags(kMemTempAlloc);
    transfer.Transfer(tags, "tags");
    if (transfer.DidReadLastProperty())
        tables.RegisterUserTags(tags.data(), tags.size());

    if (transfer.IsVersion(1))
    {
        // Version 1 kept one field per layer; the built-in ones are never read.
        for (int layer = TagsAndLayers::kFirstUserLayer; layer < TagsAndLayers::kLayerCount; ++layer)
        {
            const core::string fieldName = TagsAndLayers::GetVersion1LayerFieldName(layer);
            core::string name(kMemTempAlloc);
            transfer.Transfer(name, fieldName.c_str());
            if (transfer.DidReadLastProperty())
                tables.RegisterDefaultLayer(uint32_t(layer), name);
        }
    }
    else
    {
        dynamic_array<core::string> layers(kMemTempAlloc);
        transfer.Transfer(layers, "layers");
        if (transfer.DidReadLastProperty())
            tables.RegisterUserLayers(layers.data(), layers.size());
    }

    dynamic_array<SortingLayerEntry> sortingLayers(kMemTempAlloc);
    transfer.Transfer(sortingLayers, "m_SortingLayers");
    if (transfer.DidReadLastProperty())
        tables.SetSortingLayers(sortingLayers.data(), sortingLayers.size());
    else
        tables.EnsureDefaultSortingLayer();
}

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(TagsAndLayers::kSerializedVersion);
    // Names hold no references: the remap visitor has nothing to visit.
    if constexpr (TransferFunction::IsRemap())
        return;
    else if constexpr (TransferFunction::IsReading())
        ReadTables(transfer);
    else
        WriteTables(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager* GetTagManager()
{
    return static_cast<TagManager*>(GetManagerFromTable(kTagManagerSlot));
}

void RegisterTagManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        TagManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "TagManager", "", kClassIDTagManager,
        sizeof(TagManager), &ProduceObjectOfClass<TagManager>, false, true));
}

static ClassRegistrar s_TagManagerRegistrar(&RegisterTagManagerClass);
