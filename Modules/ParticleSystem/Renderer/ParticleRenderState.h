// What one particle renderer draws this frame: where its vertices and indices lie in the frame's
// shared dynamic-buffer chunk, how many particles and trail vertices there are, and the mesh
// batches of the mesh mode. Render nodes carry a copy.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"

class MeshVertexFormat;
struct SharedGeometry;

enum
{
    kParticleMaxMeshes = 4,
    kParticleMaxMeshBatches = 8,
};

struct ParticleMeshEntry
{
    int32_t indexCount = 0;
    const uint16_t* indices = nullptr;
    // One reference held while the frame's jobs read it.
    SharedGeometry* shared = nullptr;
    int32_t vertexCount = 0;
};

struct ParticleMeshList
{
    uint16_t meshCount = 0;
    uint16_t batchCount = 0;
    int32_t largestVertexCount = 0;
    // The first particle after each batch, and the vertices and indices of all batches up to it.
    int32_t batchParticleEnds[kParticleMaxMeshBatches] = {};
    int32_t batchVertexEnds[kParticleMaxMeshBatches] = {};
    int32_t batchIndexEnds[kParticleMaxMeshBatches] = {};
    ParticleMeshEntry meshes[kParticleMaxMeshes];
};

// Drops the list's geometry references; the count becomes 0.
void ReleaseParticleMeshList(ParticleMeshList& list);

struct ParticleRenderState
{
    DynamicVBOChunkHandle particleChunk;
    int32_t vertexByteOffset = 0;
    int32_t indexByteOffset = 0;
    // 0 draws nothing, trails included.
    int32_t particleCount = 0;
    ParticleMeshList meshList;
    MeshVertexFormat* vertexFormat = nullptr;
    int32_t stride = 0;
    DynamicVBOChunkHandle trailChunk;
    int32_t trailVertexCount = 0;
    int32_t trailVertexByteOffset = 0;
    uint8_t trailLighting = 0;
};

// A render node's payload: the state and the render mode it was drawn with.
struct ParticleRenderNodePayload
{
    ParticleRenderState state;
    int32_t renderMode = 0;
};
