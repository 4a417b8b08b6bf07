// Animation curves: evaluation with and without the segment cache, wrap modes and
// key editing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
// Exercises curve evaluation along its two paths, through a segment cache and without one, and
// requires them to agree except where a case says otherwise. A cache holds the time span it is
// good for and the coefficients of one segment; it belongs either to the curve or to the caller.
// Writing through GetKey does not refresh a cache, so several tests call InvalidateCache after
// such a write, while others rely on the stale value to prove a cache hit. The remaining tests
// cover wrap modes, stepped slopes, key editing and unusual key counts or times.
const float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

// Goes through Assign, so non-finite keys are dropped and the given order is kept: keys listed out
// of time order stay unsorted.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys, int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    curve.SetPreInfinityInternal(pre);
    curve.SetPostInfinityInternal(post);
    return curve;
}

// The straight line value = time between (0, 0) and (1, 1).
AnimationCurve Ramp(int pre, int post)
{
    // Slopes of 1 at both ends make the cubic collapse to the line, so expected values can be read
    // straight from the wrapped time.
    return MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}, pre, post);
}

// Compares representations instead of values: 0 and -0 differ here, and a NaN equals an identical
// NaN.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
} // namespace

TEST(AnimationCurve, NewCurveDefaults)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_EQ(curve.GetPreInfinityInternal(), kCurveWrapClamp);
    EXPECT_EQ(curve.GetPostInfinityInternal(), kCurveWrapClamp);
    EXPECT_EQ(curve.GetRotationOrder(), 4);
    // The range of an empty curve is inverted, start above end, so it cannot be mistaken for a
    // real span.
    EXPECT_EQ(curve.GetRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(3.0f), 0.0f);
}

TEST(AnimationCurve, OneKeyGivesItsValueEverywhere)
{
    // 7 is not a known wrap code; with a single key the mode must not matter, nor the slopes, nor
    // an infinite time.
    const int modes[] = {kCurveWrapPingPong, kCurveWrapLoop, kCurveWrapClamp, 7};
    const float times[] = {-100.0f, 0.5f, 1.0f, 1e6f, kInf, -kInf};
    for (int mode : modes)
    {
        AnimationCurve curve = MakeCurve({Key(1.0f, 42.0f, 3.0f, -2.0f)}, mode, mode);
        for (float t : times)
        {
            EXPECT_EQ(curve.Evaluate(t), 42.0f) << mode << " " << t;
            EXPECT_EQ(curve.EvaluateClamp(t), 42.0f) << mode << " " << t;
            EXPECT_EQ(curve.EvaluateWithoutCache(t), 42.0f) << mode << " " << t;
        }
    }
}

TEST(AnimationCurve, NonFiniteEndKeyTimesEvaluateToZero)
{
    AnimationCurve curve;
    curve.PrepareKeysForRead(2); // reads neither sort nor strip keys
    // Written in place because Assign would drop a key with an infinite time.
    curve.GetKey(0) = Key(0, 5);
    curve.GetKey(1) = Key(kInf, 7);
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    curve.GetKey(1) = Key(std::nanf(""), 7);
    // Without this the curve's cache could answer from the previous evaluation, and the NaN key
    // would go untested.
    curve.InvalidateCache();
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, CachedAndUncachedEvaluationAgree)
{
    AnimationCurve ramp = Ramp(kCurveWrapClamp, kCurveWrapClamp);
    EXPECT_EQ(ramp.Evaluate(0.25f), 0.25f);
    EXPECT_EQ(ramp.EvaluateClamp(0.25f), 0.25f);
    EXPECT_EQ(ramp.EvaluateWithoutCache(0.25f), 0.25f);

    AnimationCurve curve =
        MakeCurve({Key(0, 0, 0, 2), Key(0.7f, 1.5f, -1, 0.5f), Key(1.3f, -0.5f, 4, 4), Key(3, 2, 0, 0)});
    // The step is a power of two, so t is exact throughout, and the range overshoots both end keys
    // to include the clamped parts.
    for (float t = -0.5f; t < 3.5f; t += 0.0625f)
    {
        EXPECT_NEAR(curve.Evaluate(t), curve.EvaluateWithoutCache(t), 2e-5f) << t;
        EXPECT_NEAR(curve.EvaluateClamp(t), curve.EvaluateWithoutCache(t), 2e-5f) << t;
    }
}

