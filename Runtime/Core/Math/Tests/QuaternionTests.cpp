// Quaternions: conversions, Euler angles in all rotation orders, interpolation and rotation fitting.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

namespace
{
// The axes each order applies first, second and third.
const int kOrderAxes[kRotationOrderCount][3] = {
    {0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0},
};

// Turns v about one axis after the other, which gives an expected value that does not depend on
// how EulerToQuaternion combines its factors. euler is indexed by axis, not by step: for axes 2,
// 0, 1 the first turn uses euler[2].
Vector3f ApplyAxisRotations(const Vector3f& euler, int order, Vector3f v)
{
    const Vector3f axes[3] = {Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis};
    for (int step = 0; step < 3; ++step)
    {
        const int axis = kOrderAxes[order][step];
        v = RotateVectorByQuat(AxisAngleToQuaternion(axes[axis], euler[axis]), v);
    }
    return v;
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-5f)
{
    EXPECT_TRUE(CompareApproximately(a, b, epsilon))
        << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
        << ", " << b.w << ")";
}
} // namespace

TEST(QuaternionTests, ProductAppliesRightOperandFirst)
{
    // In the other order the z-turn would take y to -x, which the x-turn leaves alone, so the two
    // orders cannot be confused.
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::xAxis, kPI / 2);
    // x-turn first takes y to z, which the z-turn leaves alone.
    EXPECT_TRUE(CompareApproximately(Vector3f::zAxis, RotateVectorByQuat(a * b, Vector3f::yAxis), 1e-10f));
}

TEST(QuaternionTests, QuaternionToMatrixExactValues)
{
    // This is a 120 degree turn about (1, 1, 1), which takes x to y, y to z and z to x. Each
    // product of two components is 0.25, exact in binary, so no tolerance is needed.
    const Matrix3x3f m = QuaternionToMatrix3x3(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(CompareApproximately(Matrix3x3f(0, 0, 1, 1, 0, 0, 0, 1, 0), m, 0.0f));

    const Matrix4x4f m4 = QuaternionToMatrix(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1), m4, 0.0f));
}

TEST(QuaternionTests, MatrixRoundTrip)
{
    TestRandom random(31);
    for (int i = 0; i < 200; ++i)
    {
        const Quaternionf q = random.Rotation();
        ExpectSameRotation(q, MatrixToQuaternion(QuaternionToMatrix3x3(q)));
    }
}

TEST(QuaternionTests, MatrixToQuaternionHalfTurnTakesLargestDiagonalBranch)
{
    // The trace is -1, so w = 0.5 * sqrt(1 + trace) is 0 and cannot serve as a divisor. Starting
    // from the largest diagonal element gives |y| = 0.5 * sqrt(1 + 1 + 1 + 1) = 1. Either sign of
    // y describes this half turn, hence the fabs.
    const Quaternionf q = MatrixToQuaternion(Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1));
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(1.0f, std::fabs(q.y));
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(0.0f, q.w);
}

TEST(QuaternionTests, SetTRSMatchesProductOfParts)
{
    const Vector3f position(1, -2, 3);
    const Quaternionf rotation = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.8f);
    const Vector3f scale(2, 3, 0.5f);
    Matrix4x4f trs, t, s;
    trs.SetTRS(position, rotation, scale);
    t.SetTranslate(position);
    s.SetScale(scale);
    // A point is scaled first, then rotated, then moved. Swapping s and the rotation would give
    // another matrix, because the scale is not uniform.
    EXPECT_TRUE(CompareApproximately(t * QuaternionToMatrix(rotation) * s, trs, 1e-6f));

    Matrix4x4f tr;
    tr.SetTR(position, rotation);
    EXPECT_TRUE(CompareApproximately(t * QuaternionToMatrix(rotation), tr, 1e-6f));
}

TEST(QuaternionTests, EulerOrdersApplyAxesInOrder)
{
    const Vector3f euler(0.3f, -0.7f, 1.1f);
    const Vector3f v(0.2f, 0.5f, -0.9f);
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        SCOPED_TRACE(order);
        const Vector3f expected = ApplyAxisRotations(euler, order, v);
        EXPECT_TRUE(CompareApproximately(expected, RotateVectorByQuat(EulerToQuaternion(euler, order), v), 1e-10f));
    }
}

