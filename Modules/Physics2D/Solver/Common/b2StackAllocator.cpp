// Scratch allocator of the 2D solver: strict last-in, first-out, with checks.
#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"

#include <cstring>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Runtime/Core/Log/LogMessage.h"

// Every buffer entry keeps 16-byte alignment, so arrays of any solver type may follow each other.
static int32_t RoundUpTo16(int32_t size)
{
    return (size + 15) & ~15;
}

b2StackAllocator::b2StackAllocator()
{
    m_Data = static_cast<char*>(b2Alloc(b2_stackSize));
    m_Index = 0;
    m_Capacity = b2_stackSize;
    m_InUse = 0;
    m_Peak = 0;
    m_Entries = m_InlineEntries;
    m_EntryCount = 0;
    m_EntryCapacity = b2_maxStackEntries;
}

b2StackAllocator::~b2StackAllocator()
{
    if (m_EntryCount != 0)
    {
        ErrorString("b2StackAllocator destroyed with scratch memory still allocated");
        for (int32_t i = 0; i < m_EntryCount; ++i)
        {
            if (m_Entries[i].usedMalloc)
                b2Free(m_Entries[i].data);
        }
    }
    if (m_Entries != m_InlineEntries)
        b2Free(m_Entries);
    b2Free(m_Data);
}

void b2StackAllocator::GrowEntries()
{
    // The solver never nests more than a handful of entries; reaching the limit is a
    // caller bug, but the memory is still handed out correctly.
    ErrorString("b2StackAllocator: too many scratch allocations at once");
    int32_t newCapacity = m_EntryCapacity * 2;
    b2StackEntry* entries =
        static_cast<b2StackEntry*>(b2Alloc(newCapacity * static_cast<int32_t>(sizeof(b2StackEntry))));
    memcpy(entries, m_Entries, m_EntryCount * sizeof(b2StackEntry));
    if (m_Entries != m_InlineEntries)
        b2Free(m_Entries);
    m_Entries = entries;
    m_EntryCapacity = newCapacity;
}

void* b2StackAllocator::Allocate(int32_t size)
{
    if (size < 0)
    {
        ErrorString("b2StackAllocator: negative allocation size");
        size = 0;
    }
    if (m_EntryCount == m_EntryCapacity)
        GrowEntries();

    // Empty, after a step that spilled: the buffer takes the peak, the later steps fit in it.
    if (m_EntryCount == 0 && m_Peak > m_Capacity && m_Peak <= INT32_MAX - 15)
    {
        b2Free(m_Data);
        m_Capacity = RoundUpTo16(static_cast<int32_t>(m_Peak));
        m_Data = static_cast<char*>(b2Alloc(m_Capacity));
    }

    b2StackEntry* entry = m_Entries + m_EntryCount;
    int32_t rounded = size > INT32_MAX - 15 ? size : RoundUpTo16(size);
    entry->released = false;
    entry->reserved = rounded;
    m_InUse += rounded;
    if (m_InUse > m_Peak)
        m_Peak = m_InUse;
    if (size > m_Capacity || m_Index + rounded > m_Capacity)
    {
        entry->data = static_cast<char*>(b2Alloc(size));
        entry->usedMalloc = true;
        entry->size = 0;
    }
    else
    {
        entry->data = m_Data + m_Index;
        entry->usedMalloc = false;
        entry->size = rounded;
        m_Index += rounded;
    }

    ++m_EntryCount;
    return entry->data;
}

void b2StackAllocator::Free(void* p)
{
    if (m_EntryCount == 0)
    {
        ErrorString("b2StackAllocator: free without a matching allocation");
        return;
    }

    b2StackEntry* last = m_Entries + m_EntryCount - 1;
    if (last->data != p || last->released)
    {
        // Out of order: mark the entry and release it once everything above it is gone.
        int32_t i = m_EntryCount - 2;
        while (i >= 0 && (m_Entries[i].data != p || m_Entries[i].released))
            --i;
        if (i < 0)
        {
            ErrorString("b2StackAllocator: free of memory it did not hand out");
            return;
        }
        ErrorString("b2StackAllocator: scratch memory freed out of order");
        m_Entries[i].released = true;
        return;
    }

    // Pop the last entry and any entries below it that were already freed out of order.
    last->released = true;
    while (m_EntryCount > 0 && m_Entries[m_EntryCount - 1].released)
    {
        b2StackEntry* entry = m_Entries + m_EntryCount - 1;
        m_InUse -= entry->reserved;
        if (entry->usedMalloc)
            b2Free(entry->data);
        else
            m_Index -= entry->size;
        --m_EntryCount;
    }
}
