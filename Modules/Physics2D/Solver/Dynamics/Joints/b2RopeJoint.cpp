// Rope joint: one-sided distance constraint with a predictive term while slack.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RopeJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

b2RopeJoint::b2RopeJoint(const b2RopeJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_MaxLength = def->maxLength;
    m_Mass = 0.0f;
    m_Impulse = 0.0f;
    m_State = e_inactiveLimit;
    m_Length = 0.0f;
}

void b2RopeJoint::InitVelocityConstraints(const b2SolverData& data)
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

    m_Length = m_U.Length();
    const float C = m_Length - m_MaxLength;
    m_State = C > 0.0f ? e_atUpperLimit : e_inactiveLimit;

    if (m_Length > b2_linearSlop)
    {
        m_U *= 1.0f / m_Length;

        const float crA = b2Cross(m_RA, m_U);
        const float crB = b2Cross(m_RB, m_U);
        const float invMass = m_InvMassA + m_InvIA * crA * crA + m_InvMassB + m_InvIB * crB * crB;
        m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

        if (data.step.warmStarting)
        {
            m_Impulse *= data.step.dtRatio;

            const b2Vec2 P = m_Impulse * m_U;
            vA -= m_InvMassA * P;
            wA -= m_InvIA * b2Cross(m_RA, P);
            vB += m_InvMassB * P;
            wB += m_InvIB * b2Cross(m_RB, P);
        }
        else
        {
            m_Impulse = 0.0f;
        }
    }
    else
    {
        // Anchors on top of each other: no direction, nothing to do.
        m_U.SetZero();
        m_Mass = 0.0f;
        m_Impulse = 0.0f;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2RopeJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Vec2 vpA = vA + b2Cross(wA, m_RA);
    const b2Vec2 vpB = vB + b2Cross(wB, m_RB);
    const float C = m_Length - m_MaxLength;
    float Cdot = b2Dot(m_U, vpB - vpA);

    // While slack, allow the anchors to close the gap within this step but no more.
    if (C < 0.0f)
        Cdot += data.step.inv_dt * C;

    float impulse = -m_Mass * Cdot;
    const float oldImpulse = m_Impulse;
    m_Impulse = b2Min(0.0f, m_Impulse + impulse);
    impulse = m_Impulse - oldImpulse;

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

bool b2RopeJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_IndexA].c;
    float aA = data.positions[m_IndexA].a;
    b2Vec2 cB = data.positions[m_IndexB].c;
    float aB = data.positions[m_IndexB].a;

    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    b2Vec2 u = cB + rB - cA - rA;

    const float length = u.Normalize();
    const float C = b2Clamp(length - m_MaxLength, 0.0f, b2_maxLinearCorrection);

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

    return length - m_MaxLength < b2_linearSlop;
}

b2Vec2 b2RopeJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2RopeJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}
