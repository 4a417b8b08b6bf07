#pragma once
// The retargetable humanoid pose: body root, look-at, four IK goals, 55 body and 2 × 20 finger
// muscle values and eight bone translations; the 70-bit mask that selects parts of it; and the pose
// algebra the mixers use. Plain functions over caller-owned records: none allocates or fails.
#include "Modules/Animation/Motivra/Human/HumanBody.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra::human
{

struct alignas(16) HumanGoal
{
    xform m_X;
    float m_WeightT; // position weight
    float m_WeightR; // rotation weight
    float4 m_HintT;  // hint position
    float m_HintWeightT;
};

struct alignas(16) HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandMuscleCount]; // finger × 4 + finger muscle
    float m_Override;
    float m_CloseOpen;
    float m_InOut;
    float m_Grab;
};

struct alignas(16) HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight; // x clamp, y body, z head, w eyes
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kBodyMuscleCount];
    float4 m_TDoFArray[kTranslationDoFCount];

    // Identity transforms, every weight, hint, look-at and muscle value 0.
    HumanPose();
};

// Bit 0 root, 1..55 body muscles, 56..59 goals, 60 and 61 the left and right hand's muscles,
// 62..69 translations. Bit b is bit b % 32 of word b / 32.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    bool Test(uint32_t bit) const { return (Word(bit) >> (bit & 31)) & 1u; }
    void Set(uint32_t bit) { Word(bit) |= 1u << (bit & 31); }

private:
    uint32_t& Word(uint32_t bit) { return bit < 32 ? word0 : (bit < 64 ? word1 : word2); }
    uint32_t Word(uint32_t bit) const { return bit < 32 ? word0 : (bit < 64 ? word1 : word2); }
};

constexpr uint32_t kMaskRootBit = 0;
constexpr uint32_t kMaskFirstMuscleBit = 1;
constexpr uint32_t kMaskFirstGoalBit = 56;
constexpr uint32_t kMaskLeftHandBit = 60;
constexpr uint32_t kMaskRightHandBit = 61;
constexpr uint32_t kMaskFirstTranslationBit = 62;

HumanPoseMask FullHumanPoseMask();
bool MaskHasLeftFootGoal(const HumanPoseMask& mask);
bool MaskHasRightFootGoal(const HumanPoseMask& mask);

// Root and goal transforms identity, muscle values and translations 0; the rest is kept.
void ResetHumanPose(HumanPose& pose);
// An accumulator: root and goal rotations all zero, scales 1, translations and values 0.
void ZeroHumanPose(HumanPose& pose);

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool skipTransforms);
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void ClearHumanPoseOutsideMask(HumanPose& pose, const HumanPoseMask& mask);
void AddHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void SubtractHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float weight);
void AccumulateHumanPose(HumanPose& accumulator, const HumanPose& source, float weight);
void FinishHumanPoseAccumulation(HumanPose& accumulator, float totalWeight);
void BlendHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void AddHumanPoseLayerMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
// Left and right exchanged by reflection in x, in place.
void MirrorHumanPose(HumanPose& pose);

} // namespace motivra::human
