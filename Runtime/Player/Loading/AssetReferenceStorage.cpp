// The asset reference counts and their contribution to the collection roots.
#include "Runtime/Player/Loading/AssetReferenceStorage.h"

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Hashing/IntegerHash.h"
#include "Runtime/Player/Loading/UnusedAssetCollection.h"

struct AssetReferenceCounts
{
    google::dense_hash_map<int32_t, int32_t, JenkinsIntegerHasher> counts;
    AssetReferenceCounts()
    {
        counts.set_empty_key(-1);
        counts.set_deleted_key(-2);
    }
};

static AssetReferenceStorage* s_Storage = nullptr;

static void MarkReferencedAssets(UnusedAssetCollector& collector, void* userData)
{
    AssetReferenceCounts* counts = static_cast<AssetReferenceCounts*>(userData);
    for (const auto& entry : counts->counts)
        MarkObjectReachable(entry.first, collector);
}

AssetReferenceStorage::AssetReferenceStorage() : m_Counts(EngineNew<AssetReferenceCounts>(kMemAssetReference))
{
    RegisterUnusedAssetRoots(&MarkReferencedAssets, m_Counts);
}

AssetReferenceStorage::~AssetReferenceStorage()
{
    UnregisterUnusedAssetRoots(&MarkReferencedAssets, m_Counts);
    EngineDelete(m_Counts, kMemAssetReference);
}

AssetReference AssetReferenceStorage::Retain(int32_t instanceID)
{
    AssetReference reference;
    if (instanceID == 0)
        return reference;
    ++m_Counts->counts[instanceID];
    reference.instanceID = instanceID;
    return reference;
}

void AssetReferenceStorage::Release(int32_t instanceID)
{
    auto found = m_Counts->counts.find(instanceID);
    if (found == m_Counts->counts.end())
        return;
    if (--found->second <= 0)
        m_Counts->counts.erase(found);
}

int32_t AssetReferenceStorage::GetCount(int32_t instanceID) const
{
    auto found = m_Counts->counts.find(instanceID);
    return found != m_Counts->counts.end() ? found->second : 0;
}

size_t AssetReferenceStorage::GetEntryCount() const
{
    return m_Counts->counts.size();
}

void AssetReference::Release()
{
    if (instanceID != 0)
        GetAssetReferenceStorage().Release(instanceID);
    instanceID = 0;
}

AssetReferenceStorage& GetAssetReferenceStorage()
{
    if (s_Storage == nullptr)
        s_Storage = EngineNew<AssetReferenceStorage>(kMemAssetReference);
    return *s_Storage;
}

void ReleaseAssetReferenceStorage()
{
    EngineDelete(s_Storage, kMemAssetReference);
    s_Storage = nullptr;
}
