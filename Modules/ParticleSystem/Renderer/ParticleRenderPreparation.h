// Once a frame, for the particle renderers a camera sees: each renderer's place in the frame's
// dynamic vertex and index data, one geometry job per renderer with particles plus the shared quad
// index pattern, scheduled on the graphics device; and the completion of those jobs before the
// particle buffers are written again.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"

class ISceneRenderer;
class ParticleSystem;
class ParticleSystemRenderer;
struct CameraCullingParameters;
struct ParticleCameraState;

// What the slot layout needs of one visible renderer.
struct ParticleSlotInput
{
    int32_t renderMode = 0;
    int32_t stride = 0;
    int32_t particleCount = 0;
    // Mesh mode: whether a usable first mesh exists, and the batches' totals.
    bool meshUsable = false;
    int32_t meshVertexCount = 0;
    int32_t meshIndexCount = 0;
    bool trails = false;
    int32_t trailVertexCount = 0;
    bool trailLighting = false;
};

struct ParticleGeometrySlot
{
    // The renderer's input index; -1 for the shared quad index slot.
    int32_t input = -1;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t stride = 0;
};

struct ParticleTrailSlot
{
    int32_t input = -1;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;
};

struct ParticleSlotOutput
{
    int32_t vertexByteOffset = 0;
    int32_t indexByteOffset = 0;
    int32_t trailVertexCount = 0;
    int32_t trailVertexByteOffset = 0;
    bool trailLighting = false;
};

struct ParticleSlotPlan
{
    std::vector<ParticleGeometrySlot> geometry;
    std::vector<ParticleTrailSlot> trails;
    std::vector<ParticleSlotOutput> outputs;
};

void PlanParticleSlots(const ParticleSlotInput* inputs, int32_t count, ParticleSlotPlan& plan);

// The render-preparation entry for the visible particle renderers: moved systems synced, then
// PrepareRenderData.
void PrepareParticleRenderers(ISceneRenderer* const* renderers, int32_t count,
                              const CameraCullingParameters& parameters, const Matrix4x4f& worldToCamera);
void PrepareRenderData(ParticleSystemRenderer* const* renderers, int32_t count, const ParticleCameraState& camera);

// Waits for the frame's geometry jobs (the render thread first, then the job fence).
void CompleteParticleGeometryJobs();

void RegisterParticleRenderPreparation();
void UnregisterParticleRenderPreparation();

// The particle system's world bounds handed to the renderer beside it, if any.
void PushParticleBoundsToRenderer(ParticleSystem& system);
