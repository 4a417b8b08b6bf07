// ResourceManager: its serialized form, path lookups and dependency preloading.
#include "Runtime/Player/Resources/ResourceManager.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

template <class K, class T, class Less, class A>
struct SerializeTraits<std::multimap<K, T, Less, A>>
    : SerializeTraitsForAssociative<std::multimap<K, T, Less, A>, std::pair<K, T>>
{
    static const char* GetTypeString(const std::multimap<K, T, Less, A>* = nullptr) { return "map"; }
};

template <class TransferFunction> void ResourceManagerDependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Align();
}
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(ResourceManagerDependency)

ObjectTypeInfo ResourceManager::s_TypeRecord;

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DependentAssets(kMemResource)
{
}

ResourceManager::~ResourceManager() = default;

static bool DependencyLess(const ResourceManagerDependency& a, const ResourceManagerDependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), &DependencyLess);
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager::Range ResourceManager::GetPathRange(const core::string& path) const
{
    return m_Container.equal_range(ToLowerCopy(path));
}

static void ResolveDependency(int32_t instanceID, void*)
{
    PPtrResolveInstanceID(instanceID);
}

static void ResolveScriptDependency(int32_t instanceID, void*)
{
    // The class without loading: the live object's, else what the file says.
    const ObjectTypeInfo* type = nullptr;
    InstanceIDMap* map = GetInstanceIDMap();
    if (Object* object = map != nullptr ? map->Find(instanceID) : nullptr)
        type = object->GetTypeRecord();
    else if (PersistentManager* manager = GetPersistentManagerPtr())
        type = manager->GetSerializedType(instanceID);
    if (type != nullptr && type->classID == kMonoScriptClassID)
        PPtrResolveInstanceID(instanceID);
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    WalkResourceDependencies(m_DependentAssets, instanceID, &ResolveScriptDependency, nullptr);
    WalkResourceDependencies(m_DependentAssets, instanceID, &ResolveDependency, nullptr);
}

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(GetManagerFromTable(kResourceManagerSlot));
}

void RegisterResourceManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        ResourceManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "ResourceManager", "",
        kClassIDResourceManager, sizeof(ResourceManager), &ProduceObjectOfClass<ResourceManager>, false, true));
}

static ClassRegistrar s_ResourceManagerRegistrar(&RegisterResourceManagerClass);
