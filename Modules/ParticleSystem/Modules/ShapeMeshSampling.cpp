/*
 * Turns random draws into four mesh start points at a time, each with a position, a direction and
 * a packed colour. Vertex placement picks triangles evenly by index, while edge and triangle
 * placement pick them by weight and blend three corners. Both paths fetch vertices through the
 * strided source, deform them with blend shapes and then bones if a skinning record is given, and
 * finish by copying the normal as direction and pushing the position along it. The random
 * generator is the state that passes from call to call, so the number and order of draws decide
 * the results for a given seed.
 */
#include "Modules/ParticleSystem/Modules/ShapeMeshSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/Modules/ShapeModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Mesh/BlendShapeSampler.h"
#include "Runtime/Graphics/Mesh/SkinMeshRecord.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"

namespace
{
// Clamping first keeps the conversion to a byte in range, so colours brighter than 1 saturate at
// 255. A value of 0.5 gives 127.5, which rounds to 128 in the default rounding mode.
uint8_t ColorByte(float value)
{
    return uint8_t(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

uint32_t ReadColor(const ShapeMeshVertexSource& source, uint32_t vertex)
{
    // With a stride of 0 every vertex reads the same constant colour.
    const uint8_t* at = source.colors + size_t(vertex) * source.colorStride;
    if (!source.floatColors)
    {
        uint32_t packed;
        std::memcpy(&packed, at, 4);
        return packed;
    }
    float c[4];
    std::memcpy(c, at, sizeof(c));
    return uint32_t(ColorByte(c[0])) | uint32_t(ColorByte(c[1])) << 8 | uint32_t(ColorByte(c[2])) << 16 |
           uint32_t(ColorByte(c[3])) << 24;
}

// Divides the product by 255 with rounding, using shifts only. For 255 and 255, x is 65153, adding
// x >> 8 = 254 gives 65407, and the last shift gives 255, so full white leaves the other factor
// unchanged.
uint32_t MultiplyByte(uint32_t p, uint32_t m)
{
    const uint32_t x = p * m + 128u;
    return (x + (x >> 8)) >> 8;
}

// The blend of the vertex's bones; `valid` is false when no bone applies.
bool BoneMatrix(const SkinMeshRecord& skin, uint32_t vertex, Matrix4x4f& out)
{
    // On false `out` is not written, so the caller must not use it and keeps the vertex without
    // bone deformation.
    if (skin.boneCount <= 0 || skin.bonesPerVertex == 0 || skin.boneWeights == nullptr ||
        vertex >= uint32_t(skin.vertexCount))
        return false;
    const auto bone = [&](int32_t index)
    {
        Matrix4x4f m;
        if (index >= 0 && index < skin.boneCount)
            m = skin.boneMatrices[index];
        else
            m.SetIdentity();
        return m;
    };
    const auto accumulate = [&](float weight, int32_t index)
    {
        const Matrix4x4f m = bone(index);
        for (int k = 0; k < 16; ++k)
            out.m_Data[k] += weight * m.m_Data[k];
    };
    // With one bone per vertex the array holds bare bone indices and no weights, so the matrix is
    // copied whole.
    if (skin.bonesPerVertex == 1)
    {
        out = bone(static_cast<const int32_t*>(skin.boneWeights)[vertex]);
        return true;
    }
    // accumulate only adds, so the sum has to start from zero. The weights are used as stored and
    // not normalised; they need to sum to 1 for the blend to keep the mesh's scale.
    std::memset(out.m_Data, 0, sizeof(out.m_Data));
    if (skin.bonesPerVertex == 2)
    {
        const BoneWeights2& w = static_cast<const BoneWeights2*>(skin.boneWeights)[vertex];
        accumulate(w.weight[0], w.boneIndex[0]);
        accumulate(w.weight[1], w.boneIndex[1]);
        return true;
    }
    // Any bone count other than 0, 1 or 2 is read with the four-bone layout.
    const BoneWeights4& w = static_cast<const BoneWeights4*>(skin.boneWeights)[vertex];
    for (int k = 0; k < 4; ++k)
        accumulate(w.weight[k], w.boneIndex[k]);
    return true;
}

// Blend shapes run first and on all four vertices together, because the bone matrices must move
// the already morphed shape. Colours are left alone.
void ApplySkin(const SkinMeshRecord& skin, const uint32_t vertices[4], ShapeMeshSampledVertices& out)
{
    if (skin.blendShapeWeightCount > 0 && skin.blendShapes != nullptr && skin.blendShapeWeights != nullptr)
    {
        BlendShapeSamplingContext context;
        context.channelCount = size_t(skin.blendShapeWeightCount);
        context.weights = skin.blendShapeWeights;
        context.shapes = skin.blendShapes;
        context.applyNormals = true;
        BlendShapeSampler::ApplyChannels(context, vertices, out.positions, out.normals);
    }
    for (int k = 0; k < 4; ++k)
    {
        Matrix4x4f m;
        if (!BoneMatrix(skin, vertices[k], m))
            continue;
        // Lane k keeps x, y and z at k, 4 + k and 8 + k. Both vectors are computed before any
        // component is stored, since each result needs all three old components.
        const Vector3f p = m.MultiplyPoint3(Vector3f(out.positions[k], out.positions[4 + k], out.positions[8 + k]));
        const Vector3f n = m.MultiplyVector3(Vector3f(out.normals[k], out.normals[4 + k], out.normals[8 + k]));
        out.positions[k] = p.x, out.positions[4 + k] = p.y, out.positions[8 + k] = p.z;
        out.normals[k] = n.x, out.normals[4 + k] = n.y, out.normals[8 + k] = n.z;
    }
}

// A submesh without an entry in the colour table gets opaque white, which changes nothing when
// colours are multiplied.
uint32_t MaterialColor(const ShapeMeshPickTables& tables, size_t triangle)
{
    const size_t ordinal = tables.triangles[triangle].subMeshOrdinal;
    return ordinal < tables.materialColorCount ? tables.materialColors[ordinal] : 0xFFFFFFFFu;
}

// The normal is not normalised, so its length scales both the direction and the offset: a normal
// of length 2 with an offset of 0.5 moves the point by 1.
void FinishBlock(const ShapeMeshSampledVertices& v, float normalOffset, ShapeBlock& block)
{
    for (int k = 0; k < 4; ++k)
    {
        block.dx[k] = v.normals[k];
        block.dy[k] = v.normals[4 + k];
        block.dz[k] = v.normals[8 + k];
        block.px[k] = v.positions[k] + v.normals[k] * normalOffset;
        block.py[k] = v.positions[4 + k] + v.normals[4 + k] * normalOffset;
        block.pz[k] = v.positions[8 + k] + v.normals[8 + k] * normalOffset;
    }
}

// Edge and triangle placement: a weighted pick, the three corners, then `weights` blends them.
template <class Weights>
void SampleWeighted(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                    Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4], Weights weightsOf)
{
    float u[4];
    // The draw for the triangle comes before the draws for the weights. Swapping them would give
    // other points for the same seed.
    random.NextFloat(u);
    size_t picked[4];
    for (int k = 0; k < 4; ++k)
        picked[k] = PickWeightedTriangle(tables.triangles, tables.triangleCount, tables.lookup, tables.lookupCount,
                                         tables.totalWeight, u[k]);
    // The corners are fetched and skinned one at a time for all four picks, so the blend below
    // works on deformed positions and stays on the deformed triangle.
    ShapeMeshSampledVertices corner[3];
    for (uint32_t c = 0; c < 3; ++c)
    {
        const uint32_t corners[4] = {c, c, c, c};
        FetchMeshVertices(source, tables.triangles, picked, corners, skin, corner[c]);
    }
    float w[4][3];
    weightsOf(random, w);
    ShapeMeshSampledVertices blended;
    for (int k = 0; k < 4; ++k)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const int i = axis * 4 + k;
            blended.positions[i] =
                w[k][0] * corner[0].positions[i] + w[k][1] * corner[1].positions[i] + w[k][2] * corner[2].positions[i];
            blended.normals[i] =
                w[k][0] * corner[0].normals[i] + w[k][1] * corner[1].normals[i] + w[k][2] * corner[2].normals[i];
        }
        // A zero stride means the mesh has no colours per vertex, so the material's colour is used
        // in place of the constant.
        if (source.colorStride == 0)
        {
            colors[k] = MaterialColor(tables, picked[k]);
            continue;
        }
        uint32_t sum = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            uint32_t channel = 0;
            for (int c = 0; c < 3; ++c)
            {
                // The clamp matters because rounding can leave the third weight just below 0, and
                // a negative float must not be converted to unsigned. Truncation can darken
                // slightly: white corners with weights 0.5, 0.25 and 0.25 give 127 + 63 + 63 =
                // 253.
                const uint32_t f = uint32_t(std::clamp(w[k][c], 0.0f, 1.0f) * 255.0f);
                channel += MultiplyByte((corner[c].colors[k] >> shift) & 0xFFu, f);
            }
            // The limit keeps a channel from carrying into the next one when it is shifted into
            // place.
            sum |= std::min(channel, 255u) << shift;
        }
        colors[k] = sum;
    }
    FinishBlock(blended, normalOffset, block);
}
} // namespace

