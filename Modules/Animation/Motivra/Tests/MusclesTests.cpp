// Muscle-space conversions on one-node skeletons whose muscle frame each case sets up.
#include "Modules/Animation/Motivra/Skeleton/Muscles.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using namespace motivra;
using namespace motivra::testing;

constexpr float kPiF = 3.14159265f;

// The skeleton points at the node, ID and axes held in this same object, so a test can change axes
// after construction and the next conversion works with the new values.
struct OneNode
{
    explicit OneNode(uint32_t kind, bool withAxes = true)
    {
        // Identity pre and post rotations, a sign of one and limits of ±1 rad make the muscle
        // frame equal to the node's own and leave angles unscaled. A test then changes just the
        // part it is about.
        axes.m_PreRotation = float4(0, 0, 0, 1);
        axes.m_PostRotation = float4(0, 0, 0, 1);
        axes.m_Sign = float4(1.0f);
        axes.m_LimitMin = float4(-1.0f, -1.0f, -1.0f, 0.0f);
        axes.m_LimitMax = float4(1.0f, 1.0f, 1.0f, 0.0f);
        axes.m_Length = 0.0f;
        axes.m_Kind = kind;
        node.m_ParentIndex = -1;
        // An index of -1 marks a node without axes. The axes array still has its one entry, so
        // that case depends on the node's index and not on an empty array.
        node.m_AxesIndex = withAxes ? 0 : -1;
        skeleton.m_NodeCount = 1;
        skeleton.m_Nodes.Set(&node);
        skeleton.m_NodeIds.Set(&id);
        skeleton.m_AxesCount = 1;
        skeleton.m_AxesArray.Set(&axes);
        // The pose is built from the skeleton, so this waits until the node count and pointers are
        // set.
        pose = std::make_unique<ScopedPose>(skeleton);
    }
    // Stores q in the pose first, because the conversion reads the node's rotation from there. The
    // pose keeps q afterwards.
    float4 ToMuscles(float4 q)
    {
        (*pose)[0].q = q;
        return RotationToMuscles(skeleton, **pose, 0);
    }
    // The conversion writes its result over the rotation in the pose, which is then read back.
    // Translation and scale keep their values.
    float4 ToRotation(float4 m)
    {
        MusclesToRotation(skeleton, **pose, &m, 0);
        return (*pose)[0].q;
    }
    Axes axes;
    SkeletonNode node;
    uint32_t id = 1;
    Skeleton skeleton;
    std::unique_ptr<ScopedPose> pose;
};

TEST(MotivraMusclesTest, NodeWithoutAxesCarriesHalfAngleTangents)
{
    OneNode n(0, false);
    // A quarter turn about z has z = w = 0.7071, so z / w gives 1, the tangent of 45 degrees.
    // Normalising (0, 0, 1, 1) leads back to the same rotation.
    const float4 m = n.ToMuscles(float4(0, 0, 0.70710677f, 0.70710677f));
    EXPECT_FLOAT_EQ(m.x(), 0.0f);
    EXPECT_FLOAT_EQ(m.y(), 0.0f);
    EXPECT_FLOAT_EQ(m.z(), 1.0f);
    EXPECT_FLOAT_EQ(m.w(), 1.0f);
    // The w lane is 0 here although the forward direction gave 1. The result is the same quarter
    // turn, so w has no influence on it.
    const float4 q = n.ToRotation(float4(0, 0, 1, 0));
    EXPECT_LT(MaxDifference(q, float4(0, 0, 0.70710677f, 0.70710677f)), 1e-6f);
    // t and s stay as they were.
    EXPECT_EQ((*n.pose)[0].s.x(), 1.0f);
}

TEST(MotivraMusclesTest, IdentityIsZeroInEveryKind)
{
    for (uint32_t kind : {0u, 1u, 2u, 3u})
    {
        OneNode n(kind);
        const float4 m = n.ToMuscles(float4(0, 0, 0, 1));
        EXPECT_EQ(MaxDifference(m, float4(0.0f), 3), 0.0f) << kind;
        EXPECT_TRUE(SameRotation(n.ToRotation(float4(0.0f)), float4(0, 0, 0, 1))) << kind;
    }
}

