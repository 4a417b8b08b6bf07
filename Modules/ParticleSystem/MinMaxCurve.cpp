// MinMaxCurve: lazily made curves, their polynomial forms, four-wide evaluation and the ranges of
// the value and its integrals.
#include "Modules/ParticleSystem/MinMaxCurve.h"

#include <emmintrin.h>
#include <utility>

#include <cmath>
#include <limits>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Computes a curve- or constant-driven number for four particles at a time and bounds its value
// and integrals. Curves live in heap blocks made on demand, each beside a two-segment polynomial
// with the scalar already multiplied in. BuildPolynomials refreshes those forms and one ready flag
// that stands for both. In the curve modes, evaluation and the integral ranges test that flag and
// use the forms when it is set, the raw curves otherwise. A change to keys or scalar reaches the
// forms only through another BuildPolynomials.
MinMaxCurveBlock* CreateBlock()
{
    void* memory = AllocateMemory(sizeof(MinMaxCurveBlock), 16, kMemParticles, 0, __FILE__, __LINE__);
    return ::new (memory) MinMaxCurveBlock();
}

// Takes the pointer by reference to leave null behind, which the lazy creators read as not made
// yet. The block came from placement new on AllocateMemory, so it needs an explicit destructor
// call and then FreeMemory with the same label; plain delete would not match.
void DestroyBlock(MinMaxCurveBlock*& block)
{
    if (block == nullptr)
        return;
    block->~MinMaxCurveBlock();
    FreeMemory(block, kMemParticles);
    block = nullptr;
}

// Two flat keys at 0 and 1 with the value 1, or 0 when the scalar they go with is about 0.
void AssignFlatKeys(AnimationCurve& curve, float scalar)
{
    const float value = std::fabs(scalar) > 1e-6f ? 1.0f : 0.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

void AssignRamp(AnimationCurve& curve)
{
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    // The two tangents facing the only segment equal its rise over its run, 1 / 1, which makes the
    // cubic a straight line.
    keys[0].outSlope = 1.0f;
    keys[1].inSlope = 1.0f;
    curve.Assign(keys, keys + 2);
}

// With a cache of the caller's: the curve's own cache is shared by every thread that evaluates it, and
// what it holds would change the values of curves whose stored keys are out of order.
float EvaluateCurveOrZero(const MinMaxCurveBlock* block, float t, AnimationCurve::Cache& cache)
{
    return block != nullptr ? block->curve.Evaluate(t, &cache) : 0.0f;
}

// The form to use for the lower member: the min curve's in RandomBetweenCurves, else the upper one.
const MinMaxCurveBlock* LowerBlock(const MinMaxCurve& curve)
{
    // The fallback depends on the min block being absent, not on the mode, so callers establish
    // RandomBetweenCurves first. The result is still null when neither block exists.
    const MinMaxCurveBlock* lower = curve.GetMinBlock();
    return lower != nullptr ? lower : curve.GetMaxBlock();
}

// Key by key, without the polynomial forms; only RandomBetweenCurves lerps.
void EvaluateCurvesKeyByKey(const MinMaxCurve& curve, const float t[4], const float r[4], float out[4])
{
    const float scalar = curve.scalar;
    // Each curve gets its own cache, carried over the four times; a shared one could hand one
    // curve what was cached from the other.
    AnimationCurve::Cache upper;
    if (curve.GetEvaluatedMode() == kMinMaxCurveRandomBetweenCurves)
    {
        AnimationCurve::Cache lower;
        for (int i = 0; i < 4; ++i)
        {
            // Raw curve values carry no scalar, so it is applied here, and the lower curve takes
            // scalar too, not minScalar. Raw values 0.2 and 0.6 with scalar 10 and r 0.5 give ends
            // 2 and 6 and the result 4.
            const float lo = EvaluateCurveOrZero(LowerBlock(curve), t[i], lower) * scalar;
            const float hi = EvaluateCurveOrZero(curve.GetMaxBlock(), t[i], upper) * scalar;
            out[i] = lo + r[i] * (hi - lo);
        }
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = EvaluateCurveOrZero(curve.GetMaxBlock(), t[i], upper) * scalar;
}

inline __m128 Select(__m128 mask, __m128 ifSet, __m128 ifClear)
{
    // Compare masks are all ones or all zeros in a lane, so this picks one input whole without a
    // branch. A mask with mixed bits would mingle the bits of both floats.
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, ifClear));
}