uint32_t MultiplyPackedColors(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= MultiplyByte((a >> shift) & 0xFFu, (b >> shift) & 0xFFu) << shift;
    return result;
}

// Each weight is built from clamped ramps, so the three sum to 1 and at most two are above zero.
// For t = 2.25 they are 0.25, 0 and 0.75, a quarter of the way from corner 2 back to corner 0.
void EdgeCornerWeights(float t, float weights[3])
{
    const auto clamp01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    weights[0] = clamp01(t - 2.0f) + clamp01(1.0f - t);
    weights[1] = clamp01(t) - clamp01(t - 1.0f);
    weights[2] = clamp01(t - 1.0f) - clamp01(t - 2.0f);
}

void FetchMeshVertices(const ShapeMeshVertexSource& source, const ShapeMeshTriangle* triangles, const size_t picked[4],
                       const uint32_t corners[4], const SkinMeshRecord* skin, ShapeMeshSampledVertices& out)
{
    uint32_t vertices[4];
    for (int k = 0; k < 4; ++k)
    {
        // Nothing is checked against the mesh here: the picks must lie inside the triangle list,
        // the corners must be 0 to 2 and the indices must lie inside the vertex channels.
        const uint32_t v = triangles[picked[k]].indices[corners[k]];
        vertices[k] = v;
        float p[3], n[3];
        std::memcpy(p, source.positions + size_t(v) * source.positionStride, sizeof(p));
        std::memcpy(n, source.normals + size_t(v) * source.normalStride, sizeof(n));
        for (int axis = 0; axis < 3; ++axis)
        {
            out.positions[axis * 4 + k] = p[axis];
            out.normals[axis * 4 + k] = n[axis];
        }
        out.colors[k] = ReadColor(source, v);
    }
    if (skin != nullptr)
        ApplySkin(*skin, vertices, out);
}

