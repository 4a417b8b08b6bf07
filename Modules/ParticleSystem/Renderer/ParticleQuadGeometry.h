// Particles as quads: one generator per orientation and size kind writes four vertices per
// particle (corners top-left, top-right, bottom-right, bottom-left) in drawing order, drawn with
// the frame's shared index pattern.
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"

// Writes 4 × (particle count rounded up to four) vertices of the settings' stride.
void GenerateParticleQuads(QuadOrientation orientation, QuadSizeKind size, void* vertices,
                           const ParticleGeometryJobRecord& record, const ParticleSystemModuleSet& modules,
                           const ParticleBuffer& buffer, const ParticleRenderScratch& scratch);

// The fixed sine and cosine of the quad generators (polynomial in the angle's turn fraction).
void ParticleSinCos(float angle, float& sine, float& cosine);

// The UVs of a grid sheet frame for corners 0 to 3: frame is the fraction 0..1 of the frames.
void ComputeSheetGridUVs(float frame, float frameCount, uint32_t columns, float inverseColumns, float inverseRows,
                         float uv[4][2]);