// The two-segment form at four times: segment 1 past the split, segment 0 at or before it.
__m128 EvaluatePolynomial4(const TwoSegmentPolynomial& p, __m128 t)
{
    const __m128 split = _mm_set1_ps(p.split);
    const __m128 upper = _mm_cmpgt_ps(t, split);
    // Segment 1 is written in time since the split, segment 0 in time since 0. With a split of
    // 0.5, t = 0.75 becomes u = 0.25 in segment 1, while t = 0.5 stays 0.5 in segment 0.
    const __m128 u = Select(upper, _mm_sub_ps(t, split), t);
    const __m128 c3 = Select(upper, _mm_set1_ps(p.segments[1][0]), _mm_set1_ps(p.segments[0][0]));
    const __m128 c2 = Select(upper, _mm_set1_ps(p.segments[1][1]), _mm_set1_ps(p.segments[0][1]));
    const __m128 c1 = Select(upper, _mm_set1_ps(p.segments[1][2]), _mm_set1_ps(p.segments[0][2]));
    const __m128 c0 = Select(upper, _mm_set1_ps(p.segments[1][3]), _mm_set1_ps(p.segments[0][3]));
    // Horner's scheme: index 0 holds the cubic coefficient, index 3 the constant. The operations
    // follow the order in EvaluatePolynomialScalar, because regrouping them could round
    // differently and part the two results.
    __m128 v = _mm_add_ps(c2, _mm_mul_ps(u, c3));
    v = _mm_add_ps(c1, _mm_mul_ps(u, v));
    return _mm_add_ps(c0, _mm_mul_ps(u, v));
}

float EvaluatePolynomialScalar(const TwoSegmentPolynomial& p, float t)
{
    // Must stay the same strict comparison as in EvaluatePolynomial4, or a time exactly on the
    // split would use different segments in the two paths.
    const bool upper = t > p.split;
    const float u = upper ? t - p.split : t;
    const float* c = p.segments[upper ? 1 : 0];
    return c[3] + u * (c[2] + u * (c[1] + u * c[0]));
}
} // namespace

MinMaxCurve::MinMaxCurve()
    : minMaxState(kMinMaxCurveConstant), flags(0), minScalar(1.0f), scalar(1.0f), minCurve(nullptr), maxCurve(nullptr)
{
}

MinMaxCurve::~MinMaxCurve()
{
    DestroyBlock(minCurve);
    DestroyBlock(maxCurve);
}

// Blocks change owner by pointer, so no keys are copied. The flags travel along because the ready
// bit describes the forms inside those blocks.
void MinMaxCurve::Swap(MinMaxCurve& other)
{
    std::swap(minMaxState, other.minMaxState);
    std::swap(flags, other.flags);
    std::swap(minScalar, other.minScalar);
    std::swap(scalar, other.scalar);
    std::swap(minCurve, other.minCurve);
    std::swap(maxCurve, other.maxCurve);
}

