// Open-addressing texture ID table.
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// bucketCount must be a power of two, because the mask stands in for a modulo: 64 buckets give the
// mask 63.
size_t HashKey(TextureID key, size_t bucketCount)
{
    // Texture IDs are sequential: a multiplicative hash spreads runs of them.
    return (uint32_t(key) * 2654435761u) & (bucketCount - 1);
}

TextureIdMap* g_NativeTextureMap = nullptr;
TextureIdMap* g_BackendTextureMap = nullptr;
} // namespace

// Null and zero members tell Rehash that there are no old entries to copy.
TextureIdMap::TextureIdMap() : m_Buckets(nullptr), m_BucketCount(0), m_Count(0), m_Deleted(0)
{
    Rehash(kInitialBuckets);
}

TextureIdMap::~TextureIdMap()
{
    ENGINE_FREE(kMemGfxDevice, m_Buckets);
}

// Returns m_BucketCount when the key is absent. Deleted slots are stepped over, since the key may
// lie beyond them; an empty slot ends the search. The probe limit ends it even without an empty
// slot. Callers hold m_Lock.
size_t TextureIdMap::FindSlot(TextureID key) const
{
    size_t i = HashKey(key, m_BucketCount);
    for (size_t probes = 0; probes < m_BucketCount; ++probes, i = (i + 1) & (m_BucketCount - 1))
    {
        if (m_Buckets[i].key == key)
            return i;
        if (m_Buckets[i].key == kEmptyKey)
            break;
    }
    return m_BucketCount;
}

// The key must not be in the table yet and a free slot must exist, or the loop would never end. A
// deleted slot is reused and leaves the deleted count.
void TextureIdMap::InsertNoGrow(TextureID key, void* value)
{
    size_t i = HashKey(key, m_BucketCount);
    while (m_Buckets[i].key != kEmptyKey && m_Buckets[i].key != kDeletedKey)
        i = (i + 1) & (m_BucketCount - 1);
    if (m_Buckets[i].key == kDeletedKey)
        --m_Deleted;
    m_Buckets[i] = {key, value};
    ++m_Count;
}

// Deleted markers are not carried over, so a rehash also shortens probes. InsertNoGrow counts the
// live entries back up from 0.
void TextureIdMap::Rehash(size_t bucketCount)
{
    Entry* old = m_Buckets;
    const size_t oldCount = m_BucketCount;
    m_Buckets = static_cast<Entry*>(ENGINE_MALLOC(kMemGfxDevice, bucketCount * sizeof(Entry)));
    m_BucketCount = bucketCount;
    m_Count = 0;
    m_Deleted = 0;
    for (size_t i = 0; i < bucketCount; ++i)
        m_Buckets[i] = {kEmptyKey, nullptr};
    for (size_t i = 0; i < oldCount; ++i)
        if (old[i].key != kEmptyKey && old[i].key != kDeletedKey)
            InsertNoGrow(old[i].key, old[i].value);
    ENGINE_FREE(kMemGfxDevice, old);
}

bool TextureIdMap::Set(TextureID key, void* value)
{
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    // Done under the write lock, as a rehash may replace the whole array.
    const size_t slot = FindSlot(key);
    if (slot != m_BucketCount)
    {
        m_Buckets[slot].value = value;
        return true;
    }
    // Grow past half full (deleted slots count, as they lengthen probes).
    if ((m_Count + m_Deleted + 1) * 2 > m_BucketCount)
        Rehash(m_BucketCount * 2);
    // Probes afresh, because a rehash changes the slots. With 64 buckets, 31 used slots still fit
    // one more (32 * 2 = 64), while 32 double the table first.
    InsertNoGrow(key, value);
    return true;
}

void* TextureIdMap::Get(TextureID key) const
{
    if (key == kEmptyKey || key == kDeletedKey)
        return nullptr;
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    // Most lookups on a device without textures yet: no need to probe.
    if (m_Count == 0)
        return nullptr;
    const size_t slot = FindSlot(key);
    return slot != m_BucketCount ? m_Buckets[slot].value : nullptr;
}

bool TextureIdMap::Remove(TextureID key)
{
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    const size_t slot = FindSlot(key);
    if (slot == m_BucketCount)
        return false;
    // Marked deleted and not empty, since an empty slot would cut off keys that were probed past
    // it.
    m_Buckets[slot] = {kDeletedKey, nullptr};
    --m_Count;
    ++m_Deleted;
    // Shrink below a fifth full, never under the initial size.
    if (m_BucketCount > kInitialBuckets && m_Count * 5 < m_BucketCount)
        Rehash(m_BucketCount / 2);
    // For example, 25 entries left in 128 buckets (125 < 128) move to 64, where they stay below
    // the half-full growth limit.
    return true;
}

void TextureIdMap::Clear()
{
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    ENGINE_FREE(kMemGfxDevice, m_Buckets);
    // Pointer and count are reset before Rehash, which would otherwise copy from the freed array
    // and free it again.
    m_Buckets = nullptr;
    m_BucketCount = 0;
    Rehash(kInitialBuckets);
}

TextureIdMap& GetNativeTextureMap()
{
    // Created on first use, so a call after DestroyNativeTextureMap starts a new, empty map.
    if (!g_NativeTextureMap)
        g_NativeTextureMap = EngineNew<TextureIdMap>(kMemGfxDevice);
    return *g_NativeTextureMap;
}

void DestroyNativeTextureMap()
{
    EngineDelete(g_NativeTextureMap, kMemGfxDevice);
    g_NativeTextureMap = nullptr;
}

TextureIdMap& GetBackendTextureMap()
{
    if (!g_BackendTextureMap)
        g_BackendTextureMap = EngineNew<TextureIdMap>(kMemGfxDevice);
    return *g_BackendTextureMap;
}

void DestroyBackendTextureMap()
{
    EngineDelete(g_BackendTextureMap, kMemGfxDevice);
    // Set to null so the next GetBackendTextureMap builds a new map; references handed out earlier
    // are no longer valid.
    g_BackendTextureMap = nullptr;
}
