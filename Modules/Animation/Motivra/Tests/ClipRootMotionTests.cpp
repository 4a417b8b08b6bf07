// A clip's root motion for one step: loops, speeds, root-derived motion and the root-transform
// options. Clips here are built by hand: seven values per transform group, the start and stop of
// each value in the delta table; expected deltas follow from the curves' linear values.
#include "Modules/Animation/Motivra/Clip/ClipRootMotion.h"
#include "Modules/Animation/Motivra/Clip/MotionOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace motivra;

struct Transform7
{
    float t[3] = {0.0f, 0.0f, 0.0f};
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// A clip whose one transform group (motion or root) moves from `start` to `stop`; sampled values
// at a phase are made by `At`.
struct RootMotionClip
{
    ClipMuscleConstant constant;
    ValueDelta deltas[7];

    RootMotionClip(uint32_t firstSlot, const Transform7& start, const Transform7& stop, bool loop)
    {
        for (int32_t i = 0; i < 7; ++i)
        {
            constant.m_IndexArray[firstSlot + static_cast<uint32_t>(i)] = i;
            deltas[i] = ValueDelta{i < 3 ? start.t[i] : start.q[i - 3], i < 3 ? stop.t[i] : stop.q[i - 3]};
        }
        constant.m_ValueArrayDeltaCount = 7;
        constant.m_ValueArrayDelta.Set(deltas);
        constant.m_LoopTime = loop;
        constant.m_KeepOriginalPositionY = false;
    }
    RootMotionClip(const RootMotionClip&) = delete;

    // The values a sampler gives at a phase of a translation-only clip: start + f·(stop − start).
    std::vector<float> At(float phase) const
    {
        std::vector<float> v(7);
        for (int i = 0; i < 7; ++i)
            v[i] = deltas[i].m_Start + phase * (deltas[i].m_Stop - deltas[i].m_Start);
        return v;
    }

    MotionOutput Evaluate(const ClipMotionInput& input, const std::vector<float>& previous,
                          const std::vector<float>& current, bool humanoid = false) const
    {
        MotionOutput out;
        out.m_MotionX.t = float4(99.0f); // evaluation starts from the reset values
        EvaluateClipRootMotion(constant, input, previous.data(), current.data(), out, humanoid);
        return out;
    }
};

// The phase a sampler plays at a normalized time of a looping clip.
float LoopPhase(float t)
{
    const float f = t - std::trunc(t);
    return f < 0.0f ? f + 1.0f : f;
}

ClipMotionInput Step(float previous, float current, float speed = 1.0f)
{
    ClipMotionInput input;
    input.m_PreviousTime = previous;
    input.m_Time = current;
    input.m_Speed = speed;
    return input;
}

Transform7 Translated(float x)
{
    Transform7 t;
    t.t[0] = x;
    return t;
}

void ExpectIdentity(const xform& x)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(x.t[i], 0.0f);
    EXPECT_EQ(x.q.w(), 1.0f);
    EXPECT_EQ(x.s.x(), 1.0f);
}

TEST(ClipRootMotion, ClipWithoutMotionOrRootCurvesOnAGenericPlayableGivesTheResetOutput)
{
    ClipMuscleConstant constant;
    const std::vector<float> values(7, 3.0f);
    MotionOutput out;
    out.m_DeltaTime = 5.0f;
    out.m_PositionXZWeight = 1.0f;
    EvaluateClipRootMotion(constant, Step(0.1f, 0.4f), values.data(), values.data(), out, false);
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_PositionXZWeight, 0.0f);
    ExpectIdentity(out.m_MotionX);
    ExpectIdentity(out.m_RootX);
}

