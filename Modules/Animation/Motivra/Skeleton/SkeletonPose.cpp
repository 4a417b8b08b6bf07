// Pose containers and node maps.
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"

#include <cassert>
#include <cstring>
#include <new>

namespace motivra
{

namespace
{

// Creates and frees pose and mask records, copies and converts poses, and matches the nodes of two
// skeletons by ID. A record and its array are separate allocations linked by an OffsetPtr, so the
// free functions release both, and neither may be moved without the other. To carry a pose from
// one skeleton to another, MapSkeletonNodes builds the map that ScatterTransformPose follows, and
// InvertNodeMap gives the map for the opposite direction.
template <typename Transform>
SkeletonPoseT<Transform>* AllocatePoseRecord(const Skeleton& skeleton, memory::Allocator& allocator,
                                             const Transform& identity)
{
    void* record = allocator.Allocate(sizeof(SkeletonPoseT<Transform>), 8);
    if (record == nullptr)
        return nullptr;
    auto* pose = new (record) SkeletonPoseT<Transform>();
    pose->m_Count = skeleton.m_NodeCount;
    // A skeleton without nodes still gets a valid record, with count 0 and a null array;
    // FreePoseRecord tests for that null.
    if (pose->m_Count != 0)
    {
        auto* transforms =
            static_cast<Transform*>(allocator.Allocate(sizeof(Transform) * pose->m_Count, alignof(Transform)));
        if (transforms == nullptr)
        {
            // The record has no owner yet, so it has to go back here or it would leak when null is
            // returned.
            allocator.Deallocate(pose);
            return nullptr;
        }
        for (uint32_t i = 0; i < pose->m_Count; ++i)
            new (&transforms[i]) Transform(identity);
        pose->m_Transforms.Set(transforms);
    }
    return pose;
}

template <typename Transform> void FreePoseRecord(SkeletonPoseT<Transform>* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first because its address can only be worked out from the record, which is
    // gone after the next call.
    if (!pose->m_Transforms.IsNull())
        allocator.Deallocate(pose->m_Transforms.Get());
    allocator.Deallocate(pose);
}

uint32_t MinCount(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

} // namespace

SkeletonPose* AllocateTransformPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return AllocatePoseRecord(skeleton, allocator, xform::Identity());
}

AffinePose* AllocateAffinePose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    const AffineTransform identity{float4(1.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 1.0f, 0.0f, 0.0f),
                                   float4(0.0f, 0.0f, 1.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 0.0f)};
    return AllocatePoseRecord(skeleton, allocator, identity);
}

void FreeTransformPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    FreePoseRecord(pose, allocator);
}

void FreeAffinePose(AffinePose* pose, memory::Allocator& allocator)
{
    FreePoseRecord(pose, allocator);
}

// Destination transforms beyond the shared count keep their earlier values.
void CopyTransformPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = MinCount(source.m_Count, destination.m_Count);
    const xform* from = source.m_Transforms.Get();
    xform* to = destination.m_Transforms.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
}

AffineTransform XformToAffine(const xform& x)
{
    AffineTransform m;
    math::QuatToColumns(x.q, m.c0, m.c1, m.c2);
    // Scaling the columns of the rotation matrix scales p before it is rotated, which matches how
    // xform maps a point. With s = (2, 1, 1) and no rotation, c0 is (2, 0, 0) and p = (1, 0, 0)
    // lands at t + (2, 0, 0).
    m.c0 = m.c0 * math::Shuffle<0, 0, 0, 0>(x.s);
    m.c1 = m.c1 * math::Shuffle<1, 1, 1, 1>(x.s);
    m.c2 = m.c2 * math::Shuffle<2, 2, 2, 2>(x.s);
    m.t = x.t;
    return m;
}

void TransformPoseToAffine(const SkeletonPose& source, AffinePose& destination)
{
    const uint32_t count = MinCount(source.m_Count, destination.m_Count);
    const xform* from = source.m_Transforms.Get();
    AffineTransform* to = destination.m_Transforms.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[i] = XformToAffine(from[i]);
}

// Destination nodes that the map does not name keep their transforms, and if two entries name the
// same target the later one wins. The two poses should not share an array: with the map {1, 0},
// the second step would read the transform the first had just overwritten.
void ScatterTransformPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* nodeMap)
{
    assert(count <= source.m_Count);
    const xform* from = source.m_Transforms.Get();
    xform* to = destination.m_Transforms.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t target = nodeMap[i];
        if (target < 0)
            continue;
        assert(uint32_t(target) < destination.m_Count);
        to[target] = from[i];
    }
}

int32_t FindSkeletonNodeById(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_NodeIds.Get();
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        if (ids[i] == id)
            return int32_t(i);
    }
    return -1;
}

// Each source node costs a linear search of the target, so the work grows with the product of both
// node counts; the result is worth keeping rather than rebuilding per frame. Source nodes with
// equal IDs all get the same target node.
void MapSkeletonNodes(int32_t* output, const Skeleton& source, const Skeleton& target)
{
    const uint32_t* ids = source.m_NodeIds.Get();
    for (uint32_t i = 0; i < source.m_NodeCount; ++i)
        output[i] = FindSkeletonNodeById(target, ids[i]);
}

// With three target nodes the map {1, -1, 2} becomes {-1, 0, 2}. If several source nodes share a
// target, the highest source index stays, as later writes replace earlier ones.
void InvertNodeMap(int32_t* output, const int32_t* nodeMap, const Skeleton& source, const Skeleton& target)
{
    for (uint32_t j = 0; j < target.m_NodeCount; ++j)
        output[j] = -1;
    for (uint32_t i = 0; i < source.m_NodeCount; ++i)
    {
        const int32_t j = nodeMap[i];
        if (j == -1)
            continue;
        assert(j >= 0 && uint32_t(j) < target.m_NodeCount);
        output[j] = int32_t(i);
    }
}

// The elements are copied, so the caller keeps its own array and may release it afterwards. With a
// count of 0 the elements pointer is not read and the mask's data stays null.
SkeletonMask* AllocateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    void* record = allocator.Allocate(sizeof(SkeletonMask), 8);
    if (record == nullptr)
        return nullptr;
    auto* mask = new (record) SkeletonMask();
    mask->m_Count = count;
    if (count != 0)
    {
        void* data = allocator.Allocate(sizeof(SkeletonMaskElement) * count, 4);
        if (data == nullptr)
        {
            allocator.Deallocate(mask);
            return nullptr;
        }
        std::memset(data, 0, sizeof(SkeletonMaskElement) * count);
        std::memcpy(data, elements, sizeof(SkeletonMaskElement) * count);
        mask->m_Data.Set(static_cast<SkeletonMaskElement*>(data));
    }
    return mask;
}

void FreeSkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    if (!mask->m_Data.IsNull())
        allocator.Deallocate(mask->m_Data.Get());
    allocator.Deallocate(mask);
}

} // namespace motivra
