// Metal buffers over their private scratch pools.
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

// Keeps a buffer's bytes in one allocation of a private scratch pool and moves them to a fresh one
// while the GPU may still read them. Update, SetComputeData and SetCounterValue share one path:
// BeginWrite checks the range and returns where to write, the bytes are copied there, and
// StampFrame records the current frame, which the next BeginWrite compares with the last completed
// one. Offsets given to BeginWrite count from the start of the allocation, so data writes add
// m_DataOffset. With external storage there is no pool and BeginWrite returns null.
BufferMetal::BufferMetal(MTLDevice& device, MetalDeferredPages& deferred, const GfxBufferDesc& desc,
                         const void* initialData, bool externalStorage)
    : GfxBuffer(desc), m_OwnsPool(!externalStorage)
{
    uint64_t size = desc.size;
    if (size == 0)
    {
        PrintConsole("Metal: buffer with 0 size was requested\n");
        size = 1;
    }
    m_HasCounter = (desc.target & kMetalBufferCounterKinds) != 0;
    const bool compute = (desc.target & kMetalBufferComputeKinds) != 0;
    m_Dynamic = m_OwnsPool && (desc.usage != 0 || compute);
    if (compute)
    {
        m_DataOffset = 4;
        size += 4;
    }
    if (!m_OwnsPool)
        return;
    const int pool = compute ? 4 : 1;
    m_Pool = new MetalScratchBuffer(device, deferred, pool, uint32_t(size), m_Dynamic ? 16 : 1, m_Dynamic ? 4 : 1);
    // A dynamic buffer with initial data gets no allocation here, because the Update below makes
    // one through BeginWrite.
    if (!initialData || !m_Dynamic)
        m_Pool->Allocate(uint32_t(size), &m_Allocation, 1);
    Update(initialData, size_t(desc.size));
    // The counter and data of compute kinds start zeroed: their initial data is not kept.
    if (compute && m_Allocation.contents)
        std::memset(m_Allocation.contents + m_Allocation.offset, 0, m_Allocation.size);
}

BufferMetal::~BufferMetal()
{
    m_Allocation = MetalScratchAllocation();
    delete m_Pool;
}

uint8_t* BufferMetal::BeginWrite(size_t offset, size_t length)
{
    if (!m_Pool)
        return nullptr;
    if (length == 0)
        length = m_Pool->GetMinimumPageSize() > offset ? m_Pool->GetMinimumPageSize() - offset : 0;
    // Testing the offset first keeps the unsigned subtraction from wrapping. With 16 bytes of
    // compute data the page holds 20, so offset 4 with length 16 passes and length 17 is refused.
    if (offset > m_Pool->GetMinimumPageSize() || length > m_Pool->GetMinimumPageSize() - offset)
    {
        PrintConsole("Metal: buffer write of %zu bytes at %zu is outside the buffer's %u bytes\n", length, offset,
                     m_Pool->GetMinimumPageSize());
        return nullptr;
    }
    // A stamp equal to the last completed frame still counts as busy: bytes stamped 7 are written
    // in place only once frame 8 has completed.
    if (m_Dynamic && (!m_Allocation.buffer || m_Allocation.frame >= GetMetalLastCompletedFrame()))
    {
        // The GPU may still read the current bytes: write into a copy instead.
        m_Pool->FrameTick();
        MetalScratchAllocation next;
        if (!m_Pool->Allocate(m_Pool->GetMinimumPageSize(), &next, 1))
            return nullptr;
        // The caller may write only part of the buffer, so the rest has to come over from the old
        // allocation.
        if (m_Allocation.buffer)
            std::memcpy(next.contents + next.offset, m_Allocation.contents + m_Allocation.offset,
                        std::min(next.size, m_Allocation.size));
        m_Allocation = next;
        ApplyLabel();
    }
    return m_Allocation.contents + m_Allocation.offset + offset;
}

void BufferMetal::Update(const void* data, size_t length)
{
    if (!data || !m_Pool)
        return;
    if (length == 0)
        length = size_t(m_Desc.size);
    uint8_t* target = BeginWrite(m_DataOffset, length);
    if (!target)
        return;
    std::memcpy(target, data, length);
    StampFrame();
}

void BufferMetal::StampFrame()
{
    m_Allocation.frame = GetMetalCurrentFrame();
}

bool BufferMetal::SetComputeData(const void* data, size_t length, size_t offset)
{
    const size_t dataSize = m_Pool ? m_Pool->GetMinimumPageSize() - m_DataOffset : 0;
    if (offset > dataSize || length > dataSize - offset)
    {
        PrintConsole("Metal: compute buffer write of %zu bytes at offset %zu is outside its %zu bytes\n", length,
                     offset, dataSize);
        return false;
    }
    uint8_t* target = BeginWrite(offset + m_DataOffset, length);
    if (!target)
        return false;
    std::memcpy(target, data, length);
    StampFrame();
    return true;
}

size_t BufferMetal::GetComputeData(void* destination, size_t length, size_t offset) const
{
    const size_t dataSize = GetDataSize();
    if (!m_Allocation.contents || offset >= dataSize)
        return 0;
    // Reads are cut short instead of refused: with 16 data bytes, asking for 12 at offset 8 gives
    // 8.
    const size_t count = std::min(length, dataSize - offset);
    std::memcpy(destination, m_Allocation.contents + m_Allocation.offset + m_DataOffset + offset, count);
    return count;
}

void BufferMetal::SetCounterValue(uint32_t value)
{
    if (!m_HasCounter)
        return;
    // The counter is the first four bytes. If BeginWrite moves the buffer, the data behind the
    // counter is copied along and keeps its values.
    if (uint8_t* target = BeginWrite(0, 4))
    {
        std::memcpy(target, &value, 4);
        StampFrame();
    }
}

void BufferMetal::SetLabel(const std::string& label)
{
    m_Label = label;
    ApplyLabel();
}

void BufferMetal::ApplyLabel()
{
    // Labels belong to the Metal buffer, so BeginWrite calls this again after each move.
    if (!m_Label.empty() && m_Allocation.buffer)
        m_Allocation.buffer->setLabel(m_Label);
}
