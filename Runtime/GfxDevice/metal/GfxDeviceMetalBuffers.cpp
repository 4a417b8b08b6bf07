// Buffer operations of the Metal device, compute buffers by ID included.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "StandIns/Metal/MTLCommandBuffer.h"

// Creates, fills, reads back and deletes the device's buffers, and keeps a map from compute buffer
// ID to buffer for the calls that work by ID. Those calls look the ID up first and return quietly
// when it is unknown. GPU uses leave their command buffer on the buffer as a mark, and CPU access
// to compute data or the counter takes that mark and waits on it first. UpdateBuffer and
// BeginBufferWrite go straight to the buffer without this wait.
GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    BufferMetal* buffer = EngineNew<BufferMetal>(kMemGfxDevice, m_Device, m_DeferredPages, desc, initialData);
    RegisterBuffer(buffer);
    if (buffer->IsComputeKind())
    {
        // The ID is stored in the buffer as well as used as the map key, because DeleteBuffer gets
        // only the pointer and reads the ID back to erase the entry.
        const ComputeBufferID id = CreateComputeBufferID();
        buffer->SetComputeBufferID(id);
        buffer->SetLabel("Compute_" + std::to_string(int(id)));
        m_ComputeBuffers[id] = buffer;
    }
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer)
        static_cast<BufferMetal*>(buffer)->Update(data, 0);
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return buffer ? static_cast<BufferMetal*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer)
        static_cast<BufferMetal*>(buffer)->StampFrame();
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    // The registration and the map entry must go before the object does: the map holds plain
    // pointers, so a leftover entry would make FindComputeBuffer return a deleted buffer.
    UnregisterBuffer(metal);
    if (metal->IsComputeKind())
        m_ComputeBuffers.erase(metal->GetComputeBufferID());
    EngineDelete(metal, kMemGfxDevice);
}

BufferMetal* GfxDeviceMetal::FindComputeBuffer(ComputeBufferID id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found == m_ComputeBuffers.end() ? nullptr : found->second;
}

void GfxDeviceMetal::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size, size_t offset)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    if (!buffer)
        return;
    // Waits for both the last marked write and the last marked counter use before the CPU changes
    // the contents. Reading back waits for the write only.
    WaitForMetalCommandBuffer(buffer->TakePendingGpuWrite(), *buffer);
    WaitForMetalCommandBuffer(buffer->TakePendingCounterUse(), *buffer);
    buffer->SetComputeData(data, size, offset);
}

void GfxDeviceMetal::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size, size_t offset)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    if (!buffer)
        return;
    WaitForMetalCommandBuffer(buffer->TakePendingGpuWrite(), *buffer);
    buffer->GetComputeData(destination, size, offset);
}

void GfxDeviceMetal::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    if (!buffer || !buffer->HasCounter())
        return;
    // Only counter use is waited for here; a pending write to the data area does not hold this
    // call up.
    WaitForMetalCommandBuffer(buffer->TakePendingCounterUse(), *buffer);
    buffer->SetCounterValue(value);
}

void GfxDeviceMetal::CopyComputeBufferCount(ComputeBufferID sourceID, ComputeBufferID destinationID,
                                            uint32_t destinationOffsetBytes)
{
    BufferMetal* source = FindComputeBuffer(sourceID);
    BufferMetal* destination = FindComputeBuffer(destinationID);
    if (!source || !destination)
        return;
    // The counter is 4 bytes; a position past the data area would write outside the buffer.
    if (size_t(destinationOffsetBytes) + 4 > destination->GetDataSize())
    {
        ErrorString("Metal: CopyComputeBufferCount destination offset outside the buffer");
        return;
    }
    // A Metal command buffer has one open encoder at a time, so the render pass ends before the
    // blit encoder begins.
    EndRenderPass();
    MTLBlitCommandEncoder* blit = m_Context.BeginBlitEncoder();
    if (!blit)
        return;
    const MetalScratchAllocation& from = source->GetAllocation();
    const MetalScratchAllocation& to = destination->GetAllocation();
    source->StampFrame();
    destination->StampFrame();
    // The count is read at the start of the source allocation, while the destination position is
    // relative to its data area. With allocation offset 256, data offset 16 and destination offset
    // 4, the copy lands at 276.
    blit->copyFromBuffer(from.buffer, from.offset, to.buffer,
                         to.offset + destination->GetDataOffset() + destinationOffsetBytes, 4);
    m_Context.EndAuxEncoder();
    // The mark makes a later SetComputeBufferData or GetComputeBufferData on the destination wait
    // for this copy.
    destination->MarkGpuWrite(m_Context.GetCommandBuffer()->shared_from_this());
}

void GfxDeviceMetal::WaitForMetalCommandBuffer(const MTLRef<MTLCommandBuffer>& commandBuffer, BufferMetal& buffer)
{
    if (!commandBuffer)
        return;
    // Waiting on a command buffer that was never committed could not finish, so one still being
    // recorded is committed first and a new one opened for later work.
    if (commandBuffer->status() < MTLCommandBufferStatusCommitted)
    {
        // Still being recorded: send what was recorded so far.
        EndRenderPass();
        buffer.ClearGpuWorkPending();
        m_Context.Commit(kMetalCommitNoWait);
        m_Context.EnsureCommandBuffer();
    }
    // Completed and failed command buffers have higher status values than Scheduled, so they skip
    // the wait.
    if (commandBuffer->status() <= MTLCommandBufferStatusScheduled)
        commandBuffer->waitUntilCompleted();
    // Reached with the flag still set when, for instance, the marked command buffer was committed
    // earlier; the current work is then committed and waited for too.
    if (buffer.IsGpuWorkPending())
    {
        EndRenderPass();
        m_Context.Commit(kMetalCommitWaitCompleted);
        m_Context.EnsureCommandBuffer();
        buffer.ClearGpuWorkPending();
    }
}

void* GfxDeviceMetal::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    if (!buffer)
        return nullptr;
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    metal->StampFrame();
    return metal->GetAllocation().buffer.get();
}

void* GfxDeviceMetal::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    return buffer ? GetNativeVertexBufferPointer(buffer) : nullptr;
}
