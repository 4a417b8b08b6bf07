#pragma once
// The wind of one tree: the wind at the tree becomes a target direction and strength, approached
// over response times with random gusts on top; ten oscillation phases advance with the combined
// strength, and the results form the block of shader vectors the tree's shaders read.
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

enum
{
    kTreeWindCurveSamples = 10,
    kTreeWindPhaseCount = 10,
    kTreeWindScalarCount = 14,
    kTreeWindRCurveCount = 5,
    kTreeWindUCurveCount = 14,
    kTreeWindVectorCount = 15,
};

// The shader vectors of the output block, in block order.
enum TreeWindVector
{
    kTreeWindVector = 0,
    kTreeWindGlobal,
    kTreeWindBranch,
    kTreeWindBranchTwitch,
    kTreeWindBranchWhip,
    kTreeWindBranchAnchor,
    kTreeWindBranchAdherences,
    kTreeWindTurbulences,
    kTreeWindLeaf1Ripple,
    kTreeWindLeaf1Tumble,
    kTreeWindLeaf1Twitch,
    kTreeWindLeaf2Ripple,
    kTreeWindLeaf2Tumble,
    kTreeWindLeaf2Twitch,
    kTreeWindFrondRipple,
};

// "_ST_WindVector" .. "_ST_WindFrondRipple" in block order.
extern const char* const kTreeWindVectorNames[kTreeWindVectorCount];

typedef float TreeWindCurve[kTreeWindCurveSamples];

// What the tree's asset sets.
struct TreeWindParameters
{
    float strengthResponse = 5.0f;
    float directionResponse = 2.5f;
    float anchorOffset = 0.0f;
    float anchorDistanceScale = 1.0f;
    // Q0 .. Q9: the phase speeds over the combined strength 0 .. 1.
    TreeWindCurve phaseCurves[kTreeWindPhaseCount] = {};
    float scalars[kTreeWindScalarCount] = {}; // s0 .. s13
    TreeWindCurve rCurves[kTreeWindRCurveCount] = {};
    TreeWindCurve uCurves[kTreeWindUCurveCount] = {};
    float globalMotionScale = 1.0f;
    float gustFrequency = 0.0f;
    float gustStrengthMin = 0.5f;
    float gustStrengthMax = 1.0f;
    float gustDurationMin = 1.0f;
    float gustDurationMax = 4.0f;
    float gustRiseScale = 1.0f;
    float gustFallScale = 1.0f;
    Vector3f anchorBase = Vector3f::zero;
    float treeScale = 1.0f;
    // Multiply "_ST_WindBranchAdherences" y, z by the tree scale.
    uint8_t scaleAdherenceY = 0;
    uint8_t scaleAdherenceZ = 0;
    uint8_t gustsEnabled = 0;
};

struct TreeWindTransition
{
    double start = 0.0;
    double end = 0.0;
};

class TreeWind
{
public:
    TreeWind();

    TreeWindParameters& GetParameters() { return m_Parameters; }
    const TreeWindParameters& GetParameters() const { return m_Parameters; }

    // Restarts the transitions whose target changes, from the tree's last time.
    void SetTarget(const Vector3f& direction, float strength);
    // dt is measured from the previous call (0 on the first); disabled, the block becomes neutral.
    void Advance(bool enabled, double time);

    double GetLastTime() const { return m_LastTime; }
    void SetLastTime(double time) { m_LastTime = time; }
    const Vector3f& GetDirection() const { return m_Direction; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetStrength() const { return m_Strength; }
    float GetTargetStrength() const { return m_StrengthTarget; }
    const TreeWindTransition& GetStrengthTransition() const { return m_StrengthTransition; }
    const TreeWindTransition& GetDirectionTransition() const { return m_DirectionTransition; }
    float GetGust() const { return m_Gust; }
    double GetGustStart() const { return m_GustStart; }
    const float* GetPhases() const { return m_Phases; }
    float GetGlobalOffsetX() const { return m_GlobalOffset[0]; }
    float GetGlobalOffsetY() const { return m_GlobalOffset[1]; }
    const Vector4f* GetOutput() const { return m_Output; }

    // The curve at the combined strength a: 10 samples over 0 .. 1, interpolated.
    static float SampleCurve(const TreeWindCurve& curve, float a);

private:
    void UpdateGusts(double time, float dt);
    void SetNeutralOutput();
    void ComputeAnchor();

    TreeWindParameters m_Parameters;
    double m_LastTime;
    float m_Strength;
    TreeWindTransition m_StrengthTransition;
    float m_StrengthStartValue;
    float m_StrengthTarget;
    Vector3f m_Direction;
    TreeWindTransition m_DirectionTransition;
    Vector3f m_PreviousDirection;
    Vector3f m_MiddleDirection;
    Vector3f m_TargetDirection;
    double m_GustStart;
    float m_GustStartValue;
    float m_GustTarget;
    double m_GustRiseEnd;
    double m_GustHoldEnd;
    double m_GustEnd;
    float m_Gust;
    float m_GlobalOffset[2];
    float m_PhaseSteps[kTreeWindPhaseCount];
    float m_Phases[kTreeWindPhaseCount];
    Vector4f m_Output[kTreeWindVectorCount];
};

// The gust generator every tree wind shares (xorshift128 from seed 0): a draw in 0 .. 1.
float DrawTreeWindRandom();
// Back to the seed's state, for tests and a fresh run.
void ResetTreeWindRandom();
