// The per-frame geometry jobs of the particle renderers: one record per device slot (the camera
// and transform values, a copy of the drawing settings, the live buffer and module set held by a
// reference), the per-job scratch (colours, texture-sheet frames, sort order), the job function that
// writes quads or the shared quad index pattern, and the release of the shared particle data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Renderer/ParticleRenderState.h"
#include "Modules/ParticleSystem/Renderer/ParticleRendererSettings.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"

class ParticleBuffer;
struct ParticleSystemModuleSet;

struct ParticleGeometryJobRecord
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f simulationToWorld;
    Matrix4x4f simulationToCamera;
    Matrix4x4f emitterRotation;
    // Camera space once the job has started.
    Vector3f cameraVelocity;
    // Bits 0-11 columns, 12-23 rows, 24-29 the UV channel mask, 30 frames present, 31 flips.
    uint32_t textureSheet;
    // The camera-space depth of a simulation-space point p is row · (p, 1).
    float depthRow[4];
    float perspectiveMinimum;
    float perspectiveMaximum;
    float orthographicMinimum;
    float orthographicMaximum;
    float frameCount;
    float inverseColumns;
    float inverseRows;
    // The horizontal and vertical billboards' axes, in camera space.
    Vector3f axisA;
    Vector3f axisB;
    float cornerNormalWeight;
    Vector3f facingNormal;
    Vector3f emitterScale;
    ParticleMeshList meshList;
    ParticleRendererSettings settings;
    // Mesh mode: the layout's active streams and texture-coordinate count.
    uint8_t meshStreams[kParticleStreamListBytes];
    uint16_t meshTexCoordCount;
    // The system's live data, one reference held; null in the shared index slot.
    ParticleBuffer* buffer;
    ParticleSystemModuleSet* modules;
};

struct ParticleSortPair
{
    uint32_t index;
    float key;
};

// One job's temporary arrays for r = the particle count rounded up to four, in one block.
struct ParticleRenderScratch
{
    uint32_t* colors = nullptr;
    float* frames = nullptr;
    ParticleSortPair* pairs = nullptr;
    size_t count = 0;

    static ParticleRenderScratch Allocate(size_t particles, bool withFrames, bool withSortPairs);
    void Free();
};

// One block (label TempJobAlloc) of the device's slots, then the records; slot i pairs with record i
// and the block starts at the first slot.
struct ParticleGeometryJobData
{
    DynamicGeometryJobData* slots;
    ParticleGeometryJobRecord* records;
    int32_t count;
};

// One block of n slots followed by n records of recordBytes each (slot i's userData points at record
// i); returns the first record, null (and null slots) when it cannot be had.
uint8_t* AllocateParticleJobBlock(int32_t n, size_t recordBytes, DynamicGeometryJobData*& slots);
// The block for n slots, records zeroed; null pointers when it cannot be had.
ParticleGeometryJobData AllocateParticleGeometryJobData(int32_t n);

namespace ParticleGeometryJob
{
// One slot: the shared quad indices, or the renderer's quads; then the record's references go.
void Execute(void* slot);
// The combine step: frees the block whose first slot it is given.
void FreeJobData(void* block);
// Drops the record's references; the last one frees the buffer and the module set.
void Release(ParticleGeometryJobRecord& record);
// Indices 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3 for floor(count / 6) quads.
void WriteQuadIndices(uint16_t* indices, uint32_t count);
} // namespace ParticleGeometryJob

// The generator kinds the job picks from the settings and the buffer.
enum QuadOrientation
{
    kQuadAlignedBillboard,
    kQuadAlignedBillboard3D,
    kQuadFacingBillboard,
    kQuadFacingBillboard3D,
    kQuadVelocityBillboard,
    kQuadVelocityBillboard3D,
    kQuadStretched,
    kQuadHorizontal,
    kQuadVertical,
    kQuadNone,
};

enum QuadSizeKind
{
    kQuadSquareSize,
    kQuadGeneralSize,
};

QuadOrientation ChooseQuadOrientation(const ParticleRendererSettings& settings, bool rotation3D);
QuadSizeKind ChooseQuadSizeKind(const ParticleRendererSettings& settings, bool size3D, bool spriteSheet);