// A positive angle is divided by the upper limit and a negative one by the size of the lower
// limit: 0.4 / 0.8 = 0.5 and -0.5 / 0.5 = -1. A limit of zero on the angle's side gives 0. A limit
// with the wrong sign, such as a minimum of 0.2, leaves the angle unscaled, so -0.3 stays -0.3.
TEST(MotivraMusclesTest, LimitsScaleAnglesToPlusMinusOne)
{
    struct Case
    {
        float angle, limitMin, limitMax, expected;
    } cases[] = {
        {0.8f, -0.5f, 0.8f, 1.0f}, {-0.5f, -0.5f, 0.8f, -1.0f}, {0.4f, -0.5f, 0.8f, 0.5f},  {-0.3f, 0.0f, 0.8f, 0.0f},
        {0.3f, -0.5f, 0.0f, 0.0f}, {-0.3f, 0.2f, 0.8f, -0.3f},  {0.3f, -0.5f, -0.2f, 0.3f},
    };
    for (const Case& c : cases)
    {
        OneNode n(0);
        // The turn is about x alone, so the y and z limits have no bearing on the checked lane.
        n.axes.m_LimitMin = float4(c.limitMin, 1, 1, 0);
        n.axes.m_LimitMax = float4(c.limitMax, 1, 1, 0);
        const float4 m = n.ToMuscles(AxisAngle(1, 0, 0, c.angle));
        EXPECT_NEAR(m.x(), c.expected, 2e-6f) << c.angle << " " << c.limitMin << " " << c.limitMax;
    }
    // A negative sign reverses the muscle's direction.
    OneNode n(0);
    // The sign acts before the side is chosen: 0.3 becomes -0.3, which falls under the minimum of
    // -0.6 and gives -0.5. Choosing the side first would divide by the maximum of 1 and give -0.3.
    n.axes.m_Sign = float4(-1, 1, 1, 1);
    n.axes.m_LimitMin = float4(-0.6f, -1, -1, 0);
    EXPECT_NEAR(n.ToMuscles(AxisAngle(1, 0, 0, 0.3f)).x(), -0.5f, 2e-6f);
    EXPECT_TRUE(SameRotation(n.ToRotation(float4(-0.5f, 0, 0, 0)), AxisAngle(1, 0, 0, 0.3f)));
}

TEST(MotivraMusclesTest, KindsZeroToTwoRoundTripThroughMuscles)
{
    uint32_t seed = 1234;
    for (uint32_t kind : {0u, 1u, 2u})
    {
        OneNode n(kind);
        n.axes.m_PreRotation = RandomRotation(seed, 1.0f);
        n.axes.m_PostRotation = RandomRotation(seed, 1.0f);
        // Each axis has unequal limits, and y is reversed as well, so mixing up the two sides on
        // the way back would change the angle.
        n.axes.m_LimitMin = float4(-0.7f, -1.2f, -0.4f, 0);
        n.axes.m_LimitMax = float4(1.1f, 0.5f, 2.0f, 0);
        n.axes.m_Sign = float4(1, -1, 1, 1);
        for (int i = 0; i < 50; ++i)
        {
            // With q = pre * r * conj(post), removing the pre and post rotations leaves exactly
            // the random r. It is therefore the muscle-frame rotation that is drawn with 2.5,
            // below a half turn. Normalising removes the rounding error of the products.
            const float4 q = math::Normalize4(
                math::QuatMul(n.axes.m_PreRotation,
                              math::QuatMul(RandomRotation(seed, 2.5f), math::QuatConj(n.axes.m_PostRotation))));
            const float4 back = n.ToRotation(n.ToMuscles(q));
            EXPECT_TRUE(SameRotation(back, q, 2e-6f)) << kind << " " << i;
        }
    }
}

TEST(MotivraMusclesTest, RollAndSwingOrdersDifferOnlyWhenBothArePresent)
{
    OneNode first(1), second(2);
    // Roll turns about x, while the swing axis (0, 0.6, 0.8) has unit length and no x part. With
    // just one of them present the other is the identity, so the order of the factors cannot
    // matter.
    const float4 roll = AxisAngle(1, 0, 0, 0.5f), swing = AxisAngle(0, 0.6f, 0.8f, 0.7f);
    for (const float4 q : {roll, swing})
        EXPECT_LT(MaxDifference(first.ToMuscles(q), second.ToMuscles(q), 3), 1e-6f);
    const float4 both = math::QuatMul(swing, roll);
    EXPECT_GT(MaxDifference(first.ToMuscles(both), second.ToMuscles(both), 3), 1e-2f);
}

