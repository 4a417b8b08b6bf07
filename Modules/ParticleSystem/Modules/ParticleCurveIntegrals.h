// The closed-form integrals of a module curve over a particle's normalised age: built once per call
// from the curve's form, then evaluated four particles at a time. Once integrated they give a
// velocity's displacement (or an angular velocity's turn), twice integrated an acceleration's.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"

class MinMaxCurveIntegrals
{
public:
    // `twice` selects the second integral. False when the curve's form has no closed-form integral.
    bool Build(const MinMaxCurve& curve, bool twice);
    // From 0 to each normalised age a, with random factors r for the two-constant and two-curve forms.
    void Evaluate4(const float a[4], const float r[4], float out[4]) const;

private:
    enum Kind
    {
        kNone,
        kConstants,
        kTwoSegment,
        kSegmented,
    };
    Kind m_Kind = kNone;
    bool m_Twice = false;
    bool m_Mixed = false;
    float m_Lower = 0.0f;
    float m_Upper = 0.0f;
    MinMaxPolynomialPair m_Pair;
    MinMaxSegmentedPair m_Segmented;
};

// 1 / x from the reciprocal estimate refined by two Newton-Raphson steps.
float ParticleRefinedReciprocal(float x);
