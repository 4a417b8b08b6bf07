// MinMaxCurve: initialisation, polynomial readiness, four-wide evaluation on both paths, the value
// and integral ranges, and the stored form with its version-1 conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxCurveTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Checks the values, ranges and stored bytes of MinMaxCurve against numbers worked out by hand. A
// test typically calls Initialize, replaces keys through the GetOrCreate calls and then runs
// BuildPolynomials, whose result tells whether the curve can use its polynomial form or is
// evaluated key by key. The storage tests wrap the curve in a holder, write it to bytes and read
// it back, either directly or through a type tree built from the writer. Where two evaluations
// have to agree, their results are compared as bit patterns.
struct CurveHolder
{
    MinMaxCurve value;
    // StoredHolderV1 below returns the same type string and uses the same field name, so a type
    // tree built from it lines up with this holder.
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

// Changes the keys and nothing else. A test that wants the polynomial form to match the new keys
// calls BuildPolynomials afterwards.
void AssignKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    curve.Assign(keys.begin(), keys.end());
}

uint32_t Bits(float v)
{
    uint32_t bits;
    // Copying the bytes is the defined way to see a float's representation; a pointer cast would
    // break the aliasing rules. Comparing bits also tells 0.0 from -0.0, which a float comparison
    // treats as equal.
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}
} // namespace

TEST(MinMaxCurveTest, InitializeWithCurveGivesTheReadyRamp)
{
    MinMaxCurve curve;
    curve.Initialize(kMinMaxCurveCurve, 1.0f);
    ASSERT_TRUE(curve.HasMaxCurve());
    EXPECT_FALSE(curve.HasMinCurve());
    const AnimationCurve& ramp = *curve.GetMaxCurve();
    ASSERT_EQ(ramp.GetKeyCount(), 2);
    EXPECT_EQ(ramp.GetKey(0).value, 0.0f);
    EXPECT_EQ(ramp.GetKey(0).outSlope, 1.0f);
    EXPECT_EQ(ramp.GetKey(1).value, 1.0f);
    EXPECT_EQ(ramp.GetKey(1).inSlope, 1.0f);
    // No BuildPolynomials call came before this, so Initialize has to leave the forms built.
    EXPECT_TRUE(curve.IsPolynomialReady());
    // The times are unsorted and include both ends, so each lane must find its own place on the
    // curve. With slope 1 and scalar 1 the result is the time itself, and these times are exact in
    // binary, which permits exact comparison.
    const float t[4] = {0.5f, 0.0f, 1.0f, 0.25f};
    const float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float out[4];
    EvaluateMinMaxCurve4(curve, t, r, out);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], 0.25f);
}

TEST(MinMaxCurveTest, ReadinessFollowsTheKeys)
{
    // The form needs at most two segments that span 0 to 1. Keys at 0.00005 and 0.99995 are near
    // enough to the ends, a first key at 0.001 is not, and four keys make three segments.
    const struct
    {
        std::vector<Keyframe> keys;
        bool ready;
    } cases[] = {
        {{Keyframe(0.00005f, 1.0f), Keyframe(0.99995f, 2.0f)}, true},
        {{Keyframe(0.001f, 1.0f), Keyframe(1.0f, 2.0f)}, false},
        {{Keyframe(0.0f, 1.0f), Keyframe(0.3f, 2.0f), Keyframe(0.6f, 0.0f), Keyframe(1.0f, 1.0f)}, false},
        {{Keyframe(0.0f, 1.0f), Keyframe(0.5f, 2.0f), Keyframe(1.0f, 0.0f)}, true},
    };
    for (const auto& c : cases)
    {
        MinMaxCurve curve;
        curve.Initialize(kMinMaxCurveCurve, 2.0f);
        // These keys replace the ramp made by Initialize, so the forms have to be built again
        // before the evaluation below.
        curve.GetOrCreateMaxCurve().Assign(c.keys.data(), c.keys.data() + c.keys.size());
        EXPECT_EQ(curve.BuildPolynomials(), c.ready) << c.keys.size() << " keys from " << c.keys[0].time;
        EXPECT_EQ(curve.IsPolynomialReady(), c.ready);
        // Either way the value follows the curve times the scalar; the polynomial form takes the first
        // key to lie at 0 (up to 1e-4 away), which moves its values by a little.
        const float t[4] = {0.1f, 0.3f, 0.7f, 0.9f};
        const float r[4] = {};
        float out[4];
        EvaluateMinMaxCurve4(curve, t, r, out);
        // The tolerance applies after scaling: 5e-4 on the result allows 2.5e-4 on the curve, as
        // the scalar is 2.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], curve.GetMaxCurve()->Evaluate(t[i]) * 2.0f, 5e-4f) << t[i];
    }
}

