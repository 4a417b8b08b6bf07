// The two-segment and segmented polynomial forms of curves, their integrals and ranges, and the
// cubic root finder they share.
#include "Modules/ParticleSystem/PolynomialCurves.h"

#include <cmath>
#include <limits>

namespace
{
// Coefficients run from the highest power down: c[0] belongs to u^3 and c[3] is the constant. u is
// the time since the segment's start, not the curve time. With {1, 2, 3, 4} and u = 2 the result
// is 8 + 8 + 6 + 4 = 26.
inline float EvaluateSet(const float c[4], float u)
{
    return c[3] + u * (c[2] + u * (c[1] + u * c[0]));
}

// The factors follow the same order as the set, so s3 scales the cubic coefficient and s0 the
// constant.
inline void ScaleSet(float c[4], float s3, float s2, float s1, float s0)
{
    c[0] *= s3;
    c[1] *= s2;
    c[2] *= s1;
    c[3] *= s0;
}

inline void ConstantSet(float c[4], float value)
{
    c[0] = 0.0f;
    c[1] = 0.0f;
    c[2] = 0.0f;
    c[3] = value;
}

// The first integral of a plain set from 0 to length.
inline float PlainSetIntegral(const float c[4], float length)
{
    // Works on unscaled coefficients only; after ScaleSet the divisions would be applied twice.
    // For 1 + 2u, the set {0, 0, 2, 1}, and length 3 it gives 3 * (1 + 3 * 1) = 12.
    return length * (c[3] + length * (c[2] / 2.0f + length * (c[1] / 3.0f + length * c[0] / 4.0f)));
}

// Widens the range by the values of an integrated form at the derivative's roots inside
// [start, end) and at end. The derivative of an integrated set is its plain set again.
template <class Evaluate>
void ExpandBySegmentExtremes(PolynomialRange& range, const float integrated[4], float start, float end,
                             const Evaluate& evaluate)
{
    // Multiplying by 4, 3, 2 and 1 undoes the scaling done by Integrate, which gives back the
    // plain curve; where that is zero, its integral can turn. The roots are local to the segment,
    // hence the added start. The value at the start is not tested here: it is the previous
    // segment's end, or the 0 the range begins with.
    float roots[3];
    const int count =
        SolveCubic(4.0f * integrated[0], 3.0f * integrated[1], 2.0f * integrated[2], integrated[3], roots);
    for (int i = 0; i < count; ++i)
    {
        const float time = start + roots[i];
        if (time >= start && time < end)
            ExpandRange(range, evaluate(time));
    }
    ExpandRange(range, evaluate(end));
}

// The 20 sample times 0.05 ... 1.00, four at a time.
template <class Evaluate> PolynomialRange SampleDoubleIntegral(const Evaluate& evaluate4)
{
    // Beginning at {0, 0} accounts for time 0, where a double integral is 0. The rest is sampled
    // and not solved for, because the extremes would need the roots of a higher-degree polynomial.
    PolynomialRange range = {0.0f, 0.0f};
    float times[4] = {0.05f, 0.10f, 0.15f, 0.20f};
    for (int round = 0; round < 5; ++round)
    {
        float values[4];
        evaluate4(times, values);
        ExpandRange4(range, values);
        for (float& t : times)
            t += 0.2f;
    }
    return range;
}
} // namespace

void ExpandRange4(PolynomialRange& range, const float values[4])
{
    for (int i = 0; i < 4; ++i)
        ExpandRange(range, values[i]);
}

