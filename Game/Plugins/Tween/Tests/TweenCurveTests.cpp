// The 32 easing curves against a double-precision reference at five fractions. The reference forms
// are the widely published ones of the easing functions (as on easings.net: quad to quint, sine,
// expo, circ, back, bounce, the elastic in and out), written independently of ours; the elastic
// in-out (period 0.3 in both halves) and the spring have no published form, so their reference is
// the formula the tweening engine documents, in double, with the documented sample values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Game/Plugins/Tween/TweenEngine.h"

namespace
{
const double kPi = 3.14159265358979323846;

// Four parabolas of equal steepness, where 7.5625 is 2.75 squared, so the first reaches 1 at x =
// 1/2.75. Each later one is shifted to its own centre and raised so that it meets its neighbour at
// 1: the second spans 0.5/2.75 either side of 1.5/2.75, which adds 0.25 to its floor of 0.75. For
// x = 0.5 the second applies and gives 0.015625 + 0.75 = 0.765625, the value sampled further down.
double Bounce(double x)
{
    const double n1 = 7.5625, d1 = 2.75;
    if (x < 1.0 / d1)
        return n1 * x * x;
    if (x < 2.0 / d1)
    {
        x -= 1.5 / d1;
        return n1 * x * x + 0.75;
    }
    if (x < 2.5 / d1)
    {
        x -= 2.25 / d1;
        return n1 * x * x + 0.9375;
    }
    x -= 2.625 / d1;
    return n1 * x * x + 0.984375;
}

// c3 is c1 + 1 so that the back curve, c3 x^3 - c1 x^2, is exactly 1 at x = 1. c4 multiplies 10x
// in the elastic sines, which makes their period 0.3 in x.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1.0, c4 = 2.0 * kPi / 3.0;

// One row per curve, in the order of the engine's own table. The function works on the fraction
// alone; the test scales its result to the sampled start and end.
struct Reference
{
    const char* name;
    std::function<double(double)> f;
};

// Fractions of the change, 0 at the start and 1 at the end.
const Reference kReferences[TweenEngine::kCurveCount] = {
    {"Linear", [](double x) { return x; }},
    {"Spring", [](double x)
     { return (x + std::sin(kPi * x * (0.2 + 2.5 * x * x * x)) * std::pow(1 - x, 2.2)) * (1 + 1.2 * (1 - x)); }},
    {"QuadIn", [](double x) { return x * x; }},
    {"QuadOut", [](double x) { return 1 - (1 - x) * (1 - x); }},
    {"QuadInOut", [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
    {"CubicIn", [](double x) { return x * x * x; }},
    {"CubicOut", [](double x) { return 1 - std::pow(1 - x, 3); }},
    {"CubicInOut", [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }},
    {"QuartIn", [](double x) { return std::pow(x, 4); }},
    {"QuartOut", [](double x) { return 1 - std::pow(1 - x, 4); }},
    {"QuartInOut", [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
    {"QuintIn", [](double x) { return std::pow(x, 5); }},
    {"QuintOut", [](double x) { return 1 - std::pow(1 - x, 5); }},
    {"QuintInOut", [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
    {"SineIn", [](double x) { return 1 - std::cos(x * kPi / 2); }},
    {"SineOut", [](double x) { return std::sin(x * kPi / 2); }},
    {"SineInOut", [](double x) { return -(std::cos(kPi * x) - 1) / 2; }},
    {"ExpoIn", [](double x) { return x == 0 ? 0 : std::pow(2, 10 * x - 10); }},
    {"ExpoOut", [](double x) { return x == 1 ? 1 : 1 - std::pow(2, -10 * x); }},
    {"ExpoInOut",
     [](double x) {
         // The ends are picked out first because the formula misses them: at 0 it would give 2^-10
         // / 2, about 0.0005. At x = 0.5 both halves give 0.5, so the curve has no jump there.
         return x == 0 ? 0 : x == 1 ? 1 : x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2;
     }},
    {"CircIn", [](double x) { return 1 - std::sqrt(1 - x * x); }},
    {"CircOut", [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
    {"CircInOut", [](double x)
     { return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2; }},
    {"BounceOut", [](double x) { return Bounce(x); }},
    {"BounceIn", [](double x) { return 1 - Bounce(1 - x); }},
    {"BounceInOut", [](double x) { return x < 0.5 ? (1 - Bounce(1 - 2 * x)) / 2 : (1 + Bounce(2 * x - 1)) / 2; }},
    {"BackIn", [](double x) { return c3 * x * x * x - c1 * x * x; }},
    {"BackOut", [](double x) { return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2); }},
    {"BackInOut",
     [](double x)
     {
         // The halves meet at 0.5: at x = 0.5 the first factor is 1 in both, leaving 1/2 in the
         // upper form and (-1 + 2)/2 in the lower.
         return x < 0.5 ? (std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                        : (std::pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
     }},
    {"ElasticIn",
     [](double x) { return x == 0   ? 0
                           : x == 1 ? 1
                                    : -std::pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * c4); }},
    {"ElasticOut",
     [](double x) { return x == 0   ? 0
                           : x == 1 ? 1
                                    : std::pow(2, -10 * x) * std::sin((x * 10 - 0.75) * c4) + 1; }},
    {"ElasticInOut",
     [](double x)
     {
         // Without this the decaying wave would still be felt at the end: at x = 1 the sine is 0.5
         // and the result 1 + 2^-10 / 4, about 1.00024. Over a change of 5 that is far outside the
         // test's tolerance.
         if (x == 0 || x == 1)
             return x;
         // e runs from -1 to 1 and is 0 in the middle, where the sine is -1 and both forms below
         // give 0.5. The power grows towards the middle and decays after it.
         const double e = 2 * x - 1, w = std::sin((e - 0.075) * 2 * kPi / 0.3);
         return 2 * x < 1 ? -std::pow(2, 10 * e) * w / 2 : std::pow(2, -10 * e) * w / 2 + 1;
     }},
};

// The start and end of the sampled tween: a change of 5 from below zero.
const float kStart = -2.0f, kEnd = 3.0f;

TEST(TweenCurveTest, EveryCurveFollowsItsDoubleReferenceAtFiveFractions)
{
    // 0.5 is where the in-out curves change halves. 0.8 has no exact binary form, so the curve
    // gets a slightly different fraction from the reference; the tolerance covers that.
    const double fractions[] = {0.0, 0.25, 0.5, 0.8, 1.0};
    for (int32_t curve = 0; curve < TweenEngine::kCurveCount; ++curve)
    {
        const TweenEngine::NamedCurve& named = TweenEngine::kCurveTable[curve];
        // The two tables are paired by index alone, so a name out of place ends the test before a
        // curve is measured against another's formula.
        ASSERT_EQ(std::string(kReferences[curve].name), named.name) << "TweenCurve " << curve;
        for (double t : fractions)
        {
            // For QuadIn at 0.5 this is -2 + 5 x 0.25 = -0.75.
            const double expected = kStart + (kEnd - kStart) * kReferences[curve].f(t);
            EXPECT_NEAR(expected, named.curve(kStart, kEnd, float(t)), 2e-5) << named.name << " at " << t;
        }
    }
}

// Each curve starts and ends where it is sent: the exponential ones too (their formulas alone stop
// 2^-10 of the change short), with start and end as given rather than recomputed.
TEST(TweenCurveTest, EveryCurveGivesStartAtZeroAndEndAtOne)
{
    for (const TweenEngine::NamedCurve& named : TweenEngine::kCurveTable)
    {
        EXPECT_NEAR(kStart, named.curve(kStart, kEnd, 0.0f), 1e-6) << named.name;
        EXPECT_NEAR(kEnd, named.curve(kStart, kEnd, 1.0f), 1e-6) << named.name;
        EXPECT_EQ(0.25f, named.curve(0.25f, 0.25f, 0.6f)) << named.name << ": start = end stays";
    }
    // Compared exactly, with 0.1 and 0.3 because neither is exact in binary: start + (end - start)
    // may round to something other than the end. The -2 and 3 used above cannot show this, as
    // their difference is exact.
    for (auto curve : {&TweenEngine::CurveExpoIn, &TweenEngine::CurveExpoOut, &TweenEngine::CurveExpoInOut})
    {
        EXPECT_EQ(0.1f, curve(0.1f, 0.3f, 0.0f));
        EXPECT_EQ(0.3f, curve(0.1f, 0.3f, 1.0f));
    }
    for (auto curve : {&TweenEngine::CurveElasticIn, &TweenEngine::CurveElasticOut, &TweenEngine::CurveElasticInOut})
    {
        EXPECT_EQ(0.1f, curve(0.1f, 0.3f, 0.0f));
        EXPECT_EQ(0.1f, curve(0.1f, 0.1f, 1.0f)) << "no change: the end is the start";
    }
}

// The values the tweening engine documents for its curves.
TEST(TweenCurveTest, DocumentedSampleValues)
{
    EXPECT_NEAR(0.663f, TweenEngine::CurveSpring(0.0f, 1.0f, 0.25f), 5e-4);
    // The spring is already past its end at half way and back below it at 0.8.
    EXPECT_NEAR(1.051f, TweenEngine::CurveSpring(0.0f, 1.0f, 0.5f), 5e-4);
    EXPECT_NEAR(0.972f, TweenEngine::CurveSpring(0.0f, 1.0f, 0.8f), 5e-4);
    EXPECT_EQ(1.0f, TweenEngine::CurveSpring(0.0f, 1.0f, 1.2f)) << "spring clamps";
    EXPECT_EQ(1.0f, TweenEngine::CurveLinear(-1.0f, 1.0f, 1.5f)) << "linear clamps";
    EXPECT_EQ(-1.0f, TweenEngine::CurveLinear(-1.0f, 1.0f, -0.5f));
    // 1.5 squared: a fraction above 1 carries on along the parabola.
    EXPECT_NEAR(2.25f, TweenEngine::CurveQuadIn(0.0f, 1.0f, 1.5f), 1e-6) << "quad does not clamp";
    EXPECT_NEAR(0.7656f, TweenEngine::CurveBounceOut(0.0f, 1.0f, 0.5f), 1e-4);
    // Scans in steps of 0.01 for the deepest point of the pull back. Setting the slope of c3 x^3 -
    // c1 x^2 to zero gives x = 2 c1 / (3 c3), about 0.42, where the curve is about -0.1.
    float lowest = 1.0f, lowestAt = 0.0f;
    for (int32_t i = 0; i <= 100; ++i)
        if (TweenEngine::CurveBackIn(0.0f, 1.0f, i / 100.0f) < lowest)
            lowest = TweenEngine::CurveBackIn(0.0f, 1.0f, i / 100.0f), lowestAt = i / 100.0f;
    EXPECT_NEAR(-0.1f, lowest, 2e-3);
    EXPECT_NEAR(0.42f, lowestAt, 0.015f);
    // Back out is back in turned half round, out(1 - x) = 1 - in(x), so the dip of -0.1 at 0.42
    // becomes a peak of 1.1 at 0.58.
    EXPECT_NEAR(1.1f, TweenEngine::CurveBackOut(0.0f, 1.0f, 1.0f - lowestAt), 2e-3) << "back out overshoots as much";
}

TEST(TweenCurveTest, CurveNumbersSelectTheTableAndNothingOutside)
{
    // The first and last valid numbers, then the nearest one outside at each end, where the answer
    // is null, so a caller has to test the result before calling it.
    EXPECT_EQ(&TweenEngine::CurveLinear, TweenEngine::CurveOf(0));
    EXPECT_EQ(&TweenEngine::CurveElasticInOut, TweenEngine::CurveOf(31));
    EXPECT_EQ(nullptr, TweenEngine::CurveOf(32)) << "the kick's 32 selects no curve";
    EXPECT_EQ(nullptr, TweenEngine::CurveOf(-1));
}
} // namespace
