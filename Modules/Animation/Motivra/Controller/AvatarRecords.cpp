/*
 * Builds, copies, resets and frees the records an animator evaluates through, all on an allocator
 * the caller passes in. The creators that need several allocations start from a record whose
 * pointers are null, fill it part by part, and on failure hand the half-built record to the
 * matching destroy function before returning null. The avatar constant comes first, because the
 * workspace and the output read its human and skeleton to decide which poses they need. An output
 * gets its values, mask and motion in a separate step, so these can be dropped and made again
 * while its poses stay. Copying and resetting work in place and allocate nothing.
 */
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"

#include "Modules/Animation/Motivra/Controller/RuntimeBlocks.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

namespace motivra
{

using human::HumanPose;
using memory::Allocator;

namespace
{

// Leaves the offset at its null default when there is no target. The cast drops const only because
// the record's fields are non-const; the target still belongs to the caller.
template <class T> void SetIfGiven(OffsetPtr<T>& pointer, const T* target)
{
    if (target != nullptr)
        pointer.Set(const_cast<T*>(target));
}

// Returns false only when the allocation fails. Success may still come with no block, in which
// case the array stays null while the count takes the size, so callers test the node count before
// they use the array.
bool NewIndexArray(uint32_t& count, OffsetPtr<int32_t>& array, uint32_t size, Allocator& allocator)
{
    int32_t* block = nullptr;
    if (!NewBlock(block, size, allocator))
        return false;
    count = size;
    if (block != nullptr)
        array.Set(block);
    return true;
}

// The null test lets a constant that has only some of its maps, or none, go through the same
// teardown.
void ReleaseIndexArray(OffsetPtr<int32_t>& array, Allocator& allocator)
{
    if (!array.IsNull())
        allocator.Deallocate(array.Get());
}

HumanPose* NewHumanPose(Allocator& allocator)
{
    return NewRuntimeRecord<HumanPose>(allocator);
}

} // namespace

// Stores links to the caller's skeletons, poses and human without copying them, so they must
// outlive the constant. Only the index maps are allocated here.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const human::HumanConstant* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, Allocator& allocator)
{
    AvatarConstant* constant = NewRuntimeRecord<AvatarConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    SetIfGiven(constant->m_AvatarSkeleton, skeleton);
    SetIfGiven(constant->m_AvatarSkeletonPose, skeletonPose);
    SetIfGiven(constant->m_DefaultPose, defaultPose);
    SetIfGiven(constant->m_Human, human);
    SetIfGiven(constant->m_RootMotionSkeleton, rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    bool complete = true;
    // The two branches exclude each other: a constant with a human never gets the root-motion map,
    // even if that human has no skeleton and a root-motion bone is given.
    if (human != nullptr && !human->m_Skeleton.IsNull() && skeleton != nullptr)
    {
        const Skeleton& humanSkeleton = *human->m_Skeleton;
        // Each map is sized by the skeleton it is indexed with: for 20 human nodes and 50 avatar
        // nodes, the first holds 20 avatar indices and the second 50 human indices. If the first
        // allocation fails, the second is not tried.
        complete = NewIndexArray(constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray,
                                 humanSkeleton.m_NodeCount, allocator) &&
                   NewIndexArray(constant->m_HumanSkeletonReverseIndexCount, constant->m_HumanSkeletonReverseIndexArray,
                                 skeleton->m_NodeCount, allocator);
        if (complete && humanSkeleton.m_NodeCount != 0)
            MapSkeletonNodes(constant->m_HumanSkeletonIndexArray.Get(), humanSkeleton, *skeleton);
        // Must follow the forward mapping, since the reverse map is derived from the array filled
        // just above.
        if (complete && skeleton->m_NodeCount != 0)
            InvertNodeMap(constant->m_HumanSkeletonReverseIndexArray.Get(), constant->m_HumanSkeletonIndexArray.Get(),
                          humanSkeleton, *skeleton);
    }
    else if (human == nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        complete = NewIndexArray(constant->m_RootMotionSkeletonIndexCount, constant->m_RootMotionSkeletonIndexArray,
                                 rootMotionSkeleton->m_NodeCount, allocator);
        if (complete && rootMotionSkeleton->m_NodeCount != 0)
            MapSkeletonNodes(constant->m_RootMotionSkeletonIndexArray.Get(), *rootMotionSkeleton, *skeleton);
    }
    if (!complete)
    {
        DestroyAvatarConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

// Also takes a partly built constant from CreateAvatarConstant. The arrays are released before the
// record because their offsets live inside it.
void DestroyAvatarConstant(AvatarConstant* constant, Allocator& allocator)
{
    if (constant == nullptr)
        return;
    ReleaseIndexArray(constant->m_HumanSkeletonIndexArray, allocator);
    ReleaseIndexArray(constant->m_HumanSkeletonReverseIndexArray, allocator);
    ReleaseIndexArray(constant->m_RootMotionSkeletonIndexArray, allocator);
    ReleaseRuntimeRecord(constant, allocator);
}

AvatarInput* CreateAvatarInput(Allocator& allocator)
{
    return NewRuntimeRecord<AvatarInput>(allocator);
}

// The three poses are shaped after the human's skeleton, not the avatar's. Without a human, a
// human skeleton with nodes, or an avatar skeleton, the workspace is still created, with its pose
// pointers null.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, Allocator& allocator)
{
    AvatarWorkspace* workspace = NewRuntimeRecord<AvatarWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    // The loop takes each pointer by reference, so a failed allocation stores null in the record
    // itself. If the second pose fails, the destroy call frees the first and skips the other two.
    if (!constant.m_Human.IsNull() && !constant.m_Human->m_Skeleton.IsNull() &&
        constant.m_Human->m_Skeleton->m_NodeCount != 0 && !constant.m_AvatarSkeleton.IsNull())
        for (SkeletonPose*& pose : workspace->m_HumanPoses)
            if ((pose = AllocateTransformPose(*constant.m_Human->m_Skeleton, allocator)) == nullptr)
            {
                DestroyAvatarWorkspace(workspace, allocator);
                return nullptr;
            }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (SkeletonPose* pose : workspace->m_HumanPoses)
        if (pose != nullptr)
            FreeTransformPose(pose, allocator);
    ReleaseRuntimeRecord(workspace, allocator);
}

// A human always gets both human poses. The skeleton pose needs a skeleton with nodes and is left
// out only when `genericWithoutSkeleton` is set and there is no human; the local pose is left out
// whenever that flag is set. So a human with the flag has a skeleton pose but no local pose.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool genericWithoutSkeleton, Allocator& allocator)
{
    AvatarOutput* output = NewRuntimeRecord<AvatarOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const bool hasHuman = !constant.m_Human.IsNull();
    const Skeleton* skeleton = constant.m_AvatarSkeleton.IsNull() ? nullptr : constant.m_AvatarSkeleton.Get();
    bool complete = true;
    if (skeleton != nullptr && skeleton->m_NodeCount != 0 && (!genericWithoutSkeleton || hasHuman))
    {
        output->m_SkeletonPose = AllocateTransformPose(*skeleton, allocator);
        complete = output->m_SkeletonPose != nullptr;
        if (complete && !genericWithoutSkeleton)
        {
            output->m_LocalPose = AllocateAffinePose(*skeleton, allocator);
            complete = output->m_LocalPose != nullptr;
        }
    }
    if (complete && hasHuman)
    {
        output->m_HumanPose = NewHumanPose(allocator);
        output->m_SecondHumanPose = NewHumanPose(allocator);
        complete = output->m_HumanPose != nullptr && output->m_SecondHumanPose != nullptr;
    }
    if (!complete)
    {
        DestroyAvatarOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, Allocator& allocator)
{
    if (output == nullptr)
        return;
    DeallocateAvatarOutputValues(*output, allocator);
    if (output->m_SkeletonPose != nullptr)
        FreeTransformPose(output->m_SkeletonPose, allocator);
    if (output->m_LocalPose != nullptr)
        FreeAffinePose(output->m_LocalPose, allocator);
    ReleaseRuntimeRecord(output->m_HumanPose, allocator);
    ReleaseRuntimeRecord(output->m_SecondHumanPose, allocator);
    ReleaseRuntimeRecord(output, allocator);
}

// Overwrites the output's pointers without looking at them, so values from an earlier call must
// first go through DeallocateAvatarOutputValues. On failure nothing allocated here is left behind.
bool AllocateAvatarOutputValues(AvatarOutput& output, bool withMotion, const ValueArrayConstant& values,
                                Allocator& allocator)
{
    if (withMotion && (output.m_Motion = NewRuntimeRecord<MotionOutput>(allocator)) == nullptr)
        return false;
    output.m_Values = CreateValueArray(values, allocator);
    output.m_ValueMask = CreateValueArrayMask(values, allocator);
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr)
    {
        DeallocateAvatarOutputValues(output, allocator);
        return false;
    }
    return true;
}

void DeallocateAvatarOutputValues(AvatarOutput& output, Allocator& allocator)
{
    DestroyValueArray(output.m_Values, allocator);
    DestroyValueArrayMask(output.m_ValueMask, allocator);
    ReleaseRuntimeRecord(output.m_Motion, allocator);
    // Clearing the pointers keeps a later DestroyAvatarOutput, which calls this function again,
    // from freeing the same blocks twice.
    output.m_Values = nullptr;
    output.m_ValueMask = nullptr;
    output.m_Motion = nullptr;
}

// Takes an untyped pointer, so only the block itself is released. A record that owns further
// blocks, such as an output or a workspace, needs its own destroy function.
void ReleaseAvatarRecord(void* record, Allocator& allocator)
{
    ReleaseBlock(record, allocator);
}

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant& values, bool hasRootMotion, bool isHuman,
                                             bool noSecondPose, Allocator& allocator)
{
    AnimationNodeState* state = NewRuntimeRecord<AnimationNodeState>(allocator);
    if (state == nullptr)
        return nullptr;
    state->m_Values = CreateValueArray(values, allocator);
    state->m_ValueMask = CreateValueArrayMask(values, allocator);
    bool complete = state->m_Values != nullptr && state->m_ValueMask != nullptr;
    if (complete && (hasRootMotion || isHuman))
        complete = (state->m_Motion = NewRuntimeRecord<MotionOutput>(allocator)) != nullptr;
    if (complete && isHuman)
    {
        complete = (state->m_HumanPose = NewHumanPose(allocator)) != nullptr;
        if (complete && !noSecondPose)
            complete = (state->m_SecondHumanPose = NewHumanPose(allocator)) != nullptr;
    }
    if (!complete)
    {
        DestroyAnimationNodeState(state, allocator);
        return nullptr;
    }
    return state;
}

void DestroyAnimationNodeState(AnimationNodeState* state, Allocator& allocator)
{
    if (state == nullptr)
        return;
    DestroyValueArray(state->m_Values, allocator);
    DestroyValueArrayMask(state->m_ValueMask, allocator);
    ReleaseRuntimeRecord(state->m_Motion, allocator);
    ReleaseRuntimeRecord(state->m_HumanPose, allocator);
    ReleaseRuntimeRecord(state->m_SecondHumanPose, allocator);
    ReleaseRuntimeRecord(state, allocator);
}

// Copies by group, and whatever is not selected keeps the destination's old content. The delta
// time and reserved fields are never copied.
void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& mask)
{
    if (!hasRootMotion && !isHuman)
        return;
    // Root motion selects this group whatever the mask says. For a human without it, bit 0
    // decides: a `word0` of 3 copies the group, 2 skips it.
    if (hasRootMotion || (mask.word0 & 1u) != 0)
    {
        destination.m_Velocity = source.m_Velocity;
        destination.m_AngularVelocity = source.m_AngularVelocity;
        destination.m_RootX = source.m_RootX;
        destination.m_MotionX = source.m_MotionX;
        destination.m_MotionStartX = source.m_MotionStartX;
        destination.m_MotionStopX = source.m_MotionStopX;
        destination.m_PositionYWeight = source.m_PositionYWeight;
        destination.m_TrailingX = source.m_TrailingX;
    }
    if (!isHuman)
        return;
    if (human::MaskHasLeftFootGoal(mask))
    {
        destination.m_LeftFootGoalX = source.m_LeftFootGoalX;
        destination.m_LeftFootDeltaX = source.m_LeftFootDeltaX;
        destination.m_LeftFootSpeed = source.m_LeftFootSpeed;
        destination.m_LeftFootAngularSpeed = source.m_LeftFootAngularSpeed;
    }
    if (human::MaskHasRightFootGoal(mask))
    {
        destination.m_RightFootGoalX = source.m_RightFootGoalX;
        destination.m_RightFootDeltaX = source.m_RightFootDeltaX;
        destination.m_RightFootSpeed = source.m_RightFootSpeed;
        destination.m_RightFootAngularSpeed = source.m_RightFootAngularSpeed;
    }
    // Copied for every human, even when the mask selects neither the root group nor a foot.
    destination.m_PositionXZWeight = source.m_PositionXZWeight;
}

void CopyNodeStateMotion(AnimationNodeState& destination, const AnimationNodeState& source, bool hasRootMotion,
                         bool isHuman, const human::HumanPoseMask& mask)
{
    if (destination.m_Motion != nullptr && source.m_Motion != nullptr)
        CopyMotionOutput(*destination.m_Motion, *source.m_Motion, hasRootMotion, isHuman, mask);
}

// A pose is copied only when both states have it, so a destination's second pose keeps its old
// content when the source was created without one.
void CopyNodeStateHumanPoses(AnimationNodeState& destination, const AnimationNodeState& source)
{
    if (destination.m_HumanPose != nullptr && source.m_HumanPose != nullptr)
        *destination.m_HumanPose = *source.m_HumanPose;
    if (destination.m_SecondHumanPose != nullptr && source.m_SecondHumanPose != nullptr)
        *destination.m_SecondHumanPose = *source.m_SecondHumanPose;
}

// Both states must have values and a mask, which are dereferenced unchecked;
// CreateAnimationNodeState never returns a state without them. `m_Word` and `m_Flag` are not
// carried over.
void CopyAnimationNodeState(AnimationNodeState& destination, const AnimationNodeState& source, bool hasRootMotion,
                            bool isHuman, const human::HumanPoseMask& mask)
{
    ValueArrayCopy(*source.m_Values, *destination.m_Values);
    ValueArrayMaskCopy(*source.m_ValueMask, *destination.m_ValueMask);
    CopyNodeStateMotion(destination, source, hasRootMotion, isHuman, mask);
    if (isHuman)
        CopyNodeStateHumanPoses(destination, source);
}

void ResetMotionOutput(MotionOutput& motion)
{
    motion = MotionOutput();
}

// The word is cleared even when the state has no motion record.
void ResetNodeStateMotion(AnimationNodeState& state)
{
    if (state.m_Motion != nullptr)
        ResetMotionOutput(*state.m_Motion);
    state.m_Word = 0;
}

void ResetNodeStateHumanPoses(AnimationNodeState& state)
{
    if (state.m_HumanPose != nullptr)
        human::ResetHumanPose(*state.m_HumanPose);
    if (state.m_SecondHumanPose != nullptr)
        human::ResetHumanPose(*state.m_SecondHumanPose);
    state.m_Flag = false;
}

} // namespace motivra
