// Device buffers of the GLES device: creation, whole updates, writes through a
// mapped range or a CPU copy, deletion and the native GL names.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
enum : uint32_t
{
    kBufferModeDynamic = 1,
    kBufferModeStreamed = 2,
    kBufferModeStatic = 0,
};

void* DataBufferNameAsPointer(GfxBuffer* buffer)
{
    DataBufferGLES* data = buffer != nullptr ? static_cast<BufferGLES*>(buffer)->GetDataBuffer() : nullptr;
    return data != nullptr ? reinterpret_cast<void*>(uintptr_t(data->GetName())) : nullptr;
}
} // namespace

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    ComputeBufferID id = 0;
    if (desc.target & kBufferGLESComputeKinds)
    {
        // The buffer enters its compute record under the ID as it is built.
        ComputeState().InstallBufferHooks();
        id = CreateComputeBufferID();
    }
    BufferGLES* buffer = new BufferGLES(desc, initialData, id);
    if (initialData != nullptr)
        m_Stats.AddBufferCreated(desc.target, int64_t(desc.size));
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr || data == nullptr)
        return;
    BufferGLES& b = *static_cast<BufferGLES*>(buffer);
    if (b.GetDataBuffer() == nullptr)
        return;
    b.EnsureDataBuffer(b.DataSlot(), b.GetSize(), b.GetUsage());
    b.GetDataBuffer()->Upload(0, b.GetSize(), data);
    m_Stats.AddBufferUpdated(b.GetDesc().target, int64_t(b.GetSize()));
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    BufferGLES& b = *static_cast<BufferGLES*>(buffer);
    const uint64_t total = b.GetSize();
    // A write that starts past the end, or runs past it, would reach memory the
    // buffer does not own.
    if (offset > total || (size != 0 && size > total - offset))
    {
        ErrorString("BeginBufferWrite: the range lies outside the buffer");
        return nullptr;
    }
    if (size == 0)
        size = size_t(total - offset);
    if (GetGraphicsCapsGLES().hasMapBufferRange)
    {
        void* mapped = nullptr;
        switch (b.GetDesc().usage)
        {
        case kBufferModeDynamic:
            if (b.GetDataBuffer() == nullptr)
                return nullptr; // a compute buffer on a device without compute has no storage
            b.EnsureDataBuffer(b.DataSlot(), offset + size, b.GetUsage());
            mapped = b.GetDataBuffer()->Map(offset, size,
                                            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT |
                                                GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
            break;
        case kBufferModeStreamed:
            // A streamed buffer starts over at offset 0 in fresh storage, so the
            // GPU can still read what the last frame wrote.
            if (b.GetDataBuffer() == nullptr)
                return nullptr;
            if (offset == 0)
            {
                b.GetDataBuffer()->Release();
                b.DataSlot() = nullptr;
                b.EnsureDataBuffer(b.DataSlot(), total, b.GetUsage());
            }
            mapped = b.GetDataBuffer()->Map(offset, size,
                                            GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
            break;
        default:
            return nullptr;
        }
        b.BeginWrite(offset, mapped != nullptr);
        return mapped;
    }
    std::vector<uint8_t>& bytes = b.WriteBytes();
    if (bytes.size() < total)
        bytes.resize(size_t(total));
    b.BeginWrite(offset, false);
    return bytes.data() + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    BufferGLES& b = *static_cast<BufferGLES*>(buffer);
    const uint64_t offset = b.GetWriteOffset();
    // Never upload or flush more than the buffer holds past the write's start.
    const uint64_t n = std::min<uint64_t>(bytesWritten, b.GetSize() - std::min(offset, b.GetSize()));
    if (b.GetDataBuffer() == nullptr)
        return;
    if (b.IsWriteMapped())
    {
        b.GetDataBuffer()->FlushMappedRange(0, n);
        b.GetDataBuffer()->Unmap();
        b.BeginWrite(0, false);
        m_Stats.AddBufferUpdated(b.GetDesc().target, int64_t(n));
        return;
    }
    std::vector<uint8_t>& bytes = b.WriteBytes();
    if (bytes.size() < offset + n)
        return; // no write was begun
    b.EnsureDataBuffer(b.DataSlot(), offset + n, b.GetUsage());
    b.GetDataBuffer()->Upload(offset, n, bytes.data() + offset);
    if (b.GetDesc().usage == kBufferModeStatic)
        std::vector<uint8_t>().swap(bytes);
    m_Stats.AddBufferUpdated(b.GetDesc().target, int64_t(n));
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterBuffer(buffer);
    delete buffer;
}

void* GfxDeviceGLES::GetNativeVertexBufferPointer(GfxBuffer* buffer) { return DataBufferNameAsPointer(buffer); }
void* GfxDeviceGLES::GetNativeIndexBufferPointer(GfxBuffer* buffer) { return DataBufferNameAsPointer(buffer); }