// Curve modes end with a ramp from 0 to value: with 1.5, time 0.5 gives 0.75. In
// RandomBetweenCurves both curves get that ramp, so the random factor has no effect until keys
// change.
void MinMaxCurve::Initialize(uint16_t mode, float value)
{
    minMaxState = mode;
    flags &= uint8_t(~kPolynomialReady);
    // Both scalars are set before the resets below, which read them to choose between flat 1 and
    // flat 0.
    minScalar = value;
    scalar = value;
    // Blocks left from an earlier mode are flattened rather than freed, so their old keys do not
    // return with a later mode change.
    if (minCurve != nullptr)
        ResetMinCurveKeys();
    if (maxCurve != nullptr)
        ResetMaxCurveKeys();
    if (mode == kMinMaxCurveCurve || mode == kMinMaxCurveRandomBetweenCurves)
        AssignRamp(GetOrCreateMaxCurve());
    if (mode == kMinMaxCurveRandomBetweenCurves)
        AssignRamp(GetOrCreateMinCurve());
    BuildPolynomials();
}

// Needs an existing block: the pointer is used unchecked, so callers test it or create the block
// first.
void MinMaxCurve::ResetMaxCurveKeys()
{
    AssignFlatKeys(maxCurve->curve, scalar);
}

void MinMaxCurve::ResetMinCurveKeys()
{
    // minScalar only decides between flat 1 and flat 0 here; evaluation multiplies the min curve
    // by scalar.
    AssignFlatKeys(minCurve->curve, minScalar);
}

// A new curve starts flat, so with a scalar of 4 it evaluates to 4 at every time until keys are
// assigned.
AnimationCurve& MinMaxCurve::GetOrCreateMaxCurve()
{
    if (maxCurve == nullptr)
    {
        maxCurve = CreateBlock();
        ResetMaxCurveKeys();
    }
    return maxCurve->curve;
}

AnimationCurve& MinMaxCurve::GetOrCreateMinCurve()
{
    if (minCurve == nullptr)
    {
        minCurve = CreateBlock();
        ResetMinCurveKeys();
    }
    return minCurve->curve;
}

bool MinMaxCurve::BuildPolynomials()
{
    bool ready = false;
    if (UsesMaxCurve())
    {
        // The mode can be set without making curves, so the block is ensured before it is
        // dereferenced below.
        GetOrCreateMaxCurve();
        ready = maxCurve->polynomial.Build(maxCurve->curve, scalar);
        if (minMaxState == kMinMaxCurveRandomBetweenCurves)
        {
            GetOrCreateMinCurve();
            // If the upper curve did not fit, the lower form is not rebuilt. The flag is then
            // cleared for both, and evaluation goes key by key.
            ready = ready && minCurve->polynomial.Build(minCurve->curve, scalar);
        }
    }
    if (ready)
        flags |= kPolynomialReady;
    else
        flags &= uint8_t(~kPolynomialReady);
    return ready;
}

void MinMaxCurve::SetScalar(float value)
{
    // The forms contain the old factor, so storing the scalar alone would leave polynomial
    // evaluation at the previous scale.
    scalar = value;
    BuildPolynomials();
}

bool MinMaxCurve::FitsSegmentedPolynomial() const
{
    if (!UsesMaxCurve())
        return true;
    const AnimationCurve empty;
    const AnimationCurve* upper = GetMaxCurve();
    if (SegmentedPolynomial::CheckCurve(upper != nullptr ? *upper : empty) != 0)
        return false;
    if (minMaxState != kMinMaxCurveRandomBetweenCurves)
        return true;
    const AnimationCurve* lower = GetMinCurve();
    return SegmentedPolynomial::CheckCurve(lower != nullptr ? *lower : empty) == 0;
}

