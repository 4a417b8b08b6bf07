// The animatable number of every particle module: a constant, a curve, two curves or two constants,
// with the curves made on first need and kept beside their two-segment polynomial forms. Values are
// evaluated for four particles at once (SSE2, with a scalar twin that gives the same values).
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/PolynomialCurves.h"
#include "Runtime/Core/Math/AnimationCurve.h"

enum MinMaxCurveMode : uint16_t
{
    kMinMaxCurveConstant = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveRandomBetweenCurves = 2,
    kMinMaxCurveRandomBetweenConstants = 3,
};

// A curve and its two-segment form, already multiplied by the owner's scalar.
struct MinMaxCurveBlock
{
    AnimationCurve curve;
    TwoSegmentPolynomial polynomial;
};

class MinMaxCurve
{
public:
    enum
    {
        kPolynomialReady = 1,
    };

    // Constant 1 without curves; owners set their defaults through Initialize.
    MinMaxCurve();
    ~MinMaxCurve();
    MinMaxCurve(const MinMaxCurve&) = delete;
    MinMaxCurve& operator=(const MinMaxCurve&) = delete;

    void Initialize(uint16_t mode, float value);
    // Exchanges everything, the curves' blocks included.
    void Swap(MinMaxCurve& other);
    void ResetMaxCurveKeys();
    void ResetMinCurveKeys();
    AnimationCurve& GetOrCreateMaxCurve();
    AnimationCurve& GetOrCreateMinCurve();
    // Rebuilds the forms the mode uses and stores the result as the ready flag's value; false in the
    // constant modes (and for a stored mode this engine does not know), which touch no curve.
    bool BuildPolynomials();
    // Stores the scalar and rebuilds the forms.
    void SetScalar(float value);

    // Both curves' integrals over normalised life, for culling: both forms must be representable.
    bool FitsSegmentedPolynomial() const;

    uint16_t GetMode() const { return minMaxState; }
    void SetMode(uint16_t mode) { minMaxState = mode; }
    bool IsPolynomialReady() const { return (flags & kPolynomialReady) != 0; }
    // The mode as evaluation takes it: a stored mode above RandomBetweenConstants reads as Constant.
    uint16_t GetEvaluatedMode() const { return minMaxState > kMinMaxCurveRandomBetweenConstants ? 0 : minMaxState; }
    const MinMaxCurveBlock* GetMaxBlock() const { return maxCurve; }
    const MinMaxCurveBlock* GetMinBlock() const { return minCurve; }
    bool HasMaxCurve() const { return maxCurve != nullptr; }
    bool HasMinCurve() const { return minCurve != nullptr; }
    const AnimationCurve* GetMaxCurve() const { return maxCurve != nullptr ? &maxCurve->curve : nullptr; }
    const AnimationCurve* GetMinCurve() const { return minCurve != nullptr ? &minCurve->curve : nullptr; }
    // Whether the mode reads the upper (max) curve or the lower (min) curve.
    bool UsesMaxCurve() const
    {
        return minMaxState == kMinMaxCurveCurve || minMaxState == kMinMaxCurveRandomBetweenCurves;
    }
    bool UsesMinCurve() const { return minMaxState == kMinMaxCurveRandomBetweenCurves; }

    uint16_t minMaxState;
    uint8_t flags;
    float minScalar;
    float scalar;

    // Serialized as "MinMaxCurve" version 2 (MinMaxCurveTransfer.h): the mode, aligned, "scalar",
    // "minScalar", then both curves whatever the mode ("maxCurve", "minCurve").
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class V> void Transfer(V& transfer);

private:
    MinMaxCurveBlock* minCurve;
    MinMaxCurveBlock* maxCurve;
};

// The value of four particles at normalised times t with random factors r in [0, 1].
void EvaluateMinMaxCurve4(const MinMaxCurve& curve, const float t[4], const float r[4], float out[4]);
// The same values in plain scalar arithmetic: the reference the vector path is checked against.
void EvaluateMinMaxCurve4Scalar(const MinMaxCurve& curve, const float t[4], const float r[4], float out[4]);

// Values the curve can take over normalised time 0..1; with a negative scalar on a curve mode the
// first value is the larger one.
PolynomialRange GetMinMaxCurveRange(const MinMaxCurve& curve);
// Bounds of the first and second integral of the value over normalised time 0..1.
PolynomialRange GetIntegralRange(const MinMaxCurve& curve);
PolynomialRange GetDoubleIntegralRange(const MinMaxCurve& curve);

// Both members' forms, upper (from the max curve) first.
struct MinMaxPolynomialPair
{
    TwoSegmentPolynomial upper;
    TwoSegmentPolynomial lower;

    // The caller has made sure the forms exist (the curve's ready flag is set).
    void Assign(const MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};

struct MinMaxSegmentedPair
{
    SegmentedPolynomial upper;
    SegmentedPolynomial lower;

    void Build(const MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};
