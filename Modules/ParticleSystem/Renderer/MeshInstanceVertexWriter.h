// One particle's transformed copy of a mesh in the mesh mode's vertex layout: position, normal,
// colour, texture coordinates (optionally on the particle's texture-sheet frame), the particle's
// custom block, tangent. Missing mesh channels are read from constants with stride 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleBuffer;
struct ParticleGeometryJobRecord;
struct ParticleMeshEntry;
struct ParticleRenderScratch;
struct ParticleSystemModuleSet;
struct VertexStreamSlots;

struct MeshInstanceTransform
{
    // Mesh space (after the pivot offset) to world, size and emitter scale included.
    Matrix4x4f vertex;
    // The unscaled rotation, for normals, tangents and the velocity stream.
    Matrix3x3f normal;
    Vector3f pivotOffset;
};

// The texture-coordinate forms: remapped onto the sheet frame where the UV channel mask says, or
// copied from the mesh.
struct AnimatedUV
{
};
struct PlainUV
{
};

// What the writer reads besides the mesh and the particle.
struct MeshInstanceWriteContext
{
    const ParticleGeometryJobRecord* job = nullptr;
    const ParticleBuffer* buffer = nullptr;
    // AnimatedUV only: the normalised frames and the UV module.
    const ParticleRenderScratch* scratch = nullptr;
    const ParticleSystemModuleSet* modules = nullptr;
    bool customStreams = false;
    // From the active stream list: the attributes written besides the position.
    bool withNormal = false, withColor = false, withTangent = false;
    uint16_t texCoordCount = 0;
    size_t blockSize = 0;
    const VertexStreamSlots* slots = nullptr;
};

// The writer built for one presence of normal, colour and tangent in the stream list; a generator
// chooses it once per batch of particles.
using MeshInstanceWriter = void (*)(const ParticleMeshEntry& mesh, size_t particle, uint32_t color,
                                    const MeshInstanceTransform& transform, const MeshInstanceWriteContext& context,
                                    uint8_t*& cursor);
template <class UV> MeshInstanceWriter ChooseMeshInstanceWriter(bool withNormal, bool withColor, bool withTangent);

// One particle's copy, choosing the writer from the context's presences.
template <class UV>
void WriteMeshInstanceVertices(const ParticleMeshEntry& mesh, size_t particle, uint32_t color,
                               const MeshInstanceTransform& transform, const MeshInstanceWriteContext& context,
                               uint8_t*& cursor);

// Texture coordinate `k` (s, t) on the particle's frame: `fraction` and `frame` are the blend values
// coordinate 1 carries in the default layout. With `sprites` (rectangles min u, min v, max u, max v
// every `spriteStride` floats, 0 for grids) the frame's sprite, else the grid of `columns`.
struct SheetRemap
{
    float s, t, fraction, frame;
};
SheetRemap RemapSheetCoordinate(float s, float t, int k, float normalisedFrame, float frameCount, uint32_t columns,
                                float tileWidth, float tileHeight, const float* sprites, size_t spriteCount,
                                size_t spriteStride);