// The translation each step covers: one cycle of the looping clip walks 2 along x.
TEST(ClipRootMotion, LoopingStepsAcrossCycles)
{
    RootMotionClip clip(kMotionSlot, Translated(0.0f), Translated(2.0f), true);
    const struct
    {
        float previous, current;
        float distance; // along x, from the curve: 2 per cycle
        float deltaTime;
    } cases[] = {
        {0.9f, 1.1f, 0.4f, 0.2f},   // one cycle crossed: the stop-to-start jump removed
        {0.9f, 2.1f, 2.4f, 1.2f},   // two crossed: 1.2 cycles covered
        {0.2f, 0.6f, 0.8f, 0.4f},   // within a cycle
        {0.1f, -0.1f, 1.6f, -0.2f}, // phases 1.1 and 0.9: truncation leaves no cycle to remove
    };
    for (const auto& c : cases)
    {
        const MotionOutput out = clip.Evaluate(Step(c.previous, c.current), clip.At(LoopPhase(c.previous)),
                                               clip.At(LoopPhase(c.current)));
        EXPECT_NEAR(out.m_DeltaTime, c.deltaTime, 1e-6f) << c.previous << " → " << c.current;
        EXPECT_NEAR(out.m_Velocity.x() * out.m_DeltaTime, c.distance, 1e-5f) << c.previous << " → " << c.current;
    }
    // Across the loop the step is the sum of its two parts.
    const MotionOutput before = clip.Evaluate(Step(0.9f, 1.0f), clip.At(0.9f), clip.At(LoopPhase(1.0f)));
    const MotionOutput after = clip.Evaluate(Step(1.0f, 1.1f), clip.At(0.0f), clip.At(0.1f));
    const MotionOutput across = clip.Evaluate(Step(0.9f, 1.1f), clip.At(0.9f), clip.At(0.1f));
    EXPECT_NEAR(across.m_Velocity.x() * across.m_DeltaTime,
                before.m_Velocity.x() * before.m_DeltaTime + after.m_Velocity.x() * after.m_DeltaTime, 1e-5f);
}

TEST(ClipRootMotion, SpeedScalesTheDeltaTimeAndItsSignMirrorsThePhases)
{
    RootMotionClip clip(kMotionSlot, Translated(0.0f), Translated(2.0f), false);
    clip.constant.m_StartTime = 1.0f;
    clip.constant.m_StopTime = 3.0f; // 2 seconds long
    const struct
    {
        float speed;
        float deltaTime;
    } cases[] = {{1.0f, 0.4f}, {2.0f, 0.2f}, {-2.0f, 0.2f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        const MotionOutput out = clip.Evaluate(Step(0.2f, 0.4f, c.speed), clip.At(0.2f), clip.At(0.4f));
        EXPECT_NEAR(out.m_DeltaTime, c.deltaTime, 1e-6f) << c.speed;
        if (c.speed == 0.0f)
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(out.m_Velocity[i], 0.0f);
                EXPECT_EQ(out.m_AngularVelocity[i], 0.0f);
            }
    }
    ClipMotionInput reverse = Step(0.2f, 0.3f, -2.0f);
    EXPECT_NEAR(ClipMotionPhase(clip.constant, reverse, 0.3f, 0.3f, nullptr), 0.7f, 1e-6f);
    clip.constant.m_LoopTime = true;
    EXPECT_NEAR(ClipMotionPhase(clip.constant, reverse, 1.25f, 1.25f, nullptr), 0.75f, 1e-6f);
}

TEST(ClipRootMotion, NonLoopingClipStandingStillHasAnIdentityDelta)
{
    RootMotionClip clip(kMotionSlot, Translated(0.0f), Translated(2.0f), false);
    const MotionOutput out = clip.Evaluate(Step(0.5f, 0.5f), clip.At(0.5f), clip.At(0.5f));
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_Velocity.x(), 0.0f);
    EXPECT_FLOAT_EQ(out.m_MotionX.t.x(), 1.0f);
}

