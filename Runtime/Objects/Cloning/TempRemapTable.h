#pragma once
// The pairs (source instance ID, clone instance ID) of one clone operation, and
// the remap functor that points references at the clones through them.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"

struct CloneRemapPair
{
    int32_t source;
    int32_t clone;
};

class TempRemapTable
{
public:
    explicit TempRemapTable(MemoryLabel label = kMemTempAlloc) : m_Pairs(label) {}

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Add(int32_t source, int32_t clone) { m_Pairs.push_back(CloneRemapPair{source, clone}); }
    void Clear() { m_Pairs.clear(); }
    // Ascending by source ID; the lookups below need it.
    void Sort();
    // The clone paired with the source, else 0.
    int32_t FindClone(int32_t source) const;
    // The clone paired with the ID, else the ID unchanged.
    int32_t Remap(int32_t instanceID) const;

    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    const CloneRemapPair& operator[](size_t i) const { return m_Pairs[i]; }
    const CloneRemapPair* begin() const { return m_Pairs.begin(); }
    const CloneRemapPair* end() const { return m_Pairs.end(); }

private:
    const CloneRemapPair* LowerBound(int32_t source) const;

    dynamic_array<CloneRemapPair> m_Pairs;
};

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    const TempRemapTable* m_Table;
};
