// The atlas's placement records: their transfer and the dense table that keys
// them by render-data key.
#include "Runtime/Graphics/Sprite/SpriteAtlasData.h"

#include <cstring>

#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Hashing/SpookyHash.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Stores atlas placements in a dense hash table behind SpriteAtlasDataMap and moves them through
// the transfer visitors. Direct inserts and stream reads both end in Table::Insert, so both drop
// the empty marker and keep the first record of a key. Find applies the same marker test before it
// searches. The key hash decides the bucket order, and with it the order in which a map is
// written.
template <class V> void SpriteAtlasData::Transfer(V& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    transfer.Transfer(settingsRaw, "settingsRaw");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SpriteAtlasData)

uint32_t HashSpriteRenderDataKey(const SpriteRenderDataKey& key)
{
    // The two halves are packed into one array, so the hash covers exactly the 16 GUID bytes and
    // the 8 of the integer, whatever the pair's layout. Changing the bytes or the fold changes the
    // written order of every map.
    uint8_t bytes[24];
    std::memcpy(bytes, key.first.data, 16);
    std::memcpy(bytes + 16, &key.second, 8);
    uint64_t hash1 = 0, hash2 = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &hash1, &hash2);
    return uint32_t(hash1) ^ uint32_t(hash1 >> 32) ^ uint32_t(hash2) ^ uint32_t(hash2 >> 32);
}

namespace
{
struct KeyHasher
{
    size_t operator()(const SpriteRenderDataKey& key) const { return HashSpriteRenderDataKey(key); }
};

typedef google::dense_hash_map<SpriteRenderDataKey, SpriteAtlasData, KeyHasher, std::equal_to<SpriteRenderDataKey>,
                               stl_allocator<std::pair<const SpriteRenderDataKey, SpriteAtlasData>, kMemSpriteAtlas>>
    KeyedRecords;

bool IsEmptyKey(const SpriteRenderDataKey& key)
{
    return !key.first.IsValid() && key.second == 0;
}
} // namespace

// The associative-container shape the transfer visitors walk: clear, insert at
// the end, iterate the live entries in bucket order.
struct SpriteAtlasDataMap::Table
{
    // Unlike the table's own pairs, the key is not const here, so an entry can be assigned after
    // it is built.
    typedef std::pair<SpriteRenderDataKey, SpriteAtlasData> value_type;
    typedef KeyedRecords::iterator iterator;

    // A dense table needs its empty key before the first insert.
    Table() { records.set_empty_key(SpriteRenderDataKey()); }

    // A fresh table has 32 buckets; clearing the old one in place would leave it smaller.
    void clear()
    {
        KeyedRecords fresh;
        fresh.set_empty_key(SpriteRenderDataKey());
        // The swap leaves the old records in the local table, which frees them on return.
        records.swap(fresh);
    }
    bool Insert(const SpriteRenderDataKey& key, const SpriteAtlasData& data)
    {
        // The empty marker cannot be stored; a stream that holds it loses that entry only.
        if (IsEmptyKey(key))
            return false;
        // An insert never overwrites: for a key already present, second is false and the old
        // record stays.
        return records.insert(KeyedRecords::value_type(key, data)).second;
    }
    // The position is ignored because the hash decides the place, and the result is dropped, so a
    // repeated key in a stream passes silently.
    template <class It> void insert(It, const value_type& entry) { Insert(entry.first, entry.second); }
    iterator begin() { return records.begin(); }
    iterator end() { return records.end(); }
    size_t size() const { return records.size(); }

    KeyedRecords records;
};

SpriteAtlasDataMap::SpriteAtlasDataMap() : m_Table(EngineNew<Table>(kMemSpriteAtlas)) {}

SpriteAtlasDataMap::~SpriteAtlasDataMap()
{
    // The map is the table's only owner, since copying is deleted, and frees it under the label it
    // was allocated with.
    EngineDelete(m_Table, kMemSpriteAtlas);
}

void SpriteAtlasDataMap::Clear()
{
    m_Table->clear();
}

bool SpriteAtlasDataMap::Insert(const SpriteRenderDataKey& key, const SpriteAtlasData& data)
{
    return m_Table->Insert(key, data);
}

const SpriteAtlasData* SpriteAtlasDataMap::Find(const SpriteRenderDataKey& key) const
{
    // The marker stands for unused buckets and must not reach the table's own search.
    if (IsEmptyKey(key))
        return nullptr;
    KeyedRecords::const_iterator it = m_Table->records.find(key);
    // The pointer refers to a bucket, so an insert that grows the table, or a Clear, invalidates
    // it.
    return it != m_Table->records.end() ? &it->second : nullptr;
}

size_t SpriteAtlasDataMap::GetCount() const
{
    return m_Table->records.size();
}

size_t SpriteAtlasDataMap::GetBucketCount() const
{
    return m_Table->records.bucket_count();
}

template <class V> void SpriteAtlasDataMap::Transfer(V& transfer)
{
    transfer.template TransferAssociativeContainer<Table::value_type>(*m_Table);
}

// Table is defined only in this source file, so the visitor versions have to be instantiated here.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SpriteAtlasDataMap)