int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    // The arithmetic is done in double because the discriminants subtract nearly equal products;
    // the thresholds are still compared on the float inputs.
    const double A = a, B = b, C = c, D = d;
    if (std::fabs(a) >= 1e-4f)
    {
        // Substituting x = y - f removes the square term and leaves y^3 + 3g y + 2e = 0. The sign
        // of g^3 + e^2 then tells one real root (positive) from three.
        const double f = B / (3.0 * A);
        const double g = C / (3.0 * A) - f * f;
        const double h = g * g * g;
        const double e = D / (2.0 * A) + f * f * f - C * f / (2.0 * A);
        const double disc = h + e * e;
        double r;
        if (disc > 0.0)
        {
            const double s = std::cbrt(std::sqrt(disc) - e);
            // s is 0 only when g is 0 too; the other cube root of the pair then carries the root.
            r = s != 0.0 ? s - g / s - f : std::cbrt(-std::sqrt(disc) - e) - f;
        }
        else
        {
            // Trigonometric solution for three real roots, a third of a turn apart; g is negative
            // here, so the square roots are real. For x^3 - 6x^2 + 11x - 6, f = -2, g = -1/3 and e
            // = 0, and the largest root comes out as 3.
            const double theta = std::acos(-e / std::sqrt(-h));
            const double m = 2.0 * std::sqrt(-g);
            const double r0 = m * std::cos(theta / 3.0) - f;
            const double r1 = m * std::cos((theta + double(6.2831855f)) / 3.0) - f;
            const double r2 = m * std::cos((theta + double(12.566371f)) / 3.0) - f;
            r = r0;
            if (r1 > r)
                r = r1;
            if (r2 > r)
                r = r2;
        }
        roots[0] = float(r);
        // Dividing the cubic by (x - r) leaves a quadratic with the other two roots. In the
        // example r = 3 leaves x^2 - 3x + 2, so the roots are stored as 3, 2, 1. Callers must not
        // count on sorted output, since a negative A swaps the last two.
        const double qb = r * A + B;
        const double qc = r * B + C + r * r * A;
        const double qd = qb * qb - 4.0 * A * qc;
        if (qd < 0.0)
            return 1;
        const double sq = std::sqrt(qd);
        roots[1] = float((-qb + sq) / (2.0 * A));
        roots[2] = float((-qb - sq) / (2.0 * A));
        return 3;
    }
    if (std::fabs(b) < 1e-5f)
    {
        // A polynomial that is constant, zero included, reports no roots, so callers simply get
        // nothing to test.
        if (std::fabs(c) <= 1e-5f)
            return 0;
        roots[0] = float(-D / C);
        return 1;
    }
    // A zero discriminant returns the same root twice. That does no harm to a caller that only
    // widens a range.
    const double disc = C * C - 4.0 * B * D;
    if (disc < 0.0)
        return 0;
    const double sq = std::sqrt(disc);
    roots[0] = float((-C + sq) / (2.0 * B));
    roots[1] = float((-C - sq) / (2.0 * B));
    return 2;
}

void BuildHermiteSegment(const Keyframe& lhs, const Keyframe& rhs, float coefficients[4])
{
    // An infinite slope on either side marks a step: the left value is held through the whole
    // segment. Passing infinity on to the formulas below would give unusable coefficients.
    const float infinity = std::numeric_limits<float>::infinity();
    if (lhs.outSlope == infinity || rhs.inSlope == infinity)
    {
        ConstantSet(coefficients, lhs.value);
        return;
    }
    float dt = rhs.time - lhs.time;
    // Keeps the divisions finite for keys at the same time. The negated comparison also catches a
    // NaN difference.
    if (!(dt >= 1e-4f))
        dt = 1e-4f;
    const float dv = rhs.value - lhs.value;
    const float m0 = lhs.outSlope;
    const float m1 = rhs.inSlope;
    // The set is in seconds of local time, not normalised to 0..1. From value 0 to 1 over dt = 0.5
    // with flat slopes it becomes {-16, 12, 0, 0}, and at u = 0.5 that is -2 + 3 = 1.
    coefficients[0] = (m0 * dt + m1 * dt - 2.0f * dv) / (dt * dt * dt);
    coefficients[1] = (3.0f * dv - 2.0f * m0 * dt - m1 * dt) / (dt * dt);
    coefficients[2] = m0;
    coefficients[3] = lhs.value;
}

