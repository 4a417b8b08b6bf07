// Distance joint: one constraint along the anchor direction, soft when it has a frequency.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

// Holds two anchor points at a set distance with a single impulse along the line between them.
// InitVelocityConstraints caches the direction, lever arms and effective mass for the step, and
// SolveVelocityConstraints reuses them on each pass while it adds to m_Impulse.
// SolvePositionConstraints measures the anchors afresh but still scales its correction by the
// cached m_Mass, so it depends on the init call having run first.
void b2DistanceJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchorA, const b2Vec2& anchorB)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchorA);
    localAnchorB = bodyB->GetLocalPoint(anchorB);
    length = b2Distance(anchorA, anchorB);
}

b2DistanceJoint::b2DistanceJoint(const b2DistanceJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_Length = def->length;
    m_FrequencyHz = def->frequencyHz;
    m_DampingRatio = def->dampingRatio;
    m_Impulse = 0.0f;
    m_Gamma = 0.0f;
    m_Bias = 0.0f;
    m_Mass = 0.0f;
}

void b2DistanceJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const b2JointPositions p = LoadPositions(data);
    b2JointVelocities v = LoadVelocities(data);

    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &m_RA, &m_RB);
    m_U = p.cB + m_RB - p.cA - m_RA;

    // Coincident anchors give no direction to push along.
    const float length = m_U.Length();
    if (length > b2_linearSlop)
        m_U *= 1.0f / length;
    else
        m_U.Set(0.0f, 0.0f);

    float invMass = b2AxialInvMass(m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, m_RA, m_RB, m_U);
    m_Mass = b2InvertNonZero(invMass);

    if (m_FrequencyHz > 0.0f)
    {
        const float C = length - m_Length;
        const b2SoftConstraint soft = b2ComputeSoftConstraint(m_Mass, m_FrequencyHz, m_DampingRatio, data.step.dt);
        m_Gamma = soft.gamma;
        m_Bias = C * soft.beta;

        // m_Mass had to be inverted once without softness, because the spring terms are derived
        // from it. Adding m_Gamma and inverting again gives the mass the velocity passes use: with
        // an inverse mass of 0.5 and a gamma of 0.3 it drops from 2 to 1.25.
        invMass += m_Gamma;
        m_Mass = b2InvertNonZero(invMass);
    }
    else
    {
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so the stored total is rescaled when the step length
        // changes.
        m_Impulse *= data.step.dtRatio;
        ApplyImpulse(&v, m_Impulse * m_U, m_RA, m_RB);
    }
    else
    {
        m_Impulse = 0.0f;
    }

    StoreVelocities(data, v);
}

void b2DistanceJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    const b2Vec2 vpA = v.vA + b2Cross(v.wA, m_RA);
    const b2Vec2 vpB = v.vB + b2Cross(v.wB, m_RB);
    const float Cdot = b2Dot(m_U, vpB - vpA);

    // The softness term needs the total from before this pass, so m_Impulse is updated only
    // afterwards. The total is not clamped: the joint can both pull and push.
    const float impulse = -m_Mass * (Cdot + m_Bias + m_Gamma * m_Impulse);
    m_Impulse += impulse;
    ApplyImpulse(&v, impulse * m_U, m_RA, m_RB);

    StoreVelocities(data, v);
}

bool b2DistanceJoint::SolvePositionConstraints(const b2SolverData& data)
{
    // A spring is soft: it never corrects position.
    if (m_FrequencyHz > 0.0f)
        return true;

    b2JointPositions p = LoadPositions(data);

    b2Vec2 rA, rB;
    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &rA, &rB);
    b2Vec2 u = p.cB + rB - p.cA - rA;

    const float length = u.Normalize();
    const float C = b2Clamp(length - m_Length, -b2_maxLinearCorrection, b2_maxLinearCorrection);
    ApplyCorrection(&p, (-m_Mass * C) * u, rA, rB);

    StorePositions(data, p);
    // C is the error found before this pass's correction, so a pass that closes the gap can still
    // return false.
    return b2Abs(C) < b2_linearSlop;
}

b2Vec2 b2DistanceJoint::GetReactionForce(float inv_dt) const
{
    return (inv_dt * m_Impulse) * m_U;
}

float b2DistanceJoint::GetReactionTorque(float) const
{
    return 0.0f;
}
