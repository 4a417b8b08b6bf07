// The polynomial forms of curves: building, integrals and their ranges, the segment checks and
// the cubic root finder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/ParticleSystem/PolynomialCurves.h"

namespace
{
// With both inner slopes at 1 the cubic between the keys collapses to the line y = t, so its
// integrals have simple closed forms. Slopes of 0 would give an ease curve instead.
AnimationCurve Ramp()
{
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    keys[0].outSlope = 1.0f;
    keys[1].inSlope = 1.0f;
    AnimationCurve curve;
    curve.Assign(keys, keys + 2);
    return curve;
}

// Spaces the keys evenly from first to last, both included: three keys over the default range fall
// at 0, 0.5 and 1. The value is 1 throughout, as the tests that use it care about key times, key
// count and wrap modes.
AnimationCurve FlatKeys(int count, float first = 0.0f, float last = 1.0f)
{
    AnimationCurve curve;
    for (int i = 0; i < count; ++i)
        curve.AddKey(Keyframe(first + (last - first) * float(i) / float(count - 1), 1.0f));
    return curve;
}
} // namespace

TEST(TwoSegmentPolynomialTest, TheRampIsOneLinearSegment)
{
    TwoSegmentPolynomial form;
    ASSERT_TRUE(form.Build(Ramp(), 1.0f));
    // Coefficients are stored highest power first, so the line y = t reads 0, 0, 1, 0, with the
    // constant at index 3.
    EXPECT_EQ(form.segments[0][0], 0.0f);
    EXPECT_EQ(form.segments[0][1], 0.0f);
    EXPECT_EQ(form.segments[0][2], 1.0f);
    EXPECT_EQ(form.segments[0][3], 0.0f);
    // Two keys need one segment, and a split at 1 gives segment 0 the whole range.
    EXPECT_EQ(form.split, 1.0f);

    // Integrate rewrites the coefficients in place, so it works on a copy and leaves the original
    // for the double integral below. The integral of t is t * t / 2, which reaches 0.5 at t = 1.
    TwoSegmentPolynomial integral = form;
    integral.Integrate();
    const PolynomialRange first = integral.FindIntegralRange();
    EXPECT_FLOAT_EQ(first.min, 0.0f);
    EXPECT_FLOAT_EQ(first.max, 0.5f);

    // The copy comes from the original form, not from the integrated one. Integrating t twice
    // gives t cubed / 6, hence the maximum of 1/6.
    TwoSegmentPolynomial twice = form;
    twice.DoubleIntegrate();
    const PolynomialRange second = twice.FindDoubleIntegralRange();
    EXPECT_FLOAT_EQ(second.min, 0.0f);
    EXPECT_NEAR(second.max, 1.0f / 6.0f, 1e-6f);
}