void SampleMeshVertices(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                        Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4])
{
    uint32_t r1[4], r2[4];
    random.Next(r1);
    random.Next(r2);
    size_t picked[4];
    uint32_t corners[4];
    for (int k = 0; k < 4; ++k)
    {
        // triangleCount must not be 0. The pick ignores area, and a vertex shared by several
        // triangles comes up more often than one used by a single triangle.
        picked[k] = r1[k] % tables.triangleCount;
        corners[k] = r2[k] % 3u;
    }
    ShapeMeshSampledVertices v;
    FetchMeshVertices(source, tables.triangles, picked, corners, skin, v);
    for (int k = 0; k < 4; ++k)
        colors[k] = source.colorStride == 0 ? MaterialColor(tables, picked[k]) : v.colors[k];
    FinishBlock(v, normalOffset, block);
}

void SampleMeshEdges(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                     Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4])
{
    // One draw runs around the whole outline: u = 0.25 gives t = 2.25. Each edge covers a third of
    // the range, so a triangle's short edges receive as many points as its long ones.
    SampleWeighted(source, tables, normalOffset, random, skin, block, colors,
                   [](Rand4& r, float w[4][3])
                   {
                       float u[4];
                       r.NextFloat(u);
                       for (int k = 0; k < 4; ++k)
                           EdgeCornerWeights(3.0f * (1.0f - u[k]), w[k]);
                   });
}

void SampleMeshTriangles(const ShapeMeshVertexSource& source, const ShapeMeshPickTables& tables, float normalOffset,
                         Rand4& random, const SkinMeshRecord* skin, ShapeBlock& block, uint32_t colors[4])
{
    SampleWeighted(source, tables, normalOffset, random, skin, block, colors,
                   [](Rand4& r, float w[4][3])
                   {
                       float a[4], b[4];
                       r.NextFloat(a);
                       r.NextFloat(b);
                       for (int k = 0; k < 4; ++k)
                       {
                           // Draws in the far half of the unit square are mirrored back into the
                           // triangle, which keeps the points even and the number of draws fixed.
                           // For a = 0.75 and b = 0.5 the weights become 0.25, 0.5 and 0.25.
                           if (a[k] + b[k] > 1.0f)
                           {
                               a[k] = 1.0f - a[k];
                               b[k] = 1.0f - b[k];
                           }
                           w[k][0] = a[k];
                           w[k][1] = b[k];
                           w[k][2] = 1.0f - a[k] - b[k];
                       }
                   });
}
