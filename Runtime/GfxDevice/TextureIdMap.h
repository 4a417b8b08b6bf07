#pragma once
// Texture ID -> pointer table shared by the backends (their texture records)
// and by the native-texture registry: open addressing with linear probing,
// empty key -1, deleted key -2, guarded by a reader-writer spin lock.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class TextureIdMap
{
public:
    static constexpr TextureID kEmptyKey = -1;
    static constexpr TextureID kDeletedKey = -2;
    static constexpr size_t kInitialBuckets = 32;

    TextureIdMap();
    ~TextureIdMap();
    TextureIdMap(const TextureIdMap&) = delete;
    TextureIdMap& operator=(const TextureIdMap&) = delete;

    // Inserts or replaces. The two reserved keys are refused.
    bool Set(TextureID key, void* value);
    // Null when absent.
    void* Get(TextureID key) const;
    bool Remove(TextureID key);
    void Clear();

    size_t Size() const { return m_Count; }
    size_t BucketCount() const { return m_BucketCount; }

private:
    struct Entry
    {
        TextureID key;
        void* value;
    };

    size_t FindSlot(TextureID key) const; // bucket holding the key, or m_BucketCount
    void Rehash(size_t bucketCount);
    void InsertNoGrow(TextureID key, void* value);

    Entry* m_Buckets;
    size_t m_BucketCount;
    size_t m_Count;
    size_t m_Deleted;
    mutable ReadWriteSpinLock m_Lock;
};

// The process-wide registry of native textures (RegisterNativeTexture); created
// with the device and freed by DestroyGfxDevice.
TextureIdMap& GetNativeTextureMap();
void DestroyNativeTextureMap();

// The backends' map from texture ID to their own texture record (the GLES
// device's and the Metal device's texture entries). Created on first use by the
// device thread; other threads look records up under the read lock. The device
// frees it when it is destroyed.
using BackendTextureMap = TextureIdMap;
BackendTextureMap& GetBackendTextureMap();
void DestroyBackendTextureMap();
