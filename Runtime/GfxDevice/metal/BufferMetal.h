#pragma once
// The Metal device's GPU buffer. Its bytes live in an allocation of its own
// scratch pool; a dynamic buffer the GPU may still read moves to a fresh
// allocation (a copy of the old one) before the CPU writes it. Compute kinds
// keep a 4-byte counter in front of their data.
#include <string>
#include <utility>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class MTLCommandBuffer;

enum
{
    kMetalBufferComputeKinds = 0x7c,
    kMetalBufferCounterKinds = 0x30,
};

class BufferMetal : public GfxBuffer
{
public:
    BufferMetal(MTLDevice& device, MetalDeferredPages& deferred, const GfxBufferDesc& desc, const void* initialData,
                bool externalStorage = false);
    ~BufferMetal() override;
    BufferMetal(const BufferMetal&) = delete;
    BufferMetal& operator=(const BufferMetal&) = delete;

    // Where length bytes from offset may be written (length 0: to the end), or
    // null (with a message) for a range outside the allocation.
    uint8_t* BeginWrite(size_t offset, size_t length);
    // Copies length bytes (0: the declared size) into the data area and stamps the frame.
    void Update(const void* data, size_t length);
    void StampFrame();

    // Compute data: a write outside the data area is refused; a read copies what lies inside it.
    bool SetComputeData(const void* data, size_t length, size_t offset);
    size_t GetComputeData(void* destination, size_t length, size_t offset) const;
    void SetCounterValue(uint32_t value);

    const MetalScratchAllocation& GetAllocation() const { return m_Allocation; }
    size_t GetDataOffset() const { return m_DataOffset; }
    size_t GetDataSize() const { return m_Allocation.size > m_DataOffset ? m_Allocation.size - m_DataOffset : 0; }
    bool IsDynamic() const { return m_Dynamic; }
    bool HasCounter() const { return m_HasCounter; }
    bool IsComputeKind() const { return (m_Desc.target & kMetalBufferComputeKinds) != 0; }
    void SetLabel(const std::string& label);

    // GPU work the CPU waits for before touching the bytes: the command buffer that last
    // wrote the buffer and the one that last used its counter.
    void MarkGpuWrite(MTLRef<MTLCommandBuffer> commandBuffer)
    {
        m_PendingGpuWrite = std::move(commandBuffer);
        m_GpuWorkPending = true;
    }
    void MarkCounterUse(MTLRef<MTLCommandBuffer> commandBuffer)
    {
        m_PendingCounterUse = std::move(commandBuffer);
        m_GpuWorkPending = true;
    }
    // The pending command buffer, given up (null when none).
    MTLRef<MTLCommandBuffer> TakePendingGpuWrite() { return std::move(m_PendingGpuWrite); }
    MTLRef<MTLCommandBuffer> TakePendingCounterUse() { return std::move(m_PendingCounterUse); }
    bool IsGpuWorkPending() const { return m_GpuWorkPending; }
    void ClearGpuWorkPending() { m_GpuWorkPending = false; }

private:
    void ApplyLabel();

    MetalScratchAllocation m_Allocation;
    MetalScratchBuffer* m_Pool = nullptr;
    std::string m_Label;
    bool m_Dynamic = false;
    bool m_OwnsPool = true;
    size_t m_DataOffset = 0;
    bool m_HasCounter = false;
    MTLRef<MTLCommandBuffer> m_PendingGpuWrite;
    MTLRef<MTLCommandBuffer> m_PendingCounterUse;
    bool m_GpuWorkPending = false;
};
