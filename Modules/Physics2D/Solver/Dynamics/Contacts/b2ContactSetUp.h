#pragma once
// The arithmetic of setting up one contact's velocity constraint, shared by the scalar
// constraint arrays and the packed groups so both get the same values to the bit.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverData.h"

// A body's transform from its solver position and local centre of mass.
inline b2Transform b2TransformFromPosition(const b2Position& position, const b2Vec2& localCenter)
{
    b2Transform xf;
    xf.q.Set(position.a);
    xf.p = position.c - b2Mul(xf.q, localCenter);
    return xf;
}

// The two bodies' inverse masses, centres and velocities at the start of the solve.
struct b2ContactSetUpBodies
{
    float mA, iA, mB, iB;
    b2Vec2 cA, vA, cB, vB;
    float wA, wB;
};

inline b2ContactSetUpBodies b2GatherContactBodies(float mA, float iA, float mB, float iB, const b2Position* positions,
                                                  const b2Velocity* velocities, int32_t indexA, int32_t indexB)
{
    b2ContactSetUpBodies b;
    b.mA = mA;
    b.iA = iA;
    b.mB = mB;
    b.iB = iB;
    b.cA = positions[indexA].c;
    b.vA = velocities[indexA].v;
    b.wA = velocities[indexA].w;
    b.cB = positions[indexB].c;
    b.vB = velocities[indexB].v;
    b.wB = velocities[indexB].w;
    return b;
}

// One point's lever arms, effective masses and restitution bias.
struct b2ContactPointSetUp
{
    b2Vec2 rA;
    b2Vec2 rB;
    float normalMass;
    float tangentMass;
    float velocityBias;
};

inline b2ContactPointSetUp b2SetUpContactPoint(const b2Vec2& worldPoint, const b2Vec2& normal, const b2Vec2& tangent,
                                               const b2ContactSetUpBodies& b, float restitution)
{
    b2ContactPointSetUp p;
    p.rA = worldPoint - b.cA;
    p.rB = worldPoint - b.cB;

    const float rnA = b2Cross(p.rA, normal);
    const float rnB = b2Cross(p.rB, normal);
    const float kNormal = b.mA + b.mB + b.iA * rnA * rnA + b.iB * rnB * rnB;
    p.normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

    const float rtA = b2Cross(p.rA, tangent);
    const float rtB = b2Cross(p.rB, tangent);
    const float kTangent = b.mA + b.mB + b.iA * rtA * rtA + b.iB * rtB * rtB;
    p.tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

    // Restitution only above the threshold, so resting contacts don't jitter.
    p.velocityBias = 0.0f;
    const float vRel = b2Dot(normal, b.vB + b2Cross(b.wB, p.rB) - b.vA - b2Cross(b.wA, p.rA));
    if (vRel < -b2_velocityThreshold)
        p.velocityBias = -restitution * vRel;
    return p;
}

// The two-point block's matrix and its inverse. False, leaving both untouched, where the
// points are nearly redundant and only the first is to be solved.
inline bool b2SetUpContactBlock(const b2ContactPointSetUp& p1, const b2ContactPointSetUp& p2, const b2Vec2& normal,
                                const b2ContactSetUpBodies& b, b2Mat22* K, b2Mat22* normalMass)
{
    // Above this condition number the two-point block is treated as one point.
    constexpr float kMaxConditionNumber = 1000.0f;

    const float rn1A = b2Cross(p1.rA, normal);
    const float rn1B = b2Cross(p1.rB, normal);
    const float rn2A = b2Cross(p2.rA, normal);
    const float rn2B = b2Cross(p2.rB, normal);

    const float k11 = b.mA + b.mB + b.iA * rn1A * rn1A + b.iB * rn1B * rn1B;
    const float k22 = b.mA + b.mB + b.iA * rn2A * rn2A + b.iB * rn2B * rn2B;
    const float k12 = b.mA + b.mB + b.iA * rn1A * rn2A + b.iB * rn1B * rn2B;

    if (!(k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12)))
        return false;
    K->ex.Set(k11, k12);
    K->ey.Set(k12, k22);
    *normalMass = K->GetInverse();
    return true;
}
