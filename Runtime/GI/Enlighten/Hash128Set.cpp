// The lazily sorted hash set.
#include "Runtime/GI/Enlighten/Hash128Set.h"

#include <algorithm>

// Collects hashes in a plain array and puts off sorting and duplicate removal until something
// needs the order. Additions append and raise two flags; Sorted() settles the array, and
// ContentHash() hashes the settled bytes. Both work through mutable members, so even const calls
// can write, and concurrent readers need a lock outside.
void Hash128Set::Add(const Hash128& hash)
{
    m_Items.push_back(hash);
    m_NeedsSort = true;
    m_ContentDirty = true;
}

void Hash128Set::Remove(const Hash128& hash)
{
    // Sorted() returns m_Items itself, so an index found in it is valid below, and with duplicates
    // gone one removal is enough.
    const dynamic_array<Hash128>& sorted = Sorted();
    const Hash128* found = std::lower_bound(sorted.begin(), sorted.end(), hash);
    if (found == sorted.end() || *found != hash)
        return;
    size_t index = size_t(found - sorted.begin());
    m_Items[index] = m_Items[m_Items.size() - 1];
    m_Items.resize(m_Items.size() - 1);
    m_NeedsSort = true;
    m_ContentDirty = true;
}

bool Hash128Set::Contains(const Hash128& hash) const
{
    const dynamic_array<Hash128>& sorted = Sorted();
    return std::binary_search(sorted.begin(), sorted.end(), hash);
}

void Hash128Set::Clear()
{
    m_Items.resize(0);
    m_NeedsSort = false;
    m_ContentDirty = true;
}

void Hash128Set::Free()
{
    dynamic_array<Hash128> empty(kMemDefault);
    // The old storage moves into the local array and is freed when that goes out of scope.
    m_Items.swap(empty);
    m_NeedsSort = false;
    m_ContentDirty = true;
}

const dynamic_array<Hash128>& Hash128Set::Sorted() const
{
    if (m_NeedsSort)
    {
        std::sort(m_Items.begin(), m_Items.end());
        // Sorting puts equal hashes side by side for unique: {5, 2, 5} becomes {2, 5, 5}, then {2,
        // 5}.
        Hash128* last = std::unique(m_Items.begin(), m_Items.end());
        m_Items.resize(size_t(last - m_Items.begin()));
        m_NeedsSort = false;
    }
    return m_Items;
}

const Hash128& Hash128Set::ContentHash() const
{
    const dynamic_array<Hash128>& sorted = Sorted();
    if (m_ContentDirty)
    {
        m_ContentHash = ComputeHash128(sorted.data(), sorted.size() * sizeof(Hash128));
        m_ContentDirty = false;
    }
    return m_ContentHash;
}

void DifferenceHash128Sets(const Hash128Set& a, const Hash128Set& b, dynamic_array<Hash128>& onlyInA,
                           dynamic_array<Hash128>& onlyInB)
{
    onlyInA.resize(0);
    onlyInB.resize(0);
    if (a.ContentHash() == b.ContentHash())
        return;
    const dynamic_array<Hash128>& x = a.Sorted();
    const dynamic_array<Hash128>& y = b.Sorted();
    size_t i = 0, j = 0;
    // With {1, 3, 5} and {3, 4}, 1 goes to onlyInA, 3 is skipped, 4 goes to onlyInB, and the tail
    // loop adds 5 to onlyInA.
    while (i < x.size() && j < y.size())
    {
        if (x[i] == y[j])
            ++i, ++j;
        else if (x[i] < y[j])
            onlyInA.push_back(x[i++]);
        else
            onlyInB.push_back(y[j++]);
    }
    for (; i < x.size(); ++i)
        onlyInA.push_back(x[i]);
    for (; j < y.size(); ++j)
        onlyInB.push_back(y[j]);
}
