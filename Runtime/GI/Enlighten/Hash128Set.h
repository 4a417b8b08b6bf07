#pragma once
// A lazily sorted, unique set of hashes with a cached content hash (SpookyHash of the sorted keys from
// the seed 0, 0), so that two sets compare by one hash and differ by one sorted merge.
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"

class Hash128Set
{
public:
    Hash128Set() : m_Items(kMemDefault) {}

    void Add(const Hash128& hash);
    // Moves the last element into the freed place.
    void Remove(const Hash128& hash);
    bool Contains(const Hash128& hash) const;
    void Clear();
    // Empties the set and frees its array.
    void Free();

    size_t size() const { return Sorted().size(); }
    bool empty() const { return m_Items.empty(); }
    const dynamic_array<Hash128>& Sorted() const;
    const Hash128& ContentHash() const;

private:
    mutable dynamic_array<Hash128> m_Items;
    mutable bool m_NeedsSort = false;
    mutable bool m_ContentDirty = true;
    mutable Hash128 m_ContentHash;
};

// The sorted merge of two sets: hashes only in `a` and hashes only in `b`. Empty at once when the
// content hashes are equal.
void DifferenceHash128Sets(const Hash128Set& a, const Hash128Set& b, dynamic_array<Hash128>& onlyInA,
                           dynamic_array<Hash128>& onlyInB);
