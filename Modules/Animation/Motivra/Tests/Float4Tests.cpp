// The vector maths: the SSE2 vector and its scalar twin give the same bits for every shared
// algorithm (NaN compared as NaN, since a compiler may swap the operands of a commutative scalar
// operation and with them which NaN survives), and the refined reciprocals and polynomials are as
// accurate as the kernels need (the standard library's functions as the reference).
#include "Modules/Animation/Motivra/Math/Polynomials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

using motivra::math::Float4Scalar;
using motivra::math::Float4Sse;
namespace m = motivra::math;

// The 25 listed values hold the edge cases: both zeros, a denormal (1e-40), a value near the
// largest float, ±3e9 beyond the range of a 32-bit integer, halves that test rounding of ties,
// infinities and NaN. Generated numbers fill the list up to 256.
std::vector<float> TwinInputs()
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.5f,
                                 -0.5f,
                                 2.0f,
                                 1e-10f,
                                 -1e-10f,
                                 1e-40f,
                                 3.4e38f,
                                 -3e9f,
                                 3e9f,
                                 0.70710677f,
                                 1e-9f,
                                 -1e-9f,
                                 2.5f,
                                 -2.5f,
                                 3.1415927f,
                                 6.2831855f,
                                 -6.2831855f,
                                 100.0f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // A fixed seed makes a failing input index point to the same value on the next run of the same
    // build.
    std::mt19937 random(20131);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The generated values stay within about ±1.05 million (2 to the 20th), so larger magnitudes
    // come from the list alone.
    std::uniform_int_distribution<int> exponent(-20, 20);
    while (values.size() < 4 * 64)
        values.push_back(std::ldexp(unit(random), exponent(random)));
    return values;
}

template <class V> V Lanes(const std::vector<float>& values, size_t at)
{
    // Lanes are taken 7 entries apart and wrap at the end: at 0 they hold entries 0, 7, 14 and 21,
    // which are 0, 1e-10, 1e-9 and 100; at 250 they hold 250, 1, 8 and 15. Over a full run each
    // value passes through each lane.
    auto lane = [&](size_t i) { return values[(at + i * 7) % values.size()]; };
    return V(lane(0), lane(1), lane(2), lane(3));
}

void ExpectSameLanes(Float4Sse vector, Float4Scalar scalar, const char* what, size_t at)
{
    for (int i = 0; i < 4; ++i)
    {
        const float a = vector[i], b = scalar[i];
        // A NaN on one side alone still fails. When both are NaN the bit comparison is skipped, as
        // their payloads may differ.
        if (std::isnan(a) || std::isnan(b))
        {
            EXPECT_TRUE(std::isnan(a) && std::isnan(b)) << what << " lane " << i << " input " << at;
            continue;
        }
        // Comparing bits tells -0 from 0, which == treats as equal. Copying with memcpy reads the
        // bits without breaking the aliasing rules.
        uint32_t bitsA, bitsB;
        std::memcpy(&bitsA, &a, 4);
        std::memcpy(&bitsB, &b, 4);
        EXPECT_EQ(bitsA, bitsB) << what << " lane " << i << " input " << at << ": " << a << " vs " << b;
    }
}

// The callable is instantiated once for each vector type, so it has to be generic, like the
// lambdas with auto parameters below.
template <typename Unary> void ExpectTwinUnary(const char* what, Unary f)
{
    const std::vector<float> values = TwinInputs();
    for (size_t at = 0; at < values.size(); ++at)
        ExpectSameLanes(f(Lanes<Float4Sse>(values, at)), f(Lanes<Float4Scalar>(values, at)), what, at);
}

template <typename Binary> void ExpectTwinBinary(const char* what, Binary f)
{
    const std::vector<float> values = TwinInputs();
    for (size_t at = 0; at < values.size(); ++at)
    {
        // At 0 the partner is 5, at 1 it is 18. Because 13 is odd and the size is 256, each index
        // serves as partner exactly once. The distance between the two, 12 * at + 5, is odd too,
        // so an index is never paired with itself.
        const size_t other = (at * 13 + 5) % values.size();
        ExpectSameLanes(f(Lanes<Float4Sse>(values, at), Lanes<Float4Sse>(values, other)),
                        f(Lanes<Float4Scalar>(values, at), Lanes<Float4Scalar>(values, other)), what, at);
    }
}

