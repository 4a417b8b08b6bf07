// The per-particle values of a custom vertex-stream list: one packed record per particle that the
// quad and mesh generators copy into each of the particle's vertices, and where in that record the
// generators put the values that vary per vertex.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Renderer/ParticleRendererSettings.h"

class ParticleBuffer;
struct ParticleGeometryJobRecord;
struct ParticleRenderScratch;

// One entry per stream id: for listed ids 0 to 3 the record buffer (only "listed"), for listed ids
// 4 to 7, 10, 11, 19 and 20 their place in record 0; null otherwise.
struct VertexStreamSlots
{
    uint8_t* slots[kParticleStreamListMaxIds];
    // Particle 0's record; particle p's starts p record sizes on.
    uint8_t* base;
};

// Fills one record per particle (index order) and the slots. Ids the vertex layout refuses (past
// 16 packed floats, or 46 and above, which are reported) take no room.
void WriteParticleVertexStreams(const uint8_t* streams, uint8_t* records, size_t recordSize, bool rotation3D,
                                const ParticleGeometryJobRecord& job, const ParticleBuffer& buffer,
                                const ParticleRenderScratch& scratch, VertexStreamSlots& slots);
