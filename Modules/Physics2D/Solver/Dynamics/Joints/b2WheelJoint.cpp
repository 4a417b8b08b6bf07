// Wheel joint: point-on-line constraint, axial spring and rotational motor.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WheelJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2WheelJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor, const b2Vec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
    localAxisA = bodyA->GetLocalVector(axis);
}

b2WheelJoint::b2WheelJoint(const b2WheelJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_LocalXAxisA = def->localAxisA;
    m_LocalYAxisA = b2Cross(1.0f, m_LocalXAxisA);

    m_Mass = 0.0f;
    m_Impulse = 0.0f;
    m_MotorMass = 0.0f;
    m_MotorImpulse = 0.0f;
    m_SpringMass = 0.0f;
    m_SpringImpulse = 0.0f;

    m_MaxMotorTorque = def->maxMotorTorque;
    m_MotorSpeed = def->motorSpeed;
    m_EnableMotor = def->enableMotor;

    m_FrequencyHz = def->frequencyHz;
    m_DampingRatio = def->dampingRatio;

    m_Bias = 0.0f;
    m_Gamma = 0.0f;

    m_SAx = m_SBx = 0.0f;
    m_SAy = m_SBy = 0.0f;
}

void b2WheelJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    const b2Vec2 cA = data.positions[m_IndexA].c;
    const float aA = data.positions[m_IndexA].a;
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;

    const b2Vec2 cB = data.positions[m_IndexB].c;
    const float aB = data.positions[m_IndexB].a;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = cB + rB - cA - rA;

    // Point to line.
    m_Ay = b2Mul(qA, m_LocalYAxisA);
    m_SAy = b2Cross(d + rA, m_Ay);
    m_SBy = b2Cross(rB, m_Ay);
    m_Mass = mA + mB + iA * m_SAy * m_SAy + iB * m_SBy * m_SBy;
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    // Spring along the axis.
    m_SpringMass = 0.0f;
    m_Bias = 0.0f;
    m_Gamma = 0.0f;
    if (m_FrequencyHz > 0.0f)
    {
        m_Ax = b2Mul(qA, m_LocalXAxisA);
        m_SAx = b2Cross(d + rA, m_Ax);
        m_SBx = b2Cross(rB, m_Ax);

        const float invMass = mA + mB + iA * m_SAx * m_SAx + iB * m_SBx * m_SBx;
        if (invMass > 0.0f)
        {
            m_SpringMass = 1.0f / invMass;
            const float C = b2Dot(d, m_Ax);
            const b2SoftConstraint soft =
                b2ComputeSoftConstraint(m_SpringMass, m_FrequencyHz, m_DampingRatio, data.step.dt, true);
            m_Gamma = soft.gamma;
            m_Bias = C * soft.beta;

            m_SpringMass = invMass + m_Gamma;
            if (m_SpringMass > 0.0f)
                m_SpringMass = 1.0f / m_SpringMass;
        }
    }
    else
    {
        m_SpringImpulse = 0.0f;
    }

    // Rotational motor.
    if (m_EnableMotor)
    {
        m_MotorMass = iA + iB;
        if (m_MotorMass > 0.0f)
            m_MotorMass = 1.0f / m_MotorMass;
    }
    else
    {
        m_MotorMass = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    // A plain line constraint (axis freezing) starts every step from zero.
    if (data.step.warmStarting && (m_FrequencyHz > 0.0f || m_EnableMotor))
    {
        m_Impulse *= data.step.dtRatio;
        m_SpringImpulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;

        const b2Vec2 P = m_Impulse * m_Ay + m_SpringImpulse * m_Ax;
        const float LA = m_Impulse * m_SAy + m_SpringImpulse * m_SAx + m_MotorImpulse;
        const float LB = m_Impulse * m_SBy + m_SpringImpulse * m_SBx + m_MotorImpulse;

        vA -= m_InvMassA * P;
        wA -= m_InvIA * LA;
        vB += m_InvMassB * P;
        wB += m_InvIB * LB;
    }
    else
    {
        m_Impulse = 0.0f;
        m_SpringImpulse = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2WheelJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    if (m_FrequencyHz > 0.0f)
    {
        const float Cdot = b2Dot(m_Ax, vB - vA) + m_SBx * wB - m_SAx * wA;
        const float impulse = -m_SpringMass * (Cdot + m_Bias + m_Gamma * m_SpringImpulse);
        m_SpringImpulse += impulse;

        const b2Vec2 P = impulse * m_Ax;
        vA -= mA * P;
        wA -= iA * impulse * m_SAx;
        vB += mB * P;
        wB += iB * impulse * m_SBx;
    }

    if (m_EnableMotor)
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

    {
        const float Cdot = b2Dot(m_Ay, vB - vA) + m_SBy * wB - m_SAy * wA;
        const float impulse = -m_Mass * Cdot;
        m_Impulse += impulse;

        const b2Vec2 P = impulse * m_Ay;
        vA -= mA * P;
        wA -= iA * impulse * m_SAy;
        vB += mB * P;
        wB += iB * impulse * m_SBy;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool b2WheelJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_IndexA].c;
    float aA = data.positions[m_IndexA].a;
    b2Vec2 cB = data.positions[m_IndexB].c;
    float aB = data.positions[m_IndexB].a;

    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = (cB - cA) + rB - rA;

    const b2Vec2 ay = b2Mul(qA, m_LocalYAxisA);
    const float sAy = b2Cross(d + rA, ay);
    const float sBy = b2Cross(rB, ay);

    const float C = b2Dot(d, ay);

    // The effective mass keeps the lever arms of the velocity set-up.
    const float k =
        m_InvMassA + m_InvMassB + m_InvIA * m_SAy * m_SAy + m_InvIB * m_SBy * m_SBy;
    const float impulse = k != 0.0f ? -C / k : 0.0f;

    const b2Vec2 P = impulse * ay;
    const float LA = impulse * sAy;
    const float LB = impulse * sBy;

    cA -= m_InvMassA * P;
    aA -= m_InvIA * LA;
    cB += m_InvMassB * P;
    aB += m_InvIB * LB;

    data.positions[m_IndexA].c = cA;
    data.positions[m_IndexA].a = aA;
    data.positions[m_IndexB].c = cB;
    data.positions[m_IndexB].a = aB;

    return b2Abs(C) <= b2_linearSlop;
}

b2Vec2 b2WheelJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2WheelJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

b2Vec2 b2WheelJoint::GetReactionForce(float inv_dt) const
{
    return inv_dt * (m_Impulse * m_Ay + m_SpringImpulse * m_Ax);
}

float b2WheelJoint::GetReactionTorque(float inv_dt) const
{
    return inv_dt * m_MotorImpulse;
}

float b2WheelJoint::GetJointTranslation() const
{
    const b2Vec2 pA = m_BodyA->GetWorldPoint(m_LocalAnchorA);
    const b2Vec2 pB = m_BodyB->GetWorldPoint(m_LocalAnchorB);
    const b2Vec2 axis = m_BodyA->GetWorldVector(m_LocalXAxisA);
    return b2Dot(pB - pA, axis);
}

float b2WheelJoint::GetJointSpeed() const
{
    return m_BodyB->GetAngularVelocity() - m_BodyA->GetAngularVelocity();
}

void b2WheelJoint::EnableMotor(bool flag)
{
    WakeBodies();
    m_EnableMotor = flag;
}

void b2WheelJoint::SetMotorSpeed(float speed)
{
    WakeBodies();
    m_MotorSpeed = speed;
}

void b2WheelJoint::SetMaxMotorTorque(float torque)
{
    WakeBodies();
    m_MaxMotorTorque = torque;
}
