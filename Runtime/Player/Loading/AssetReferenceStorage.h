#pragma once
// Counted handles on engine objects that keep them through unused-asset
// collections even when no scene refers to them. The counts live in one
// storage, which hands every referenced object to the collection as a root.
#include <cstddef>
#include <cstdint>

class AssetReferenceStorage;
struct AssetReferenceCounts;

struct AssetReference
{
    // 0: no reference.
    int32_t instanceID = 0;

    void Release();
};

class AssetReferenceStorage
{
public:
    AssetReferenceStorage();
    ~AssetReferenceStorage();
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

    // 0 gives an empty handle.
    AssetReference Retain(int32_t instanceID);
    // An ID without an entry is left alone; the entry goes with its last reference.
    void Release(int32_t instanceID);
    int32_t GetCount(int32_t instanceID) const;
    size_t GetEntryCount() const;

private:
    AssetReferenceCounts* m_Counts;
};

// Created on first use; released with the runtime.
AssetReferenceStorage& GetAssetReferenceStorage();
void ReleaseAssetReferenceStorage();