// A segment's cache comes out the same whichever key the search started from,
// so results do not depend on the order of evaluation.
TEST(AnimationCurve, ResultsDoNotDependOnEvaluationOrder)
{
    // The keys end at 49 * 0.37 = 18.13 while the samples run to 19.95, so the clamped tail is
    // compared too.
    AnimationCurve curve;
    for (int i = 0; i < 50; ++i)
        curve.AddKey(Key(float(i) * 0.37f, std::sin(float(i)), std::cos(float(i)), std::cos(float(i) * 1.1f)));
    float forward[400];
    AnimationCurve::Cache cache;
    for (int i = 0; i < 400; ++i)
        forward[i] = curve.Evaluate(float(i) * 0.05f, &cache);
    AnimationCurve::Cache other;
    // A second, fresh cache walks backwards in steps of 7 samples, so each search starts from a
    // later key than in the forward pass.
    for (int i = 399; i >= 0; i -= 7)
        EXPECT_TRUE(SameBits(curve.Evaluate(float(i) * 0.05f, &other), forward[i])) << i;
    // With no cache argument the curve's own cache is used, which must give the same bits again.
    for (int i = 0; i < 400; i += 3)
        EXPECT_TRUE(SameBits(curve.Evaluate(float(i) * 0.05f), forward[i])) << i;
}

TEST(AnimationCurve, WrapModes)
{
    struct Case
    {
        // Set where the two paths differ by design, so only the cached result is checked.
        int pre, post;
        float time, expected;
        bool cachedOnly;
    };
    const Case cases[] = {
        {kCurveWrapClamp, kCurveWrapClamp, 1.5f, 1.0f, false},
        {kCurveWrapClamp, kCurveWrapClamp, -0.5f, 0.0f, false},
        // At the last key the cached loop wraps to the first key; WrapTime leaves the
        // last key's own time alone.
        {kCurveWrapLoop, kCurveWrapLoop, 1.0f, 0.0f, true},
        {kCurveWrapLoop, kCurveWrapLoop, 2.25f, 0.25f, false},
        {kCurveWrapLoop, kCurveWrapLoop, -0.75f, 0.25f, false},
        {kCurveWrapPingPong, kCurveWrapPingPong, 1.25f, 0.75f, false},
        {kCurveWrapPingPong, kCurveWrapPingPong, -0.25f, 0.25f, false},
        {kCurveWrapPingPong, kCurveWrapPingPong, 2.5f, 0.5f, false},
        {7, 7, 1.25f, 0.25f, false}, // unknown codes loop
    };
    // Ping-pong runs back after the end: 1.25 gives 2 - 1.25 = 0.75, and 2.5 is in the third,
    // forward pass, giving 0.5. Looping takes -0.75 to -0.75 + 1 = 0.25.
    for (const Case& c : cases)
    {
        AnimationCurve curve = Ramp(c.pre, c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f) << c.pre << " " << c.time;
        if (!c.cachedOnly)
        {
            EXPECT_NEAR(curve.EvaluateWithoutCache(c.time), c.expected, 1e-6f) << c.pre << " " << c.time;
        }
    }
}

TEST(AnimationCurve, LoopKeepsHittingTheShiftedSegment)
{
    AnimationCurve curve = Ramp(kCurveWrapLoop, kCurveWrapLoop);
    AnimationCurve::Cache cache;
    EXPECT_NEAR(curve.Evaluate(5.25f, &cache), 0.25f, 1e-6f);
    // The cached span is in unwrapped time: 5.25 falls in the repeat from 5 to 6, so 5.75 can be
    // answered from the same entry without wrapping again.
    EXPECT_EQ(cache.time, 5.0f);
    EXPECT_EQ(cache.timeEnd, 6.0f);
    EXPECT_NEAR(curve.Evaluate(5.75f, &cache), 0.75f, 1e-6f);
}

TEST(AnimationCurve, ClampBeforeTheFirstKeyIsCachedForAThousandSeconds)
{
    AnimationCurve curve = MakeCurve({Key(2, 5), Key(3, 6)});
    AnimationCurve::Cache cache;
    EXPECT_EQ(curve.Evaluate(-5.0f, &cache), 5.0f);
    // The span starts 1000 before the requested time, -5 - 1000 = -1005, and ends at the first
    // key.
    EXPECT_EQ(cache.time, -1005.0f);
    EXPECT_EQ(cache.timeEnd, 2.0f);
    // Keys changed in place leave the caches alone: a hit still returns the old value.
    curve.GetKey(0).value = 9.0f;
    // -900 and 1.5 both lie inside the span from -1005 to 2 and return the old value; -1006 lies
    // outside, so the key is read again.
    EXPECT_EQ(curve.Evaluate(-900.0f, &cache), 5.0f);
    EXPECT_EQ(curve.Evaluate(1.5f, &cache), 5.0f);
    EXPECT_EQ(curve.Evaluate(-1006.0f, &cache), 9.0f);
}

