// The lock-free name index: open addressing with linear probing over slots that
// are written once (release) and read with acquire, grown by building a larger
// table and publishing it whole.
#include "Runtime/Graphics/Shaders/PropertyNameIndex.h"

#include <cstring>
#include <new>

#include <xxhash.h>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
const uint32_t kInitialCapacity = 1024;
} // namespace

PropertyNameIndex::PropertyNameIndex() : m_Table(nullptr)
{
    m_Table.store(MakeTable(kInitialCapacity), std::memory_order_release);
}

PropertyNameIndex::~PropertyNameIndex()
{
    for (Table* table : m_Tables)
    {
        ENGINE_FREE(kMemShader, table->slots);
        EngineDelete(table, kMemShader);
    }
}

uint64_t PropertyNameIndex::Hash(const char* name, size_t length)
{
    // XXH3 reads short texts in a few wide loads.
    return XXH3_64bits(name, length);
}

PropertyNameIndex::Table* PropertyNameIndex::MakeTable(uint32_t capacity)
{
    Table* table = EngineNew<Table>(kMemShader);
    table->mask = capacity - 1;
    table->slots = static_cast<std::atomic<const Entry*>*>(
        ENGINE_MALLOC(kMemShader, sizeof(std::atomic<const Entry*>) * capacity));
    for (uint32_t i = 0; i < capacity; ++i)
        new (&table->slots[i]) std::atomic<const Entry*>(nullptr);
    m_Tables.push_back(table);
    return table;
}

void PropertyNameIndex::Place(Table& table, const Entry& entry)
{
    uint32_t slot = uint32_t(entry.hash) & table.mask;
    while (table.slots[slot].load(std::memory_order_relaxed) != nullptr)
        slot = (slot + 1) & table.mask;
    table.slots[slot].store(&entry, std::memory_order_release);
}

bool PropertyNameIndex::Find(const char* name, int32_t& id) const
{
    const Table* table = m_Table.load(std::memory_order_acquire);
    const size_t length = std::strlen(name);
    const uint64_t hash = Hash(name, length);
    for (uint32_t slot = uint32_t(hash) & table->mask;; slot = (slot + 1) & table->mask)
    {
        const Entry* entry = table->slots[slot].load(std::memory_order_acquire);
        if (entry == nullptr)
            return false;
        if (entry->hash == hash && entry->length == length && std::memcmp(entry->name, name, length) == 0)
        {
            id = entry->id;
            return true;
        }
    }
}

void PropertyNameIndex::Add(const char* name, int32_t id)
{
    const size_t length = std::strlen(name);
    m_Entries.push_back({name, length, Hash(name, length), id});
    Table* table = m_Table.load(std::memory_order_relaxed);
    // At most half full, so probes stay short and always reach an empty slot.
    if (m_Entries.size() * 2 > size_t(table->mask) + 1)
    {
        Table* larger = MakeTable((table->mask + 1) * 2);
        for (const Entry& entry : m_Entries)
            Place(*larger, entry);
        m_Table.store(larger, std::memory_order_release);
        return;
    }
    Place(*table, m_Entries.back());
}
