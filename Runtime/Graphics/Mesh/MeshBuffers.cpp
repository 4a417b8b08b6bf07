// Mesh device buffers: the counted record and the buffer releases, all deleted
// through the engine device.
#include "Runtime/Graphics/Mesh/MeshBuffers.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Sets retired off the main thread, linked through their records; taken whole by the drain.
std::atomic<MeshBuffers*> s_Retired{nullptr};

void DeleteBuffer(GfxBuffer*& buffer)
{
    if (buffer == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DeleteBuffer(buffer);
    buffer = nullptr;
}
} // namespace

MeshBuffers* MeshBuffers::Create(MemoryLabel label)
{
    return EngineNew<MeshBuffers>(label, label);
}

void MeshBuffers::Release()
{
    // Acquire-release on the count itself: every other holder's last reads are seen before the
    // block goes, in a form ThreadSanitizer follows (it does not model a standalone fence).
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (m_DeletesBuffers)
    {
        if (!Thread::CurrentThreadIsMainThread())
        {
            m_NextRetired = s_Retired.load(std::memory_order_relaxed);
            while (!s_Retired.compare_exchange_weak(m_NextRetired, this, std::memory_order_release,
                                                    std::memory_order_relaxed))
            {
            }
            return;
        }
        ReleaseBuffers();
    }
    EngineDelete(this, m_Label);
}

void DeleteRetiredMeshBuffers()
{
    if (s_Retired.load(std::memory_order_relaxed) == nullptr || !Thread::CurrentThreadIsMainThread())
        return;
    MeshBuffers* retired = s_Retired.exchange(nullptr, std::memory_order_acquire);
    while (retired != nullptr)
    {
        MeshBuffers* next = retired->m_NextRetired;
        retired->ReleaseBuffers();
        EngineDelete(retired, retired->m_Label);
        retired = next;
    }
}

static void DeleteRetiredMeshBuffersAtCleanup(void*)
{
    DeleteRetiredMeshBuffers();
}

static RegisterRuntimeInitializeAndCleanup s_RetiredMeshBuffersCleanup(nullptr, &DeleteRetiredMeshBuffersAtCleanup, 0);

MeshBuffers* MeshBuffers::CloneHandles() const
{
    MeshBuffers* copy = Create(m_Label);
    copy->indexBuffer = indexBuffer;
    for (int i = 0; i < kMaxVertexStreams; ++i)
        copy->vertexStreams[i] = vertexStreams[i];
    copy->vertexFormat = vertexFormat;
    return copy;
}

void MeshBuffers::ReleaseIndexBuffer()
{
    DeleteBuffer(indexBuffer);
}

void MeshBuffers::ReleaseVertexBuffer(int slot)
{
    DeleteBuffer(vertexStreams[slot].buffer);
    vertexStreams[slot].stride = 0;
}

void MeshBuffers::ReleaseBuffers()
{
    ReleaseIndexBuffer();
    for (int i = 0; i < kMaxVertexStreams; ++i)
        ReleaseVertexBuffer(i);
    vertexFormat = nullptr;
}

void MeshBuffers::SetIndexBuffer(const GfxBufferDesc& desc, const void* data)
{
    ReleaseIndexBuffer();
    if (GfxDevice* device = GetGfxDevicePointer())
        indexBuffer = device->CreateBuffer(desc, data, 0);
}