TEST(MotivraFloat4Test, ScalarTwinGivesTheSameBitsAsTheVectorPath)
{
    ExpectTwinBinary("add", [](auto a, auto b) { return a + b; });
    ExpectTwinBinary("sub", [](auto a, auto b) { return a - b; });
    ExpectTwinBinary("mul", [](auto a, auto b) { return a * b; });
    ExpectTwinBinary("div", [](auto a, auto b) { return a / b; });
    // Names without the m prefix, such as Min, CmpLt and Trunc, are found through the type of
    // their arguments, so each twin reaches its own overload.
    ExpectTwinBinary("min", [](auto a, auto b) { return Min(a, b); });
    ExpectTwinBinary("max", [](auto a, auto b) { return Max(a, b); });
    // A true lane of an SSE comparison has all bits set, which reads as NaN in a float. True lanes
    // are thus matched by the NaN branch and false ones by their zero bits; a disagreement between
    // the twins still fails.
    ExpectTwinBinary("lt", [](auto a, auto b) { return CmpLt(a, b); });
    ExpectTwinBinary("ge", [](auto a, auto b) { return CmpGe(a, b); });
    ExpectTwinBinary("eq", [](auto a, auto b) { return CmpEq(a, b); });
    ExpectTwinBinary("select", [](auto a, auto b) { return m::Select(CmpGt(a, b), a, b); });
    ExpectTwinBinary("dot4", [](auto a, auto b) { return m::Dot4(a, b); });
    ExpectTwinBinary("dot3", [](auto a, auto b) { return m::Dot3(a, b); });
    ExpectTwinBinary("cross", [](auto a, auto b) { return m::Cross3(a, b); });
    ExpectTwinBinary("quat mul", [](auto a, auto b) { return m::QuatMul(a, b); });
    ExpectTwinBinary("quat rotate", [](auto a, auto b) { return m::QuatRotate(a, b); });
    ExpectTwinBinary("shortest arc", [](auto a, auto b) { return m::ShortestArc(a, b); });
    ExpectTwinBinary("atan2", [](auto a, auto b) { return m::Atan2(a, b); });
    ExpectTwinUnary("rcp", [](auto a) { return m::Rcp(a); });
    ExpectTwinUnary("rcp or zero", [](auto a) { return m::RcpOrZero(a); });
    ExpectTwinUnary("rsqrt", [](auto a) { return m::Rsqrt(a); });
    ExpectTwinUnary("sqrt", [](auto a) { return m::Sqrt(a); });
    ExpectTwinUnary("normalize", [](auto a) { return m::Normalize4(a); });
    ExpectTwinUnary("trunc", [](auto a) { return Trunc(a); });
    ExpectTwinUnary("round", [](auto a) { return RoundNearest(a); });
    ExpectTwinUnary("abs", [](auto a) { return m::Abs(a); });
    ExpectTwinUnary("atan", [](auto a) { return m::Atan(a); });
    ExpectTwinUnary("asin", [](auto a) { return m::Asin(a); });
    ExpectTwinUnary("acos", [](auto a) { return m::Acos(a); });
    ExpectTwinUnary("sin", [](auto a) { return m::Sin(a); });
    ExpectTwinUnary("cos", [](auto a) { return m::Cos(a); });
    ExpectTwinUnary("conj", [](auto a) { return m::QuatConj(a); });
}

