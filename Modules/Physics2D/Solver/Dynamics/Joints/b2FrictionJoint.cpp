// Friction joint: clamped angular and linear impulses, no position correction.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2FrictionJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2FrictionJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
}

b2FrictionJoint::b2FrictionJoint(const b2FrictionJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_LinearImpulse.SetZero();
    m_AngularImpulse = 0.0f;
    m_MaxForce = def->maxForce;
    m_MaxTorque = def->maxTorque;
    m_LinearMass.SetZero();
    m_AngularMass = 0.0f;
}

void b2FrictionJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const float aA = data.positions[m_IndexA].a;
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;

    const float aB = data.positions[m_IndexB].a;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Rot qA(aA), qB(aB);
    m_RA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    m_LinearMass = b2ComputePointMass(mA, mB, iA, iB, m_RA, m_RB).GetInverse();

    m_AngularMass = iA + iB;
    if (m_AngularMass > 0.0f)
        m_AngularMass = 1.0f / m_AngularMass;

    if (data.step.warmStarting)
    {
        m_LinearImpulse *= data.step.dtRatio;
        m_AngularImpulse *= data.step.dtRatio;

        const b2Vec2 P = m_LinearImpulse;
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + m_AngularImpulse);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + m_AngularImpulse);
    }
    else
    {
        m_LinearImpulse.SetZero();
        m_AngularImpulse = 0.0f;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2FrictionJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;
    const float h = data.step.dt;

    {
        const float Cdot = wB - wA;
        float impulse = -m_AngularMass * Cdot;
        const float oldImpulse = m_AngularImpulse;
        const float maxImpulse = h * m_MaxTorque;
        m_AngularImpulse = b2Clamp(m_AngularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_AngularImpulse - oldImpulse;

        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        const b2Vec2 Cdot = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        b2Vec2 impulse = -b2Mul(m_LinearMass, Cdot);
        const b2Vec2 oldImpulse = m_LinearImpulse;
        m_LinearImpulse += impulse;
        b2ClampLength(&m_LinearImpulse, h * m_MaxForce);
        impulse = m_LinearImpulse - oldImpulse;

        vA -= mA * impulse;
        wA -= iA * b2Cross(m_RA, impulse);
        vB += mB * impulse;
        wB += iB * b2Cross(m_RB, impulse);
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool b2FrictionJoint::SolvePositionConstraints(const b2SolverData&)
{
    return true;
}

b2Vec2 b2FrictionJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2FrictionJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}
