// The tree-wind simulation: target transitions, gusts, phases and the output block.
#include "Modules/Wind/TreeWind.h"

#include <algorithm>
#include <cmath>

// Simulates the wind at one tree and packs it into shader vectors, named here in the order of the
// TreeWindVector enum. SetTarget starts timed transitions from the current direction and strength.
// Advance moves gust, direction and strength to the given time, clamps gust plus strength to 0 ..
// 1 and samples the curves with that value. SetTarget measures from the last advanced time, so
// within a step it comes before Advance. The random state is shared by all trees, so their update
// order decides which tree gets which draw.
const char* const kTreeWindVectorNames[kTreeWindVectorCount] = {
    "_ST_WindVector",      "_ST_WindGlobal",       "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",  "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple",
};

namespace
{
// Seed 0 expanded by s(i + 1) = s(i) × 1812433253 + 1.
const uint32_t kRandomSeedState[4] = {0u, 1u, 1812433254u, 1900727103u};
uint32_t s_Random[4] = {kRandomSeedState[0], kRandomSeedState[1], kRandomSeedState[2], kRandomSeedState[3]};

// The gusts' blend: a × r + b × (1 - r).
float GustLerp(float a, float b, float r)
{
    return a * r + b * (1.0f - r);
}

// A logistic curve of 12g - 6: g = 0 gives about 0.0025, 0.5 gives 0.5 and 1 gives about 0.9975,
// so the ends are close to 0 and 1 but do not reach them.
float Sigmoid(float g)
{
    return 1.0f / (1.0f + std::exp(-(6.0f * g - 6.0f * (1.0f - g))));
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}

// The transition's progress at t, clamped; `none` when it has no length.
float TransitionFraction(const TreeWindTransition& transition, double t, float none)
{
    const double length = transition.end - transition.start;
    // The negated test also sends a NaN length to `none`. With start 10 and end 12, t = 10.5 gives
    // 0.25.
    if (!(length > 0.0))
        return none;
    return float(std::clamp((t - transition.start) / length, 0.0, 1.0));
}

// Denominators below float epsilon, negative ones included, give 0, so a phase curve that is 0 at
// the current strength puts no infinity into the block.
float SafeQuotient(float numerator, float denominator)
{
    return denominator < 1.1920929e-7f ? 0.0f : numerator / denominator;
}
} // namespace

// One xorshift step; the low 23 bits of the newest word are scaled to 0 .. 1. From the seed state
// t is 0 and the first draw is about 0.584. Each call moves the shared state, so an added or
// dropped draw changes the gusts that follow.
float DrawTreeWindRandom()
{
    const uint32_t t = s_Random[0] ^ (s_Random[0] << 11);
    s_Random[0] = s_Random[1];
    s_Random[1] = s_Random[2];
    s_Random[2] = s_Random[3];
    s_Random[3] = s_Random[3] ^ (s_Random[3] >> 19) ^ t ^ (t >> 8);
    return float(s_Random[3] & 0x7FFFFFu) * 1.192093e-7f;
}

void ResetTreeWindRandom()
{
    for (int i = 0; i < 4; ++i)
        s_Random[i] = kRandomSeedState[i];
}

// A last time of -1 marks a tree not yet advanced: SetTarget then counts from time 0 and the first
// Advance takes a zero step.
TreeWind::TreeWind()
    : m_LastTime(-1.0), m_Strength(0.0f), m_StrengthStartValue(0.0f), m_StrengthTarget(0.0f),
      m_Direction(1.0f, 0.0f, 0.0f), m_PreviousDirection(1.0f, 0.0f, 0.0f), m_MiddleDirection(1.0f, 0.0f, 0.0f),
      m_TargetDirection(1.0f, 0.0f, 0.0f), m_GustStart(0.0), m_GustStartValue(0.0f), m_GustTarget(0.0f),
      m_GustRiseEnd(0.0), m_GustHoldEnd(0.0), m_GustEnd(0.0),
      m_Gust(0.0f), m_GlobalOffset{0.0f, 0.0f}, m_PhaseSteps{}, m_Phases{}
{
    SetNeutralOutput();
}

