// Numbering of file objects, by map or by a preallocated range.
#include "Runtime/Serialize/Persistence/Remapper.h"

#include <algorithm>
#include <limits>

#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Hashing/IntegerHash.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Gives file objects positive even instance IDs and turns the IDs back into identifiers. An
// identifier is answered from the preallocated range when that covers it, else from two hash
// tables, one per direction, which are changed together. Both ways of numbering draw on
// m_HighestInstanceID, which only grows, so their numbers do not meet and a removed ID is not
// handed out again. No method takes a lock, so use from several threads needs synchronisation
// outside.
static const int32_t kLargestInstanceID = std::numeric_limits<int32_t>::max() - 1;

namespace
{
struct IdentifierHasher
{
    // The upper half is hashed before it is mixed in: a plain XOR of the halves would give 0 for
    // every local ID with equal halves, such as 0x0000000100000001.
    size_t operator()(const SerializedObjectIdentifier& identifier) const
    {
        const uint64_t local = uint64_t(identifier.localIdentifierInFile);
        return JenkinsIntegerHash32(uint32_t(local) ^ JenkinsIntegerHash32(uint32_t(local >> 32)) ^
                                    (uint32_t(identifier.serializedFileIndex) * 0x9E3779B9u));
    }
};

// Mapped instance IDs are positive, and no identifier of file index -1 is ever mapped: the tables'
// reserved keys come from there.
const int32_t kEmptyInstanceID = -1;
const int32_t kDeletedInstanceID = -2;
// dense_hash_map needs empty and deleted keys that differ from each other; here the local ID sets
// them apart.
const SerializedObjectIdentifier kEmptyIdentifier{-1, 0};
const SerializedObjectIdentifier kDeletedIdentifier{-1, 1};
} // namespace

struct Remapper::Maps
{
    Maps()
    {
        identifiers.set_empty_key(kEmptyIdentifier);
        identifiers.set_deleted_key(kDeletedIdentifier);
        instances.set_empty_key(kEmptyInstanceID);
        instances.set_deleted_key(kDeletedInstanceID);
    }

    google::dense_hash_map<SerializedObjectIdentifier, int32_t, IdentifierHasher,
                           std::equal_to<SerializedObjectIdentifier>,
                           stl_allocator<std::pair<const SerializedObjectIdentifier, int32_t>, kMemSerialization>>
        identifiers;
    google::dense_hash_map<int32_t, SerializedObjectIdentifier, JenkinsIntegerHasher, std::equal_to<int32_t>,
                           stl_allocator<std::pair<const int32_t, SerializedObjectIdentifier>, kMemSerialization>>
        instances;
};

Remapper::Remapper()
    : m_Maps(EngineNew<Maps>(kMemSerialization)), m_HighestInstanceID(0), m_RangeFirst(0), m_RangeLast(0),
      m_RangeFile(-1)
{
}

Remapper::~Remapper()
{
    EngineDelete(m_Maps, kMemSerialization);
}

size_t Remapper::GetMappedCount() const
{
    return m_Maps->instances.size();
}

// Only local IDs the range was made for are answered from it; any other
// object of the file would be numbered outside the range, onto IDs the maps
// hand out.
bool Remapper::IsInRange(const SerializedObjectIdentifier& identifier) const
{
    // The first test matters for {-1, 0}: without a range it would match file -1 and pass the
    // bound (0 - 0) / 2 = 0. A range of 12 to 18 covers local IDs 0 to 3.
    return m_RangeFile != -1 && identifier.serializedFileIndex == m_RangeFile &&
           identifier.localIdentifierInFile >= 0 &&
           identifier.localIdentifierInFile <= (int64_t(m_RangeLast) - m_RangeFirst) / 2;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier) const
{
    if (m_RangeFile != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast)
    {
        identifier = SerializedObjectIdentifier{m_RangeFile, (int64_t(instanceID) - m_RangeFirst) / 2};
        return true;
    }
    // Only positive IDs reach find(), because -1 and -2 are the table's reserved keys and must not
    // be looked up.
    const auto found = instanceID > 0 ? m_Maps->instances.find(instanceID) : m_Maps->instances.end();
    if (found == m_Maps->instances.end())
    {
        identifier = SerializedObjectIdentifier{-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

int32_t Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (IsInRange(identifier))
        return int32_t(m_RangeFirst + 2 * identifier.localIdentifierInFile);
    // A wrapped ID would be negative (a run-time object's) or reused.
    if (m_HighestInstanceID > kLargestInstanceID - 2)
    {
        // From a counter of 2147483644 one last ID, 2147483646, is still given. After that, known
        // objects keep their IDs and only new ones get 0.
        const auto found = m_Maps->identifiers.find(identifier);
        if (found != m_Maps->identifiers.end())
            return found->second;
        LogMessage("No instance IDs left for objects of serialized files.", 0, "", 0, kLogModeError);
        return 0;
    }
    // One probe finds a known identifier or places a new one.
    const auto inserted = m_Maps->identifiers.insert(std::make_pair(identifier, m_HighestInstanceID + 2));
    // insert() leaves an existing entry as it is, so the offered number stays unused and the
    // counter does not move.
    if (!inserted.second)
        return inserted.first->second;
    m_HighestInstanceID += 2;
    m_Maps->instances.insert(std::make_pair(m_HighestInstanceID, identifier));
    return m_HighestInstanceID;
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    if (instanceID <= 0)
        return;
    const auto found = m_Maps->instances.find(instanceID);
    if (found == m_Maps->instances.end())
        return;
    // The identifier is read through the iterator, so this erase must come before the one that
    // invalidates it.
    m_Maps->identifiers.erase(found->second);
    m_Maps->instances.erase(found);
}

void Remapper::Reserve(size_t count)
{
    m_Maps->identifiers.resize(m_Maps->identifiers.size() + count);
    m_Maps->instances.resize(m_Maps->instances.size() + count);
}

void Remapper::ResolveIdentifiers(dynamic_array<SerializedObjectLoadItem>& items, bool sort) const
{
    for (SerializedObjectLoadItem& item : items)
        if (!InstanceIDToSerializedObjectIdentifier(item.instanceID, item.identifier))
            item.instanceID = 0;
    if (sort)
        std::sort(items.begin(), items.end(),
                  [](const SerializedObjectLoadItem& a, const SerializedObjectLoadItem& b)
                  { return a.identifier < b.identifier; });
}

bool Remapper::SetPreallocatedRange(int32_t fileIndex, const int64_t* localIDs, size_t count)
{
    int64_t largest = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (localIDs[i] < 0)
            return false;
        largest = std::max(largest, localIDs[i]);
    }
    // With a highest ID of 10 and local IDs 3, 0 and 7, the range runs from 12 to 12 + 2 * 7 = 26,
    // and the maps go on at 28. Gaps between the local IDs use up numbers too.
    const int64_t first = int64_t(m_HighestInstanceID) + 2;
    const int64_t last = first + 2 * largest;
    if (largest > kLargestInstanceID || last > kLargestInstanceID)
        return false;
    m_RangeFirst = int32_t(first);
    m_RangeLast = int32_t(last);
    m_HighestInstanceID = m_RangeLast;
    m_RangeFile = fileIndex;
    return true;
}

void Remapper::ClearPreallocatedRange()
{
    // m_HighestInstanceID stays where it is, so the range's numbers are not issued again. They
    // stop resolving, as range objects have no map entries.
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFile = -1;
}