TEST(AnimationCurve, InfiniteSlopesStep)
{
    struct Case
    {
        float outSlope, inSlope;
        bool stepped;
    };
    // A positive infinite slope on either side of the segment holds the left value; negative
    // infinity does not count as a step.
    const Case cases[] = {{kInf, 0, true}, {0, kInf, true}, {-kInf, 0, false}, {0, 0, false}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0, 1, 0, c.outSlope), Key(1, 3, c.inSlope, 0)});
        for (float t : {0.25f, 0.5f, 0.99f})
        {
            const float cached = curve.Evaluate(t);
            const float uncached = curve.EvaluateWithoutCache(t);
            // Flat slopes give a smooth rise instead, for example 1 + 2 * (3 * 0.0625 - 2 *
            // 0.015625) = 1.3125 at t = 0.25.
            if (c.stepped)
            {
                EXPECT_EQ(cached, 1.0f) << t;
                EXPECT_EQ(uncached, 1.0f) << t;
            }
            else
                EXPECT_NE(cached, 1.0f) << t;
        }
        // The hold ends at the right key, whose own value is returned even for a stepped segment.
        EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
    }
}

TEST(AnimationCurve, QuaternionStepsAllComponentsTogether)
{
    AnimationCurveQuat curve;
    AnimationCurveQuat::Keyframe a(0.0f, Quaternionf(0, 0, 0, 1));
    AnimationCurveQuat::Keyframe b(1.0f, Quaternionf(1, 0, 0, 0));
    // One infinite component is enough to hold the whole quaternion; stepping y alone would mix
    // parts of two rotations.
    a.outSlope.y = kInf;
    curve.AddKey(a);
    curve.AddKey(b);
    EXPECT_EQ(curve.EvaluateClamp(0.5f), Quaternionf(0, 0, 0, 1));

    AnimationCurveVec3 vectors;
    AnimationCurveVec3::Keyframe va(0.0f, Vector3f(0, 0, 0));
    AnimationCurveVec3::Keyframe vb(1.0f, Vector3f(1, 1, 1));
    va.outSlope.y = kInf;
    vectors.AddKey(va);
    vectors.AddKey(vb);
    const Vector3f v = vectors.EvaluateClamp(0.5f);
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, 0.0f); // only the stepped component holds
    EXPECT_EQ(v.z, 0.5f);
}

TEST(AnimationCurve, KeysWithTheSameTime)
{
    AnimationCurve curve = MakeCurve({Key(0, 3), Key(0, 7)});
    // Uncached: a zero-length segment gives its left key.
    EXPECT_EQ(curve.EvaluateWithoutCache(0.0f), 3.0f);
    // Cached: a tiny span instead of a division by zero.
    AnimationCurve::Cache cache;
    // Called directly so the zero-length segment is certain to be computed, whichever key a search
    // would pick.
    curve.CalculateCacheData(cache, 0, 1, 0.0f);
    for (const float& c : cache.coeff)
        EXPECT_TRUE(std::isfinite(c));
    // The last coefficient is the constant term, the value at the start of the segment, so it must
    // be the left key's 3.
    EXPECT_EQ(cache.coeff[3], 3.0f);
    EXPECT_TRUE(std::isfinite(curve.Evaluate(0.0f)));
    // Looping over a zero-length range stays finite and lands on a key.
    curve.SetPostInfinityInternal(kCurveWrapLoop);
    // The evaluation above filled the curve's cache, which must not answer for the new wrap mode.
    curve.InvalidateCache();
    const float looped = curve.Evaluate(5.0f);
    EXPECT_TRUE(looped == 3.0f || looped == 7.0f) << looped;
}

TEST(AnimationCurve, AddKeyKeepsKeysSortedAndRefusesDuplicateTimes)
{
    AnimationCurve curve;
    // The result is the index the key landed at: time 2 goes between 1 and 3, hence 1, and time 0
    // goes to the front, hence 0.
    EXPECT_EQ(curve.AddKey(Key(1, 10)), 0);
    EXPECT_EQ(curve.AddKey(Key(3, 30)), 1);
    EXPECT_EQ(curve.AddKey(Key(2, 20)), 1);
    EXPECT_EQ(curve.AddKey(Key(0, 0)), 0);
    // Also loads the curve's cache with a segment that touches the key at 2, which the steps below
    // depend on.
    EXPECT_EQ(curve.Evaluate(2.0f), 20.0f);

    curve.GetKey(2).value = 25.0f; // in place: the curve's cache still holds the old segment
    EXPECT_EQ(curve.AddKey(Key(2, 99)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(2).value, 25.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 25.0f); // the refused add still invalidated the cache
}

TEST(AnimationCurve, AssignDropsNonFiniteKeysAndKeepsTheOrder)
{
    // Either a bad time or a bad value disqualifies a key, so the entries at index 1, 3 and 4 go
    // and three remain.
    const Keyframe keys[] = {Key(0, 1), Key(1, std::nanf("")), Key(2, 3), Key(kInf, 4), Key(-kInf, 5), Key(5, 6)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 6);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 3.0f);
    EXPECT_EQ(curve.GetKey(2).value, 6.0f);

    curve.Assign(keys + 3, keys + 1); // a reversed range is empty
    EXPECT_EQ(curve.GetKeyCount(), 0);
}