// Ten samples leave nine intervals: a = 0.5 gives b = 4.5, the mean of samples 4 and 5. Below 0
// the first sample holds and from 1 on the last.
float TreeWind::SampleCurve(const TreeWindCurve& curve, float a)
{
    const float b = 9.0f * a;
    const int i = std::clamp(int(std::floor(b)), 0, 9);
    const int j = std::min(i + 1, 9);
    const float w = (i == 9 || b < 0.0f) ? 0.0f : b - float(i);
    return (1.0f - w) * curve[i] + w * curve[j];
}

void TreeWind::SetTarget(const Vector3f& direction, float strength)
{
    const double t = m_LastTime < 0.0 ? 0.0 : m_LastTime;
    // An unchanged target must leave its transition running: the manager passes one on each
    // requested update, and restarting would keep pushing the end away.
    if (!(direction == m_TargetDirection))
    {
        m_TargetDirection = direction;
        // For unit vectors e is 0 for the same heading, 0.5 for a right angle and 1 for the
        // opposite one. At the default response of 2.5 a right angle takes 1.875 and a half turn
        // 2.5.
        const float e = 1.0f - (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        m_DirectionTransition.start = t;
        m_DirectionTransition.end = t + double(m_Parameters.directionResponse * (e + 0.5f * (1.0f - e)));
        m_PreviousDirection = m_Direction;
        m_MiddleDirection = NormalizeOrZero((m_Direction + direction) / 2.0f);
    }
    if (strength != m_StrengthTarget)
    {
        // The duration follows the same rule by difference in strength: from 0.2 to 0.6 at
        // response 5, f is 0.4 and the change takes 3.5. It starts from the current strength, so a
        // target changed midway causes no jump.
        const float f = std::fabs(strength - m_Strength);
        m_StrengthTransition.start = t;
        m_StrengthTransition.end = t + double(m_Parameters.strengthResponse * (f + 0.5f * (1.0f - f)));
        m_StrengthStartValue = m_Strength;
        m_StrengthTarget = strength;
    }
}

void TreeWind::UpdateGusts(double t, float dt)
{
    const TreeWindParameters& p = m_Parameters;
    // A new gust may start once the last has ended or while it holds, but not during its rise or
    // fall.
    if (t > m_GustEnd || (t >= m_GustRiseEnd && t <= m_GustHoldEnd))
    {
        const float r1 = DrawTreeWindRandom();
        // dt stands on both sides, so any positive step needs 1 - r1 < 0.01 × frequency: at
        // frequency 5 the draw must exceed 0.95. A zero step fails as 0 < 0.
        if (dt * (1.0f - r1) < p.gustFrequency * dt * 0.01f)
        {
            m_GustStart = t;
            m_GustStartValue = m_Gust;
            const float r2 = DrawTreeWindRandom();
            // A draw of 1 picks the minimum and 0 the maximum. The cap leaves room for the steady
            // strength: at 0.7 the target is at most 0.3.
            m_GustTarget = std::min(GustLerp(p.gustStrengthMin, p.gustStrengthMax, r2), 1.0f - m_Strength);
            const float g = std::fabs(m_GustTarget - m_Strength);
            // With response 5 and g = 0.4, u is 3.5 and v is 7: before their scales the rise lasts
            // 3.5 to 7 and the fall 7 to 10.5.
            const float u = p.strengthResponse * (g + 0.5f * (1.0f - g));
            const float v = 2.0f * u;
            const float k = m_GustTarget > m_Gust ? p.gustRiseScale : p.gustFallScale;
            const float r3 = DrawTreeWindRandom();
            m_GustRiseEnd = t + double(k * GustLerp(u, v, r3));
            const float r4 = DrawTreeWindRandom();
            m_GustHoldEnd = m_GustRiseEnd + double(GustLerp(p.gustDurationMin, p.gustDurationMax, r4));
            const float r5 = DrawTreeWindRandom();
            m_GustEnd = m_GustHoldEnd + double(p.gustFallScale * GustLerp(v, 3.0f * u, r5));
        }
    }
    if (t < m_GustRiseEnd)
    {
        const double length = m_GustRiseEnd - m_GustStart;
        const float g = length > 0.0 ? float((t - m_GustStart) / length) : 1.0f;
        m_Gust = GustLerp(m_GustTarget, m_GustStartValue, Sigmoid(g));
    }
    else if (t > m_GustHoldEnd && m_GustEnd > 0.0 && m_GustHoldEnd < m_GustEnd)
    {
        // Soon after m_GustEnd f has pushed smoothed above 1, the product turns negative and the
        // clamp below holds the gust at 0.
        const float f = float((t - m_GustHoldEnd) / (m_GustEnd - m_GustHoldEnd));
        const float smoothed = 0.5f * f + 0.5f * Sigmoid(f);
        m_Gust = m_GustTarget * (1.0f - smoothed);
    }
    m_Gust = std::clamp(m_Gust, 0.0f, 1.0f);
}

void TreeWind::SetNeutralOutput()
{
    // The anchor vector is rewritten whole below, so the length that ComputeAnchor keeps in w is
    // read first.
    const float anchorLength = m_Output[kTreeWindBranchAnchor].w;
    // Every listed component is 0 except these, which are 1; unlisted ones keep their values.
    Vector4f* o = m_Output;
    o[kTreeWindVector] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    o[kTreeWindGlobal] = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    o[kTreeWindBranch] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    o[kTreeWindBranchTwitch] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    o[kTreeWindBranchWhip].x = 0.0f;
    o[kTreeWindBranchWhip].y = 0.0f;
    o[kTreeWindBranchAnchor] = Vector4f(0.0f, 0.0f, 0.0f, anchorLength);
    o[kTreeWindBranchAdherences].x = 0.0f;
    o[kTreeWindBranchAdherences].y = 0.0f;
    o[kTreeWindBranchAdherences].z = 0.0f;
    o[kTreeWindTurbulences].x = 0.0f;
    o[kTreeWindTurbulences].y = 0.0f;
    o[kTreeWindLeaf1Ripple].x = 0.0f;
    o[kTreeWindLeaf1Ripple].y = 0.0f;
    o[kTreeWindLeaf1Ripple].z = 1.0f;
    o[kTreeWindLeaf1Tumble] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    o[kTreeWindLeaf1Twitch].x = 0.0f;
    o[kTreeWindLeaf1Twitch].y = 0.0f;
    o[kTreeWindLeaf1Twitch].z = 0.0f;
    o[kTreeWindLeaf2Ripple].x = 0.0f;
    o[kTreeWindLeaf2Ripple].y = 0.0f;
    o[kTreeWindLeaf2Ripple].z = 1.0f;
    o[kTreeWindLeaf2Tumble] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    o[kTreeWindLeaf2Twitch].x = 0.0f;
    o[kTreeWindLeaf2Twitch].y = 0.0f;
    o[kTreeWindLeaf2Twitch].z = 0.0f;
    o[kTreeWindFrondRipple] = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
}

void TreeWind::ComputeAnchor()
{
    const TreeWindParameters& p = m_Parameters;
    Vector3f anchor = m_Direction;
    anchor.y += p.anchorOffset;
    // The base shifts the scaled heading, so the sum is split again into unit vector and length:
    // heading (1, 0, 0) with scales of 1 and base (0, 1, 0) gives about (0.707, 0.707, 0) and
    // 1.414.
    anchor = NormalizeOrZero(anchor) * (p.treeScale * p.anchorDistanceScale) + p.anchorBase;
    const float length = Magnitude(anchor);
    const Vector3f unit = length > 0.0f ? anchor / length : Vector3f::zero;
    m_Output[kTreeWindBranchAnchor] = Vector4f(unit.x, unit.y, unit.z, length);
}

void TreeWind::Advance(bool enabled, double t)
{
    const float dt = m_LastTime < 0.0 ? 0.0f : float(t - m_LastTime);
    // Stored even when disabled, so that switching back on does not add the whole pause to the
    // phases in one step.
    m_LastTime = t;
    if (!enabled)
    {
        SetNeutralOutput();
        return;
    }
    const TreeWindParameters& p = m_Parameters;
    if (p.gustsEnabled != 0)
        UpdateGusts(t, dt);

    const float e = TransitionFraction(m_DirectionTransition, t, 1.0f);
    // Half linear, half smoothstep: e = 0.25 gives about 0.203. The first half of f runs to the
    // middle direction and the second on to the target, so f = 0.75 is halfway through the second
    // leg.
    const float f = 0.5f * e + 0.5f * e * e * (3.0f - 2.0f * e);
    const Vector3f blended = f < 0.5f ? Lerp(m_PreviousDirection, m_MiddleDirection, 2.0f * f)
                                      : Lerp(m_MiddleDirection, m_TargetDirection, 2.0f * (f - 0.5f));
    m_Direction = NormalizeOrZero(blended);

    // A transition of no length has arrived: a zero response time answers at once.
    const float u = TransitionFraction(m_StrengthTransition, t, 1.0f);
    const float smoothed = u * u * (3.0f - 2.0f * u);
    m_Strength = m_StrengthStartValue + (m_StrengthTarget - m_StrengthStartValue) * smoothed;

    const float a = std::clamp(m_Gust + m_Strength, 0.0f, 1.0f);
    m_GlobalOffset[0] += dt * p.globalMotionScale * a * m_Direction.x;
    m_GlobalOffset[1] += dt * p.globalMotionScale * a * m_Direction.y;
    for (int m = 0; m < kTreeWindPhaseCount; ++m)
    {
        // Phases are summed step by step instead of computed from t, so a change of strength
        // alters their speed without making them jump.
        m_PhaseSteps[m] = dt * SampleCurve(p.phaseCurves[m], a);
        m_Phases[m] += m_PhaseSteps[m];
    }

    const float* s = p.scalars;
    auto R = [&](int i) { return SampleCurve(p.rCurves[i], a); };
    auto U = [&](int i) { return SampleCurve(p.uCurves[i], a); };
    const float* ph = m_Phases;
    Vector4f* o = m_Output;
    o[kTreeWindVector] = Vector4f(m_Direction.x, m_Direction.y, m_Direction.z, a);
    o[kTreeWindGlobal] = Vector4f(ph[0], R(0), s[0] == 0.0f ? 1.0f : 1.0f / s[0], s[1]);
    o[kTreeWindBranch] = Vector4f(ph[1], R(2), ph[2], U(0));
    o[kTreeWindBranchTwitch] = Vector4f(s[3], s[4], s[6], s[7]);
    o[kTreeWindBranchWhip].x = R(4);
    o[kTreeWindBranchWhip].y = U(2);
    ComputeAnchor();
    o[kTreeWindBranchAdherences].x = R(1);
    o[kTreeWindBranchAdherences].y = R(3) * (p.scaleAdherenceY != 0 ? p.treeScale : 1.0f);
    o[kTreeWindBranchAdherences].z = U(1) * (p.scaleAdherenceZ != 0 ? p.treeScale : 1.0f);
    o[kTreeWindTurbulences].x = s[2];
    o[kTreeWindTurbulences].y = s[5];
    o[kTreeWindLeaf1Ripple].x = ph[3];
    o[kTreeWindLeaf1Ripple].y = U(3);
    o[kTreeWindLeaf1Ripple].z = s[9];
    o[kTreeWindLeaf1Tumble] = Vector4f(ph[4], U(4), U(5), U(6));
    o[kTreeWindLeaf1Twitch].x = U(7);
    o[kTreeWindLeaf1Twitch].y = SafeQuotient(10.0f * s[8], SampleCurve(p.phaseCurves[5], a));
    o[kTreeWindLeaf1Twitch].z = ph[5];
    o[kTreeWindLeaf2Ripple].x = ph[6];
    o[kTreeWindLeaf2Ripple].y = U(8);
    o[kTreeWindLeaf2Ripple].z = s[11];
    o[kTreeWindLeaf2Tumble] = Vector4f(ph[7], U(9), U(10), U(11));
    o[kTreeWindLeaf2Twitch].x = U(12);
    o[kTreeWindLeaf2Twitch].y = SafeQuotient(10.0f * s[10], SampleCurve(p.phaseCurves[8], a));
    o[kTreeWindLeaf2Twitch].z = ph[8];
    o[kTreeWindFrondRipple] = Vector4f(ph[9], U(13), s[12], s[13]);
}