void EvaluateMinMaxCurve4(const MinMaxCurve& curve, const float t[4], const float r[4], float out[4])
{
    const uint16_t mode = curve.GetEvaluatedMode();
    // The constant modes are settled before any block is touched, since none may exist. With
    // minScalar 2, scalar 5 and r 0.5 the result is 2 + 0.5 * 3 = 3.5.
    if (mode == kMinMaxCurveRandomBetweenConstants)
    {
        const __m128 lo = _mm_set1_ps(curve.minScalar);
        const __m128 range = _mm_set1_ps(curve.scalar - curve.minScalar);
        _mm_storeu_ps(out, _mm_add_ps(lo, _mm_mul_ps(_mm_loadu_ps(r), range)));
        return;
    }
    if (mode == kMinMaxCurveConstant)
    {
        _mm_storeu_ps(out, _mm_set1_ps(curve.scalar));
        return;
    }
    // BuildPolynomials sets the flag after making the blocks it needs, which is why they are
    // dereferenced unchecked here. The scalar is already in the forms and must not be applied
    // again.
    if (curve.IsPolynomialReady())
    {
        const __m128 times = _mm_loadu_ps(t);
        const __m128 upper = EvaluatePolynomial4(curve.GetMaxBlock()->polynomial, times);
        if (mode == kMinMaxCurveCurve)
        {
            _mm_storeu_ps(out, upper);
            return;
        }
        const __m128 lower = EvaluatePolynomial4(LowerBlock(curve)->polynomial, times);
        _mm_storeu_ps(out, _mm_add_ps(lower, _mm_mul_ps(_mm_loadu_ps(r), _mm_sub_ps(upper, lower))));
        return;
    }
    EvaluateCurvesKeyByKey(curve, t, r, out);
}

// Mirrors the branches of EvaluateMinMaxCurve4 one for one, so a change to either belongs in both.
void EvaluateMinMaxCurve4Scalar(const MinMaxCurve& curve, const float t[4], const float r[4], float out[4])
{
    const uint16_t mode = curve.GetEvaluatedMode();
    if (mode == kMinMaxCurveRandomBetweenConstants)
    {
        const float range = curve.scalar - curve.minScalar;
        for (int i = 0; i < 4; ++i)
            out[i] = curve.minScalar + r[i] * range;
        return;
    }
    if (mode == kMinMaxCurveConstant)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = curve.scalar;
        return;
    }
    if (curve.IsPolynomialReady())
    {
        for (int i = 0; i < 4; ++i)
        {
            const float upper = EvaluatePolynomialScalar(curve.GetMaxBlock()->polynomial, t[i]);
            if (mode == kMinMaxCurveCurve)
            {
                out[i] = upper;
                continue;
            }
            const float lower = EvaluatePolynomialScalar(LowerBlock(curve)->polynomial, t[i]);
            out[i] = lower + r[i] * (upper - lower);
        }
        return;
    }
    EvaluateCurvesKeyByKey(curve, t, r, out);
}

namespace
{
// Spans from 0 to the value, as the integral of a constant does while time runs from 0 to 1: 3
// gives {0, 3} and -2 gives {-2, 0}.
PolynomialRange ConstantRange(float value)
{
    return value > 0.0f ? PolynomialRange{0.0f, value} : PolynomialRange{value, 0.0f};
}

PolynomialRange BetweenConstantsRange(float a, float b)
{
    // Nothing keeps minScalar below scalar, so the two are ordered here: 5 and -2 give {-2, 5}.
    return PolynomialRange{a < b ? a : b, a > b ? a : b};
}

PolynomialRange Combine(const PolynomialRange& a, const PolynomialRange& b)
{
    return PolynomialRange{a.min < b.min ? a.min : b.min, a.max > b.max ? a.max : b.max};
}
} // namespace

PolynomialRange GetMinMaxCurveRange(const MinMaxCurve& curve)
{
    const uint16_t mode = curve.GetEvaluatedMode();
    if (mode == kMinMaxCurveRandomBetweenConstants)
        return BetweenConstantsRange(curve.minScalar, curve.scalar);
    if (mode == kMinMaxCurveConstant)
        return ConstantRange(curve.scalar);
    // An inverted range lets the first value found replace both ends.
    const float infinity = std::numeric_limits<float>::infinity();
    PolynomialRange range = {infinity, -infinity};
    if (const AnimationCurve* upper = curve.GetMaxCurve())
        ExpandRangeByCurveValues(range, *upper);
    if (mode == kMinMaxCurveRandomBetweenCurves)
        if (const AnimationCurve* lower = curve.GetMinCurve())
            ExpandRangeByCurveValues(range, *lower);
    // The raw curves were read without the scalar: values from 0.25 to 1 with scalar 4 become 1 to
    // 4.
    range.min *= curve.scalar;
    range.max *= curve.scalar;
    return range;
}