TEST(MinMaxCurveTest, ConstantModesTouchNoCurve)
{
    MinMaxCurve curve;
    curve.Initialize(kMinMaxCurveRandomBetweenConstants, 3.0f);
    curve.minScalar = 1.0f;
    // Two constants give nothing to build from, so false here means that there is no polynomial
    // form, not that the curve is unusable.
    EXPECT_FALSE(curve.BuildPolynomials());
    EXPECT_FALSE(curve.HasMaxCurve());
    const float t[4] = {0.0f, 0.5f, 1.0f, 0.2f};
    // The time plays no part: each result is 1 + (3 - 1) r, so r = 0.25 gives 1.5.
    const float r[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    float out[4];
    EvaluateMinMaxCurve4(curve, t, r, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_EQ(out[3], 1.5f);
    // A lower constant above the upper one interpolates downward.
    curve.minScalar = 5.0f;
    // Constants are read at evaluation, so no rebuild comes between. The result is now 5 + (3 - 5)
    // r: 5 at r = 0 and 3 at r = 1.
    EvaluateMinMaxCurve4(curve, t, r, out);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[2], 3.0f);
}

TEST(MinMaxCurveTest, RandomBetweenCurvesWithoutFormsLerpsPerParticle)
{
    MinMaxCurve curve;
    curve.Initialize(kMinMaxCurveRandomBetweenCurves, 1.0f);
    // Five keys make four segments, which is too many for the polynomial form.
    const Keyframe high[5] = {Keyframe(0.0f, 4.0f), Keyframe(0.25f, 4.0f), Keyframe(0.5f, 4.0f), Keyframe(0.75f, 4.0f),
                              Keyframe(1.0f, 4.0f)};
    curve.GetOrCreateMaxCurve().Assign(high, high + 5);
    AssignKeys(curve.GetOrCreateMinCurve(), {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)});
    // The lower curve has just two keys and would fit, but one unfit curve is enough to send the
    // pair to key-by-key evaluation.
    EXPECT_FALSE(curve.BuildPolynomials());
    const float t[4] = {0.1f, 0.4f, 0.6f, 0.9f};
    // With a flat 4 above a flat 0 the time drops out, and the results are 0, 1, 2 and 4.
    const float r[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    float out[4];
    EvaluateMinMaxCurve4(curve, t, r, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(out[i], 4.0f * r[i]);
}

TEST(MinMaxCurveTest, VectorAndScalarPathsGiveTheSameBits)
{
    std::vector<MinMaxCurve*> curves;
    // The vector holds pointers, so the references returned here stay valid while it grows. The
    // loop at the end of the test deletes the curves.
    const auto add = [&curves](uint16_t mode, float scalar) -> MinMaxCurve&
    {
        curves.push_back(new MinMaxCurve());
        curves.back()->Initialize(mode, scalar);
        return *curves.back();
    };
    add(kMinMaxCurveConstant, 2.5f);
    // The lower constant, 7, lies above the upper one, -3, so the interpolation runs downward.
    add(kMinMaxCurveRandomBetweenConstants, -3.0f).minScalar = 7.0f;
    add(kMinMaxCurveCurve, 1.7f);
    MinMaxCurve& three = add(kMinMaxCurveCurve, -0.75f);
    AssignKeys(three.GetOrCreateMaxCurve(), {Keyframe(0.0f, 1.0f), Keyframe(0.35f, 3.0f), Keyframe(1.0f, -2.0f)});
    three.BuildPolynomials();
    // Only the lower curve gets new keys; the upper one keeps those from Initialize. Three keys
    // are two segments, so the pair still fits.
    MinMaxCurve& two = add(kMinMaxCurveRandomBetweenCurves, 3.0f);
    AssignKeys(two.GetOrCreateMinCurve(), {Keyframe(0.0f, -1.0f), Keyframe(0.6f, 0.2f), Keyframe(1.0f, 0.5f)});
    two.BuildPolynomials();
    MinMaxCurve& general = add(kMinMaxCurveRandomBetweenCurves, 1.25f);
    AssignKeys(general.GetOrCreateMaxCurve(),
               {Keyframe(0.0f, 1.0f), Keyframe(0.2f, 3.0f), Keyframe(0.5f, 0.0f), Keyframe(1.0f, 2.0f)});
    general.BuildPolynomials();
    // These checks make sure that the list covers both the polynomial and the key-by-key
    // evaluation. Without them a change in the readiness rule could leave one of the two
    // uncompared, unnoticed.
    ASSERT_TRUE(three.IsPolynomialReady());
    ASSERT_TRUE(two.IsPolynomialReady());
    ASSERT_FALSE(general.IsPolynomialReady());

    for (MinMaxCurve* curve : curves)
        for (int block = 0; block < 64; ++block)
        {
            float t[4];
            float r[4];
            for (int i = 0; i < 4; ++i)
            {
                // The index runs from 0 to 255, so the times go from -0.1 to 1.1 and also cover
                // both sides outside the curve.
                t[i] = float(block * 4 + i) / 255.0f * 1.2f - 0.1f;
                // The remainder runs from 0 to 30, so the factors include exactly 0 and 1. Block
                // 1, lane 2 gives (7 + 26) % 31 = 2, thus 2/30.
                r[i] = float((block * 7 + i * 13) % 31) / 30.0f;
            }
            float vector[4];
            float scalar[4];
            EvaluateMinMaxCurve4(*curve, t, r, vector);
            EvaluateMinMaxCurve4Scalar(*curve, t, r, scalar);
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(Bits(vector[i]), Bits(scalar[i])) << "mode " << curve->GetMode() << " t " << t[i];
        }
    for (MinMaxCurve* curve : curves)
        delete curve;
}

TEST(MinMaxCurveTest, RangesOfValueAndIntegrals)
{
    MinMaxCurve constant;
    constant.Initialize(kMinMaxCurveConstant, -2.0f);
    // The integral of -2 from birth to t is -2t, which runs from 0 down to -2. The double integral
    // is -t^2 and ends at -1.
    PolynomialRange range = GetIntegralRange(constant);
    EXPECT_EQ(range.min, -2.0f);
    EXPECT_EQ(range.max, 0.0f);
    range = GetDoubleIntegralRange(constant);
    EXPECT_EQ(range.min, -1.0f);
    EXPECT_EQ(range.max, 0.0f);

    MinMaxCurve between;
    between.Initialize(kMinMaxCurveRandomBetweenConstants, 1.0f);
    // The constants are given in reverse, yet the range comes out ordered, 1 to 3. Unlike the
    // single constant above, it does not include 0, the value at birth.
    between.minScalar = 3.0f;
    range = GetIntegralRange(between);
    EXPECT_EQ(range.min, 1.0f);
    EXPECT_EQ(range.max, 3.0f);

    MinMaxCurve ramp;
    ramp.Initialize(kMinMaxCurveCurve, 2.0f);
    range = GetMinMaxCurveRange(ramp);
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_EQ(range.max, 2.0f);
    // Bounds are multiplied by the scalar and not sorted again: 0 to 1 times -2 gives min 0 and
    // max -2. Code that uses this range cannot take min to be the smaller number.
    ramp.SetScalar(-2.0f);
    range = GetMinMaxCurveRange(ramp);
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_EQ(range.max, -2.0f);

    ramp.SetScalar(1.0f);
    // The integral of t is t^2 / 2, which ends at 0.5, and the second integral is t^3 / 6, which
    // ends at 1/6.
    range = GetIntegralRange(ramp);
    EXPECT_FLOAT_EQ(range.min, 0.0f);
    EXPECT_FLOAT_EQ(range.max, 0.5f);
    range = GetDoubleIntegralRange(ramp);
    EXPECT_NEAR(range.max, 1.0f / 6.0f, 1e-6f);

    // Four keys: no two-segment form, the segmented form gives the same integral bounds.
    AssignKeys(ramp.GetOrCreateMaxCurve(),
               {Keyframe(0.0f, 0.0f), Keyframe(0.25f, 0.25f), Keyframe(0.5f, 0.5f), Keyframe(1.0f, 1.0f)});
    // The slopes depend on the keys, so this comes after AssignKeys. Values equal to their times
    // make each segment a line of slope 1, the same ramp as before.
    ramp.GetOrCreateMaxCurve().MakeLinear();
    ASSERT_FALSE(ramp.BuildPolynomials());
    range = GetIntegralRange(ramp);
    EXPECT_FLOAT_EQ(range.min, 0.0f);
    // The expected maximum is about 0.51005, which is t^2 / 2 at t = 1.01 rather than at 1, so it
    // lies 2 percent above the value found for two keys.
    EXPECT_NEAR(range.max, 0.5f * 1.01f * 1.01f, 1e-5f);
}

TEST(MinMaxCurveTest, AConstantWritesTwoEmptyCurvesAndReadsBackWithoutCurves)
{
    CurveHolder written;
    written.value.Initialize(kMinMaxCurveConstant, 4.5f);
    ByteArray bytes = WriteToBytes(written);
    // Mode and padding, scalar, minScalar, then two empty curves (count, two wrap codes, order).
    std::vector<uint8_t> expected = {0, 0, 0, 0};
    const auto appendFloat = [&expected](float v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        expected.insert(expected.end(), p, p + 4);
    };
    const auto appendInt = [&expected](int32_t v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        expected.insert(expected.end(), p, p + 4);
    };
    appendFloat(4.5f);
    // The test never sets minScalar, so this also checks that Initialize gives it the same value
    // as the scalar.
    appendFloat(4.5f);
    // An empty curve takes 16 bytes, which brings the stored form to 12 + 2 x 16 = 44 bytes.
    for (int curve = 0; curve < 2; ++curve)
    {
        appendInt(0);
        appendInt(2);
        appendInt(2);
        appendInt(4);
    }
    EXPECT_EQ(ToVector(bytes), expected);

    CurveHolder read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.value.scalar, 4.5f);
    // The two empty curves have to be read past to keep the position right, but a constant gets no
    // curve objects from them.
    EXPECT_FALSE(read.value.HasMaxCurve());
    EXPECT_FALSE(read.value.HasMinCurve());
}

TEST(MinMaxCurveTest, CurvesRoundTripThroughBothReaders)
{
    CurveHolder written;
    written.value.Initialize(kMinMaxCurveRandomBetweenCurves, 2.0f);
    AssignKeys(written.value.GetOrCreateMaxCurve(), {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)});
    written.value.BuildPolynomials();
    ByteArray bytes = WriteToBytes(written);
    // The safe reader finds the fields through this description of the written layout, while the
    // plain reader relies on the layout being the current one.
    TypeTree tree;
    BuildTypeTree(written, tree);
    for (bool safe : {false, true})
    {
        CurveHolder read;
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            ReadFromBytes(bytes, read);
        EXPECT_EQ(read.value.GetMode(), kMinMaxCurveRandomBetweenCurves);
        ASSERT_TRUE(read.value.HasMaxCurve());
        ASSERT_TRUE(read.value.HasMinCurve());
        EXPECT_EQ(read.value.GetMaxCurve()->GetKey(1).value, 3.0f);
        // The stored bytes hold keys but no polynomial forms, so reading has to build them again,
        // whichever reader is used.
        EXPECT_TRUE(read.value.IsPolynomialReady()) << safe;
    }
}

