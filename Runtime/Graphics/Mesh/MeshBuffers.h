#pragma once
// The device buffers of a mesh (or sprite) in one reference-counted record:
// a holder keeps the record it draws with while the mesh uploads into a private
// one; the device orders a buffer's deletion after the draws already issued.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"

class GfxBuffer;
class MeshVertexFormat;

class MeshBuffers
{
public:
    static MeshBuffers* Create(MemoryLabel label);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // At the last release the record is freed; its buffers belong to whoever
    // still holds them, so only the owner releases buffers (ReleaseBuffers),
    // unless the owner handed them to the record (DeleteBuffersWithLastHolder).
    void Release();
    // The owner lets go of a set others still draw with: the buffers go with
    // the last holder's release. One on the main thread deletes them at once;
    // one on another thread leaves them to DeleteRetiredMeshBuffers.
    void DeleteBuffersWithLastHolder() { m_DeletesBuffers = true; }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    // Where the count lives, for loops that fetch it ahead of taking many references.
    const void* GetRefCountAddress() const { return &m_RefCount; }
    // A new record (count 1) with the same buffer handles, strides and format.
    MeshBuffers* CloneHandles() const;

    void ReleaseIndexBuffer();
    void ReleaseVertexBuffer(int slot);
    void ReleaseBuffers();
    void SetIndexBuffer(const GfxBufferDesc& desc, const void* data);

    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource vertexStreams[kMaxVertexStreams];
    MeshVertexFormat* vertexFormat = nullptr;

private:
    template <typename T, typename... Args> friend T* EngineNew(MemoryLabel label, Args&&... args);
    template <typename T> friend void EngineDelete(T* object, MemoryLabel label);
    explicit MeshBuffers(MemoryLabel label) : m_Label(label) {}
    ~MeshBuffers() = default;
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
    bool m_DeletesBuffers = false;
    MeshBuffers* m_NextRetired = nullptr;

    friend void DeleteRetiredMeshBuffers();
};

// Deletes the buffers of sets whose last holder let go off the main thread
// (the device is called from the main thread only), and frees their records.
// Does nothing on another thread. Runs after each render node queue's release,
// at each sprite upload and destruction, and at the runtime's clean-up.
void DeleteRetiredMeshBuffers();
