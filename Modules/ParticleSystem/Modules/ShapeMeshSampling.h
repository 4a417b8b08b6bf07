// Start points on a mesh for one block of four new particles: on vertices, along triangle edges or
// inside triangles, with the (unnormalised) mesh normal as direction and a tint from the vertex or
// material colours. Vertex data is read in place through (pointer, stride) pairs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Modules/ShapeMeshTables.h"

struct Rand4;
struct ShapeBlock;
struct SkinMeshRecord;

// A mesh's vertex channels as the samplers read them. A missing normal or colour channel is a
// constant read with stride 0. `floatColors`: four floats per colour, else four bytes.
struct ShapeMeshVertexSource
{
    const uint8_t* positions = nullptr;
    uint32_t positionStride = 0;
    const uint8_t* normals = nullptr;
    uint32_t normalStride = 0;
    const uint8_t* colors = nullptr;
    uint32_t colorStride = 0;
    bool floatColors = false;
    uint32_t vertexCount = 0;
};

// The cache's tables the samplers pick from.
struct ShapeMeshPickTables
{
    const ShapeMeshTriangle* triangles = nullptr;
    size_t triangleCount = 0;
    const ShapeMeshLookupEntry* lookup = nullptr;
    size_t lookupCount = 0;
    float totalWeight = 0.0f;
    const uint32_t* materialColors = nullptr;
    size_t materialColorCount = 0;
};

// Four vertices: positions and normals as x of the four, then y, then z; colours as packed bytes
// (r in the low byte).
struct ShapeMeshSampledVertices
{
    float positions[12];
    float normals[12];
    uint32_t colors[4];
};

// The sampled vertices of four (triangle, corner) picks, deformed by the skinning record when there
// is one. Bone indices outside the record's bones take the identity.
void FetchMeshVertices(const ShapeMeshVertexSource& source, const ShapeMeshTriangle* triangles, const size_t picked[4],
                       const uint32_t corners[4], const SkinMeshRecord* skin, ShapeMeshSampledVertices& out);

void SampleMeshVertices(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                        Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4]);
void SampleMeshEdges(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                     Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4]);
void SampleMeshTriangles(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                         Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4]);

// The corner weights of an edge position t in [0, 3]: corner 0 to 1, 1 to 2, 2 back to 0.
void EdgeCornerWeights(float t, float weights[3]);
// Two packed colours multiplied channel by channel, rounded to nearest.
uint32_t MultiplyPackedColors(uint32_t a, uint32_t b);
