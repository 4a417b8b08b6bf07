// Accumulating, completing, layering and differencing value sets, as one table of cases over a
// set of one position, rotation, scale, float and integer.
#include "Modules/Animation/Motivra/TestSupport/ValueSetFixture.h"
#include "Modules/Animation/Motivra/Values/ValueArrayBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using namespace motivra;
using namespace motivra::testing;

// Slack for results that pass through weighted sums, trigonometry or renormalising. Where a case
// wants a value unchanged to the last bit it uses EXPECT_EQ instead.
constexpr float kTolerance = 1e-5f;

// Inputs, target, flags and weights for one case. Each value type occurs once in the layout, so
// index 0 is the whole of every array.
struct BlendSet
{
    // Has to stay the first member: the references below are initialised in declaration order, and
    // each one calls into this fixture.
    ValueSetFixture set{kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type};
    ValueArray& a = set.NewValues();
    ValueArray& b = set.NewValues();
    ValueArray& defaults = set.NewValues();
    ValueArray& out = set.NewValues();
    ValueArrayMask& all = set.NewMask(true);
    // A clear flag means that nothing has been written to that entry of out yet. The cases rely on
    // this to start an accumulation, or to make a layer fall back on the defaults.
    ValueArrayMask& outMask = set.NewMask(false);
    ValueArrayWeight& weights = set.NewWeights();

    BlendSet()
    {
        // Unit quaternions hold the sine and cosine of half the angle, so a turns 0.5 rad about z
        // and b turns 1 rad about x. The defaults hold the identity.
        Fill(a, 1.0f, Float4Storage{0.0f, 0.0f, std::sin(0.25f), std::cos(0.25f)}, 3);
        Fill(b, -2.0f, Float4Storage{std::sin(0.5f), 0.0f, 0.0f, std::cos(0.5f)}, 8);
        Fill(defaults, 10.0f, Float4Storage{0.0f, 0.0f, 0.0f, 1.0f}, 100);
    }
    // Derives every slot from base so that expected results can be worked out by hand. Base 1
    // gives position (1, 2, 3), scale (2, 1, 1) and float 3; base -2 gives (-2, -1, 0), (-4, -2,
    // -2) and -6; base 10 gives (10, 11, 12), (20, 10, 10) and 30.
    static void Fill(ValueArray& values, float base, Float4Storage rotation, int32_t integer)
    {
        values.m_PositionValues[0] = Float3Storage{base, base + 1.0f, base + 2.0f, 0.0f};
        values.m_QuaternionValues[0] = rotation;
        values.m_ScaleValues[0] = Float3Storage{base * 2.0f, base, base, 0.0f};
        values.m_FloatValues[0] = base * 3.0f;
        values.m_IntValues[0] = integer;
    }
};

// Compares all four lanes, so the unused w of a position or scale is checked as well and has to
// come out as expected.
template <class S> void ExpectSlot(const S& actual, float x, float y, float z, float w)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
    EXPECT_NEAR(actual.w, w, kTolerance);
}
template <class S> void ExpectSlot(const S& actual, const S& expected)
{
    ExpectSlot(actual, expected.x, expected.y, expected.z, expected.w);
}

// One row of the table. The name is what a failure prints, and run receives a set no other case
// has touched.
struct BlendCase
{
    const char* name;
    std::function<void(BlendSet&)> run;
};

