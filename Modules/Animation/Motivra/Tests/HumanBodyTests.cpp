// The body tables against the numbering they fix.
#include "Modules/Animation/Motivra/Human/HumanBody.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using namespace motivra::human;

TEST(MotivraHumanBodyTest, TranslationDoFBones)
{
    const int32_t bones[kTranslationDoFCount] = {kSpine,        kChest,         kUpperChest,   kNeck,
                                                 kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
    for (int32_t i = 0; i < kTranslationDoFCount; ++i)
        EXPECT_EQ(GetTranslationDoFBone(i), bones[i]) << i;
    // The loop compares enumerators with the table, so it would still pass if the numbering
    // shifted. The literal 7 pins the number of the spine bone itself.
    EXPECT_EQ(GetTranslationDoFBone(0), 7);
    EXPECT_EQ(GetTranslationDoFBone(8), -1);
    EXPECT_EQ(GetTranslationDoFBone(-1), -1);
    // The argument is a position in the list above, not a bone number: 3 is the neck and 5 the
    // right upper leg.
    EXPECT_EQ(GetTranslationDoFParentBone(3), kUpperChest);
    EXPECT_EQ(GetTranslationDoFParentBone(5), kHips);
}

TEST(MotivraHumanBodyTest, BoneMusclesFeedTheirComponentsInReverse)
{
    const BoneMuscles& foot = GetBoneMuscles(kLeftFoot);
    EXPECT_EQ(foot.third, -1);  // x
    EXPECT_EQ(foot.second, 27); // y
    EXPECT_EQ(foot.first, 26);  // z
    EXPECT_STREQ(GetBodyMuscleName(26), "Left Foot Up-Down");
    EXPECT_STREQ(GetBodyMuscleName(27), "Left Foot Twist In-Out");
    const BoneMuscles& hips = GetBoneMuscles(kHips);
    // A slot without a muscle holds -1, so three empty slots add up to -3.
    EXPECT_EQ(hips.first + hips.second + hips.third, -3);

    // Every body muscle belongs to exactly one bone.
    std::set<int32_t> seen;
    for (int32_t bone = 0; bone < kBodyBoneCount; ++bone)
    {
        for (const int32_t muscle :
             {GetBoneMuscles(bone).first, GetBoneMuscles(bone).second, GetBoneMuscles(bone).third})
        {
            if (muscle != -1)
            {
                // The insertion reports false for a muscle that an earlier slot already claimed,
                // and this catches duplicates. The size check after the loop catches muscles that
                // no bone claims, so both are needed.
                EXPECT_TRUE(seen.insert(muscle).second) << muscle;
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(kBodyMuscleCount));
}

TEST(MotivraHumanBodyTest, NamesAndHandNumbering)
{
    EXPECT_STREQ(GetBodyBoneName(0), "Hips");
    EXPECT_STREQ(GetBodyBoneName(24), "Jaw");
    EXPECT_STREQ(GetBodyMuscleName(0), "Spine Front-Back");
    EXPECT_STREQ(GetBodyMuscleName(16), "Left Eye In-Out");
    EXPECT_STREQ(GetBodyMuscleName(54), "Right Hand In-Out");
    EXPECT_STREQ(GetFingerName(3), "Ring");
    EXPECT_STREQ(GetPhalangeName(2), "Distal");
    EXPECT_STREQ(GetFingerMuscleName(3), "3 Stretched");
    // Entries are numbered finger by finger: 3 * 4 + 3 = 15 with four muscles to a finger, and 4 *
    // 3 + 2 = 14 with three bones to a finger.
    EXPECT_EQ(FingerMuscleIndex(3, 3), 15);
    EXPECT_EQ(FingerBoneIndex(4, 2), 14);
    // Strings in the set are compared by content, so two muscles with the same text would shrink
    // it; a set of character pointers would compare addresses instead.
    std::set<std::string> names;
    for (uint32_t i = 0; i < uint32_t(kBodyMuscleCount); ++i)
        names.insert(GetBodyMuscleName(i));
    EXPECT_EQ(names.size(), size_t(kBodyMuscleCount));
}

TEST(MotivraHumanBodyTest, GoalChainsAndAxes)
{
    const GoalChain& leftHand = GetGoalChain(kLeftHandGoal);
    // The goal bone is the end of its own chain, which runs 14, 16, 18 from top to end.
    EXPECT_EQ(leftHand.goalBone, 18);
    EXPECT_EQ(leftHand.top, 14);
    EXPECT_EQ(leftHand.middle, 16);
    EXPECT_EQ(leftHand.end, 18);
    EXPECT_EQ(GetGoalChain(kRightFootGoal).top, 2);
    const motivra::math::float4 foot = GetGoalAxesRotation(kLeftFootGoal);
    EXPECT_EQ(foot.y(), -0.5f);
    const motivra::math::float4 hand = GetGoalAxesRotation(kRightHandGoal);
    // Four units in the last place above the float nearest √½.
    EXPECT_EQ(hand.y(), 0.70710701f);
    // Floats between 0.5 and 1 are about 6e-8 apart, so four steps add 2.4e-7 to 0.70710677.
    // EXPECT_FLOAT_EQ accepts a difference of four units and could not tell the two values apart,
    // hence the exact comparisons.
    EXPECT_NE(hand.y(), 0.70710677f);
    EXPECT_EQ(hand.x(), 0.0f);
}

} // namespace
