// Matrix solves and sweep operations of the solver's math.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Common/b2Math.h"

namespace
{
// One linear system A * x = b; the name labels a failed check.
struct Solve33Case
{
    const char* name;
    b2Mat33 A;
    b2Vec3 b;
};

TEST(b2MathTests, Solve33_RegularMatrices_ReproduceRightHandSide)
{
    // The b2Mat33 arguments are columns. The last matrix is not symmetric, so a solve that mixed
    // up rows and columns would fail on it.
    const Solve33Case cases[] = {
        {"identity", b2Mat33(b2Vec3(1, 0, 0), b2Vec3(0, 1, 0), b2Vec3(0, 0, 1)), b2Vec3(1, 2, 3)},
        {"symmetric", b2Mat33(b2Vec3(4, 1, 2), b2Vec3(1, 3, 0), b2Vec3(2, 0, 5)), b2Vec3(-1, 0.5f, 2)},
        {"general", b2Mat33(b2Vec3(2, -1, 0), b2Vec3(1, 3, 1), b2Vec3(0, 2, 4)), b2Vec3(3, 1, -2)},
    };
    for (const Solve33Case& c : cases)
    {
        // Multiplying the solution back avoids the need for hand-computed answers.
        b2Vec3 x = c.A.Solve33(c.b);
        b2Vec3 back = b2Mul(c.A, x);
        EXPECT_NEAR(back.x, c.b.x, 1e-5f) << c.name;
        EXPECT_NEAR(back.y, c.b.y, 1e-5f) << c.name;
        EXPECT_NEAR(back.z, c.b.z, 1e-5f) << c.name;

        // Solve22 uses only the upper-left 2x2 block, so the check multiplies with b2Mul22 rather
        // than the full matrix.
        b2Vec2 x2 = c.A.Solve22(b2Vec2(c.b.x, c.b.y));
        b2Vec2 back2 = b2Mul22(c.A, x2);
        EXPECT_NEAR(back2.x, c.b.x, 1e-5f) << c.name;
        EXPECT_NEAR(back2.y, c.b.y, 1e-5f) << c.name;
    }
}

TEST(b2MathTests, Inverses_OfRegularMatrix_MultiplyToIdentity)
{
    // GetSymInverse33 needs a symmetric matrix. The determinant is 43, far from singular.
    b2Mat33 A(b2Vec3(4, 1, 2), b2Vec3(1, 3, 0), b2Vec3(2, 0, 5));
    b2Mat33 inv;
    A.GetSymInverse33(&inv);
    // A times each column of the inverse must give the matching column of the identity.
    b2Vec3 columns[3] = {b2Mul(A, inv.ex), b2Mul(A, inv.ey), b2Mul(A, inv.ez)};
    for (int i = 0; i < 3; ++i)
    {
        const float* c = &columns[i].x;
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(c[j], i == j ? 1.0f : 0.0f, 1e-5f);
    }

    b2Mat33 inv22;
    // Filled with nonzero values first, so the zeros checked below prove that GetInverse22 writes
    // the third column itself.
    inv22.ez = b2Vec3(9, 9, 9);
    A.GetInverse22(&inv22);
    b2Vec2 e1 = b2Mul22(A, b2Vec2(inv22.ex.x, inv22.ex.y));
    b2Vec2 e2 = b2Mul22(A, b2Vec2(inv22.ey.x, inv22.ey.y));
    EXPECT_NEAR(e1.x, 1.0f, 1e-6f);
    EXPECT_NEAR(e1.y, 0.0f, 1e-6f);
    EXPECT_NEAR(e2.x, 0.0f, 1e-6f);
    EXPECT_NEAR(e2.y, 1.0f, 1e-6f);
    EXPECT_EQ(inv22.ex.z, 0.0f);
    EXPECT_EQ(inv22.ey.z, 0.0f);
    EXPECT_EQ(inv22.ez.x, 0.0f);
    EXPECT_EQ(inv22.ez.y, 0.0f);
    EXPECT_EQ(inv22.ez.z, 0.0f);
}

TEST(b2MathTests, SingularMatrices_GiveZeroFromEverySolve)
{
    // The second column is twice the first, which makes both the 3x3 determinant and that of the
    // upper-left block (1 * 4 - 2 * 2) zero. The results are compared exactly, as zero is the
    // defined answer and not a rounded one.
    b2Mat33 singular(b2Vec3(1, 2, 3), b2Vec3(2, 4, 6), b2Vec3(0, 1, 1));
    b2Vec3 x = singular.Solve33(b2Vec3(1, 1, 1));
    EXPECT_EQ(x.x, 0.0f);
    EXPECT_EQ(x.y, 0.0f);
    EXPECT_EQ(x.z, 0.0f);

    b2Vec2 x2 = singular.Solve22(b2Vec2(1, 1));
    EXPECT_EQ(x2.x, 0.0f);
    EXPECT_EQ(x2.y, 0.0f);

    b2Mat33 inv;
    singular.GetInverse22(&inv);
    EXPECT_EQ(inv.ex.x, 0.0f);
    EXPECT_EQ(inv.ey.y, 0.0f);
    singular.GetSymInverse33(&inv);
    EXPECT_EQ(inv.ex.x, 0.0f);
    EXPECT_EQ(inv.ez.z, 0.0f);

    b2Mat22 m(1, 2, 2, 4);
    EXPECT_EQ(m.Solve(b2Vec2(3, 4)).x, 0.0f);
    EXPECT_EQ(m.GetInverse().ex.x, 0.0f);
}

TEST(b2MathTests, RotationAndTransform_InverseUndoesForward)
{
    b2Transform xf(b2Vec2(3.0f, -2.0f), b2Rot(0.7f));
    b2Vec2 v(1.5f, 4.0f);
    b2Vec2 back = b2MulT(xf, b2Mul(xf, v));
    EXPECT_NEAR(back.x, v.x, 1e-5f);
    EXPECT_NEAR(back.y, v.y, 1e-5f);

    // A quarter turn is counterclockwise: the x axis lands on the y axis.
    b2Rot q(b2_pi * 0.5f);
    b2Vec2 r = b2Mul(q, b2Vec2(1.0f, 0.0f));
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    EXPECT_NEAR(q.GetAngle(), b2_pi * 0.5f, 1e-6f);
}

TEST(b2MathTests, SweepNormalize_AfterManyTurns_BringsStartAngleIntoOneTurn)
{
    // Covers many turns either way, about one full turn, and angles already in range. 100 loses 15
    // turns and becomes about 5.75; -57.3 gains 10 and becomes about 5.53.
    const float starts[] = {100.0f, -57.3f, 6.2831855f, 0.0f, 1.0f};
    for (float start : starts)
    {
        b2Sweep sweep;
        sweep.a0 = start;
        sweep.a = start + 0.25f;
        // Taken from the stored floats, because start + 0.25f is itself rounded at large angles.
        float span = sweep.a - sweep.a0;
        sweep.Normalize();
        EXPECT_GE(sweep.a0, 0.0f) << start;
        EXPECT_LT(sweep.a0, b2_twoPi) << start;
        // Both angles must shift by the same amount, or the body would rotate differently over the
        // step.
        EXPECT_NEAR(sweep.a - sweep.a0, span, 1e-5f) << start;
    }
}

TEST(b2MathTests, SweepAdvanceAndTransform_FollowTheStep)
{
    b2Sweep sweep;
    sweep.localCenter.Set(1.0f, 0.0f);
    sweep.c0.Set(0.0f, 0.0f);
    sweep.c.Set(4.0f, 0.0f);
    sweep.a0 = 0.0f;
    sweep.a = 0.0f;
    sweep.alpha0 = 0.0f;

    b2Transform xf;
    sweep.GetTransform(&xf, 0.5f);
    EXPECT_FLOAT_EQ(xf.p.x, 1.0f); // centre 2, minus the local centre
    EXPECT_FLOAT_EQ(xf.p.y, 0.0f);

    sweep.Advance(0.5f);
    EXPECT_FLOAT_EQ(sweep.c0.x, 2.0f);
    EXPECT_FLOAT_EQ(sweep.alpha0, 0.5f);
    // Advance takes a time on the whole step, not on the remainder. From 0.5 to 0.75 is half of
    // what is left, so c0 moves from 2 halfway to 4, which is 3.
    sweep.Advance(0.75f);
    EXPECT_FLOAT_EQ(sweep.c0.x, 3.0f);
}

TEST(b2MathTests, AABBOverlap_TouchingBoxesOverlapAndNaNIsNotValid)
{
    b2AABB a, b;
    a.lowerBound.Set(0, 0);
    a.upperBound.Set(1, 1);
    b.lowerBound.Set(1, 0);
    b.upperBound.Set(2, 1);
    // The boxes share only the edge x = 1, and that counts as overlap; the slightest gap does not.
    EXPECT_TRUE(b2TestOverlap(a, b));
    b.lowerBound.x = 1.0001f;
    EXPECT_FALSE(b2TestOverlap(a, b));

    EXPECT_TRUE(a.IsValid());
    a.upperBound.x = NAN;
    EXPECT_FALSE(a.IsValid());
    a.upperBound.x = INFINITY;
    EXPECT_FALSE(a.IsValid());
    // Finite bounds are not enough: an upper bound below the lower one is invalid as well.
    a.upperBound.Set(-1.0f, 1.0f);
    EXPECT_FALSE(a.IsValid());
}
} // namespace