const BlendCase kCases[] = {
    {"one input at weight 1 completed without defaults reproduces it",
     [](BlendSet& s)
     {
         ValueArrayAccumulate(s.a, s.all, s.out, s.outMask, s.weights, 1.0f);
         // Completion comes after the last accumulation, because it depends on the summed weights.
         // Null defaults mean there is nothing to fill a shortfall with; at a total of 1 there is
         // none.
         ValueArrayComplete(nullptr, s.outMask, s.weights, s.out);
         ExpectSlot(s.out.m_PositionValues[0], s.a.m_PositionValues[0]);
         ExpectSlot(s.out.m_QuaternionValues[0], s.a.m_QuaternionValues[0]);
         ExpectSlot(s.out.m_ScaleValues[0], s.a.m_ScaleValues[0]);
         EXPECT_EQ(s.out.m_FloatValues[0], s.a.m_FloatValues[0]);
         EXPECT_EQ(s.out.m_IntValues[0], s.a.m_IntValues[0]);
     }},
    {"weights 0.3 and 0.2 completed with defaults add half the default",
     [](BlendSet& s)
     {
         ValueArrayAccumulate(s.a, s.all, s.out, s.outMask, s.weights, 0.3f);
         ValueArrayAccumulate(s.b, s.all, s.out, s.outMask, s.weights, 0.2f);
         // The weights sum to 0.5, which leaves 0.5 for the defaults. Position x is 0.3 - 0.4 + 5
         // = 4.9, and the float is 0.9 - 1.2 + 15 = 14.7.
         ValueArrayComplete(&s.defaults, s.outMask, s.weights, s.out);
         // 0.3 x a + 0.2 x b + 0.5 x default, component by component.
         ExpectSlot(s.out.m_PositionValues[0], 0.3f * 1 + 0.2f * -2 + 5.0f, 0.3f * 2 + 0.2f * -1 + 5.5f,
                    0.3f * 3 + 0.2f * 0 + 6.0f, 0.0f);
         ExpectSlot(s.out.m_ScaleValues[0], 0.3f * 2 + 0.2f * -4 + 10.0f, 0.3f - 0.4f + 5.0f, 0.3f - 0.4f + 5.0f, 0.0f);
         EXPECT_NEAR(s.out.m_FloatValues[0], 0.9f - 1.2f + 15.0f, kTolerance);
         // Completion reads the summed weight and leaves it as it was; it is not topped up to 1.
         EXPECT_NEAR(s.weights.m_FloatValues[0], 0.5f, kTolerance);
     }},
    {"q and -q accumulate to a non-zero sum",
     [](BlendSet& s)
     {
         Float4Storage q = s.a.m_QuaternionValues[0];
         // Negating all four components gives the same rotation. A plain sum would be 0.5q - 0.5q
         // = 0, so the accumulation has to flip the second input to the side of the first, which
         // gives 0.5q + 0.5q = q.
         s.b.m_QuaternionValues[0] = Float4Storage{-q.x, -q.y, -q.z, -q.w};
         ValueArrayAccumulate(s.a, s.all, s.out, s.outMask, s.weights, 0.5f);
         ValueArrayAccumulate(s.b, s.all, s.out, s.outMask, s.weights, 0.5f);
         ExpectSlot(s.out.m_QuaternionValues[0], q);
     }},
    {"integers: the larger weight wins, the earlier on a tie",
     [](BlendSet& s)
     {
         ValueArrayAccumulate(s.a, s.all, s.out, s.outMask, s.weights, 0.4f);
         ValueArrayAccumulate(s.b, s.all, s.out, s.outMask, s.weights, 0.6f);
         EXPECT_EQ(s.out.m_IntValues[0], 8);
         // Clearing the flags alone restarts the accumulation, although the weights still hold the
         // earlier round. If the old integer weight of 0.6 still counted, the next input at 0.6
         // would only tie with it and 8 would stay.
         ValueArrayMaskClear(s.outMask);
         ValueArrayAccumulate(s.a, s.all, s.out, s.outMask, s.weights, 0.6f);
         ValueArrayAccumulate(s.b, s.all, s.out, s.outMask, s.weights, 0.6f);
         // Both inputs weigh 0.6, so the second must be strictly heavier to replace the first, and
         // a's 3 stays.
         EXPECT_EQ(s.out.m_IntValues[0], 3);
     }},
    {"an override layer at 1 copies the source exactly",
     [](BlendSet& s)
     {
         // Full weight has to come out as a plain copy. The exact comparisons below would catch
         // rounding from a mix such as base + (source - base) * 1.
         ValueArrayBlendLayer(&s.defaults, s.a, s.all, false, s.out, s.outMask, 1.0f);
         EXPECT_EQ(s.out.m_PositionValues[0].y, s.a.m_PositionValues[0].y);
         EXPECT_EQ(s.out.m_QuaternionValues[0].w, s.a.m_QuaternionValues[0].w);
         EXPECT_EQ(s.out.m_FloatValues[0], s.a.m_FloatValues[0]);
         EXPECT_TRUE(s.outMask.m_PositionValues[0]);
     }},
    {"an override layer at 0.5 over an unset flag mixes halfway to the default",
     [](BlendSet& s)
     {
         s.out.m_PositionValues[0].x = 1000.0f; // not the base: its flag is unset
         // The base is the default because the flag is clear: position x is (1 + 10) / 2 = 5.5 and
         // the float (3 + 30) / 2 = 16.5. Using the stale slot would give 500.5 for x.
         ValueArrayBlendLayer(&s.defaults, s.a, s.all, false, s.out, s.outMask, 0.5f);
         ExpectSlot(s.out.m_PositionValues[0], 5.5f, 6.5f, 7.5f, 0.0f);
         EXPECT_NEAR(s.out.m_FloatValues[0], 16.5f, kTolerance);
         // Halfway between identity and a turn of 0.5 rad about z, renormalised: 0.25 rad.
         ExpectSlot(s.out.m_QuaternionValues[0], 0.0f, 0.0f, std::sin(0.125f), std::cos(0.125f));
         EXPECT_TRUE(s.outMask.m_FloatValues[0]);
     }},
    {"an integer layer at 0.5 keeps the base and clears the flag, at 0.51 takes the source",
     [](BlendSet& s)
     {
         ValueArrayBlendLayer(&s.defaults, s.a, s.all, false, s.out, s.outMask, 0.5f);
         // Integers are chosen, not mixed. Exactly half is not enough for the source, so the
         // default 100 is written as the base while the flag stays clear.
         EXPECT_EQ(s.out.m_IntValues[0], 100);
         EXPECT_FALSE(s.outMask.m_IntValues[0]);
         // The additive argument is true here, yet the result is the source's 3 and not 103:
         // integers are replaced even in an additive layer.
         ValueArrayBlendLayer(&s.defaults, s.a, s.all, true, s.out, s.outMask, 0.51f);
         EXPECT_EQ(s.out.m_IntValues[0], 3);
         EXPECT_TRUE(s.outMask.m_IntValues[0]);
     }},
    {"an additive layer adds the weighted source to the base",
     [](BlendSet& s)
     {
         ValueArrayCopy(s.b, s.out);
         // With the flags set, the base is what out already holds, b's values, and the defaults
         // play no part.
         ValueArrayMaskFill(s.outMask, true);
         ValueArrayBlendLayer(&s.defaults, s.a, s.all, true, s.out, s.outMask, 0.5f);
         // x is -2 + 0.5 * 1, y is -1 + 0.5 * 2 and z is 0 + 0.5 * 3. The base keeps its full
         // weight, unlike in an override layer.
         ExpectSlot(s.out.m_PositionValues[0], -2.0f + 0.5f, -1.0f + 1.0f, 0.0f + 1.5f, 0.0f);
         EXPECT_NEAR(s.out.m_FloatValues[0], -6.0f + 1.5f, kTolerance);
     }},
    {"subtracting a pose from itself gives zeros and identities, and adding that changes nothing",
     [](BlendSet& s)
     {
         ValueArrayCopy(s.a, s.out);
         // Works in place: out holds the pose on entry and the difference on return.
         ValueArraySubtract(s.a, s.all, s.out);
         ExpectSlot(s.out.m_PositionValues[0], 0.0f, 0.0f, 0.0f, 0.0f);
         // A scale difference is a component-wise subtraction, so no change is 0 and not 1.
         ExpectSlot(s.out.m_ScaleValues[0], 0.0f, 0.0f, 0.0f, 0.0f);
         ExpectSlot(s.out.m_QuaternionValues[0], 0.0f, 0.0f, 0.0f, 1.0f);
         EXPECT_EQ(s.out.m_FloatValues[0], 0.0f);
         // The defaults serve as the target here, which leaves b untouched for the comparison.
         ValueArrayCopy(s.b, s.defaults);
         ValueArrayAddDifference(s.a, s.a, s.all, s.defaults, 0.7f);
         ExpectSlot(s.defaults.m_PositionValues[0], s.b.m_PositionValues[0]);
         ExpectSlot(s.defaults.m_QuaternionValues[0], s.b.m_QuaternionValues[0]);
         EXPECT_EQ(s.defaults.m_FloatValues[0], s.b.m_FloatValues[0]);
     }},
    {"root forms visit only the root entries; all indices absent changes nothing",
     [](BlendSet& s)
     {
         // Default-constructed indices count as absent, so even a weight of 1 with every input
         // flag set marks nothing.
         ValueArrayAccumulateRoot({}, s.a, s.all, s.out, s.outMask, s.weights, 1.0f);
         EXPECT_FALSE(s.outMask.m_PositionValues[0]);
         // The indices stand for position, rotation and scale in that order; the scale is left
         // out, and its flag is checked below.
         ValueArrayAccumulateRoot({0, 0, kNoRootIndex}, s.a, s.all, s.out, s.outMask, s.weights, 1.0f);
         ValueArrayCompleteRoot({0, 0, kNoRootIndex}, &s.defaults, s.outMask, s.weights, s.out);
         ExpectSlot(s.out.m_PositionValues[0], s.a.m_PositionValues[0]);
         ExpectSlot(s.out.m_QuaternionValues[0], s.a.m_QuaternionValues[0]);
         EXPECT_FALSE(s.outMask.m_ScaleValues[0]);
         EXPECT_FALSE(s.outMask.m_FloatValues[0]);
         // The translation equals a's position, so the subtraction below leaves a zero position to
         // build on.
         const xform reference{math::float4(1.0f, 2.0f, 3.0f, 0.0f), math::float4(0.0f, 0.0f, 0.0f, 1.0f),
                               math::float4(2.0f, 1.0f, 1.0f, 0.0f)};
         ValueArraySubtractRoot({0, 0, 0}, reference, s.out);
         ExpectSlot(s.out.m_PositionValues[0], 0.0f, 0.0f, 0.0f, 0.0f);
         // Adds half of the first transform minus the second. With (1, 2, 3) minus zero at 0.5,
         // the zeroed position becomes (0.5, 1, 1.5).
         ValueArrayAddDifferenceRoot({0, kNoRootIndex, kNoRootIndex}, reference, xform::Identity(), s.out, 0.5f);
         ExpectSlot(s.out.m_PositionValues[0], 0.5f, 1.0f, 1.5f, 0.0f);
     }},
    {"float forms leave the other arrays alone",
     [](BlendSet& s)
     {
         ValueArrayAccumulateFloats(s.a, s.all, s.out, s.outMask, s.weights, 0.25f);
         ValueArrayCompleteFloats(&s.defaults, s.outMask, s.weights, s.out);
         // 0.25 * 3 from a plus the missing 0.75 of the default 30 gives 23.25.
         EXPECT_NEAR(s.out.m_FloatValues[0], 0.75f + 0.75f * 30.0f, kTolerance);
         EXPECT_FALSE(s.outMask.m_PositionValues[0]);
         // Scaling up by the accumulated weight instead would turn 23.25 into 93.
         ValueArrayCompleteFloats(nullptr, s.outMask, s.weights, s.out); // nothing without defaults
         EXPECT_NEAR(s.out.m_FloatValues[0], 0.75f + 0.75f * 30.0f, kTolerance);
     }},
};

TEST(ValueArrayBlend, Cases)
{
    for (const BlendCase& blendCase : kCases)
    {
        SCOPED_TRACE(blendCase.name);
        // A new set for each row keeps flags, weights and targets from leaking between cases, so
        // rows can be added or reordered freely.
        BlendSet set;
        blendCase.run(set);
    }
}

} // namespace