TEST(TwoSegmentPolynomialTest, ThreeKeysSplitAtTheMiddleKey)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(0.5f, 2.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    TwoSegmentPolynomial form;
    ASSERT_TRUE(form.Build(curve, 1.0f));
    EXPECT_EQ(form.split, 0.5f);
    // Segment 1 runs in its own time from the split: its constant is the middle key's value.
    EXPECT_FLOAT_EQ(form.segments[1][3], 2.0f);
    EXPECT_FLOAT_EQ(form.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(form.Evaluate(1.0f), 1.0f);
    // A time equal to the split stays in segment 0, at u = t.
    const float* c = form.segments[0];
    // Both segments give about 2 at the split, so a loose comparison could not tell them apart.
    // Repeating the same nested evaluation and comparing exactly shows that segment 0 was used.
    EXPECT_EQ(form.Evaluate(0.5f), c[3] + 0.5f * (c[2] + 0.5f * (c[1] + 0.5f * c[0])));
}

TEST(TwoSegmentPolynomialTest, CompatibilityNeedsKeysAtTheEnds)
{
    const struct
    {
        // A small tolerance applies at the ends: keys 0.00005 away from 0 and 1 pass, while 0.001
        // away at either end fails. Four keys fail even with exact ends, since they would need
        // three segments.
        float first, last;
        int count;
        bool compatible;
    } cases[] = {
        {0.00005f, 0.99995f, 2, true}, {0.001f, 1.0f, 2, false}, {0.0f, 1.001f, 3, false},
        {0.0f, 1.0f, 4, false},        {0.3f, 0.4f, 1, true},
    };
    for (const auto& c : cases)
    {
        const AnimationCurve curve = FlatKeys(c.count, c.first, c.last);
        EXPECT_EQ(TwoSegmentPolynomial::IsTwoSegmentCompatible(curve), c.compatible) << c.first << " " << c.count;
        TwoSegmentPolynomial form{};
        // The value 7 is a marker that no curve here would produce, so finding it afterwards shows
        // that a refused Build wrote nothing to split.
        form.split = 7.0f;
        EXPECT_EQ(form.Build(curve, 1.0f), c.compatible);
        if (!c.compatible)
        {
            EXPECT_EQ(form.split, 7.0f) << "an incompatible curve leaves the form untouched";
        }
    }
}

TEST(SegmentedPolynomialTest, InnerKeysGetLeadAndTailSegments)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.2f, 1.0f));
    curve.AddKey(Keyframe(0.8f, 3.0f));
    SegmentedPolynomial form;
    // A result of 0 means the curve can be built; the other codes name a reason against it.
    ASSERT_EQ(SegmentedPolynomial::CheckCurve(curve), 0);
    form.Build(curve, 1.0f);
    // Two keys strictly inside the range give three segments: a constant lead up to 0.2, the curve
    // itself, and a constant tail from 0.8.
    ASSERT_EQ(form.segmentCount, 3);
    EXPECT_FLOAT_EQ(form.segmentEnds[0], 0.2f);
    EXPECT_FLOAT_EQ(form.segmentEnds[1], 0.8f);
    // The final end lies slightly past 1, so a time of exactly 1 still falls inside the tail
    // segment.
    EXPECT_FLOAT_EQ(form.segmentEnds[2], 1.01f);
    EXPECT_EQ(form.segments[0][3], 1.0f);
    EXPECT_EQ(form.segments[2][3], 3.0f);

    // The integral of the lead segment is its constant times the time.
    SegmentedPolynomial integral = form;
    integral.Integrate();
    // The four times are evaluated together and cover the inside of the lead, its end, the inside
    // of the tail and the end of the range. The expected integrals are 0.1, 0.2, 1.7 and 2.0.
    const float times[4] = {0.1f, 0.2f, 0.9f, 1.0f};
    float values[4];
    integral.EvaluateIntegral4(times, values);
    EXPECT_NEAR(values[0], 0.1f, 1e-6f);
    EXPECT_NEAR(values[1], 0.2f, 1e-6f);
    // 0.2 from the lead, 0.6 * 2 under the ease from 1 to 3 (zero slopes), 0.1 * 3 of the tail.
    EXPECT_NEAR(values[2], 0.2f + 1.2f + 0.3f, 1e-5f);
    EXPECT_NEAR(values[3], 0.2f + 1.2f + 0.6f, 1e-5f);
}

