#pragma once
// Small solver steps that several joints share. Kept inline in a header so the
// joints' solve loops pay no call; each keeps the exact operation order the joints
// used before, so results stay bit-identical.
#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

// 1 / k, with an unusable (zero or negative) effective mass left as it is.
inline float b2InvertPositive(float k)
{
    return k > 0.0f ? 1.0f / k : k;
}

// 1 / k, or 0 when k is 0 (a constraint no body can move).
inline float b2InvertNonZero(float k)
{
    return k != 0.0f ? 1.0f / k : 0.0f;
}

// Inverse effective mass of a constraint along unit direction u at lever arms rA, rB.
inline float b2AxialInvMass(float mA, float iA, float mB, float iB, const b2Vec2& rA, const b2Vec2& rB, const b2Vec2& u)
{
    const float crA = b2Cross(rA, u);
    const float crB = b2Cross(rB, u);
    return mA + iA * crA * crA + mB + iB * crB * crB;
}

// Inverse effective mass of a constraint along a line, given each body's angular
// lever sA, sB about that line.
inline float b2LineInvMass(float mA, float mB, float iA, float iB, float sA, float sB)
{
    return mA + mB + iA * sA * sA + iB * sB * sB;
}

// Adds impulse to the accumulated impulse, clamped to [-maxImpulse, maxImpulse];
// returns the part that was actually added.
inline float b2AccumulateClamped(float impulse, float maxImpulse, float* accumulated)
{
    const float oldImpulse = *accumulated;
    *accumulated = b2Clamp(oldImpulse + impulse, -maxImpulse, maxImpulse);
    return *accumulated - oldImpulse;
}

// Drives the relative angular velocity error Cdot to zero with an accumulated impulse
// clamped to maxImpulse (motors and angular friction).
inline void b2SolveClampedAngular(b2JointVelocities* v, float Cdot, float mass, float maxImpulse, float iA, float iB,
                                  float* accumulated)
{
    const float impulse = b2AccumulateClamped(-mass * Cdot, maxImpulse, accumulated);
    v->wA -= iA * impulse;
    v->wB += iB * impulse;
}

// Position correction of a coordinate held at a limit in the given (active) state,
// keeping slop of play and at most maxCorrection per iteration; *violation is how far
// the coordinate is past its bound (for equal limits, its distance from the lower one).
inline float b2LimitCorrection(b2LimitState state, float coordinate, float lower, float upper, float slop,
                               float maxCorrection, float* violation)
{
    if (state == e_equalLimits)
    {
        *violation = b2Abs(coordinate - lower);
        return b2Clamp(coordinate - lower, -maxCorrection, maxCorrection);
    }
    if (state == e_atLowerLimit)
    {
        *violation = lower - coordinate;
        return b2Clamp(coordinate - lower + slop, -maxCorrection, 0.0f);
    }
    *violation = coordinate - upper;
    return b2Clamp(coordinate - upper - slop, 0.0f, maxCorrection);
}