TEST(QuaternionTests, EulerRoundTripForAllOrders)
{
    TestRandom random(37);
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        for (int i = 0; i < 100; ++i)
        {
            // Middle angle kept away from +-90 degrees, the others within (-pi, pi).
            Vector3f euler = random.Vector(-3.1f, 3.1f);
            // The draw comes after Vector so that it replaces whichever component belongs to the
            // middle axis. With that angle inside +-pi/2 and the others inside +-pi the three
            // angles are unique, so they can be compared directly instead of as rotations.
            euler[kOrderAxes[order][1]] = random.Range(-1.45f, 1.45f);
            const Vector3f back = QuaternionToEuler(EulerToQuaternion(euler, order), order);
            EXPECT_TRUE(CompareApproximately(euler, back, 1e-3f * 1e-3f))
                << "order " << order << ": (" << euler.x << ", " << euler.y << ", " << euler.z << ") -> (" << back.x
                << ", " << back.y << ", " << back.z << ")";
        }
    }
}

TEST(QuaternionTests, EulerAtGimbalLockKeepsTheRotation)
{
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        for (float sign : {1.0f, -1.0f})
        {
            Vector3f euler(0.4f, -0.6f, 0.9f);
            // At +-90 degrees the first and last axes line up, and just a sum or difference of
            // their angles is determined. The first is reported as 0 and the others carry the
            // rotation, so the rotations are compared, not the angles.
            euler[kOrderAxes[order][1]] = sign * kPI / 2;
            const Quaternionf q = EulerToQuaternion(euler, order);
            const Vector3f back = QuaternionToEuler(q, order);
            SCOPED_TRACE(order);
            EXPECT_EQ(0.0f, back[kOrderAxes[order][0]]);
            ExpectSameRotation(q, EulerToQuaternion(back, order), 1e-4f);
        }
    }
}

TEST(QuaternionTests, EulerSpecialValues)
{
    const float h = std::sqrt(0.5f);
    const Vector3f quarterTurn = QuaternionToEuler(Quaternionf(h, 0, 0, h), kOrderZXY);
    // asin is steep near 1: the float product x*w = 0.49999997 alone moves the angle by 3.5e-4.
    EXPECT_NEAR(kPI / 2, quarterTurn.x, 5e-4f);
    EXPECT_EQ(0.0f, quarterTurn.y);
    EXPECT_EQ(0.0f, quarterTurn.z);

    // An order outside 0 to 5 yields four zeros, not identity, so the result is no valid rotation
    // and can be told apart.
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), EulerToQuaternion(Vector3f(1, 2, 3), 6));
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), EulerToQuaternion(Vector3f(1, 2, 3), -1));
    EXPECT_EQ(Quaternionf::identity, EulerToQuaternion(Vector3f::zero, kOrderXYZ));
}

TEST(QuaternionTests, SlerpPaths)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::yAxis, 0.2f);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 1.6f);
    // Both turns share an axis, so the angle runs linearly: 0.2 + 0.5 * 1.4 = 0.9.
    ExpectSameRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.9f), Slerp(a, b, 0.5f), 1e-6f);
    ExpectSameRotation(a, Slerp(a, b, 0.0f), 1e-6f);
    ExpectSameRotation(b, Slerp(a, b, 1.0f), 1e-6f);
    // The shorter arc: -b is the same rotation and gives the same result.
    ExpectSameRotation(Slerp(a, b, 0.3f), Slerp(a, -b, 0.3f), 1e-6f);

    // q and -q: the second argument is flipped, every t gives q.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        const Quaternionf result = Slerp(a, -a, t);
        // Compared as plain vectors so that the sign counts: -a is the same rotation but would
        // fail here.
        EXPECT_TRUE(CompareApproximately(Vector4f(a.x, a.y, a.z, a.w), Vector4f(result.x, result.y, result.z, result.w),
                                         1e-12f));
    }

    // Dot product 0.96: the normalised linear path.
    const Quaternionf near(0.28f, 0.0f, 0.0f, 0.96f);
    // The blend is about (0.112, 0, 0, 0.984) before normalising. The exact comparison below ties
    // Slerp to the result of this calculation.
    const Quaternionf expected = NormalizeSafe(Quaternionf::identity + (near - Quaternionf::identity) * 0.4f);
    EXPECT_EQ(expected, Slerp(Quaternionf::identity, near, 0.4f));
}

