// Revolute joint: point constraint (2x2), motor and angle limit (3x3 block with the point).
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2RevoluteJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
    referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
}

b2RevoluteJoint::b2RevoluteJoint(const b2RevoluteJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_ReferenceAngle = def->referenceAngle;

    m_Impulse.SetZero();
    m_MotorImpulse = 0.0f;

    m_LowerAngle = def->lowerAngle;
    m_UpperAngle = def->upperAngle;
    m_MaxMotorTorque = def->maxMotorTorque;
    m_MotorSpeed = def->motorSpeed;
    m_EnableLimit = def->enableLimit;
    m_EnableMotor = def->enableMotor;

    m_MotorMass = 0.0f;
    m_Mass.SetZero();
    m_LimitState = e_inactiveLimit;
}

void b2RevoluteJoint::InitVelocityConstraints(const b2SolverData& data)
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

    const bool fixedRotation = (iA + iB == 0.0f);

    m_Mass = b2ComputePointAngleMass(mA, mB, iA, iB, m_RA, m_RB);

    m_MotorMass = iA + iB;
    if (m_MotorMass > 0.0f)
        m_MotorMass = 1.0f / m_MotorMass;

    if (!m_EnableMotor || fixedRotation)
        m_MotorImpulse = 0.0f;

    if (m_EnableLimit && !fixedRotation)
    {
        const float jointAngle = aB - aA - m_ReferenceAngle;
        if (b2Abs(m_UpperAngle - m_LowerAngle) < 2.0f * b2_angularSlop)
        {
            m_LimitState = e_equalLimits;
        }
        else if (jointAngle <= m_LowerAngle)
        {
            if (m_LimitState != e_atLowerLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = e_atLowerLimit;
        }
        else if (jointAngle >= m_UpperAngle)
        {
            if (m_LimitState != e_atUpperLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = e_atUpperLimit;
        }
        else
        {
            m_LimitState = e_inactiveLimit;
            m_Impulse.z = 0.0f;
        }
    }
    else
    {
        m_LimitState = e_inactiveLimit;
    }

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;

        const b2Vec2 P(m_Impulse.x, m_Impulse.y);
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + m_MotorImpulse + m_Impulse.z);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + m_MotorImpulse + m_Impulse.z);
    }
    else
    {
        m_Impulse.SetZero();
        m_MotorImpulse = 0.0f;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2RevoluteJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);

    if (m_EnableMotor && m_LimitState != e_equalLimits && !fixedRotation)
    {
        const float Cdot = wB - wA - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        const float oldImpulse = m_MotorImpulse;
        const float maxImpulse = data.step.dt * m_MaxMotorTorque;
        m_MotorImpulse = b2Clamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;

        wA -= iA * impulse;
        wB += iB * impulse;
    }

    if (m_EnableLimit && m_LimitState != e_inactiveLimit && !fixedRotation)
    {
        const b2Vec2 Cdot1 = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        const float Cdot2 = wB - wA;
        const b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        b2Vec3 impulse = -m_Mass.Solve33(Cdot);

        if (m_LimitState == e_equalLimits)
        {
            m_Impulse += impulse;
        }
        else if (m_LimitState == e_atLowerLimit || m_LimitState == e_atUpperLimit)
        {
            const float newImpulse = m_Impulse.z + impulse.z;
            const bool releases = m_LimitState == e_atLowerLimit ? newImpulse < 0.0f : newImpulse > 0.0f;
            if (releases)
            {
                // The limit would pull: drop it and solve the point constraint alone.
                const b2Vec2 rhs = -Cdot1 + m_Impulse.z * b2Vec2(m_Mass.ez.x, m_Mass.ez.y);
                const b2Vec2 reduced = m_Mass.Solve22(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_Impulse.z;
                m_Impulse.x += reduced.x;
                m_Impulse.y += reduced.y;
                m_Impulse.z = 0.0f;
            }
            else
            {
                m_Impulse += impulse;
            }
        }

        const b2Vec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + impulse.z);
    }
    else
    {
        const b2Vec2 Cdot = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        const b2Vec2 impulse = m_Mass.Solve22(-Cdot);

        m_Impulse.x += impulse.x;
        m_Impulse.y += impulse.y;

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

bool b2RevoluteJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_IndexA].c;
    float aA = data.positions[m_IndexA].a;
    b2Vec2 cB = data.positions[m_IndexB].c;
    float aB = data.positions[m_IndexB].a;

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);

    float angularError = 0.0f;
    float positionError = 0.0f;

    // Angle limit first, then the point.
    if (m_EnableLimit && m_LimitState != e_inactiveLimit && !fixedRotation)
    {
        const float angle = aB - aA - m_ReferenceAngle;
        float limitImpulse = 0.0f;

        if (m_LimitState == e_equalLimits)
        {
            const float C = b2Clamp(angle - m_LowerAngle, -b2_maxAngularCorrection, b2_maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
            angularError = b2Abs(C);
        }
        else if (m_LimitState == e_atLowerLimit)
        {
            float C = angle - m_LowerAngle;
            angularError = -C;
            C = b2Clamp(C + b2_angularSlop, -b2_maxAngularCorrection, 0.0f);
            limitImpulse = -m_MotorMass * C;
        }
        else if (m_LimitState == e_atUpperLimit)
        {
            float C = angle - m_UpperAngle;
            angularError = C;
            C = b2Clamp(C - b2_angularSlop, 0.0f, b2_maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
        }

        aA -= iA * limitImpulse;
        aB += iB * limitImpulse;
    }

    {
        const b2Rot qA(aA), qB(aB);
        const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
        const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

        const b2Vec2 C = cB + rB - cA - rA;
        positionError = C.Length();

        const b2Mat22 K = b2ComputePointMass(mA, mB, iA, iB, rA, rB);
        const b2Vec2 impulse = -K.Solve(C);

        cA -= mA * impulse;
        aA -= iA * b2Cross(rA, impulse);
        cB += mB * impulse;
        aB += iB * b2Cross(rB, impulse);
    }

    data.positions[m_IndexA].c = cA;
    data.positions[m_IndexA].a = aA;
    data.positions[m_IndexB].c = cB;
    data.positions[m_IndexB].a = aB;

    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2RevoluteJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2RevoluteJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

b2Vec2 b2RevoluteJoint::GetReactionForce(float inv_dt) const
{
    return inv_dt * b2Vec2(m_Impulse.x, m_Impulse.y);
}

float b2RevoluteJoint::GetReactionTorque(float inv_dt) const
{
    return inv_dt * m_Impulse.z;
}

float b2RevoluteJoint::GetJointAngle() const
{
    return m_BodyB->GetAngle() - m_BodyA->GetAngle() - m_ReferenceAngle;
}

float b2RevoluteJoint::GetJointSpeed() const
{
    return m_BodyB->GetAngularVelocity() - m_BodyA->GetAngularVelocity();
}

void b2RevoluteJoint::EnableMotor(bool flag)
{
    WakeBodies();
    m_EnableMotor = flag;
}

void b2RevoluteJoint::SetMotorSpeed(float speed)
{
    WakeBodies();
    m_MotorSpeed = speed;
}

void b2RevoluteJoint::SetMaxMotorTorque(float torque)
{
    WakeBodies();
    m_MaxMotorTorque = torque;
}

void b2RevoluteJoint::EnableLimit(bool flag)
{
    if (flag == m_EnableLimit)
        return;
    WakeBodies();
    m_EnableLimit = flag;
    m_Impulse.z = 0.0f;
}

void b2RevoluteJoint::SetLimits(float lower, float upper)
{
    if (lower == m_LowerAngle && upper == m_UpperAngle)
        return;
    WakeBodies();
    m_Impulse.z = 0.0f;
    m_LowerAngle = lower;
    m_UpperAngle = upper;
}