TEST(ClipRootMotion, LeaningRootOnlyClipSplitsYawIntoTheMotionAndLeanIntoTheRoot)
{
    // Root turned 90° about Y and leaning 30° forward about its own X, at height 1.
    const float yawHalf = 0.25f * 3.14159265f, leanHalf = 3.14159265f / 12.0f;
    const float qy[4] = {0.0f, std::sin(yawHalf), 0.0f, std::cos(yawHalf)};
    const float qx[4] = {std::sin(leanHalf), 0.0f, 0.0f, std::cos(leanHalf)};
    Transform7 root;
    root.t[0] = 0.5f;
    root.t[1] = 1.0f;
    root.t[2] = -2.0f;
    // yaw · lean
    root.q[0] = qy[3] * qx[0];
    root.q[1] = qy[1] * qx[3];
    root.q[2] = -qy[1] * qx[0];
    root.q[3] = qy[3] * qx[3];
    RootMotionClip clip(kRootSlot, root, root, false);
    const std::vector<float> values = clip.At(0.0f);
    const MotionOutput out = clip.Evaluate(Step(0.0f, 0.5f), values, values);
    EXPECT_NEAR(out.m_MotionX.t.x(), 0.5f, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.t.y(), 1.0f, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.t.z(), -2.0f, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.y(), qy[1], 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.z(), 0.0f, 1e-6f);
    EXPECT_NEAR(out.m_RootX.q.x(), qx[0], 1e-6f);
    EXPECT_NEAR(out.m_RootX.q.y(), 0.0f, 1e-6f);
    EXPECT_NEAR(out.m_RootX.q.w(), qx[3], 1e-6f);
    EXPECT_NEAR(out.m_RootX.t.y(), 0.0f, 1e-6f);
    EXPECT_EQ(out.m_PositionXZWeight, 1.0f);
}

TEST(ClipRootMotion, RootTransformOptions)
{
    Transform7 start = Translated(1.0f), stop = Translated(3.0f);
    start.t[1] = 0.8f;
    stop.t[1] = 0.8f;
    const struct
    {
        bool relativeToStart;
        bool keepPositionY;
        float level;
        float startX, startY, motionX, stopX;
    } cases[] = {
        {false, false, 0.0f, 1.0f, 0.8f, 2.0f, 3.0f},
        {true, false, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f}, // the start is the origin
        {false, true, 0.25f, 1.0f, 0.25f, 2.0f, 3.0f}, // the start at height level
        {false, false, 0.25f, 1.0f, 1.05f, 2.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        RootMotionClip clip(kRootSlot, start, stop, false);
        clip.constant.m_KeepOriginalPositionY = c.keepPositionY;
        clip.constant.m_Level = c.level;
        ClipMotionInput input = Step(0.25f, 0.5f);
        input.m_RelativeToStart = c.relativeToStart;
        const MotionOutput out = clip.Evaluate(input, clip.At(0.25f), clip.At(0.5f));
        EXPECT_NEAR(out.m_MotionStartX.t.x(), c.startX, 1e-6f);
        EXPECT_NEAR(out.m_MotionStartX.t.y(), c.startY, 1e-6f);
        EXPECT_NEAR(out.m_MotionX.t.x(), c.motionX, 1e-6f);
        EXPECT_NEAR(out.m_MotionStopX.t.x(), c.stopX, 1e-6f);
        // The delta is the same either way.
        EXPECT_NEAR(out.m_Velocity.x() * out.m_DeltaTime, 0.5f, 1e-6f);
    }
}

TEST(ClipRootMotion, DegenerateRotationsGiveIdentityNotNaN)
{
    // All four sampled rotation values 0, and a root turned exactly upside down.
    Transform7 zero;
    zero.q[3] = 0.0f;
    Transform7 upsideDown;
    upsideDown.q[0] = 1.0f;
    upsideDown.q[3] = 0.0f;
    for (const Transform7* t : {&zero, &upsideDown})
    {
        RootMotionClip clip(kRootSlot, *t, *t, true);
        const MotionOutput out = clip.Evaluate(Step(0.2f, 0.4f), clip.At(0.2f), clip.At(0.4f), true);
        for (const xform* x : {&out.m_MotionX, &out.m_RootX, &out.m_MotionStartX, &out.m_LeftFootDeltaX})
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_FALSE(std::isnan(x->q[i]));
                EXPECT_FALSE(std::isnan(x->t[i]));
            }
        EXPECT_FALSE(std::isnan(out.m_AngularVelocity.y()));
        EXPECT_EQ(out.m_MotionX.q.w(), 1.0f);
    }
}

