#pragma once
// The humanoid body's fixed numbering: 25 body bones, 55 body muscles, five fingers of three
// phalanges with four muscles each per hand, eight translation degrees of freedom and four IK
// goals, with their names and the tables that tie them together. Constant data only.
#include "Modules/Animation/Motivra/Math/Float4.h"

#include <cstdint>

namespace motivra::human
{

enum BodyBone : int32_t
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kBodyBoneCount
};

enum Goal : int32_t
{
    kLeftFootGoal = 0,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal,
    kGoalCount
};

constexpr int32_t kBodyMuscleCount = 55;
constexpr int32_t kFingerCount = 5;
constexpr int32_t kPhalangeCount = 3;
constexpr int32_t kFingerMuscleCount = 4;
constexpr int32_t kHandMuscleCount = kFingerCount * kFingerMuscleCount; // 20
constexpr int32_t kHandBoneCount = kFingerCount * kPhalangeCount;       // 15
constexpr int32_t kTranslationDoFCount = 8;

const char* GetFingerName(uint32_t finger);
const char* GetPhalangeName(uint32_t phalange);
const char* GetFingerMuscleName(uint32_t muscle);
const char* GetBodyBoneName(uint32_t bone);
const char* GetBodyMuscleName(uint32_t muscle);

// The body bone that translation degree of freedom i moves, -1 outside 0..7.
int32_t GetTranslationDoFBone(int32_t i);
// The body bone in whose frame translation degree of freedom i (0..7) moves.
int32_t GetTranslationDoFParentBone(int32_t i);
// Goal i's fixed axes rotation (x, y, z, w).
math::float4 GetGoalAxesRotation(int32_t goal);

// A bone's muscles in the order first, second, third (-1 = none); they feed components z, y, x of
// the bone's muscle vector.
struct BoneMuscles
{
    int32_t first, second, third;
};
const BoneMuscles& GetBoneMuscles(int32_t bone);

// A goal's chain of body bones; the goal bone is the end.
struct GoalChain
{
    int32_t goalBone, top, middle, end;
};
const GoalChain& GetGoalChain(int32_t goal);

inline int32_t FingerMuscleIndex(int32_t finger, int32_t muscle)
{
    return finger * kFingerMuscleCount + muscle;
}
inline int32_t FingerBoneIndex(int32_t finger, int32_t phalange)
{
    return finger * kPhalangeCount + phalange;
}

} // namespace motivra::human
