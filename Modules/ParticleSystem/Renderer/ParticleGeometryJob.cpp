// The particle geometry job: the shared quad index slot, the renderer slots and the release of the
// particle data they share with their systems.
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"

#include <new>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/MeshParticleGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleQuadGeometry.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// One block holds colours, then optional frames, then optional sort pairs. Five particles round up
// to 8, giving 32 + 32 + 64 = 128 bytes with both options. Since the count is a multiple of four,
// each array starts on a 16-byte boundary.
ParticleRenderScratch ParticleRenderScratch::Allocate(size_t particles, bool withFrames, bool withSortPairs)
{
    ParticleRenderScratch scratch;
    const size_t r = (particles + 3) & ~size_t(3);
    // Set before allocating, so after a failure count can be non-zero while the pointers are null;
    // test colors, not count.
    scratch.count = r;
    const size_t bytes = r * 4 + (withFrames ? r * 4 : 0) + (withSortPairs ? r * 8 : 0);
    if (bytes == 0)
        return scratch;
    uint8_t* block = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
    if (block == nullptr)
        return scratch;
    scratch.colors = reinterpret_cast<uint32_t*>(block);
    uint8_t* next = block + r * 4;
    if (withFrames)
    {
        scratch.frames = reinterpret_cast<float*>(next);
        next += r * 4;
    }
    if (withSortPairs)
        scratch.pairs = reinterpret_cast<ParticleSortPair*>(next);
    return scratch;
}

// The colours start the block, so freeing them releases the frames and pairs too. The reset clears
// those pointers and makes a second call do nothing.
void ParticleRenderScratch::Free()
{
    if (colors != nullptr)
        ENGINE_FREE(kMemTempJobAlloc, colors);
    *this = ParticleRenderScratch();
}

uint8_t* AllocateParticleJobBlock(int32_t n, size_t recordBytes, DynamicGeometryJobData*& slots)
{
    slots = nullptr;
    if (n <= 0)
        return nullptr;
    // The slots start the block: the device hands their address to the combine step.
    const size_t slotBytes = (sizeof(DynamicGeometryJobData) * size_t(n) + 15) & ~size_t(15);
    // The slot part is rounded up to 16 bytes so that the first record is aligned like the block:
    // 40 bytes of slots would take 48.
    const size_t bytes = slotBytes + recordBytes * size_t(n);
    uint8_t* block = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
    if (block == nullptr)
        return nullptr;
    slots = reinterpret_cast<DynamicGeometryJobData*>(block);
    for (int32_t i = 0; i < n; ++i)
    {
        new (&slots[i]) DynamicGeometryJobData();
        slots[i].userData = block + slotBytes + recordBytes * size_t(i);
    }
    // This address lies inside the block; the block must be freed through slots, not through this
    // pointer.
    return block + slotBytes;
}

ParticleGeometryJobData AllocateParticleGeometryJobData(int32_t n)
{
    ParticleGeometryJobData data = {nullptr, nullptr, 0};
    uint8_t* records = AllocateParticleJobBlock(n, sizeof(ParticleGeometryJobRecord), data.slots);
    // On failure the count stays 0, so loops over the result do nothing.
    if (records == nullptr)
        return data;
    data.records = reinterpret_cast<ParticleGeometryJobRecord*>(records);
    data.count = n;
    // The empty parentheses value-initialise each record, so buffer and modules start null.
    // Execute and Release rely on that for a slot that was given no particle data.
    for (int32_t i = 0; i < n; ++i)
        new (&data.records[i]) ParticleGeometryJobRecord();
    return data;
}

// Alignment and 3D rotation matter only in billboard mode; the other modes ignore both.
QuadOrientation ChooseQuadOrientation(const ParticleRendererSettings& settings, bool rotation3D)
{
    switch (settings.renderMode)
    {
    case kParticleRenderBillboard:
        if (settings.renderAlignment == kParticleRenderSpaceVelocity)
            return rotation3D ? kQuadVelocityBillboard3D : kQuadVelocityBillboard;
        if (settings.renderAlignment == kParticleRenderSpaceFacing)
            return rotation3D ? kQuadFacingBillboard3D : kQuadFacingBillboard;
        // Alignments other than Velocity and Facing share this case.
        return rotation3D ? kQuadAlignedBillboard3D : kQuadAlignedBillboard;
    case kParticleRenderStretchedBillboard:
        return kQuadStretched;
    case kParticleRenderHorizontalBillboard:
        return kQuadHorizontal;
    case kParticleRenderVerticalBillboard:
        return kQuadVertical;
    // Mesh mode ends here, and Execute then generates no quads for it.
    default:
        return kQuadNone;
    }
}

