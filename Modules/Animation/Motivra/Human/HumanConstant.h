#pragma once
// What the human kernels read of an avatar's human description: its skeleton and default pose, the
// node of every body and finger bone, the body part masses and the avatar's scale, twist and
// stretch settings. Read-only for the kernels; linked by OffsetPtr like the skeleton records.
#include "Modules/Animation/Motivra/Human/HumanBody.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra::human
{

struct HandConstant
{
    int32_t m_FingerNodeIndex[kHandBoneCount]; // finger × 3 + phalange, -1 = missing
};

// Invariants: the hips node's parent is node 0; hips, both upper and lower legs, both feet, the
// spine, both upper and lower arms, both hands and the head have nodes; arm, leg and foot nodes
// have muscle frames.
struct HumanConstant
{
    xform m_ReferenceRootX; // only its rotation is read
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose; // the default local pose
    OffsetPtr<HandConstant> m_LeftHand;
    OffsetPtr<HandConstant> m_RightHand;
    int32_t m_BoneNodeIndex[kBodyBoneCount]; // -1 = bone missing
    float m_BoneMass[kBodyBoneCount];
    float m_Scale;
    float m_UpperArmTwist;
    float m_ForearmTwist;
    float m_UpperLegTwist;
    float m_LowerLegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    uint8_t m_HasLeftHand;
    uint8_t m_HasRightHand;
    uint8_t m_HasTranslationDoF;
};

inline int32_t BoneNode(const HumanConstant& human, int32_t bone)
{
    return human.m_BoneNodeIndex[bone];
}
inline bool HasBone(const HumanConstant& human, int32_t bone)
{
    return human.m_BoneNodeIndex[bone] != -1;
}

} // namespace motivra::human
