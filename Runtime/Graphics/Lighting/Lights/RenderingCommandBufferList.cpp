// A light's command-buffer references: one flat list tagged by event, since lights rarely carry any.
#include "Runtime/Graphics/Lighting/Lights/RenderingCommandBufferList.h"

// Keeps every attached buffer in one array in the order it was added, and a lookup by event scans
// that array from the start. Each stored entry stands for one counted reference: Add and the copy
// constructor take it, and ReleaseAll, which the destructor also runs, gives it back. An index
// passed to Get or GetMask counts only the entries of the wanted event.
RenderingCommandBufferList::RenderingCommandBufferList(int eventCount, MemoryLabel label)
    : m_EventCount(eventCount), m_Entries(label)
{
}

RenderingCommandBufferList::RenderingCommandBufferList(const RenderingCommandBufferList& source)
    : m_EventCount(source.m_EventCount), m_Entries(source.m_Entries.get_memory_label())
{
    m_Entries.reserve(source.m_Entries.size());
    for (const Entry& entry : source.m_Entries)
    {
        entry.buffer->AddRef();
        m_Entries.push_back(entry);
    }
}

bool RenderingCommandBufferList::Add(int event, CountedCommandBuffer& buffer, int32_t mask)
{
    if (event < 0 || event >= m_EventCount)
        return false;
    buffer.AddRef();
    m_Entries.push_back(Entry{event, &buffer, mask});
    return true;
}

size_t RenderingCommandBufferList::GetCount(int event) const
{
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        count += entry.event == event;
    return count;
}

CountedCommandBuffer* RenderingCommandBufferList::Get(int event, size_t index) const
{
    for (const Entry& entry : m_Entries)
    {
        // The && skips the decrement for entries of other events. With events 2, 0, 2 stored,
        // Get(2, 1) passes the first entry, ignores the second and returns the third.
        if (entry.event == event && index-- == 0)
            return entry.buffer;
    }
    return nullptr;
}

int32_t RenderingCommandBufferList::GetMask(int event, size_t index) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.event == event && index-- == 0)
            return entry.mask;
    }
    return 0;
}

void RenderingCommandBufferList::ReleaseAll()
{
    for (const Entry& entry : m_Entries)
        entry.buffer->Release();
    m_Entries.clear();
}