TEST(ClipRootMotion, HumanoidStandingStillKeepsFootDeltasAndSpeedsReset)
{
    RootMotionClip clip(kMotionSlot, Translated(0.0f), Translated(2.0f), false);
    std::vector<float> values = clip.At(0.5f);
    const MotionOutput out = clip.Evaluate(Step(0.5f, 0.5f, 0.0f), values, values, true);
    ExpectIdentity(out.m_LeftFootDeltaX);
    EXPECT_EQ(out.m_LeftFootSpeed, 0.0f);
    EXPECT_EQ(out.m_RightFootAngularSpeed, 0.0f);
    EXPECT_EQ(out.m_PositionXZWeight, 0.0f); // motion curves, not root-derived
}

TEST(ClipRootMotion, MirroringAppliesOnlyToHumanoids)
{
    Transform7 start = Translated(0.0f), stop = Translated(2.0f);
    start.t[2] = 1.0f;
    stop.t[2] = 1.0f;
    RootMotionClip clip(kMotionSlot, start, stop, false);
    clip.constant.m_Mirror = true;
    const struct
    {
        bool humanoid;
        bool playableMirror;
        float x;
    } cases[] = {{false, false, 1.0f}, {true, true, 1.0f}, {true, false, -1.0f}};
    for (const auto& c : cases)
    {
        ClipMotionInput input = Step(0.25f, 0.5f);
        input.m_PlayableMirror = c.playableMirror;
        const MotionOutput out = clip.Evaluate(input, clip.At(0.25f), clip.At(0.5f), c.humanoid);
        EXPECT_NEAR(out.m_MotionX.t.x(), c.x, 1e-6f) << c.humanoid << c.playableMirror;
        EXPECT_NEAR(out.m_MotionX.t.z(), 1.0f, 1e-6f);
        EXPECT_NEAR(out.m_Velocity.x() * out.m_DeltaTime, 0.5f * c.x, 1e-6f);
    }
}

TEST(ClipRootMotion, LoopPoseCorrectionGrowsWithThePhase)
{
    // A root-only looping clip whose root ends one unit ahead of where its stored stop pose says:
    // the root relative to the motion takes that difference by the phase.
    Transform7 start = Translated(0.0f), stop = Translated(1.0f);
    RootMotionClip clip(kRootSlot, start, stop, true);
    clip.constant.m_LoopBlend = true;
    for (float phase : {0.0f, 0.25f, 0.5f, 0.9f})
    {
        std::vector<float> values = clip.At(phase);
        const MotionOutput out = clip.Evaluate(Step(phase, phase), values, values);
        EXPECT_NEAR(out.m_RootX.t.x(), phase, 1e-5f) << phase;
    }
}

TEST(ClipRootMotion, OrientationOffsetAndKeepingTheOriginalOrientation)
{
    // The root starts turned 30° about Y; the clip turns its motion by a further 90°.
    const float half = 15.0f * 3.14159265f / 180.0f;
    Transform7 start;
    start.q[1] = std::sin(half);
    start.q[3] = std::cos(half);
    const struct
    {
        bool keep;
        float degrees; // the motion start's turn about Y
    } cases[] = {{false, 120.0f}, {true, 90.0f}};
    for (const auto& c : cases)
    {
        RootMotionClip clip(kRootSlot, start, start, false);
        clip.constant.m_OrientationOffsetY = 90.0f;
        clip.constant.m_KeepOriginalOrientation = c.keep;
        const MotionOutput out = clip.Evaluate(Step(0.0f, 0.5f), clip.At(0.0f), clip.At(0.5f));
        const float expectedHalf = 0.5f * c.degrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(out.m_MotionStartX.q.y(), std::sin(expectedHalf), 1e-5f) << c.keep;
        EXPECT_NEAR(out.m_MotionStartX.q.w(), std::cos(expectedHalf), 1e-5f) << c.keep;
    }
}

