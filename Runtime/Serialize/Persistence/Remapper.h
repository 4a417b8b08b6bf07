#pragma once
// Instance IDs of file objects: every object of every file that anything asked
// about gets one positive even ID for the life of the process, and the ID
// turns back into its file and local ID. A scene load numbers its objects by
// arithmetic from one preallocated range instead of one map entry each.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Persistence/SerializedObjectIdentifier.h"

class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // {-1, 0} and false when the ID belongs to no file object.
    bool InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier) const;
    // 0 for file index -1, and 0 (with an error) once the positive IDs are used up.
    int32_t GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    void RemoveInstanceID(int32_t instanceID);
    // Room for this many more mapped objects: numbering a whole file grows the tables once instead
    // of doubling them over and over (and, after many removals, first shrinking them).
    void Reserve(size_t count);
    // Unknown IDs become 0 with identifier {-1, 0}; sorting orders by file, then local ID.
    void ResolveIdentifiers(dynamic_array<SerializedObjectLoadItem>& items, bool sort) const;

    // Reserves first + 2 * local ID for the given local IDs of the file. Refused
    // (false, nothing changed) when a local ID is negative or the range would
    // pass the largest instance ID: those objects are numbered through the maps.
    bool SetPreallocatedRange(int32_t fileIndex, const int64_t* localIDs, size_t count);
    void ClearPreallocatedRange();
    bool HasPreallocatedRange() const { return m_RangeFile != -1; }
    int32_t GetRangeFirst() const { return m_RangeFirst; }
    int32_t GetRangeLast() const { return m_RangeLast; }
    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    size_t GetMappedCount() const;

private:
    // Both directions in open-addressing tables: a file load numbers every object, and a node
    // allocation per object and direction was most of its cost.
    struct Maps;

    bool IsInRange(const SerializedObjectIdentifier& identifier) const;

    Maps* m_Maps;
    int32_t m_HighestInstanceID;
    int32_t m_RangeFirst;
    int32_t m_RangeLast;
    int32_t m_RangeFile;
};
