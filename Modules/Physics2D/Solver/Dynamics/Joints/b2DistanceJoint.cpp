// Distance joint: one constraint along the anchor direction, soft when it has a frequency.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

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

    const b2Vec2 cA = data.positions[m_IndexA].c;
    const float aA = data.positions[m_IndexA].a;
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;

    const b2Vec2 cB = data.positions[m_IndexB].c;
    const float aB = data.positions[m_IndexB].a;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Rot qA(aA), qB(aB);
    m_RA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    m_U = cB + m_RB - cA - m_RA;

    // Coincident anchors give no direction to push along.
    const float length = m_U.Length();
    if (length > b2_linearSlop)
        m_U *= 1.0f / length;
    else
        m_U.Set(0.0f, 0.0f);

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    const float crAu = b2Cross(m_RA, m_U);
    const float crBu = b2Cross(m_RB, m_U);
    float invMass = mA + iA * crAu * crAu + mB + iB * crBu * crBu;
    m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (m_FrequencyHz > 0.0f)
    {
        const float C = length - m_Length;
        const b2SoftConstraint soft =
            b2ComputeSoftConstraint(m_Mass, m_FrequencyHz, m_DampingRatio, data.step.dt);
        m_Gamma = soft.gamma;
        m_Bias = C * soft.beta;

        invMass += m_Gamma;
        m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
    }
    else
    {
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;

        const b2Vec2 P = m_Impulse * m_U;
        vA -= mA * P;
        wA -= iA * b2Cross(m_RA, P);
        vB += mB * P;
        wB += iB * b2Cross(m_RB, P);
    }
    else
    {
        m_Impulse = 0.0f;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2DistanceJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Vec2 vpA = vA + b2Cross(wA, m_RA);
    const b2Vec2 vpB = vB + b2Cross(wB, m_RB);
    const float Cdot = b2Dot(m_U, vpB - vpA);

    const float impulse = -m_Mass * (Cdot + m_Bias + m_Gamma * m_Impulse);
    m_Impulse += impulse;

    const b2Vec2 P = impulse * m_U;
    vA -= m_InvMassA * P;
    wA -= m_InvIA * b2Cross(m_RA, P);
    vB += m_InvMassB * P;
    wB += m_InvIB * b2Cross(m_RB, P);

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool b2DistanceJoint::SolvePositionConstraints(const b2SolverData& data)
{
    // A spring is soft: it never corrects position.
    if (m_FrequencyHz > 0.0f)
        return true;

    b2Vec2 cA = data.positions[m_IndexA].c;
    float aA = data.positions[m_IndexA].a;
    b2Vec2 cB = data.positions[m_IndexB].c;
    float aB = data.positions[m_IndexB].a;

    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    b2Vec2 u = cB + rB - cA - rA;

    const float length = u.Normalize();
    const float C = b2Clamp(length - m_Length, -b2_maxLinearCorrection, b2_maxLinearCorrection);

    const float impulse = -m_Mass * C;
    const b2Vec2 P = impulse * u;

    cA -= m_InvMassA * P;
    aA -= m_InvIA * b2Cross(rA, P);
    cB += m_InvMassB * P;
    aB += m_InvIB * b2Cross(rB, P);

    data.positions[m_IndexA].c = cA;
    data.positions[m_IndexA].a = aA;
    data.positions[m_IndexB].c = cB;
    data.positions[m_IndexB].a = aB;

    return b2Abs(C) < b2_linearSlop;
}

b2Vec2 b2DistanceJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2DistanceJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

b2Vec2 b2DistanceJoint::GetReactionForce(float inv_dt) const
{
    return (inv_dt * m_Impulse) * m_U;
}

float b2DistanceJoint::GetReactionTorque(float) const
{
    return 0.0f;
}
