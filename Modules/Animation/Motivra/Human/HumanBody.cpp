// The body tables.
#include "Modules/Animation/Motivra/Human/HumanBody.h"

#include <cassert>

namespace motivra::human
{

namespace
{

// Holds the humanoid body's numbering as constant tables and hands out their entries by index.
// Position is the only key: a row belongs to the bone, muscle or goal whose number equals its
// place, so the enums in the header and the tables here have to be reordered together. Bones lead
// to muscles through one table and goals to bones through another, both storing plain indices.
// Nothing needs setting up before a call, and returned names and references stay valid for the
// whole run.
const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
// "Spread" sits at index 1, so a muscle's index is not its phalange's: "2 Stretched" is 2 and "3
// Stretched" is 3. With FingerMuscleIndex, the ring finger's "2 Stretched" is 3 × 4 + 2 = 14.
const char* const kFingerMuscleNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// In BodyBone order, five to a row: "UpperChest" is entry 9, as kUpperChest is. The compiler
// rejects a surplus name, but a dropped one shifts those after it and leaves a null pointer at the
// end.
const char* const kBodyBoneNames[kBodyBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg",
    "LeftFoot",      "RightFoot",    "Spine",         "Chest",         "UpperChest",
    "Neck",          "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm",
    "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand",
    "LeftToes",      "RightToes",    "LeftEye",       "RightEye",      "Jaw"};

// The indices in kBoneMuscles point into this order. Blocks run spine to head (0-14), eyes
// (15-18), jaw (19-20), left leg (21-28), right leg (29-36), left arm (37-45) and right arm
// (46-54), so a right leg muscle is its left one plus 8 and a right arm muscle plus 9.
const char* const kBodyMuscleNames[kBodyMuscleCount] = {"Spine Front-Back",
                                                        "Spine Left-Right",
                                                        "Spine Twist Left-Right",
                                                        "Chest Front-Back",
                                                        "Chest Left-Right",
                                                        "Chest Twist Left-Right",
                                                        "UpperChest Front-Back",
                                                        "UpperChest Left-Right",
                                                        "UpperChest Twist Left-Right",
                                                        "Neck Nod Down-Up",
                                                        "Neck Tilt Left-Right",
                                                        "Neck Turn Left-Right",
                                                        "Head Nod Down-Up",
                                                        "Head Tilt Left-Right",
                                                        "Head Turn Left-Right",
                                                        "Left Eye Down-Up",
                                                        "Left Eye In-Out",
                                                        "Right Eye Down-Up",
                                                        "Right Eye In-Out",
                                                        "Jaw Close",
                                                        "Jaw Left-Right",
                                                        "Left Upper Leg Front-Back",
                                                        "Left Upper Leg In-Out",
                                                        "Left Upper Leg Twist In-Out",
                                                        "Left Lower Leg Stretch",
                                                        "Left Lower Leg Twist In-Out",
                                                        "Left Foot Up-Down",
                                                        "Left Foot Twist In-Out",
                                                        "Left Toes Up-Down",
                                                        "Right Upper Leg Front-Back",
                                                        "Right Upper Leg In-Out",
                                                        "Right Upper Leg Twist In-Out",
                                                        "Right Lower Leg Stretch",
                                                        "Right Lower Leg Twist In-Out",
                                                        "Right Foot Up-Down",
                                                        "Right Foot Twist In-Out",
                                                        "Right Toes Up-Down",
                                                        "Left Shoulder Down-Up",
                                                        "Left Shoulder Front-Back",
                                                        "Left Arm Down-Up",
                                                        "Left Arm Front-Back",
                                                        "Left Arm Twist In-Out",
                                                        "Left Forearm Stretch",
                                                        "Left Forearm Twist In-Out",
                                                        "Left Hand Down-Up",
                                                        "Left Hand In-Out",
                                                        "Right Shoulder Down-Up",
                                                        "Right Shoulder Front-Back",
                                                        "Right Arm Down-Up",
                                                        "Right Arm Front-Back",
                                                        "Right Arm Twist In-Out",
                                                        "Right Forearm Stretch",
                                                        "Right Forearm Twist In-Out",
                                                        "Right Hand Down-Up",
                                                        "Right Hand In-Out"};

// One row per BodyBone. Each muscle 0-54 appears exactly once, so no two bones share one. A -1
// keeps its place because the place picks the component: the left lower leg's {24, -1, 25} sends
// "Left Lower Leg Stretch" to z and its twist to x and leaves y without a muscle. A row left out
// would be filled with zeros, which means muscle 0, not "none".
const BoneMuscles kBoneMuscles[kBodyBoneCount] = {{-1, -1, -1}, {21, 22, 23}, {29, 30, 31}, {24, -1, 25}, {32, -1, 33},
                                                  {26, 27, -1}, {34, 35, -1}, {0, 1, 2},    {3, 4, 5},    {6, 7, 8},
                                                  {9, 10, 11},  {12, 13, 14}, {37, 38, -1}, {46, 47, -1}, {39, 40, 41},
                                                  {48, 49, 50}, {42, -1, 43}, {51, -1, 52}, {44, 45, -1}, {53, 54, -1},
                                                  {28, -1, -1}, {36, -1, -1}, {15, 16, -1}, {17, 18, -1}, {19, 20, -1}};

const int32_t kTranslationDoFBones[kTranslationDoFCount] = {
    kSpine, kChest, kUpperChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
// Parallel to kTranslationDoFBones: entry 3 moves the neck in the upper chest's frame. The parent
// is fixed here whatever bones an avatar has, and the upper chest is not among those HumanConstant
// requires.
const int32_t kTranslationDoFParents[kTranslationDoFCount] = {kHips, kSpine, kChest,      kUpperChest,
                                                              kHips, kHips,  kUpperChest, kUpperChest};

// Rows follow the Goal enum, and in each the goal bone is also the end of the chain.
const GoalChain kGoalChains[kGoalCount] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                           {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                           {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                           {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};

// 0.70710701: the float four units in the last place above the one nearest √½.
constexpr float kGoalAxesComponent = 0.70710701f;

} // namespace

// The name getters do no range check; the index must be below the matching count.
const char* GetFingerName(uint32_t finger)
{
    return kFingerNames[finger];
}
const char* GetPhalangeName(uint32_t phalange)
{
    return kPhalangeNames[phalange];
}
const char* GetFingerMuscleName(uint32_t muscle)
{
    return kFingerMuscleNames[muscle];
}
const char* GetBodyBoneName(uint32_t bone)
{
    return kBodyBoneNames[bone];
}
const char* GetBodyMuscleName(uint32_t muscle)
{
    return kBodyMuscleNames[muscle];
}

int32_t GetTranslationDoFBone(int32_t i)
{
    // The cast turns negative numbers into huge ones, so a single comparison rejects both ends: -1
    // becomes 4294967295 and gives -1, as 8 does.
    return uint32_t(i) < uint32_t(kTranslationDoFCount) ? kTranslationDoFBones[i] : -1;
}

// Unlike GetTranslationDoFBone, this takes an out-of-range index as a caller's error, so a loop
// that may run past 7 has to test that one's result first.
int32_t GetTranslationDoFParentBone(int32_t i)
{
    assert(uint32_t(i) < uint32_t(kTranslationDoFCount));
    return kTranslationDoFParents[i];
}

// Both feet share a 120° turn about (1, -1, 1). The hands differ: the left is a half turn about
// the diagonal between x and z, the right a quarter turn about y. The hand quaternions come out
// very slightly longer than 1 because of kGoalAxesComponent.
math::float4 GetGoalAxesRotation(int32_t goal)
{
    assert(uint32_t(goal) < uint32_t(kGoalCount));
    switch (goal)
    {
    case kLeftFootGoal:
    case kRightFootGoal:
        return math::float4(0.5f, -0.5f, 0.5f, 0.5f);
    case kLeftHandGoal:
        return math::float4(kGoalAxesComponent, 0.0f, kGoalAxesComponent, 0.0f);
    // The right hand goal lands here.
    default:
        return math::float4(0.0f, kGoalAxesComponent, 0.0f, kGoalAxesComponent);
    }
}

// The hips are a valid bone but have no muscles, so callers must test each entry for -1 before
// using it as an index.
const BoneMuscles& GetBoneMuscles(int32_t bone)
{
    assert(uint32_t(bone) < uint32_t(kBodyBoneCount));
    return kBoneMuscles[bone];
}

const GoalChain& GetGoalChain(int32_t goal)
{
    assert(uint32_t(goal) < uint32_t(kGoalCount));
    return kGoalChains[goal];
}

} // namespace motivra::human