TEST(QuaternionTests, FromToRotation)
{
    // Opposite vectors leave the axis open. For x the choice is a half turn about y.
    EXPECT_TRUE(CompareApproximately(Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1),
                                     FromToRotation(Vector3f::xAxis, -Vector3f::xAxis), 0.0f));
    EXPECT_TRUE(CompareApproximately(Matrix3x3f::identity, FromToRotation(Vector3f::zAxis, Vector3f::zAxis), 0.0f));

    TestRandom random(41);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3f from = Normalize(random.Vector(-1, 1));
        // One in ten pairs is exactly opposite, where the cross product vanishes and gives no
        // axis.
        const Vector3f to = i % 10 == 0 ? -from : Normalize(random.Vector(-1, 1));
        const Matrix3x3f r = FromToRotation(from, to);
        EXPECT_TRUE(CompareApproximately(to, r.MultiplyVector3(from), 1e-5f * 1e-5f)) << i;
        // A determinant of 1 rules out a mirroring, which could also take one vector to the other.
        EXPECT_NEAR(1.0f, r.GetDeterminant(), 1e-5f);
        EXPECT_TRUE(
            CompareApproximately(to, RotateVectorByQuat(FromToRotationQuaternion(from, to), from), 1e-5f * 1e-5f));
    }
}

TEST(QuaternionTests, LookRotation)
{
    Matrix3x3f m = Matrix3x3f::zero;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f::zAxis, Vector3f::yAxis, m));
    EXPECT_TRUE(CompareApproximately(Matrix3x3f::identity, m, 0.0f));

    const Vector3f view(1, 2, -3);
    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(view, Vector3f::yAxis, q));
    EXPECT_TRUE(CompareApproximately(Normalize(view), RotateVectorByQuat(q, Vector3f::zAxis), 1e-10f));

    struct Case
    {
        Vector3f view, up;
    };
    for (const Case& c : {Case{Vector3f::yAxis, Vector3f::yAxis}, Case{Vector3f::zero, Vector3f::yAxis},
                          Case{Vector3f(0, -2, 0), Vector3f::yAxis}})
    {
        // Reset so that the identity below must come from this call, not from the previous case.
        m = Matrix3x3f::zero;
        EXPECT_FALSE(LookRotationToMatrix(c.view, c.up, m));
        EXPECT_TRUE(CompareApproximately(Matrix3x3f::identity, m, 0.0f));
        Quaternionf untouched(1, 2, 3, 4);
        // On failure the two forms differ: the matrix form writes identity, the quaternion form
        // leaves its output alone. The failing views are parallel to up, zero, and opposite to up
        // with length 2.
        EXPECT_FALSE(LookRotationToQuaternion(c.view, c.up, untouched));
        EXPECT_EQ(Quaternionf(1, 2, 3, 4), untouched);
    }
}

TEST(QuaternionTests, RotationFromMatrixSVD)
{
    ExpectSameRotation(Quaternionf::identity, RotationFromMatrixSVD(Matrix4x4f::identity), 1e-6f);

    TestRandom random(43);
    const Vector3f scales[] = {Vector3f(2, 3, 4), Vector3f(4, 3, 2), Vector3f(1, 1, 1), Vector3f(0.01f, 5, 1),
                               Vector3f(7, 7, 7)};
    for (const Vector3f& scale : scales)
    {
        for (int i = 0; i < 20; ++i)
        {
            const Quaternionf rotation = random.Rotation();
            Matrix4x4f m;
            m.SetTRS(random.Vector(-5, 5), rotation, scale);
            // Translation and positive scale must drop out and leave the rotation, even with a
            // ratio of 500 between the scales 5 and 0.01.
            ExpectSameRotation(rotation, RotationFromMatrixSVD(m), 1e-5f);
        }
    }

    // Shear and mirroring still give a proper rotation.
    for (int i = 0; i < 20; ++i)
    {
        Matrix4x4f m = random.Matrix(-2, 2);
        // Negating column 0 flips the sign of the determinant. The result must still have
        // determinant +1, since a unit quaternion cannot express a mirroring.
        if (i % 2 == 0)
            m.Scale(Vector3f(-1, 1, 1));
        const Quaternionf q = RotationFromMatrixSVD(m);
        EXPECT_NEAR(1.0f, Magnitude(q), 1e-5f);
        EXPECT_NEAR(1.0f, QuaternionToMatrix3x3(q).GetDeterminant(), 1e-4f);
    }
}

TEST(QuaternionTests, DegenerateInputsGiveSafeResults)
{
    EXPECT_EQ(Quaternionf::identity, NormalizeSafe(Quaternionf(0, 0, 0, 0)));
    EXPECT_EQ(Quaternionf::identity, Inverse(Quaternionf(0, 0, 0, 0)));
    // A zero matrix has no rotation to recover; the test asks for finite numbers, not for a
    // certain quaternion.
    const Quaternionf q = MatrixToQuaternion(Matrix3x3f::zero);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_EQ(Vector3f::zero, NormalizeSafe(Vector3f::zero));
    EXPECT_EQ(Vector3f::yAxis, NormalizeSafe(Vector3f(0, 1e-9f, 0), Vector3f::yAxis));
}