PolynomialRange GetIntegralRange(const MinMaxCurve& curve)
{
    const uint16_t mode = curve.GetEvaluatedMode();
    if (mode == kMinMaxCurveRandomBetweenConstants)
        return BetweenConstantsRange(curve.minScalar, curve.scalar);
    if (mode == kMinMaxCurveConstant)
        return ConstantRange(curve.scalar);
    if (curve.IsPolynomialReady())
    {
        // The pair holds copies, so integrating leaves the forms that evaluation reads untouched.
        MinMaxPolynomialPair pair;
        pair.Assign(curve);
        pair.Integrate();
        return Combine(pair.upper.FindIntegralRange(), pair.lower.FindIntegralRange());
    }
    MinMaxSegmentedPair pair;
    pair.Build(curve);
    pair.Integrate();
    return Combine(pair.upper.FindIntegralRange(), pair.lower.FindIntegralRange());
}

PolynomialRange GetDoubleIntegralRange(const MinMaxCurve& curve)
{
    const uint16_t mode = curve.GetEvaluatedMode();
    if (mode == kMinMaxCurveRandomBetweenConstants)
        return BetweenConstantsRange(curve.minScalar / 2.0f, curve.scalar / 2.0f);
    // A constant c integrates twice to c * t * t / 2, which reaches c / 2 at time 1: 3 gives {0,
    // 1.5}.
    if (mode == kMinMaxCurveConstant)
        return ConstantRange(curve.scalar / 2.0f);
    if (curve.IsPolynomialReady())
    {
        MinMaxPolynomialPair pair;
        pair.Assign(curve);
        pair.DoubleIntegrate();
        return Combine(pair.upper.FindDoubleIntegralRange(), pair.lower.FindDoubleIntegralRange());
    }
    MinMaxSegmentedPair pair;
    pair.Build(curve);
    pair.DoubleIntegrate();
    return Combine(pair.upper.FindDoubleIntegralRange(), pair.lower.FindDoubleIntegralRange());
}

void MinMaxPolynomialPair::Assign(const MinMaxCurve& curve)
{
    upper = curve.GetMaxBlock()->polynomial;
    // With a single curve the lower member repeats the upper, so combining both ranges yields just
    // that curve's range.
    lower = curve.GetEvaluatedMode() == kMinMaxCurveRandomBetweenCurves ? LowerBlock(curve)->polynomial : upper;
}

void MinMaxPolynomialPair::Integrate()
{
    upper.Integrate();
    lower.Integrate();
}

void MinMaxPolynomialPair::DoubleIntegrate()
{
    upper.DoubleIntegrate();
    lower.DoubleIntegrate();
}

// Starts from the raw curves and passes the scalar in, so unlike MinMaxPolynomialPair::Assign it
// does not need the ready flag.
void MinMaxSegmentedPair::Build(const MinMaxCurve& curve)
{
    const AnimationCurve empty;
    const AnimationCurve* max = curve.GetMaxCurve();
    upper.Build(max != nullptr ? *max : empty, curve.scalar);
    const AnimationCurve* min = curve.GetMinCurve();
    if (curve.GetEvaluatedMode() == kMinMaxCurveRandomBetweenCurves)
        lower.Build(min != nullptr ? *min : empty, curve.scalar);
    else
        lower = upper;
}

void MinMaxSegmentedPair::Integrate()
{
    upper.Integrate();
    lower.Integrate();
}

void MinMaxSegmentedPair::DoubleIntegrate()
{
    upper.DoubleIntegrate();
    lower.DoubleIntegrate();
}
