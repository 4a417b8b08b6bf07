// Particle renderers as render nodes: the node payload (a copy of the renderer's draw data and its
// render mode), the draw callbacks chosen by render mode and mask interaction, the draws from the
// frame's shared chunk, the transform-update callback that keeps world matrix and bounds, and the
// stencil states of sprite-mask interaction.
#pragma once

#include <cstdint>
#include <vector>

#include "Modules/ParticleSystem/Renderer/ParticleRenderState.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

struct DeviceStencilState;
class ParticleSystemRenderer;
class RenderNodeQueue;
struct RenderNode;
struct RenderNodeRun;

enum
{
    // Particles a draw of the shared quad pattern reaches (65536 vertices).
    kParticleQuadsPerDraw = 16384,
};

// The quad draws of one node: ranges of at most 16384 particles, all from the same index offset.
void AppendQuadDrawRanges(const ParticleRenderState& state, std::vector<DynamicVBODrawRange>& ranges);
// One node's trail draw when the item is the trail material (index 1) and both counts are set;
// takes the node's trail chunk when none is set yet. Returns the trail vertex count added.
int32_t AppendTrailDrawRange(const ParticleRenderState& state, int32_t materialIndex, DynamicVBOChunkHandle& chunk,
                             std::vector<DynamicVBODrawRange>& ranges);

// Mesh mode: the batches of the listed meshes over the particles (each particle's mesh picked by its
// seed), closed before a batch would reach 65535 vertices; past 8 batches the rest is dropped with a
// warning. The list's meshes (count, vertex and index counts) are filled by the caller.
void BuildParticleMeshBatches(ParticleMeshList& list, const uint32_t* seeds, size_t count);
// Which of n meshes a particle of that seed draws.
int32_t ChooseParticleMesh(uint32_t seed, int32_t meshCount);
// One range per mesh batch: vertices from the batch before's end, indices likewise.
void AppendMeshDrawRanges(const ParticleRenderState& state, std::vector<DynamicVBODrawRange>& ranges);

// The draw callbacks for a render mode and mask interaction (0 to 2).
void SetParticleRenderNodeCallbacks(RenderNode& node, ParticleRenderNodePayload* payload, int32_t renderMode,
                                    int32_t maskInteraction, uint32_t streamHash);

int32_t AddParticleRendererAsRenderNode(ParticleSystemRenderer& renderer, RenderNodeQueue& queue, float lodFade);

// The stencil state a mask interaction draws with (null for none, or before graphics start).
const DeviceStencilState* GetParticleMaskStencilState(int32_t maskInteraction);

void RegisterParticleRenderNodeCallbacks();
void UnregisterParticleRenderNodeCallbacks();
