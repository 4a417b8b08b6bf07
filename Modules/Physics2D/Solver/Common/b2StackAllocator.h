#pragma once
// Last-in, first-out scratch memory for one step: a 100 KB buffer, spilling to the
// heap when a request does not fit. The buffer grows to the most that was ever in use
// at once, the next time it is empty, so a world of a steady size stops spilling. Entries are checked: a request beyond
// the entry table and a free that does not name the last entry are logged and handled without corrupting the buffer.
#include <cstdint>

#define b2_stackSize 102400
#define b2_maxStackEntries 32

struct b2StackEntry
{
    char* data;
    int32_t size;     // bytes the buffer index advanced by (0 for heap entries)
    int32_t reserved; // bytes the entry counts towards the peak
    bool usedMalloc;  // served from the heap
    bool released;    // freed out of order, waiting for the entries above it
};

class b2StackAllocator
{
public:
    b2StackAllocator();
    ~b2StackAllocator();
    b2StackAllocator(const b2StackAllocator&) = delete;
    b2StackAllocator& operator=(const b2StackAllocator&) = delete;

    void* Allocate(int32_t size);
    // Frees in strict reverse order of allocation.
    void Free(void* p);

    int32_t GetIndex() const { return m_Index; }
    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetEntryCount() const { return m_EntryCount; }

private:
    void GrowEntries();

    char* m_Data;
    int32_t m_Index;
    int32_t m_Capacity;
    // Bytes in use (buffer and spilled entries, rounded as the buffer would take them), and their peak.
    int64_t m_InUse;
    int64_t m_Peak;

    b2StackEntry m_InlineEntries[b2_maxStackEntries];
    b2StackEntry* m_Entries;
    int32_t m_EntryCount;
    int32_t m_EntryCapacity;
};