TEST(AnimationCurve, KeyEditing)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 2), Key(3, 4), Key(4, 4)});
    // Each slope becomes rise over run of its segment: (2 - 0) / (1 - 0) = 2, (4 - 2) / (3 - 1) =
    // 1, (4 - 4) / (4 - 3) = 0.
    curve.MakeLinear();
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(3).inSlope, 0.0f);

    // Key times become 0, 2, 6 and 8. Slopes are divided by the factor so the shape survives: 1
    // becomes 0.5, and time 4, halfway between values 2 and 4, gives 3.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 8.0f));
    EXPECT_EQ(curve.GetKey(1).outSlope, 0.5f);
    EXPECT_EQ(curve.Evaluate(4.0f), 3.0f);

    // The end position is exclusive: keys 1 and 2 go, and the key at time 8 moves down to index 1.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 8.0f);
    curve.RemoveKeys(-5, 100); // out-of-range positions are clamped to the keys
    EXPECT_EQ(curve.GetKeyCount(), 0);
    curve.MakeSegmentLinear(0); // nothing to do without two keys
}

TEST(AnimationCurve, SortOrdersKeysByTime)
{
    AnimationCurve curve = MakeCurve({Key(3, 3), Key(1, 1), Key(2, 2)});
    curve.Sort();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(curve.GetKey(i).time, float(i + 1));
    // Flat slopes make the segment an S-shape, but its midpoint is still the average of the values
    // 1 and 2.
    EXPECT_EQ(curve.Evaluate(1.5f), 1.5f);
}

TEST(AnimationCurve, PublicWrapModes)
{
    // Pairs of internal code and the public mode reported for it; the unknown codes 7 and -1
    // report the same mode as code 2.
    const int expected[][2] = {{0, 4}, {1, 2}, {2, 8}, {3, 0}, {7, 8}, {-1, 8}};
    for (const auto& e : expected)
    {
        AnimationCurve curve;
        curve.SetPreInfinityInternal(e[0]);
        curve.SetPostInfinityInternal(e[0]);
        EXPECT_EQ(curve.GetPreInfinity(), e[1]) << e[0];
        EXPECT_EQ(curve.GetPostInfinity(), e[1]) << e[0];
    }
}

// Key counts in data are unchecked int32s: a negative one must not become a huge
// size, and a huge one must stay within the evaluators' int32 indexing.
TEST(AnimationCurve, StoredKeyCountsAreClamped)
{
    EXPECT_EQ(AnimationCurve::ClampKeyCount(-5), 0);
    // The low 32 bits of 1 << 40 are all zero, so narrowing before clamping would give 0 instead
    // of the maximum.
    EXPECT_EQ(AnimationCurve::ClampKeyCount(int64_t(1) << 40), AnimationCurve::kMaxKeyCount);
    EXPECT_EQ(AnimationCurve::ClampKeyCount(12), 12);

    AnimationCurve curve = Ramp(kCurveWrapClamp, kCurveWrapClamp);
    EXPECT_EQ(curve.PrepareKeysForRead(-1), 0);
    EXPECT_EQ(curve.GetKeyCount(), 0);
    // The three keys must come out zeroed, with nothing left of the ramp's values or slopes of 1.
    EXPECT_EQ(curve.PrepareKeysForRead(3), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).time, 0.0f);
        EXPECT_EQ(curve.GetKey(i).value, 0.0f);
        EXPECT_EQ(curve.GetKey(i).outSlope, 0.0f);
    }
}

TEST(AnimationCurve, StaleCallerCacheIndexIsNoHint)
{
    AnimationCurve curve = Ramp(kCurveWrapClamp, kCurveWrapClamp);
    AnimationCurve::Cache cache;
    // Far past the two keys: used as a starting point for the search it would read out of range.
    // The evaluation replaces it with 0, the segment's left key.
    cache.index = 57;
    EXPECT_EQ(curve.Evaluate(0.5f, &cache), 0.5f);
    EXPECT_EQ(cache.index, 0);
}
