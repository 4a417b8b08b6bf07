#pragma once
// Lays out several arrays in one labelled block and points each array's slot
// at its place. A slot is an address, or an offset inside a parent array of the
// same block (a pointer field of the parent's data).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class CombinedAllocation
{
public:
    struct Entry
    {
        uintptr_t slot;
        int32_t parentIndex; // -1: the slot is an absolute address
        size_t arrayOffset;
        size_t copyBytes; // bytes copied from the array the slot pointed at before; 0 = none
    };

    CombinedAllocation();

    // Returns the entry's index, for use as a later entry's parent.
    int32_t AddArray(uintptr_t slot, int32_t parentIndex, size_t count, size_t elementSize, size_t alignment,
                     size_t copyBytes = 0);
    int32_t AddArray(void* slotAddress, size_t count, size_t elementSize, size_t alignment)
    {
        return AddArray(reinterpret_cast<uintptr_t>(slotAddress), -1, count, elementSize, alignment);
    }

    // The block (freed by the owner under the same label), or null.
    void* Commit(MemoryLabel label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetEntryCount() const { return m_EntryCount; }
    size_t GetAlignment() const { return m_Alignment; }

private:
    size_t m_TotalSize;
    size_t m_EntryCount;
    size_t m_Alignment;
    dynamic_array<Entry> m_Entries;
};