namespace
{
// The version-1 stored form of a curve: the two constants were the curves' first keys.
struct StoredCurveV1
{
    uint16_t mode = kMinMaxCurveRandomBetweenConstants;
    float scalar = 2.0f;
    // A value that must not survive: the conversion takes the lower constant from minCurve, so a 9
    // in the result would mean that this field was used.
    float minScalar = 9.0f;
    AnimationCurve minCurve;
    AnimationCurve maxCurve;
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version recorded here is what makes the reader convert the data instead of taking it
        // as the current form.
        transfer.SetVersion(1);
        transfer.Transfer(mode, "minMaxState");
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minScalar, "minScalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
    }
};
struct StoredHolderV1
{
    StoredCurveV1 value;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};
} // namespace

TEST(MinMaxCurveTest, VersionOneConstantsComeFromTheFirstKeys)
{
    StoredHolderV1 stored;
    // Only the first key counts, and it is multiplied by the stored scalar: 0.25 x 2 = 0.5 for the
    // lower constant and 0.75 x 2 = 1.5 for the upper. The later key with 5 is ignored.
    AssignKeys(stored.value.minCurve, {Keyframe(0.0f, 0.25f), Keyframe(1.0f, 5.0f)});
    AssignKeys(stored.value.maxCurve, {Keyframe(0.0f, 0.75f)});
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    CurveHolder read;
    SafeReadFromBytes(tree, bytes, read);
    // Both products need the stored scalar 2. If the scalar were replaced by 1.5 first, this would
    // come out as 0.25 x 1.5 = 0.375.
    EXPECT_FLOAT_EQ(read.value.minScalar, 0.5f);
    EXPECT_FLOAT_EQ(read.value.scalar, 1.5f);

    // Stored curves without keys give 0.
    StoredHolderV1 empty;
    bytes = WriteToBytes(empty);
    BuildTypeTree(empty, tree);
    // The target still holds 0.5 and 1.5 from the first read, so the zeros show that the
    // conversion writes both constants even without keys.
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(read.value.minScalar, 0.0f);
    EXPECT_EQ(read.value.scalar, 0.0f);
}

