#pragma once
// What an animator evaluates through: the avatar constant (its skeleton, default poses, optional
// human description and root-motion bone, linked by offset pointers), the avatar's per-evaluation
// input, output and workspace, the motion record a clip's root motion fills, and the state that
// flows through every animation node. All come from one allocator and go back to it.
#include "Modules/Animation/Motivra/Human/HumanConstant.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"

#include <cstdint>

namespace motivra
{

struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::HumanConstant> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray; // per human skeleton node: the avatar node
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray; // per avatar node: its human node or -1
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX = xform::Identity();
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray; // per root-motion node: the avatar node
};

struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_Word = -1;
    float m_Factor = 1.0f;
    float m_FeetPivotWeight = 1.0f;
    uint8_t m_Switches[4] = {0, 0, 0, 0}; // the last enables the hand and foot goal step
};

// A step's root motion; reset, every transform is identity and every other field 0.
struct alignas(16) MotionOutput
{
    float m_DeltaTime = 0.0f;
    float m_Reserved = 0.0f;
    float4 m_Velocity = float4(0.0f);
    float4 m_AngularVelocity = float4(0.0f);
    xform m_RootX = xform::Identity();
    xform m_MotionX = xform::Identity();
    xform m_MotionStartX = xform::Identity();
    xform m_MotionStopX = xform::Identity();
    xform m_LeftFootGoalX = xform::Identity();
    xform m_RightFootGoalX = xform::Identity();
    xform m_LeftFootDeltaX = xform::Identity();
    xform m_RightFootDeltaX = xform::Identity();
    float m_LeftFootSpeed = 0.0f;
    float m_LeftFootAngularSpeed = 0.0f;
    float m_RightFootSpeed = 0.0f;
    float m_RightFootAngularSpeed = 0.0f;
    float m_PositionYWeight = 0.0f;
    float m_PositionXZWeight = 0.0f;
    float m_ReservedWeights[2] = {0.0f, 0.0f};
    xform m_TrailingX = xform::Identity();
};

struct AvatarWorkspace
{
    SkeletonPose* m_HumanPoses[3] = {nullptr, nullptr, nullptr}; // of the human's skeleton
    xform m_X = xform::Identity();
    uint8_t m_Flags[3] = {0, 0, 0};
};

struct AvatarOutput
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    AffinePose* m_LocalPose = nullptr;
    MotionOutput* m_Motion = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
    human::HumanPose* m_SecondHumanPose = nullptr;
    bool m_Flag = false;
};

// What flows through an animation node.
struct AnimationNodeState
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    MotionOutput* m_Motion = nullptr;
    uint32_t m_Word = 0;
    human::HumanPose* m_HumanPose = nullptr;
    human::HumanPose* m_SecondHumanPose = nullptr;
    bool m_Flag = false;
};

// With a human: its node index maps; else with a root-motion bone other than -1: the root-motion
// skeleton's map. Null pointers are stored as 0 offsets. Null when memory runs out.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const human::HumanConstant* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
// The index maps and the record; the skeletons and poses belong to their owner.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool genericWithoutSkeleton,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
bool AllocateAvatarOutputValues(AvatarOutput& output, bool withMotion, const ValueArrayConstant& values,
                                memory::Allocator& allocator);
void DeallocateAvatarOutputValues(AvatarOutput& output, memory::Allocator& allocator);
void ReleaseAvatarRecord(void* record, memory::Allocator& allocator);

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant& values, bool hasRootMotion, bool isHuman,
                                             bool noSecondPose, memory::Allocator& allocator);
void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& allocator);
// `mask` bit 0 asks for the root group without root motion; its foot goal bits for the feet.
void CopyAnimationNodeState(AnimationNodeState& destination, const AnimationNodeState& source, bool hasRootMotion,
                            bool isHuman, const human::HumanPoseMask& mask);
void CopyNodeStateMotion(AnimationNodeState& destination, const AnimationNodeState& source, bool hasRootMotion,
                         bool isHuman, const human::HumanPoseMask& mask);
void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& mask);
void CopyNodeStateHumanPoses(AnimationNodeState& destination, const AnimationNodeState& source);
void ResetMotionOutput(MotionOutput& motion);
void ResetNodeStateMotion(AnimationNodeState& state);
void ResetNodeStateHumanPoses(AnimationNodeState& state);

} // namespace motivra
