// Piecewise-cubic forms of an animation curve over a particle's normalised life [0, 1]: the
// two-segment form that makes a curve of up to three keys cost one cubic per particle, and the
// segmented form of up to eight segments whose integrals give closed-form positions and bounds.
// Coefficient sets are (cubic, quadratic, linear, constant); a set's value at local time u is
// c0 + u (c1 + u (c2 + u c3)).
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"

struct PolynomialRange
{
    float min;
    float max;
};

// Widens the range by a value.
inline void ExpandRange(PolynomialRange& range, float value)
{
    range.min = value < range.min ? value : range.min;
    range.max = value > range.max ? value : range.max;
}
void ExpandRange4(PolynomialRange& range, const float values[4]);

// Real roots of a u^3 + b u^2 + c u + d, worked in double precision; returns the count (0 to 3).
int SolveCubic(float a, float b, float c, float d, float roots[3]);

// Widens the range by the values a plain curve takes between its first and last key (no multiplier).
void ExpandRangeByCurveValues(PolynomialRange& range, const AnimationCurve& curve);

// The Hermite segment between keys i and j as a coefficient set; a stepped key gives the constant vi.
void BuildHermiteSegment(const Keyframe& lhs, const Keyframe& rhs, float coefficients[4]);

struct TwoSegmentPolynomial
{
    // segments[0] for t <= split at u = t, segments[1] for t > split at u = t - split.
    float segments[2][4];
    float split;
    // First integral of segment 0 from 0 to the split; written by DoubleIntegrate.
    float splitIntegral;

    static bool IsTwoSegmentCompatible(const AnimationCurve& curve);
    // False, and the form untouched, when the curve is not compatible.
    bool Build(const AnimationCurve& curve, float multiplier);
    void Integrate();
    void DoubleIntegrate();

    float Evaluate(float t) const;
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    // Of an integrated, or double-integrated, form over [0, 1]; both start from (0, 0).
    PolynomialRange FindIntegralRange() const;
    PolynomialRange FindDoubleIntegralRange() const;
};

struct SegmentedPolynomial
{
    enum
    {
        kMaxSegments = 8,
    };
    float segments[kMaxSegments][4];
    float integralSums[kMaxSegments];
    float doubleIntegralSums[kMaxSegments];
    float segmentEnds[kMaxSegments];
    int32_t segmentCount;

    // 0 usable; 1 the first key is not at 0 and the curve repeats before it; 2 the last key is not at
    // 1 and the curve repeats after it; 3 more than eight segments would be needed.
    static int CheckCurve(const AnimationCurve& curve);
    // The caller has had 0 from CheckCurve.
    void Build(const AnimationCurve& curve, float multiplier);
    void ComputeIntegralSums();
    void ComputeDoubleIntegralSums();
    void Integrate();
    void DoubleIntegrate();
    void EvaluateIntegral4(const float times[4], float out[4]) const;
    void EvaluateDoubleIntegral4(const float times[4], float out[4]) const;
    PolynomialRange FindIntegralRange() const;
    PolynomialRange FindDoubleIntegralRange() const;

    float SegmentStart(int segment) const { return segment == 0 ? 0.0f : segmentEnds[segment - 1]; }
};