TEST(MotivraFloat4Test, RefinedReciprocalsReachFullPrecision)
{
    for (const float x : {1e-6f, 0.001f, 0.3f, 1.0f, 2.0f, 7.77f, 12345.0f, 3e20f})
    {
        const float rsqrt = m::Rsqrt(Float4Sse(x)).x();
        const float rcp = m::Rcp(Float4Sse(x)).x();
        // The tolerance is relative, just under two float epsilons: for 2 the reciprocal must be
        // 0.5 within 1e-7. The raw SSE estimates, with errors up to about 3.7e-4, would miss it by
        // far, so this holds only after refinement. The reference is computed in double to keep
        // its own rounding out of the result.
        EXPECT_NEAR(rsqrt, 1.0 / std::sqrt(double(x)), 2e-7 / std::sqrt(double(x))) << x;
        EXPECT_NEAR(rcp, 1.0 / double(x), 2e-7 / double(x)) << x;
    }
    // Scales below 1e-9 divide to 0, so a collapsed axis stays collapsed instead of exploding.
    const Float4Sse r = m::RcpOrZero(Float4Sse(2.0f, 0.0f, 4.0f, -5e-10f));
    EXPECT_FLOAT_EQ(r.x(), 0.5f);
    EXPECT_EQ(r.y(), 0.0f);
    EXPECT_FLOAT_EQ(r.z(), 0.25f);
    EXPECT_EQ(r.w(), 0.0f);
    // A root formed as x times its reciprocal root would be 0 times infinity here, which is NaN,
    // so zero needs its own handling.
    EXPECT_EQ(m::Sqrt(Float4Sse(0.0f)).x(), 0.0f);
}

TEST(MotivraFloat4Test, PolynomialsFollowTheLibraryFunctions)
{
    // The step is a power of two, so the sum carries no rounding error and the loop lands exactly
    // on -1, 0, 1 and 4, 129 points in all.
    for (float x = -4.0f; x <= 4.0f; x += 0.0625f)
    {
        EXPECT_NEAR(m::Atan(Float4Sse(x)).x(), std::atan(x), 2e-6f) << x;
        // Doubling the argument covers -8 to 8, more than a full turn either way, so the reduction
        // of the angle is tested along with the polynomial.
        EXPECT_NEAR(m::Sin(Float4Sse(x * 2.0f)).x(), std::sin(x * 2.0f), 2e-5f) << x;
        EXPECT_NEAR(m::Cos(Float4Sse(x * 2.0f)).x(), std::cos(x * 2.0f), 2e-5f) << x;
        // With x fixed at -1.5 the angle lies in the left half-plane, where the arctangent of the
        // quotient alone is off by pi. At y = 0 the expected result is pi, not 0.
        EXPECT_NEAR(m::Atan2(Float4Sse(x), Float4Sse(-1.5f)).x(), std::atan2(x, -1.5f), 4e-6f) << x;
        // Outside -1 to 1 the library functions return NaN, and no comparison with NaN would
        // succeed.
        if (std::fabs(x) <= 1.0f)
        {
            EXPECT_NEAR(m::Asin(Float4Sse(x)).x(), std::asin(x), 4e-6f) << x;
            EXPECT_NEAR(m::Acos(Float4Sse(x)).x(), std::acos(x), 4e-6f) << x;
        }
    }
    // The ends are held to four units in the last place, about 5e-7 here, which is tighter than
    // the 4e-6 allowed in the loop.
    EXPECT_FLOAT_EQ(m::Asin(Float4Sse(1.0f)).x(), m::kHalfPi);
    EXPECT_FLOAT_EQ(m::Asin(Float4Sse(-1.0f)).x(), -m::kHalfPi);
    EXPECT_FLOAT_EQ(m::Atan(Float4Sse(std::numeric_limits<float>::infinity())).x(), m::kHalfPi);
}

TEST(MotivraFloat4Test, FastPowerIsExactAtItsEnds)
{
    // The ends are compared exactly, while values between them may be off by one percent: for 0.5
    // the result must be 0.0625 within 0.000625.
    EXPECT_EQ(m::FastPow4(1.0f), 1.0f);
    EXPECT_EQ(m::FastPow4(0.0f), 0.0f);
    for (const float x : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
        EXPECT_NEAR(m::FastPow4(x), std::pow(x, 4.0f), 0.01f * std::pow(x, 4.0f)) << x;
}

} // namespace