void ExpandRangeByCurveValues(PolynomialRange& range, const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    // The loop below adds just inner extremes and segment ends, so the first key's value has to be
    // added here. For a single-key curve it is the whole contribution; an empty curve leaves the
    // range as it was.
    ExpandRange(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        const Keyframe& lhs = curve.GetKey(i);
        const Keyframe& rhs = curve.GetKey(i + 1);
        float c[4];
        BuildHermiteSegment(lhs, rhs, c);
        const float start = lhs.time;
        const float end = rhs.time;
        // Roots of the derivative 3 c3 u^2 + 2 c2 u + c1.
        const float qa = 3.0f * c[0];
        const float qb = 2.0f * c[1];
        const float qc = c[2];
        float roots[2];
        int rootCount = 0;
        // With almost no cubic term the derivative is a line with at most one root; if its slope
        // vanishes too, the segment ends are enough.
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                roots[rootCount++] = -qc / qb;
        }
        else
        {
            const float disc = qb * qb - 4.0f * qa * qc;
            if (disc >= 0.0f)
            {
                const float sq = std::sqrt(disc);
                roots[rootCount++] = (-qb + sq) / (2.0f * qa);
                roots[rootCount++] = (-qb - sq) / (2.0f * qa);
            }
        }
        for (int r = 0; r < rootCount; ++r)
            if (roots[r] >= 0.0f && start + roots[r] < end)
                ExpandRange(range, EvaluateSet(c, roots[r]));
        ExpandRange(range, EvaluateSet(c, end - start));
    }
}

// --- TwoSegmentPolynomial ---

bool TwoSegmentPolynomial::IsTwoSegmentCompatible(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    // Curves with no key or one key become constants, so their key times do not matter. With two
    // or three keys the curve must span 0 to 1: keys at 0, 0.3 and 1 pass, keys at 0.1 and 1 do
    // not.
    if (count < 2)
        return true;
    return std::fabs(curve.GetKey(0).time) <= 1e-4f && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= 1e-4f;
}

bool TwoSegmentPolynomial::Build(const AnimationCurve& curve, float multiplier)
{
    // A refused curve leaves the members untouched, so a previous form survives a false result.
    if (!IsTwoSegmentCompatible(curve))
        return false;
    // A split of 1 lets the first segment serve all times up to 1; only a middle key moves it. An
    // empty curve ends up as constant 0, whatever the multiplier.
    split = 1.0f;
    splitIntegral = 0.0f;
    ConstantSet(segments[0], 0.0f);
    ConstantSet(segments[1], 0.0f);
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        ConstantSet(segments[0], curve.GetKey(0).value * multiplier);
        ConstantSet(segments[1], curve.GetKey(0).value * multiplier);
        return true;
    }
    BuildHermiteSegment(curve.GetKey(0), curve.GetKey(1), segments[0]);
    if (count == 3)
    {
        BuildHermiteSegment(curve.GetKey(1), curve.GetKey(2), segments[1]);
        split = curve.GetKey(1).time;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            segments[1][i] = segments[0][i];
    }
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 4; ++i)
            segments[s][i] *= multiplier;
    return true;
}

