// Skinning records: one block for the record, its matrices and its weights.
#include "Runtime/Graphics/Mesh/SkinMeshRecord.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

namespace
{
const size_t kRecordAlignment = 64;

size_t AlignUp(size_t value, size_t alignment)
{
    // Works for powers of two only: AlignUp(100, 16) is 115 with its low four bits cleared, 112.
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

SkinMeshRecord* SkinMeshRecord::Create(int32_t boneCount, int32_t blendShapeWeightCount, bool forceOneMatrix)
{
    if (boneCount < 0 || blendShapeWeightCount < 0)
        return nullptr;
    const int32_t matrixSlots = boneCount > 0 ? boneCount : ((blendShapeWeightCount > 0 || forceOneMatrix) ? 1 : 0);
    // The block holds the record, padding up to the matrix alignment, the matrices, then the
    // weights. The weights need no padding of their own because they follow whole matrices of
    // floats.
    const size_t matricesOffset = AlignUp(sizeof(SkinMeshRecord), alignof(Matrix4x4f) > 16 ? alignof(Matrix4x4f) : 16);
    const size_t weightsOffset = matricesOffset + size_t(matrixSlots) * sizeof(Matrix4x4f);
    const size_t total = weightsOffset + size_t(blendShapeWeightCount) * sizeof(float);
    void* block = ENGINE_MALLOC_ALIGNED(kMemTempJobAlloc, total, kRecordAlignment);
    if (block == nullptr)
        return nullptr;
    // Clears the matrices and weights behind the record too, which the constructor does not reach.
    std::memset(block, 0, total);
    SkinMeshRecord* record = new (block) SkinMeshRecord();
    uint8_t* bytes = static_cast<uint8_t*>(block);
    record->boneCount = boneCount;
    record->blendShapeWeightCount = blendShapeWeightCount;
    record->vertexCount = 0;
    record->bonesPerVertex = 0;
    record->boneWeights = nullptr;
    record->blendShapes = nullptr;
    record->geometry = nullptr;
    record->boneMatrices = matrixSlots > 0 ? reinterpret_cast<Matrix4x4f*>(bytes + matricesOffset) : nullptr;
    record->blendShapeWeights = blendShapeWeightCount > 0 ? reinterpret_cast<float*>(bytes + weightsOffset) : nullptr;
    // Relaxed is enough, since no other thread has the pointer yet.
    record->refCount.store(1, std::memory_order_relaxed);
    return record;
}

void SkinMeshRecord::Release(SkinMeshRecord* record)
{
    if (record == nullptr)
        return;
    // Acquire-release on the count itself: the last holder sees every other holder's writes.
    if (record->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The job may still be reading the matrices, the weights and the geometry, so it has to finish
    // before the geometry reference and the block go.
    if (record->fence.IsSet())
        record->fence.Complete();
    if (record->geometry)
        record->geometry->Release();
    // The record was made by placement new, so its destructor is called by hand before the raw
    // block is freed.
    record->~SkinMeshRecord();
    ENGINE_FREE(kMemTempJobAlloc, record);
}
