#pragma once
// A hash index over the registered property names that readers search without
// any lock: loading threads resolve known names all the time, and a shared lock
// word that every lookup writes makes those threads queue on one cache line.
// Insertion is the registry's, under its write lock; nothing is ever removed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

class PropertyNameIndex
{
public:
    PropertyNameIndex();
    ~PropertyNameIndex();
    PropertyNameIndex(const PropertyNameIndex&) = delete;
    PropertyNameIndex& operator=(const PropertyNameIndex&) = delete;

    // Any thread, any time: the ID of a name already added, else false (then the
    // caller takes the registry's lock: the name may be on its way in).
    bool Find(const char* name, int32_t& id) const;
    // One writer at a time (the registry's write lock); the text must outlive the index.
    void Add(const char* name, int32_t id);

private:
    struct Entry
    {
        const char* name;
        size_t length;
        uint64_t hash;
        int32_t id;
    };
    struct Table
    {
        uint32_t mask;
        std::atomic<const Entry*>* slots;
    };

    static uint64_t Hash(const char* name, size_t length);
    Table* MakeTable(uint32_t capacity);
    static void Place(Table& table, const Entry& entry);

    // Entries never move (a deque keeps its elements in place as it grows).
    std::deque<Entry> m_Entries;
    std::atomic<Table*> m_Table;
    // Outgrown tables stay until the index goes: a reader may still be probing one.
    std::deque<Table*> m_Tables;
};
