#pragma once
// The records the skeleton kernels read and write: transforms in two forms, the skeleton with its
// nodes, IDs and muscle frames (Axes), poses of either transform form, and per-node mask weights.
// Every array hangs off its record through an OffsetPtr; records are made by the creators of
// SkeletonPose.h or, for skeletons, by whoever builds the avatar data.
#include "Modules/Animation/Motivra/Math/Float4.h"
#include "Modules/Animation/Motivra/Skeleton/OffsetPtr.h"

#include <cstdint>

namespace motivra
{

using math::float4;

// Maps p to t + rotate(q, s ⊙ p). t.w is 0 and s.w is 1 in every pose made here.
struct alignas(16) xform
{
    float4 t;
    float4 q;
    float4 s;

    static xform Identity()
    {
        return xform{float4(0.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f, 1.0f, 1.0f, 1.0f)};
    }
};

// Maps p to c0·p.x + c1·p.y + c2·p.z + t; the columns carry rotation and scale.
struct alignas(16) AffineTransform
{
    float4 c0;
    float4 c1;
    float4 c2;
    float4 t;
};

// A node's muscle frame and limits. m_Kind: 1 and 2 roll and swing (in two orders), 3 Euler
// angles, anything else (0 by convention) the per-axis form.
struct alignas(16) Axes
{
    float4 m_PreRotation;
    float4 m_PostRotation;
    float4 m_Sign;
    float4 m_LimitMin;
    float4 m_LimitMax;
    float m_Length;
    uint32_t m_Kind;
};

struct SkeletonNode
{
    int32_t m_ParentIndex; // -1 for a node without parent
    int32_t m_AxesIndex;   // -1 when the node has no muscle frame
};

// Node 0 is the root; every other node's parent has a smaller index than the node.
struct Skeleton
{
    uint32_t m_NodeCount;
    OffsetPtr<SkeletonNode> m_Nodes;
    OffsetPtr<uint32_t> m_NodeIds;
    uint32_t m_AxesCount;
    OffsetPtr<Axes> m_AxesArray;
};

// Transform i belongs to skeleton node i; whether they are local or model transforms is the
// caller's knowledge.
template <typename Transform> struct SkeletonPoseT
{
    uint32_t m_Count;
    OffsetPtr<Transform> m_Transforms;
};
using SkeletonPose = SkeletonPoseT<xform>;
using AffinePose = SkeletonPoseT<AffineTransform>;

struct SkeletonMaskElement
{
    uint32_t m_PathHash;
    float m_Weight;
};

struct SkeletonMask
{
    uint32_t m_Count;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

} // namespace motivra
