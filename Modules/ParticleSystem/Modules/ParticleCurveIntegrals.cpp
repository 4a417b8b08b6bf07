// Closed-form integrals of the module curves.
#include "Modules/ParticleSystem/Modules/ParticleCurveIntegrals.h"

#include <emmintrin.h>

// Picks the simplest form that can integrate a module curve, prepares it once, and then evaluates
// it for four ages at a time. Build tries constants, then the two-segment polynomial, then the
// segmented one, and records its choice in m_Kind, which Evaluate4 switches on. Build must
// therefore run before Evaluate4.
bool MinMaxCurveIntegrals::Build(const MinMaxCurve& curve, bool twice)
{
    m_Twice = twice;
    // Stays kNone until a form is ready, so after a failed Build a reused object evaluates to 0
    // instead of its previous curve.
    m_Kind = kNone;
    const uint16_t mode = curve.GetEvaluatedMode();
    m_Mixed = mode == kMinMaxCurveRandomBetweenCurves || mode == kMinMaxCurveRandomBetweenConstants;
    if (mode == kMinMaxCurveConstant || mode == kMinMaxCurveRandomBetweenConstants)
    {
        m_Upper = curve.scalar;
        m_Lower = mode == kMinMaxCurveConstant ? curve.scalar : curve.minScalar;
        m_Kind = kConstants;
        return true;
    }
    if (curve.IsPolynomialReady())
    {
        m_Pair.Assign(curve);
        twice ? m_Pair.DoubleIntegrate() : m_Pair.Integrate();
        m_Kind = kTwoSegment;
        return true;
    }
    if (curve.FitsSegmentedPolynomial())
    {
        m_Segmented.Build(curve);
        twice ? m_Segmented.DoubleIntegrate() : m_Segmented.Integrate();
        m_Kind = kSegmented;
        return true;
    }
    return false;
}

void MinMaxCurveIntegrals::Evaluate4(const float a[4], const float r[4], float out[4]) const
{
    float upper[4], lower[4];
    switch (m_Kind)
    {
    case kConstants:
        for (size_t k = 0; k < 4; ++k)
        {
            // A constant c integrates to c * a, and twice to c * a * a / 2: c = 4 at a = 0.5 gives
            // 2 once and 0.5 twice.
            const float power = m_Twice ? a[k] * a[k] * 0.5f : a[k];
            upper[k] = power * m_Upper;
            lower[k] = power * m_Lower;
        }
        break;
    case kTwoSegment:
        for (size_t k = 0; k < 4; ++k)
        {
            upper[k] = m_Twice ? m_Pair.upper.EvaluateDoubleIntegral(a[k]) : m_Pair.upper.EvaluateIntegral(a[k]);
            lower[k] = m_Twice ? m_Pair.lower.EvaluateDoubleIntegral(a[k]) : m_Pair.lower.EvaluateIntegral(a[k]);
        }
        break;
    case kSegmented:
        if (m_Twice)
        {
            m_Segmented.upper.EvaluateDoubleIntegral4(a, upper);
            m_Segmented.lower.EvaluateDoubleIntegral4(a, lower);
        }
        else
        {
            m_Segmented.upper.EvaluateIntegral4(a, upper);
            m_Segmented.lower.EvaluateIntegral4(a, lower);
        }
        break;
    case kNone:
        for (size_t k = 0; k < 4; ++k)
            out[k] = 0.0f;
        return;
    }
    // Mixing after integration equals integrating the mixed curve, because r stays fixed over the
    // integral. Unmixed forms ignore r.
    for (size_t k = 0; k < 4; ++k)
        out[k] = m_Mixed ? lower[k] + r[k] * (upper[k] - lower[k]) : upper[k];
}

// Each step squares the relative error: for x = 4 a guess of 0.26 becomes 0.2496. x must not be 0,
// where the infinite estimate turns into not-a-number.
float ParticleRefinedReciprocal(float x)
{
    float q = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
    q = q * (2.0f - x * q);
    q = q * (2.0f - x * q);
    return q;
}
