#pragma once
// Local space (each node relative to its parent) to model space (relative to the root's parent) and
// back: whole poses, chains of a node's ancestors up to a stop node, rotation-only chains, and a
// node's model rotation accumulated from a local pose with mirroring by negative scales. The source
// pose comes first; source and destination may be the same pose.
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

// Parent P and child C: t = P.t + rotate(P.q, P.s ⊙ C.t), q = P.q ⊗ C.q, s = P.s ⊙ C.s.
xform ComposeXform(const xform& parent, const xform& child);
// The child's local transform from both model transforms; scales below 1e-9 divide to 0.
xform InverseComposeXform(const xform& parent, const xform& model);

// The skeleton must have at least one node.
void PoseLocalToModel(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& model);
void AffinePoseLocalToModel(const Skeleton& skeleton, const AffinePose& local, AffinePose& model);

// The chain from stop (inclusive) down to node; a stop that is not an ancestor walks from the root.
void NodeLocalToModel(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& model, int32_t node,
                      int32_t stop);
// The chain from node up to stop (inclusive).
void NodeModelToLocal(const Skeleton& skeleton, const SkeletonPose& model, SkeletonPose& local, int32_t node,
                      int32_t stop);
void NodeRotationLocalToModel(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& model, int32_t node,
                              int32_t stop);
void NodeRotationModelToLocal(const Skeleton& skeleton, const SkeletonPose& model, SkeletonPose& local, int32_t node,
                              int32_t stop);

// The node's model rotation, not normalised; each ancestor's negative scale components mirror the
// rotation below it.
float4 AccumulateModelRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);

} // namespace motivra
