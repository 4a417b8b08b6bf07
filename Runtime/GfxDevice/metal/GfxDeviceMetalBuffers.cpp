// Buffer operations of the Metal device, compute buffers by ID included.
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    BufferMetal* buffer = EngineNew<BufferMetal>(kMemGfxDevice, m_Device, m_DeferredPages, desc, initialData);
    RegisterBuffer(buffer);
    if (buffer->IsComputeKind())
    {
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
    if (BufferMetal* buffer = FindComputeBuffer(id))
        buffer->SetComputeData(data, size, offset);
}

void GfxDeviceMetal::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size, size_t offset)
{
    if (BufferMetal* buffer = FindComputeBuffer(id))
        buffer->GetComputeData(destination, size, offset);
}

void GfxDeviceMetal::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    if (BufferMetal* buffer = FindComputeBuffer(id))
        buffer->SetCounterValue(value);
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
