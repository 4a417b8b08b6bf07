#pragma once
// Command buffers attached to the events of a light, held by counted reference: the render loops own
// the buffers, and a copied light record must keep them alive as long as the original does.
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

// The counted side of a render loop's command buffer; the only part a light record needs.
class CountedCommandBuffer
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~CountedCommandBuffer() = default;
};

class RenderingCommandBufferList
{
public:
    RenderingCommandBufferList(int eventCount, MemoryLabel label);
    // The copy takes its own reference on every buffer.
    RenderingCommandBufferList(const RenderingCommandBufferList& source);
    RenderingCommandBufferList& operator=(const RenderingCommandBufferList&) = delete;
    ~RenderingCommandBufferList() { ReleaseAll(); }

    int GetEventCount() const { return m_EventCount; }
    // Appends a reference to `buffer` under `event`; events outside the list are refused.
    bool Add(int event, CountedCommandBuffer& buffer);
    // The buffers of one event in the order they were added.
    size_t GetCount(int event) const;
    CountedCommandBuffer* Get(int event, size_t index) const;
    void ReleaseAll();

private:
    struct Entry
    {
        int event;
        CountedCommandBuffer* buffer;
    };

    int m_EventCount;
    dynamic_array<Entry> m_Entries;
};
