// Motor joint: friction-like clamped impulses that also close the pose error.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MotorJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2MotorJointDef::Initialize(b2Body* bA, b2Body* bB)
{
    bodyA = bA;
    bodyB = bB;
    linearOffset = bodyA->GetLocalPoint(bodyB->GetPosition());
    angularOffset = bodyB->GetAngle() - bodyA->GetAngle();
}

b2MotorJoint::b2MotorJoint(const b2MotorJointDef* def) : b2Joint(def)
{
    m_LinearOffset = def->linearOffset;
    m_AngularOffset = def->angularOffset;
    m_LinearImpulse.SetZero();
    m_AngularImpulse = 0.0f;
    m_MaxForce = def->maxForce;
    m_MaxTorque = def->maxTorque;
    m_CorrectionFactor = def->correctionFactor;
    m_AngularError = 0.0f;
    m_LinearMass.SetZero();
    m_AngularMass = 0.0f;
}

void b2MotorJoint::InitVelocityConstraints(const b2SolverData& data)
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

    // The anchors are the body origins.
    m_RA = b2Mul(qA, -m_LocalCenterA);
    m_RB = b2Mul(qB, -m_LocalCenterB);

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    m_LinearMass = b2ComputePointMass(mA, mB, iA, iB, m_RA, m_RB).GetInverse();

    m_AngularMass = iA + iB;
    if (m_AngularMass > 0.0f)
        m_AngularMass = 1.0f / m_AngularMass;

    m_LinearError = cB + m_RB - cA - m_RA - b2Mul(qA, m_LinearOffset);
    m_AngularError = aB - aA - m_AngularOffset;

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

void b2MotorJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    const float h = data.step.dt;
    const float inv_h = data.step.inv_dt;

    {
        const float Cdot = wB - wA + inv_h * m_CorrectionFactor * m_AngularError;
        float impulse = -m_AngularMass * Cdot;
        const float oldImpulse = m_AngularImpulse;
        const float maxImpulse = h * m_MaxTorque;
        m_AngularImpulse = b2Clamp(m_AngularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_AngularImpulse - oldImpulse;

        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        const b2Vec2 Cdot =
            vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA) + (inv_h * m_CorrectionFactor) * m_LinearError;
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

bool b2MotorJoint::SolvePositionConstraints(const b2SolverData&)
{
    return true;
}

b2Vec2 b2MotorJoint::GetAnchorA() const
{
    return m_BodyA->GetPosition();
}

b2Vec2 b2MotorJoint::GetAnchorB() const
{
    return m_BodyB->GetPosition();
}

void b2MotorJoint::SetLinearOffset(const b2Vec2& offset)
{
    if (offset != m_LinearOffset)
    {
        WakeBodies();
        m_LinearOffset = offset;
    }
}

void b2MotorJoint::SetAngularOffset(float offset)
{
    if (offset != m_AngularOffset)
    {
        WakeBodies();
        m_AngularOffset = offset;
    }
}
