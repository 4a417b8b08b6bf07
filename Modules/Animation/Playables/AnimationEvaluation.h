#pragma once
// What the two evaluation passes of an animation playable tree take: the constant of the animator
// being evaluated (its animation set and value layout, whether it wants root motion and a human
// pose), one input per call (where values without curves come from, what the caller asks for) and
// the output the pass writes (values with their written flags, the root motion, the human poses).
#include "Modules/Animation/Motivra/Controller/AnimationSet.h"
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Values/ValueArrayBlend.h"

#include <cstdint>

namespace motivra
{
struct AnimationSetBindings;
}

struct AnimationEvaluationConstant
{
    const motivra::AnimationSet* m_AnimationSet = nullptr;
    // The bindings the set was built for (which curve drives which property), when the animator
    // built it; its float bindings are the first float values of the layout, in the same order.
    const motivra::AnimationSetBindings* m_SetBindings = nullptr;
    const motivra::ValueArray* m_DefaultValues = nullptr; // of the set's value layout
    bool m_HasRootMotion = false;
    bool m_IsHuman = false;
    bool m_HasBoundValues = false;    // transforms or generic values are bound
    bool m_AccumulateCycles = false;  // a looping clip's whole cycles carry into its motion
    bool m_UseSetCurveCounts = false; // clip memory for the set entry's curve count
    bool m_HasRootMotionNode = false; // a humanoid avatar, or one with a root-motion node
    motivra::ValueArrayRootIndices m_RootIndices;
    motivra::human::HumanPoseMask m_HumanMask;

    const motivra::ValueArrayConstant* Layout() const
    {
        return m_AnimationSet == nullptr ? nullptr : m_AnimationSet->m_Values;
    }
};

struct AnimationEvaluationInput
{
    const motivra::ValueArray* m_ValueSource = nullptr;   // values of the layers below, for a layer
    const motivra::ValueArray* m_DefaultValues = nullptr; // else the constant's
    bool m_SkipValueSource = false;
    bool m_WantsValues = true;
    bool m_WantsPose = false;
    bool m_Additive = false;
    const void* m_MaskSource = nullptr;
    bool m_LinearVelocityBlending = false;
};

struct AnimationEvaluationOutput
{
    motivra::ValueArray* m_Values = nullptr;
    motivra::ValueArrayMask* m_Written = nullptr; // set where the pass wrote the value
    motivra::MotionOutput* m_Motion = nullptr;
    motivra::human::HumanPose* m_Pose = nullptr;
    motivra::human::HumanPose* m_SecondPose = nullptr;
    bool m_HasRootMotion = false;
    bool m_HasHumanPose = false;
    bool m_PoseWritten = false;
};

// Values and flags for the constant's layout, a motion record with root motion or a human, poses
// for a human. Null when the allocator had no memory.
AnimationEvaluationOutput* CreateAnimationEvaluationOutput(const AnimationEvaluationConstant& constant,
                                                           motivra::memory::Allocator& allocator);
void DestroyAnimationEvaluationOutput(AnimationEvaluationOutput* output, motivra::memory::Allocator& allocator);
// Every value and flag, the motion and the poses and flags of `source`.
void CopyAnimationEvaluationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                                   AnimationEvaluationOutput& destination);
// The defaults the input gives for values a pass does not write: its value source unless skipped,
// else its own defaults, else the constant's.
const motivra::ValueArray* EvaluationValueSource(const AnimationEvaluationConstant& constant,
                                                 const AnimationEvaluationInput& input);
