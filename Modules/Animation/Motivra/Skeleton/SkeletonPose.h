#pragma once
// Creating, releasing, copying and converting skeleton poses, node lookups by ID and the node maps
// between two skeletons. The caller owns what it creates and releases it with an allocator of the
// same kind; nothing but the creators allocates. A creator whose allocator runs out of memory
// releases what it had and returns null.
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

// Every transform identity: t (0, 0, 0, 0), q (0, 0, 0, 1), s (1, 1, 1, 1).
SkeletonPose* AllocateTransformPose(const Skeleton& skeleton, memory::Allocator& allocator);
// Every transform the identity matrix with t (0, 0, 0, 0).
AffinePose* AllocateAffinePose(const Skeleton& skeleton, memory::Allocator& allocator);
void FreeTransformPose(SkeletonPose* pose, memory::Allocator& allocator);
void FreeAffinePose(AffinePose* pose, memory::Allocator& allocator);

// The first min(source count, destination count) transforms.
void CopyTransformPose(const SkeletonPose& source, SkeletonPose& destination);
void TransformPoseToAffine(const SkeletonPose& source, AffinePose& destination);
// Source transform i into destination transform map[i], for i below count in ascending order; a -1
// entry is skipped.
void ScatterTransformPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                          const int32_t* nodeMap);

// The first node with that ID, or -1.
int32_t FindSkeletonNodeById(const Skeleton& skeleton, uint32_t id);
// output[i]: the target node with the ID of source node i, or -1 (source node count entries).
void MapSkeletonNodes(int32_t* output, const Skeleton& source, const Skeleton& target);
// output[j] = -1 for every target node, then output[map[i]] = i (target node count entries).
void InvertNodeMap(int32_t* output, const int32_t* nodeMap, const Skeleton& source, const Skeleton& target);

SkeletonMask* AllocateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void FreeSkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// One xform as its matrix; q as stored, not normalised.
AffineTransform XformToAffine(const xform& x);

} // namespace motivra