TEST(SegmentedPolynomialTest, CheckCurveReasons)
{
    // A first key at 0.1 leaves a gap before it. A looping curve does not hold its first value
    // there, so a constant lead segment would be wrong and reason 1 is returned.
    AnimationCurve looping = FlatKeys(2, 0.1f, 1.0f);
    looping.SetPreInfinityInternal(kCurveWrapLoop);
    AnimationCurve pingPong = FlatKeys(2, 0.0f, 0.9f);
    // This is the same conflict at the other end: the last key is at 0.9, and ping-pong does not
    // hold its value up to 1, which gives reason 2.
    pingPong.SetPostInfinityInternal(kCurveWrapPingPong);
    const struct
    {
        AnimationCurve curve;
        // Nine keys are accepted and ten give reason 3. The last case has gaps at both ends but
        // default wrapping, and passes, so a gap alone is no reason to refuse.
        int expected;
    } cases[] = {
        {AnimationCurve(), 0}, {FlatKeys(9), 0}, {FlatKeys(10), 3},
        {looping, 1},          {pingPong, 2},    {FlatKeys(2, 0.1f, 0.9f), 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(SegmentedPolynomial::CheckCurve(cases[i].curve), cases[i].expected) << i;
}

TEST(SegmentedPolynomialTest, TimesBeyondEveryEndGiveOne)
{
    SegmentedPolynomial form;
    form.Build(Ramp(), 1.0f);
    form.Integrate();
    // With all four times past the last end, the result is 1 in each place, not the integral.
    const float beyond[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    float values[4];
    form.EvaluateIntegral4(beyond, values);
    for (float v : values)
        EXPECT_EQ(v, 1.0f);
    // One time inside the range is enough to avoid that fallback. The time 2 is then evaluated
    // with the last segment's polynomial, giving 2 * 2 / 2 = 2.
    const float one[4] = {0.5f, 0.5f, 0.5f, 2.0f};
    form.EvaluateIntegral4(one, values);
    EXPECT_FLOAT_EQ(values[0], 0.125f);
    EXPECT_FLOAT_EQ(values[3], 2.0f);
}

TEST(SegmentedPolynomialTest, RangesOfTheRampMatchTheTwoSegmentForm)
{
    SegmentedPolynomial form;
    form.Build(Ramp(), 1.0f);
    SegmentedPolynomial once = form;
    once.Integrate();
    const PolynomialRange first = once.FindIntegralRange();
    EXPECT_FLOAT_EQ(first.min, 0.0f);
    // The last segment ends at 1.01: the range reaches the integral there.
    EXPECT_NEAR(first.max, 0.5f * 1.01f * 1.01f, 1e-5f);
    SegmentedPolynomial twice = form;
    twice.DoubleIntegrate();
    const PolynomialRange second = twice.FindDoubleIntegralRange();
    // The double integral's range stops at time 1. Reaching to 1.01 would give about 0.1717
    // instead of 0.1667, far outside the tolerance.
    EXPECT_NEAR(second.max, 1.0f / 6.0f, 1e-6f);
}

TEST(SolveCubicTest, RootsInTheirOrder)
{
    float roots[3];
    // With the three leading coefficients at 0 there is no unknown left to solve for, so the count
    // is 0.
    EXPECT_EQ(SolveCubic(0.0f, 0.0f, 0.0f, 5.0f, roots), 0);
    // The equation factors as u(u - 1)(u + 1), so the roots are 1, 0 and -1, and the order in
    // which they are stored is checked too.
    ASSERT_EQ(SolveCubic(1.0f, 0.0f, -1.0f, 0.0f, roots), 3);
    EXPECT_NEAR(roots[0], 1.0f, 1e-6f);
    EXPECT_NEAR(roots[1], 0.0f, 1e-6f);
    EXPECT_NEAR(roots[2], -1.0f, 1e-6f);

    const struct
    {
        float a, b, c, d;
        int count;
        float first;
    } cases[] = {
        {0.0f, 1.0f, -3.0f, 2.0f, 2, 2.0f},   // quadratic: (-c + sqrt) / 2b first
        {0.0f, 0.0f, 2.0f, -4.0f, 1, 2.0f},   // linear
        {0.0f, 1.0f, 0.0f, 1.0f, 0, 0.0f},    // no real root
        {1.0f, 0.0f, 0.0f, -8.0f, 1, 2.0f},   // one real root
        {1.0f, -6.0f, 11.0f, -6.0f, 3, 3.0f}, // largest of three first
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(SolveCubic(c.a, c.b, c.c, c.d, roots), c.count) << c.a << c.b << c.c << c.d;
        // With a count of 0 no root was produced, so roots[0] has no meaning for that case.
        if (c.count > 0)
        {
            EXPECT_NEAR(roots[0], c.first, 1e-5f);
        }
    }
}

TEST(SolveCubicTest, APureCubeHasItsRealRoot)
{
    // u^3 + 8: the cube root the formula divides by is 0 here; the root is still -2.
    float roots[3];
    // The count is held to at least one, and the real root must come first whatever else is
    // reported.
    ASSERT_GE(SolveCubic(1.0f, 0.0f, 0.0f, 8.0f, roots), 1);
    EXPECT_NEAR(roots[0], -2.0f, 1e-6f);
    EXPECT_FALSE(std::isnan(roots[0]));
}

TEST(ExpandRangeTest, CurveValuesWidenTheRange)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // An inverted range is the empty starting point: the first value compared replaces both ends.
    PolynomialRange range = {infinity, -infinity};
    AnimationCurve single;
    single.AddKey(Keyframe(0.5f, 3.0f));
    ExpandRangeByCurveValues(range, single);
    EXPECT_EQ(range.min, 3.0f);
    EXPECT_EQ(range.max, 3.0f);

    // A hump: zero at both ends, slopes 4 and -4: the peak at the middle is 1.
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    // These slopes make the curve 4t(1 - t). Looking at the keys alone would give a maximum of 0,
    // so the extreme inside the segment has to be found.
    keys[0].outSlope = 4.0f;
    keys[1].inSlope = -4.0f;
    AnimationCurve hump;
    hump.Assign(keys, keys + 2);
    range = {infinity, -infinity};
    ExpandRangeByCurveValues(range, hump);
    EXPECT_FLOAT_EQ(range.min, 0.0f);
    EXPECT_FLOAT_EQ(range.max, 1.0f);

    const float values[4] = {-1.0f, 5.0f, 2.0f, 0.0f};
    // The range is not reset, so the four values widen [0, 1]. Here -1 and 5 move the ends, while
    // 2 and 0 change nothing.
    ExpandRange4(range, values);
    EXPECT_EQ(range.min, -1.0f);
    EXPECT_EQ(range.max, 5.0f);
}