TEST(ClipRootMotion, HeightFromFeetTakesTheLowerFootBelowTheRoot)
{
    // Root at height 1 with both foot goals (relative to the root) read from slots 14 and 21.
    const struct
    {
        float leftFootY, rightFootY;
        float motionY;
    } cases[] = {{0.5f, 0.2f, 1.0f}, {-1.2f, 0.2f, -0.2f}, {-0.5f, -0.7f, 0.3f}};
    for (const auto& c : cases)
    {
        ClipMuscleConstant constant;
        constant.m_KeepOriginalPositionY = false;
        constant.m_HeightFromFeet = true;
        for (uint32_t i = 0; i < 21; ++i)
            constant.m_IndexArray[kRootSlot + i] = int32_t(i);
        ValueDelta deltas[21] = {};
        constant.m_ValueArrayDeltaCount = 21;
        constant.m_ValueArrayDelta.Set(deltas);
        std::vector<float> values(21, 0.0f);
        values[1] = 1.0f;  // root height
        values[6] = 1.0f;  // root rotation w
        values[8] = c.leftFootY;
        values[13] = 1.0f;
        values[15] = c.rightFootY;
        values[20] = 1.0f;
        MotionOutput out;
        EvaluateClipRootMotion(constant, Step(0.2f, 0.4f), values.data(), values.data(), out, true);
        EXPECT_NEAR(out.m_MotionX.t.y(), c.motionY, 1e-6f) << c.leftFootY << " " << c.rightFootY;
        // The body root keeps its own height relative to the motion.
        EXPECT_NEAR(out.m_RootX.t.y(), 1.0f - c.motionY, 1e-6f);
    }
}

TEST(ClipRootMotion, HumanPoseFromTheValuesOnTheMotionsRoot)
{
    ClipMuscleConstant constant;
    constant.m_IndexArray[kLeftFootGoalSlot] = 0; // left foot goal t.x
    constant.m_IndexArray[42] = 1;                // the first body muscle
    constant.m_IndexArray[97] = 2;                // the left hand's first finger muscle
    const float values[3] = {0.5f, 0.25f, -0.75f};
    MotionOutput motion;
    motion.m_RootX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
    const struct
    {
        bool loopBlend;
        float muscle; // 0.25, plus half the delta pose's 0.4 with the loop blend at phase 0.5
    } cases[] = {{false, 0.25f}, {true, 0.45f}};
    for (const auto& c : cases)
    {
        constant.m_LoopTime = c.loopBlend;
        constant.m_LoopBlend = c.loopBlend;
        constant.m_DeltaPose.m_DoFArray[0] = 0.4f;
        human::HumanPose pose;
        EvaluateClipHumanPose(constant, Step(0.5f, 0.5f), values, motion, pose);
        EXPECT_NEAR(pose.m_DoFArray[0], c.muscle, 1e-6f);
        EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[0], -0.75f);
        EXPECT_EQ(pose.m_RootX.t.y(), 1.0f);
        // Goals on the motion's root: the left foot's 0.5 along x, lifted by the root's height.
        EXPECT_NEAR(pose.m_GoalArray[0].m_X.t.x(), 0.5f, 1e-6f);
        EXPECT_NEAR(pose.m_GoalArray[0].m_X.t.y(), 1.0f, 1e-6f);
        EXPECT_NEAR(pose.m_GoalArray[1].m_X.t.y(), 1.0f, 1e-6f);
    }
}

TEST(ClipRootMotion, CurveKindPredicates)
{
    const struct
    {
        uint32_t slot;
        bool motion, root, human;
    } cases[] = {{0, true, false, false}, {13, false, true, false}, {14, false, false, true}, {160, false, false, true}};
    for (const auto& c : cases)
    {
        ClipMuscleConstant constant;
        constant.m_IndexArray[c.slot] = 0;
        EXPECT_EQ(ClipHasMotionCurves(constant), c.motion) << c.slot;
        EXPECT_EQ(ClipHasRootCurves(constant), c.root) << c.slot;
        EXPECT_EQ(ClipHasHumanCurves(constant), c.human) << c.slot;
    }
    EXPECT_EQ(GetClipCurveCount(ClipMuscleConstant()), 0u);
}

} // namespace
