// The instance-ID map over sparsehash's dense hash map, buckets under label STL.
#include "Runtime/Objects/Registry/InstanceIDMap.h"

#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Hashing/IntegerHash.h"

// Wraps a dense hash map from instance ID to object pointer, hidden behind a pointer so that the
// header needs no hash map include. The two key values the table uses as bucket markers are
// filtered out before each insert, erase or find reaches it.
struct InstanceIDMap::Table
{
    typedef google::dense_hash_map<int32_t, Object*, JenkinsIntegerHasher, std::equal_to<int32_t>,
                                   stl_allocator<std::pair<const int32_t, Object*>, kMemSTL>>
        Map;

    // A request for 8 buckets passes 8 / 2 - 1 = 3 items; requests up to 2 pass 0.
    explicit Table(size_t expectedBucketCount) : map(BucketRequestToItemCount(expectedBucketCount))
    {
        // The map needs its empty key before the first insertion and its deleted key before the
        // first erase.
        map.set_empty_key(kEmptyKey);
        map.set_deleted_key(kDeletedKey);
    }

    // The table sizes itself for an item count at its default load factor of one
    // half: asking for n - 1 items gives n buckets for a power of two n.
    static size_t BucketRequestToItemCount(size_t bucketCount) { return bucketCount > 2 ? bucketCount / 2 - 1 : 0; }

    Map map;
};

static bool IsReservedKey(int32_t instanceID)
{
    return instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey;
}

InstanceIDMap::InstanceIDMap(size_t expectedBucketCount)
    : m_Table(EngineNew<Table>(kMemBaseObject, expectedBucketCount))
{
}

InstanceIDMap::~InstanceIDMap()
{
    EngineDelete(m_Table, kMemBaseObject);
}

bool InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    if (IsReservedKey(instanceID))
        return false;
    return m_Table->map.insert(std::make_pair(instanceID, object)).second;
}

bool InstanceIDMap::Erase(int32_t instanceID, const Object* object)
{
    if (IsReservedKey(instanceID))
        return false;
    Table::Map::iterator it = m_Table->map.find(instanceID);
    // The pointer check keeps an object from removing an entry that another object holds under the
    // same ID.
    if (it == m_Table->map.end() || it->second != object)
        return false;
    m_Table->map.erase(it);
    return true;
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    if (IsReservedKey(instanceID))
        return nullptr;
    Table::Map::const_iterator it = m_Table->map.find(instanceID);
    return it != m_Table->map.end() ? it->second : nullptr;
}

void InstanceIDMap::Prefetch(int32_t instanceID) const
{
    const Table::Map& map = m_Table->map;
    // The mask works as a modulo because bucket counts are powers of two: with 8 buckets, hash 13
    // gives 13 & 7 = 5.
    const size_t bucket = map.hash_funct()(instanceID) & (map.bucket_count() - 1);
    __builtin_prefetch(&*map.begin(bucket));
}

size_t InstanceIDMap::Size() const
{
    return m_Table->map.size();
}

size_t InstanceIDMap::BucketCount() const
{
    return m_Table->map.bucket_count();
}

void InstanceIDMap::ForEach(Visitor visitor, void* userData) const
{
    // Visits in bucket order, not ID order. The visitor must not insert, since growing the table
    // invalidates the iterator.
    for (Table::Map::const_iterator it = m_Table->map.begin(); it != m_Table->map.end(); ++it)
        visitor(it->first, it->second, userData);
}
