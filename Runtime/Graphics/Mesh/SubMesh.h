#pragma once
// The records a mesh's geometry is made of besides its vertex data: index
// ranges (sub-meshes) and per-vertex skinning weights.
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"

struct SubMesh
{
    // Where the upload put this sub-mesh's converted triangle list (strips and quads only).
    uint32_t triangleListFirstByte = 0;
    uint32_t triangleListIndexCount = 0;
    AABB localAABB;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct BoneWeights4
{
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t boneIndex[4] = {0, 0, 0, 0};
};

// The two-bone cache entry (16 bytes), weights renormalised over the first two bones.
struct BoneWeights2
{
    float weight[2] = {0.0f, 0.0f};
    int32_t boneIndex[2] = {0, 0};
};
static_assert(sizeof(BoneWeights2) == 16, "two-bone entries are 16 bytes");
