#pragma once
// The CPU geometry of a mesh in one reference-counted block: renderers, skinning
// jobs and the render thread hold it while the main thread goes on, and a writer
// that finds another holder copies it first.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"

class SharedGeometry
{
public:
    // A fresh block (count 1) with one empty sub-mesh, under the given label.
    static SharedGeometry* Create(MemoryLabel label);
    // A deep copy (count 1, same label and vertex layout).
    SharedGeometry* Clone() const;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the block at the last release, whichever thread makes it.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    bool IsShared() const { return GetRefCount() != 1; }
    // Where the count lives, for loops that fetch it ahead of taking many references.
    const void* GetRefCountAddress() const { return &m_RefCount; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // Null when the index buffer is empty or sub-mesh n starts outside it.
    const uint16_t* GetSubMeshIndexPointer(size_t subMesh) const;
    uint16_t* GetSubMeshIndexPointer(size_t subMesh);

    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPoses;
    dynamic_array<BoneWeights4> m_BoneWeights;
    dynamic_array<BoneWeights2> m_TwoBoneWeights;
    dynamic_array<int32_t> m_OneBoneIndices;

private:
    template <typename T, typename... Args> friend T* EngineNew(MemoryLabel label, Args&&... args);
    template <typename T> friend void EngineDelete(T* object, MemoryLabel label);
    explicit SharedGeometry(MemoryLabel label);
    ~SharedGeometry() = default;
    SharedGeometry(const SharedGeometry&) = delete;
    SharedGeometry& operator=(const SharedGeometry&) = delete;

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
};

// A holder's reference made its own: when anyone else holds the block, the holder
// drops its reference and keeps a deep copy instead.
void UnshareGeometryReference(SharedGeometry*& geometry);

// The channel layout of the source without vertices: what a copy of vertex data
// whose bytes were dropped (or never made) holds.
void CopyVertexLayout(const VertexData& source, VertexData& destination);

// Checks of loaded geometry before anything indexes with it; each names the fault, or is null.
// A sub-mesh whose indices start at an odd byte or run past the index bytes:
const char* FindSubMeshOutsideIndices(const SharedGeometry& geometry);
// A sub-mesh whose stored topology is none the device draws:
const char* FindSubMeshWithUnknownTopology(const SharedGeometry& geometry);
// An index at or past the vertex count:
const char* FindIndexPastVertices(const SharedGeometry& geometry, uint32_t vertexCount);
