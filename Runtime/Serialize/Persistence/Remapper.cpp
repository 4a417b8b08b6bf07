// Numbering of file objects, by map or by a preallocated range.
#include "Runtime/Serialize/Persistence/Remapper.h"

#include <algorithm>
#include <limits>

#include "Runtime/Core/Log/LogMessage.h"

static const int32_t kLargestInstanceID = std::numeric_limits<int32_t>::max() - 1;

Remapper::Remapper() : m_HighestInstanceID(0), m_RangeFirst(0), m_RangeLast(0), m_RangeFile(-1) {}

// Only local IDs the range was made for are answered from it; any other
// object of the file would be numbered outside the range, onto IDs the maps
// hand out.
bool Remapper::IsInRange(const SerializedObjectIdentifier& identifier) const
{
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
    InstanceMap::const_iterator found = m_InstanceMap.find(instanceID);
    if (found == m_InstanceMap.end())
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
    IdentifierMap::const_iterator found = m_IdentifierMap.find(identifier);
    if (found != m_IdentifierMap.end())
        return found->second;
    // A wrapped ID would be negative (a run-time object's) or reused.
    if (m_HighestInstanceID > kLargestInstanceID - 2)
    {
        LogMessage("No instance IDs left for objects of serialized files.", 0, "", 0, kLogModeError);
        return 0;
    }
    m_HighestInstanceID += 2;
    m_IdentifierMap.emplace(identifier, m_HighestInstanceID);
    m_InstanceMap.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    InstanceMap::iterator found = m_InstanceMap.find(instanceID);
    if (found == m_InstanceMap.end())
        return;
    m_IdentifierMap.erase(found->second);
    m_InstanceMap.erase(found);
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
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFile = -1;
}