TEST(MotivraMusclesTest, EulerKindAtGimbalLockPutsTheTurnIntoX)
{
    OneNode n(3);
    // Rz(Z) ⊗ Ry(90°) ⊗ Rx(X): at the lock only X - Z is defined.
    const float4 q =
        math::QuatMul(AxisAngle(0, 0, 1, 0.3f), math::QuatMul(AxisAngle(0, 1, 0, kPiF / 2), AxisAngle(1, 0, 0, 0.5f)));
    // With X = 0.5 and Z = 0.3, x takes the whole remaining turn of 0.2 and z is set to exactly 0.
    const float4 m = n.ToMuscles(q);
    EXPECT_EQ(m.z(), 0.0f);
    // The sine of y is flat at 90 degrees: an error of 1e-7 in it corresponds to about 4.5e-4 rad.
    // The tolerance leaves room for that.
    EXPECT_NEAR(m.y(), kPiF / 2, 2e-3f);
    // Limits of ±1 rad leave the angles as they are, so the values read back as radians.
    EXPECT_TRUE(SameRotation(n.ToRotation(m), q, 1e-5f));
    // Away from the lock the three angles come back.
    const float4 general =
        math::QuatMul(AxisAngle(0, 0, 1, 0.3f), math::QuatMul(AxisAngle(0, 1, 0, 0.4f), AxisAngle(1, 0, 0, -0.5f)));
    const float4 angles = n.ToMuscles(general);
    EXPECT_LT(MaxDifference(angles, float4(-0.5f, 0.4f, 0.3f, 0.0f), 3), 2e-5f);
    EXPECT_TRUE(SameRotation(n.ToRotation(angles), general, 1e-5f));
}

TEST(MotivraMusclesTest, AnglesWrapIntoOneTurnBeforeTheHalfAngle)
{
    OneNode n(0);
    struct Case
    {
        float angle;
        float4 expected;
    } cases[] = {
        // +pi wraps to -pi: the half-angle is clamped to -1.5707954, a half turn with x negative.
        {kPiF, float4(-1, 0, 0, 0)},
        {-kPiF, float4(1, 0, 0, 0)},
        {1.5f * kPiF, AxisAngle(1, 0, 0, -0.5f * kPiF)},
        {-1.5f * kPiF, AxisAngle(1, 0, 0, 0.5f * kPiF)},
        {3.0f * kPiF, float4(-1, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // Limits of ± the angle's size make a muscle value of 1 or -1 stand for the angle itself.
        // For 1.5 pi, 1 expands to 1.5 pi, which wraps to -0.5 pi.
        n.axes.m_LimitMin = float4(std::fabs(c.angle) * -1.0f, 1, 1, 0);
        n.axes.m_LimitMax = float4(std::fabs(c.angle), 1, 1, 0);
        const float4 q = n.ToRotation(float4(c.angle < 0 ? -1.0f : 1.0f, 0, 0, 0));
        EXPECT_LT(MaxDifference(q, c.expected), 1e-5f) << c.angle;
        EXPECT_GT(q.w(), 0.0f) << c.angle;
        // Half turns stop just inside ±pi/2 of half-angle, so the tangent stays finite and w positive.
        if (c.expected.w() == 0.0f)
        {
            // The cosine of 1.5707954 is about 9e-7, so w is tiny but not zero.
            EXPECT_LT(q.w(), 2e-6f) << c.angle;
        }
    }
    // A half turn in the muscle frame divides by 1e-6 and reads as about pi.
    n.axes.m_LimitMin = float4(-kPiF, -1, -1, 0);
    n.axes.m_LimitMax = float4(kPiF, 1, 1, 0);
    // Here w is 0, so the tangent is 1 / 1e-6. Twice its arctangent is about pi - 2e-6, which the
    // limit of pi scales to almost 1. The absolute value accepts either direction of the half
    // turn.
    EXPECT_NEAR(std::fabs(n.ToMuscles(float4(1, 0, 0, 0)).x()), 1.0f, 1e-5f);
}

} // namespace
