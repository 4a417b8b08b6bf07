#pragma once
// Command buffers attached to the events of a light, held by counted reference: the render loops own
// the buffers, and a copied light record must keep them alive as long as the original does.
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class RenderingCommandBuffer;

// The counted side of a render loop's command buffer; the only part a light record needs.
class CountedCommandBuffer
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The executable buffer behind the reference; null for anything else filed in a list.
    virtual RenderingCommandBuffer* AsCommandBuffer() { return nullptr; }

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
    // Appends a reference to `buffer` under `event`; events outside the list are refused. The
    // buffer runs when its mask shares a bit with the mask the event is fired with.
    bool Add(int event, CountedCommandBuffer& buffer, int32_t mask = -1);
    // The buffers of one event in the order they were added.
    size_t GetCount(int event) const;
    CountedCommandBuffer* Get(int event, size_t index) const;
    // The mask of that buffer; 0 past the end.
    int32_t GetMask(int event, size_t index) const;
    size_t GetTotalCount() const { return m_Entries.size(); }
    void ReleaseAll();

private:
    struct Entry
    {
        int event;
        CountedCommandBuffer* buffer;
        int32_t mask;
    };

    int m_EventCount;
    dynamic_array<Entry> m_Entries;
};