TEST(MinMaxCurveTest, AnUnknownStoredModeEvaluatesAsConstant)
{
    CurveHolder written;
    written.value.Initialize(kMinMaxCurveConstant, 6.0f);
    // SetMode takes the number as it is, and the number also survives the write and the read; the
    // evaluation is what falls back to the constant.
    written.value.SetMode(9);
    ByteArray bytes = WriteToBytes(written);
    for (bool safe : {false, true})
    {
        CurveHolder read;
        if (safe)
        {
            TypeTree tree;
            BuildTypeTree(written, tree);
            SafeReadFromBytes(tree, bytes, read);
        }
        else
            ReadFromBytes(bytes, read);
        EXPECT_EQ(read.value.GetMode(), 9);
        EXPECT_FALSE(read.value.HasMaxCurve());
        EXPECT_FALSE(read.value.IsPolynomialReady());
        const float t[4] = {0.0f, 0.3f, 0.6f, 1.0f};
        const float r[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        float vector[4];
        float scalar[4];
        EvaluateMinMaxCurve4(read.value, t, r, vector);
        EvaluateMinMaxCurve4Scalar(read.value, t, r, scalar);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(vector[i], 6.0f);
            EXPECT_EQ(scalar[i], 6.0f);
        }
        const PolynomialRange range = GetMinMaxCurveRange(read.value);
        EXPECT_EQ(range.max, 6.0f);
        EXPECT_TRUE(read.value.FitsSegmentedPolynomial());
    }
}

