// One block for several arrays: offsets are planned first, the block is
// allocated once at commit.
#include "Runtime/Core/Containers/CombinedAllocation.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Plans offsets for several arrays first, then allocates one block and writes each array's address
// into its slot. AddArray records an entry and advances the running total. Commit walks the
// entries in the order added, and since a parent must already be recorded, its copied data is in
// place before a child's slot inside it is read or written.
CombinedAllocation::CombinedAllocation() : m_TotalSize(0), m_EntryCount(0), m_Alignment(4), m_Entries(kMemTempAlloc) {}

int32_t CombinedAllocation::AddArray(uintptr_t slot, int32_t parentIndex, size_t count, size_t elementSize,
                                     size_t alignment, size_t copyBytes)
{
    if (alignment == 0)
        alignment = 1;
    // Rounds the total up; the mask needs a power of two. A total of 12 with alignment 16 gives 27
    // & ~15 = 16.
    const size_t offset = (m_TotalSize + alignment - 1) & ~(alignment - 1);
    const bool overflow = offset < m_TotalSize || (elementSize != 0 && count > (SIZE_MAX - offset) / elementSize);
    if (overflow || parentIndex >= static_cast<int32_t>(m_EntryCount))
    {
        ErrorString("CombinedAllocation: invalid array layout");
        return -1;
    }
    m_Entries.push_back(Entry{slot, parentIndex, offset, copyBytes});
    m_TotalSize = offset + count * elementSize;
    m_EntryCount += 1;
    // ORing the masks keeps the larger power of two: 4 and 16 give (3 | 15) + 1 = 16.
    m_Alignment = ((m_Alignment - 1) | (alignment - 1)) + 1;
    return static_cast<int32_t>(m_EntryCount - 1);
}

void* CombinedAllocation::Commit(MemoryLabel label)
{
    char* block = static_cast<char*>(AllocateMemory(m_TotalSize, m_Alignment, label, 0, "", __LINE__));
    if (block == nullptr)
        return nullptr;
    for (const Entry& entry : m_Entries)
    {
        const uintptr_t address = entry.parentIndex == -1
                                      ? entry.slot
                                      : reinterpret_cast<uintptr_t>(block) +
                                            m_Entries[static_cast<size_t>(entry.parentIndex)].arrayOffset + entry.slot;
        void** slot = reinterpret_cast<void**>(address);
        // The copy reads the old array through the slot, so it must come before the slot is
        // overwritten.
        if (entry.copyBytes != 0)
            memcpy(block + entry.arrayOffset, *slot, entry.copyBytes);
        *slot = block + entry.arrayOffset;
    }
    return block;
}
