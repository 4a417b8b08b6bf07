// The mesh mode's geometry: every live particle as its own transformed copy of a mesh (one mesh, or
// one of two to four picked by the particle's seed), vertices through the instance writer, 16-bit
// indices rebased on batches of fewer than 65535 vertices, at most eight batches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Renderer/MeshInstanceVertexWriter.h"

class ParticleBuffer;
struct ParticleGeometryJobRecord;
struct ParticleMeshList;
struct ParticleRenderScratch;
struct ParticleRendererSettings;
struct ParticleSystemModuleSet;

// The alignment every particle starts from: identity (World, Facing, Velocity), the emitter's
// rotation (Local), else the negated camera axes (View); no translation.
Matrix4x4f BaseMeshAlignment(const ParticleGeometryJobRecord& job, int32_t alignment);

// Particle p's transform (steps: world position, size, pivot, alignment, rotation, scales).
MeshInstanceTransform BuildMeshInstanceTransform(const ParticleGeometryJobRecord& job, const ParticleBuffer& buffer,
                                                 const ParticleRendererSettings& settings,
                                                 const ParticleSystemModuleSet& modules, const Matrix4x4f& base,
                                                 size_t p);

void GenerateMeshParticlesSingleMesh(const ParticleMeshList& list, const ParticleGeometryJobRecord& job,
                                     const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
                                     const ParticleRendererSettings& settings, const ParticleSystemModuleSet& modules,
                                     uint8_t*& vertices, uint16_t*& indices);
void GenerateMeshParticlesRandomMesh(const ParticleMeshList& list, const ParticleGeometryJobRecord& job,
                                     const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
                                     const ParticleRendererSettings& settings, const ParticleSystemModuleSet& modules,
                                     uint8_t*& vertices, uint16_t*& indices);
