#pragma once
// What one skinned draw hands to its skinning job: the bone matrices and blend-shape
// weights in the same block as the record, the mesh's weights and shapes, and a
// reference on the geometry so the job can read it after the mesh has moved on.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class SharedGeometry;
struct BlendShapeData;

struct SkinMeshRecord
{
    // A zeroed record with room for the matrices and weights (count 1). Weights without
    // bones, or forceOneMatrix, still reserve one matrix. Null when it cannot be allocated.
    static SkinMeshRecord* Create(int32_t boneCount, int32_t blendShapeWeightCount, bool forceOneMatrix);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Null is ignored. The last release completes the job fence, drops the geometry
    // reference and frees the block, on whichever thread it happens.
    static void Release(SkinMeshRecord* record);

    int32_t boneCount;
    int32_t blendShapeWeightCount;
    int32_t vertexCount;
    // 1, 2 or 4 bones per vertex, with the mesh's array of that kind.
    int32_t bonesPerVertex;
    const void* boneWeights;
    const BlendShapeData* blendShapes;
    JobFence fence;
    // Optional; one reference taken by whoever sets it.
    SharedGeometry* geometry;
    Matrix4x4f* boneMatrices;
    float* blendShapeWeights;
    std::atomic<int32_t> refCount;

private:
    SkinMeshRecord() = default;
    ~SkinMeshRecord() = default;
};
