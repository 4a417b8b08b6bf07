#pragma once
// One bit per 16-byte granule of address space marking the start of a live block,
// so an allocator on the system heap can answer whether it handed out a pointer.
// The low 32 bits of an address index a four-level table; the upper 32 bits pick
// the table's root from a directory that grows with the address space in use (no
// limit on how many 4 GiB regions a heap may spread over). Not thread-safe: the
// owner serialises every call.
#include <cstddef>
#include <cstdint>

class BlockTracker
{
public:
    BlockTracker();
    ~BlockTracker();

    BlockTracker(const BlockTracker&) = delete;
    BlockTracker& operator=(const BlockTracker&) = delete;

    // False when a table could not be had; nothing is changed then.
    bool Insert(const void* ptr);
    // True when the block was marked (and is not any more).
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;

    // Bytes held by tables and the directory (counted as the owner's overhead).
    size_t GetTableBytes() const { return m_TableBytes; }

private:
    struct Region
    {
        uint32_t key;
        uint32_t occupied;
        void* root;
    };

    Region* FindRegion(uint32_t key) const;
    Region* FindOrAddRegion(uint32_t key);
    bool GrowDirectory();
    void* NewTable(int level);
    void FreeTable(void* table, int level);
    void ReleaseEmptyTable(void* table, int level);

    Region* m_Regions;
    // The region last looked up: a heap mostly stays within one 4 GiB region.
    mutable Region* m_LastRegion;
    // One emptied table per level kept back, so a lone block allocated and freed over and
    // over does not make and free a whole table path each time. Empty tables are all zero.
    void* m_Spare[4];
    uint32_t m_Capacity; // a power of two, or 0
    uint32_t m_RegionCount;
    size_t m_TableBytes;
};
