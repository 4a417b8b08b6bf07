#pragma once
// Moving animated values between a clip's sampled floats, value arrays and skeleton poses through
// the index arrays prepared when a controller binds its clips (no name is looked up per frame).
#include "Modules/Animation/Motivra/Controller/AnimationSet.h"
#include "Modules/Animation/Motivra/Math/Float4.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

// Per skeleton node, the value indices of its translation, rotation and scale; -1 where none.
struct TransformBinding
{
    int32_t m_PositionIndex = -1;
    int32_t m_RotationIndex = -1;
    int32_t m_ScaleIndex = -1;
};

// Sign vectors of one Euler rotation order (0-5): the quaternion of angles (x, y, z) is
// A ⊙ (sx·cy·cz, sx·cy·sz, cx·cy·sz, cx·cy·cz) + B ⊙ (cx·sy·sz, cx·sy·cz, sx·sy·cz, sx·sy·sz).
struct EulerRotationOrderRow
{
    float4 a;
    float4 b;
};

const EulerRotationOrderRow& GetEulerRotationOrderRow(uint32_t order);
// Degrees about x, y and z to a quaternion in the row's order.
float4 EulerDegreesToQuaternion(const float* degrees, uint32_t order);

// Writes positions, rotations, scales, ints and floats from the sampled values (positions,
// rotations, scales and floats only where `readMask` is set, when given). A value the clip does
// not animate takes its default and `notBoundMark` in `written`. An integer sample names an entry
// of the clip's integer table at `integerStride` bytes apart; one outside the table takes the default.
void CopyClipValues(const ValueArray& defaults, const float* sampled, const ClipBindings& bindings,
                    uint32_t integerStride, ValueArray& values, ValueArrayMask& written, bool notBoundMark,
                    const ValueArrayMask* readMask = nullptr);
void CopyClipFloatValues(const ValueArray& defaults, const float* sampled, const ClipBindings& bindings,
                         ValueArray& values, ValueArrayMask& written, bool notBoundMark,
                         const ValueArrayMask* readMask = nullptr);

// The same for one transform's values (each skipped for -1); gives `positionIndex`.
int32_t CopyClipRootValues(int32_t positionIndex, int32_t rotationIndex, int32_t scaleIndex, const ValueArray& defaults,
                           const float* sampled, const ClipBindings& bindings, ValueArray& values,
                           ValueArrayMask& written, bool notBoundMark);

// The clip's start, stop and reference values of every bound value the mask reads (all without a
// mask); the reference is the start without a reference pose. Quaternions are taken as stored,
// Euler angles converted. Values the clip does not animate are left as they are.
void CopyClipDeltaValues(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueArrayMask* readMask,
                         ValueArray& start, ValueArray& stop, ValueArray& reference);
void CopyClipDeltaFloatValues(const ClipMuscleConstant& clip, const ClipBindings& bindings,
                              const ValueArrayMask* readMask, ValueArray& start, ValueArray& stop,
                              ValueArray& reference);
// One transform; where the clip has no curve (or the mask is clear) zero translation and identity
// rotation and scale.
void CopyClipRootDeltaValues(const ClipMuscleConstant& clip, const ClipBindings& bindings,
                             const ValueArrayMask* readMask, int32_t positionIndex, int32_t rotationIndex,
                             int32_t scaleIndex, ValueArray& start, ValueArray& stop, ValueArray& reference);

// Nodes from `firstNode` on (1 keeps the root as it is), skipping those whose `skip` entry is not
// -1: each component from its bound value, else from the default pose.
void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const TransformBinding* bindings, SkeletonPose& pose, const int32_t* skip,
                          uint32_t firstNode);
void SkeletonPoseToValues(uint32_t nodeCount, const SkeletonPose& pose, const TransformBinding* bindings,
                          ValueArray& values);
// The node's chain from its topmost ancestor down to the node, stopping below `stopNode`; nothing
// for -1 or the stop node itself.
void ValuesToSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                               const TransformBinding* bindings, SkeletonPose& pose, int32_t node, int32_t stopNode);
void SkeletonPoseChainToValues(const Skeleton& skeleton, const SkeletonPose& pose, const TransformBinding* bindings,
                               ValueArray& values, int32_t node, int32_t stopNode);

} // namespace motivra
