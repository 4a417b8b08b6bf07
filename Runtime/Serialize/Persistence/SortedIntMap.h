#pragma once
// A small int32 -> int32 map kept as a sorted vector: the name-space tables of
// the persistent manager hold a handful of entries per file and are read far
// more often than written.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/stl_allocator.h"

class SortedIntMap
{
public:
    typedef std::pair<int32_t, int32_t> Entry;

    // Replaces the value of an existing key.
    void Set(int32_t key, int32_t value)
    {
        std::vector<Entry, stl_allocator<Entry, kMemSerialization>>::iterator it = LowerBound(key);
        if (it != m_Entries.end() && it->first == key)
            it->second = value;
        else
            m_Entries.insert(it, Entry(key, value));
    }
    bool Find(int32_t key, int32_t& value) const
    {
        std::vector<Entry, stl_allocator<Entry, kMemSerialization>>::const_iterator it = std::lower_bound(
            m_Entries.begin(), m_Entries.end(), key, [](const Entry& entry, int32_t k) { return entry.first < k; });
        if (it == m_Entries.end() || it->first != key)
            return false;
        value = it->second;
        return true;
    }
    void Clear() { m_Entries.clear(); }
    size_t Size() const { return m_Entries.size(); }

private:
    std::vector<Entry, stl_allocator<Entry, kMemSerialization>>::iterator LowerBound(int32_t key)
    {
        return std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                [](const Entry& entry, int32_t k) { return entry.first < k; });
    }

    std::vector<Entry, stl_allocator<Entry, kMemSerialization>> m_Entries;
};