// Call once, on a freshly built form. Afterwards u * EvaluateSet gives the integral from the
// segment's start, because the common factor u is left out of the set; Evaluate no longer returns
// the curve's value.
void TwoSegmentPolynomial::Integrate()
{
    for (auto& set : segments)
        ScaleSet(set, 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void TwoSegmentPolynomial::DoubleIntegrate()
{
    // Must come before the scaling, as it needs the plain coefficients. For the same reason this
    // follows Build directly and not Integrate.
    splitIntegral = PlainSetIntegral(segments[0], split);
    // Integrating u^n twice divides by (n + 1)(n + 2), which gives 20, 12, 6 and 2, with u^2
    // factored out. A constant 2 is stored as 1, and at u = 0.5 yields 0.25.
    for (auto& set : segments)
        ScaleSet(set, 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
}

float TwoSegmentPolynomial::Evaluate(float t) const
{
    return t > split ? EvaluateSet(segments[1], t - split) : EvaluateSet(segments[0], t);
}

float TwoSegmentPolynomial::EvaluateIntegral(float t) const
{
    // Needs the form left by Integrate. Past the split, the full first segment is added to the
    // part of the second: a constant 2 with split 0.4 gives 0.8 + 1.2 = 2 at t = 1.
    if (t <= split)
        return t * EvaluateSet(segments[0], t);
    const float u = t - split;
    return split * EvaluateSet(segments[0], split) + u * EvaluateSet(segments[1], u);
}

float TwoSegmentPolynomial::EvaluateDoubleIntegral(float t) const
{
    // Needs the form left by DoubleIntegrate. The first integral reached at the split keeps adding
    // over the rest of the time, hence u1 * splitIntegral. A constant 2 with split 0.5 gives 0.25
    // + 0.25 + 0.5 * 1 = 1 at t = 1.
    const float u0 = t < split ? t : split;
    const float u1 = t - split > 0.0f ? t - split : 0.0f;
    return u0 * u0 * EvaluateSet(segments[0], u0) + u1 * u1 * EvaluateSet(segments[1], u1) + u1 * splitIntegral;
}

PolynomialRange TwoSegmentPolynomial::FindIntegralRange() const
{
    PolynomialRange range = {0.0f, 0.0f};
    auto evaluate = [this](float t) { return EvaluateIntegral(t); };
    ExpandBySegmentExtremes(range, segments[0], 0.0f, split, evaluate);
    ExpandBySegmentExtremes(range, segments[1], split, 1.0f, evaluate);
    return range;
}

PolynomialRange TwoSegmentPolynomial::FindDoubleIntegralRange() const
{
    return SampleDoubleIntegral(
        [this](const float times[4], float out[4])
        {
            for (int i = 0; i < 4; ++i)
                out[i] = EvaluateDoubleIntegral(times[i]);
        });
}

// --- SegmentedPolynomial ---

int SegmentedPolynomial::CheckCurve(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 0;
    const float first = curve.GetKey(0).time;
    const float last = curve.GetKey(count - 1).time;
    // One segment between each pair of neighbouring keys, plus a flat one for each end the keys do
    // not reach. Eight keys from 0.1 to 0.9 need 7 + 2 = 9, one too many; nine keys from 0 to 1
    // need 8 and fit.
    const int needed = count - 1 + (first != 0.0f ? 1 : 0) + (last != 1.0f ? 1 : 0);
    const auto repeats = [](int code) { return code == kCurveWrapLoop || code == kCurveWrapPingPong; };
    // The flat end pieces can only hold a value, so a looping or ping-pong end is refused where
    // the keys leave a gap. The result is 0 for a curve that fits, 1 or 2 for the start or end
    // wrap, and 3 for too many segments; wraps are reported first.
    if (first != 0.0f && repeats(curve.GetPreInfinityInternal()))
        return 1;
    if (last != 1.0f && repeats(curve.GetPostInfinityInternal()))
        return 2;
    if (needed >= 9)
        return 3;
    return 0;
}

void SegmentedPolynomial::Build(const AnimationCurve& curve, float multiplier)
{
    for (int s = 0; s < kMaxSegments; ++s)
    {
        ConstantSet(segments[s], 0.0f);
        integralSums[s] = 0.0f;
        doubleIntegralSums[s] = 0.0f;
        segmentEnds[s] = 0.0f;
    }
    segmentCount = 1;
    // The last end lies a little past 1, so a time that rounding pushes just over 1 still falls
    // inside a segment.
    segmentEnds[0] = 1.01f;
    const int count = curve.GetKeyCount();
    if (count == 0)
    {
        // An empty curve counts as constant 1 here, unlike the two-segment form, where it counts
        // as 0.
        ConstantSet(segments[0], multiplier);
        return;
    }
    if (count == 1)
    {
        ConstantSet(segments[0], curve.GetKey(0).value * multiplier);
        return;
    }
    int n = 0;
    const auto add = [this, &n](float end) -> float*
    {
        // CheckCurve keeps callers within eight segments; a longer curve keeps its first eight.
        if (n >= kMaxSegments)
            return nullptr;
        segmentEnds[n] = end;
        return segments[n++];
    };
    const Keyframe& firstKey = curve.GetKey(0);
    const Keyframe& lastKey = curve.GetKey(count - 1);
    // Holds the first key's value from 0 up to that key. Keys at 0.2 and 0.8 thus give three
    // segments ending at 0.2, 0.8 and 1.01.
    if (firstKey.time != 0.0f)
        if (float* set = add(firstKey.time))
            ConstantSet(set, firstKey.value);
    for (int i = 0; i + 1 < count; ++i)
        if (float* set = add(curve.GetKey(i + 1).time))
            BuildHermiteSegment(curve.GetKey(i), curve.GetKey(i + 1), set);
    if (lastKey.time != 1.0f)
        if (float* set = add(1.01f))
            ConstantSet(set, lastKey.value);
    segmentCount = n;
    // At least two keys reach this point, so n is at least 1. When the last key sits at 1, this
    // stretches its segment to the common end.
    segmentEnds[n - 1] = 1.01f;
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < 4; ++i)
            segments[s][i] *= multiplier;
}

void SegmentedPolynomial::ComputeIntegralSums()
{
    // Entry k is the integral accumulated before segment k begins. The plain coefficients are
    // required, so this runs before any scaling.
    integralSums[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        const float length = segmentEnds[k - 1] - SegmentStart(k - 1);
        integralSums[k] = integralSums[k - 1] + PlainSetIntegral(segments[k - 1], length);
    }
}

void SegmentedPolynomial::ComputeDoubleIntegralSums()
{
    doubleIntegralSums[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        float length = segmentEnds[k - 1] - SegmentStart(k - 1);
        if (length < 0.0f)
            length = 0.0f;
        // Uses the sets already scaled for double integration together with finished integralSums,
        // so it has to run last. With constant 2 and segments 0.5 long, entry 1 is 0.25 and entry
        // 2 is 0.25 + 1 * 0.5 + 0.25 = 1.
        doubleIntegralSums[k] = doubleIntegralSums[k - 1] + integralSums[k - 1] * length +
                                length * length * EvaluateSet(segments[k - 1], length);
    }
}

void SegmentedPolynomial::Integrate()
{
    ComputeIntegralSums();
    for (int s = 0; s < segmentCount; ++s)
        ScaleSet(segments[s], 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void SegmentedPolynomial::DoubleIntegrate()
{
    ComputeIntegralSums();
    for (int s = 0; s < segmentCount; ++s)
        ScaleSet(segments[s], 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
    ComputeDoubleIntegralSums();
}

namespace
{
// The first segment whose end is at or after the time; the last one for a time beyond every end.
int FindSegment(const SegmentedPolynomial& form, float time)
{
    // A time exactly on a boundary belongs to the earlier segment, which lets the range search
    // evaluate a segment at its own end.
    for (int k = 0; k < form.segmentCount; ++k)
        if (form.segmentEnds[k] >= time)
            return k;
    return form.segmentCount - 1;
}

bool AllBeyondEnd(const SegmentedPolynomial& form, const float times[4])
{
    const float last = form.segmentEnds[form.segmentCount - 1];
    // All four times must lie past the last end; a mixed group is still evaluated time by time.
    return times[0] > last && times[1] > last && times[2] > last && times[3] > last;
}

float IntegralAt(const SegmentedPolynomial& form, float time)
{
    const int k = FindSegment(form, time);
    const float u = time - form.SegmentStart(k);
    return form.integralSums[k] + u * EvaluateSet(form.segments[k], u);
}

float DoubleIntegralAt(const SegmentedPolynomial& form, float time)
{
    const int k = FindSegment(form, time);
    const float u = time - form.SegmentStart(k);
    // Three parts: what was accumulated before the segment, the earlier first integral carried
    // over u, and the segment's own double integral.
    return form.doubleIntegralSums[k] + u * form.integralSums[k] + u * u * EvaluateSet(form.segments[k], u);
}
} // namespace

void SegmentedPolynomial::EvaluateIntegral4(const float times[4], float out[4]) const
{
    const bool beyond = AllBeyondEnd(*this, times);
    for (int i = 0; i < 4; ++i)
        out[i] = beyond ? 1.0f : IntegralAt(*this, times[i]);
}

void SegmentedPolynomial::EvaluateDoubleIntegral4(const float times[4], float out[4]) const
{
    const bool beyond = AllBeyondEnd(*this, times);
    for (int i = 0; i < 4; ++i)
        out[i] = beyond ? 1.0f : DoubleIntegralAt(*this, times[i]);
}

PolynomialRange SegmentedPolynomial::FindIntegralRange() const
{
    // Expects the form left by Integrate, and searches up to the last segment's end at 1.01,
    // slightly beyond the unit interval.
    PolynomialRange range = {0.0f, 0.0f};
    auto evaluate = [this](float t) { return IntegralAt(*this, t); };
    for (int k = 0; k < segmentCount; ++k)
        ExpandBySegmentExtremes(range, segments[k], SegmentStart(k), segmentEnds[k], evaluate);
    return range;
}

PolynomialRange SegmentedPolynomial::FindDoubleIntegralRange() const
{
    // Expects the form left by DoubleIntegrate. The samples stop at about 1, below the last end of
    // 1.01, so the constant result for times past the end does not enter the range.
    return SampleDoubleIntegral([this](const float times[4], float out[4]) { EvaluateDoubleIntegral4(times, out); });
}