TEST(MinMaxCurveTest, ModeChangesKeepTheCurves)
{
    MinMaxCurve curve;
    curve.Initialize(kMinMaxCurveRandomBetweenCurves, 1.0f);
    AssignKeys(curve.GetOrCreateMaxCurve(), {Keyframe(0.0f, 8.0f), Keyframe(1.0f, 8.0f)});
    curve.SetMode(kMinMaxCurveConstant);
    // Building in constant mode must leave the unused curves alone, or the keys with value 8 would
    // be gone when the mode changes back.
    curve.BuildPolynomials();
    curve.SetMode(kMinMaxCurveRandomBetweenCurves);
    ASSERT_TRUE(curve.HasMaxCurve());
    EXPECT_EQ(curve.GetMaxCurve()->GetKey(0).value, 8.0f);
    // Re-initialising resets the existing curves' keys: flat 1 while the scalar is not about 0.
    curve.Initialize(kMinMaxCurveConstant, 0.0f);
    // A constant needs no curves, but those left from the earlier mode are kept and reset too,
    // here to 0 because the scalar is 0.
    EXPECT_EQ(curve.GetMaxCurve()->GetKey(0).value, 0.0f);
    EXPECT_EQ(curve.GetMinCurve()->GetKey(1).value, 0.0f);
}

TEST(MinMaxCurveTest, KeysOutOfOrderGiveTheSameValuesWhateverWasEvaluatedBefore)
{
    // Stored keys are read as they come, unsorted; the key-by-key evaluation must not depend on what
    // an earlier evaluation of the same curve left behind (found by the fuzzer).
    MinMaxCurve curve;
    curve.Initialize(kMinMaxCurveCurve, 1.0f);
    AssignKeys(curve.GetOrCreateMaxCurve(), {Keyframe(0.5f, 1.0f), Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.25f),
                                             Keyframe(0.2f, 2.0f), Keyframe(0.9f, -1.0f)});
    ASSERT_FALSE(curve.BuildPolynomials());
    const float t[4] = {0.0f, 0.33f, 0.5f, 1.0f};
    const float r[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    float first[4];
    float vector[4];
    float scalar[4];
    // Taken while the curve has not been evaluated yet, as the reference for the later results.
    EvaluateMinMaxCurve4Scalar(curve, t, r, first);
    const float late[4] = {1.0f, 0.95f, 0.7f, 0.6f};
    // Evaluated for its effect on the curve alone: the late, descending times leave any remembered
    // position near the end, and the results are overwritten below.
    EvaluateMinMaxCurve4(curve, late, r, vector);
    curve.GetMaxCurve()->Evaluate(0.75f);
    EvaluateMinMaxCurve4(curve, t, r, vector);
    EvaluateMinMaxCurve4Scalar(curve, t, r, scalar);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Bits(vector[i]), Bits(scalar[i])) << t[i];
        EXPECT_EQ(Bits(first[i]), Bits(scalar[i])) << t[i];
    }
}