// The limit applies to the squared pivot length: a pivot of (0.01, 0, 0) gives 0.0001 and needs
// the general path, while (0.003, 0, 0) gives 0.000009 and counts as centred.
QuadSizeKind ChooseQuadSizeKind(const ParticleRendererSettings& settings, bool size3D, bool spriteSheet)
{
    return SqrMagnitude(settings.pivot) > 1e-5f || size3D || spriteSheet ? kQuadGeneralSize : kQuadSquareSize;
}

namespace ParticleGeometryJob
{
void WriteQuadIndices(uint16_t* indices, uint32_t count)
{
    // Indices beyond a whole quad are left unwritten: a count of 20 gives 3 quads and 18 indices.
    const uint32_t quads = count / 6;
    for (uint32_t k = 0; k < quads; ++k)
    {
        // Vertex numbers fit 16 bits for up to 16384 quads, or 98304 indices; the last such quad
        // uses 65532 to 65535. Quad 1 gets 4, 5, 6, 4, 6, 7.
        const uint16_t v = uint16_t(4 * k);
        uint16_t* out = indices + 6 * k;
        out[0] = v;
        out[1] = uint16_t(v + 1);
        out[2] = uint16_t(v + 2);
        out[3] = v;
        out[4] = uint16_t(v + 2);
        out[5] = uint16_t(v + 3);
    }
}

void Release(ParticleGeometryJobRecord& record)
{
    // Comes before the null test, so the mesh list is released even when the record has no buffer.
    ReleaseParticleMeshList(record.meshList);
    if (record.buffer == nullptr)
        return;
    ParticleBuffer* buffer = record.buffer;
    ParticleSystemModuleSet* modules = record.modules;
    // The pointers are cleared before the data is released, so a second Release returns at the
    // test above and the reference is not dropped twice.
    record.buffer = nullptr;
    record.modules = nullptr;
    ReleaseParticleData(buffer, modules);
}

// A slot with indices but no vertices is the shared quad index slot. A slot with vertices and
// particle data gets geometry. Any other combination goes straight to Release.
void Execute(void* entry)
{
    DynamicGeometryJobData& slot = *static_cast<DynamicGeometryJobData*>(entry);
    ParticleGeometryJobRecord& record = *static_cast<ParticleGeometryJobRecord*>(slot.userData);
    if (slot.vertices == nullptr && slot.indices != nullptr)
        WriteQuadIndices(slot.indices, slot.indexCount);
    else if (slot.vertices != nullptr && record.buffer != nullptr && record.modules != nullptr)
    {
        const ParticleBuffer& buffer = *record.buffer;
        const ParticleSystemModuleSet& modules = *record.modules;
        // Sheet positions for the texture-sheet module; sorting needs the pairs.
        ParticleRenderScratch scratch = ParticleRenderScratch::Allocate(buffer.GetParticleCount(), modules.uv.enabled,
                                                                        record.settings.sortMode != kParticleSortNone);
        // An empty buffer also yields null colours, so the particle count tells that case from a
        // failed allocation, which skips drawing.
        if (scratch.colors != nullptr || buffer.GetParticleCount() == 0)
        {
            // Must precede the generators: it fills the colours, frames and sort order in the
            // scratch and completes the record's axes and sheet flags.
            PrepareGeometryJobFrame(modules, scratch, buffer, record);
            const QuadOrientation orientation = ChooseQuadOrientation(record.settings, buffer.hasRotation3D);
            const QuadSizeKind size = ChooseQuadSizeKind(record.settings, buffer.hasSize3D,
                                                         modules.uv.enabled && modules.uv.mode == kUVModeSprites);
            if (record.meshList.meshCount == 0 && orientation != kQuadNone && buffer.GetParticleCount() != 0)
                GenerateParticleQuads(orientation, size, slot.vertices, record, modules, buffer, scratch);
            else if (record.meshList.meshCount != 0 && buffer.GetParticleCount() != 0 && slot.indices != nullptr)
            {
                // The generators advance these through references; local copies keep the slot's
                // own pointers unchanged.
                uint8_t* vertices = static_cast<uint8_t*>(slot.vertices);
                uint16_t* indices = slot.indices;
                if (record.meshList.meshCount == 1)
                    GenerateMeshParticlesSingleMesh(record.meshList, record, buffer, scratch, record.settings, modules,
                                                    vertices, indices);
                else
                    GenerateMeshParticlesRandomMesh(record.meshList, record, buffer, scratch, record.settings, modules,
                                                    vertices, indices);
            }
        }
        scratch.Free();
    }
    // Comes last because the buffer and modules are read until here, and runs on each path so the
    // references are dropped even when nothing was drawn.
    Release(record);
}

// Expects the address of the first slot, which is where the block begins.
void FreeJobData(void* block)
{
    if (block != nullptr)
        ENGINE_FREE(kMemTempJobAlloc, block);
}
} // namespace ParticleGeometryJob
