// What a geometry job needs before it writes vertices: the camera-dependent record filled on the main
// thread, and on the job's worker the sort order, the colours and the billboard and normal values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleSystem;
class ParticleSystemRenderer;
struct CameraCullingParameters;

// The camera values of a render pass the record takes.
struct ParticleCameraState
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    bool orthographic = false;
    // The projection's y scale (cotangent of half the vertical field of view).
    float projectionFactor = 1.0f;
    // World size of the view's height at depth 1 (perspective) or of the whole view (orthographic),
    // in units of the projection factor.
    float viewScale = 2.0f;
    Vector3f velocity = Vector3f::zero;
};

ParticleCameraState MakeParticleCameraState(const CameraCullingParameters& parameters,
                                            const Matrix4x4f& worldToCamera);

// Main thread: matrices, depth row, size limits, camera velocity, emitter scale and the sheet's tiles.
void PrepareGeometryJobRecord(ParticleSystemRenderer& renderer, ParticleSystem& system,
                              const ParticleCameraState& camera, ParticleGeometryJobRecord& record);
void SetJobMatrices(ParticleGeometryJobRecord& record, const Matrix4x4f& view, const Matrix4x4f& simulation,
                    const Matrix4x4f& rotation);

// Job thread, before the generators: camera velocity into camera space, sorting, colours, frames,
// billboard axes and normals.
void PrepareGeometryJobFrame(const ParticleSystemModuleSet& modules, ParticleRenderScratch& scratch,
                             const ParticleBuffer& buffer, ParticleGeometryJobRecord& record);

// The colours (tinted by the colour modules when on) into the scratch.
void FillVertexColors(const ParticleSystemModuleSet& modules, const ParticleBuffer& buffer,
                      ParticleRenderScratch& scratch);

void ComputeSortKeys(ParticleSortPair* pairs, const float depthRow[4], const ParticleBuffer& buffer, int sortMode);
// Fills the scratch's pairs in drawing order (the key's bit pattern descending), padded to a
// multiple of four with the last pair.
void SortParticles(const Matrix4x4f& simulationToCamera, const Matrix4x4f& cameraToSimulation,
                   const ParticleBuffer& buffer, int sortMode, ParticleRenderScratch& scratch);
