// Wheel joint: point-on-line constraint, axial spring and rotational motor.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WheelJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2WheelJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor, const b2Vec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    b2LocalAnchors(bodyA, bodyB, anchor, &localAnchorA, &localAnchorB);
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

    const b2JointPositions p = LoadPositions(data);
    b2JointVelocities v = LoadVelocities(data);

    const b2Rot qA(p.aA), qB(p.aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = p.cB + rB - p.cA - rA;

    // Point to line.
    m_Ay = b2Mul(qA, m_LocalYAxisA);
    m_SAy = b2Cross(d + rA, m_Ay);
    m_SBy = b2Cross(rB, m_Ay);
    m_Mass = b2InvertPositive(b2LineInvMass(mA, mB, iA, iB, m_SAy, m_SBy));

    // Spring along the axis.
    m_SpringMass = 0.0f;
    m_Bias = 0.0f;
    m_Gamma = 0.0f;
    if (m_FrequencyHz > 0.0f)
    {
        m_Ax = b2Mul(qA, m_LocalXAxisA);
        m_SAx = b2Cross(d + rA, m_Ax);
        m_SBx = b2Cross(rB, m_Ax);

        const float invMass = b2LineInvMass(mA, mB, iA, iB, m_SAx, m_SBx);
        if (invMass > 0.0f)
        {
            m_SpringMass = 1.0f / invMass;
            const float C = b2Dot(d, m_Ax);
            const b2SoftConstraint soft =
                b2ComputeSoftConstraint(m_SpringMass, m_FrequencyHz, m_DampingRatio, data.step.dt, true);
            m_Gamma = soft.gamma;
            m_Bias = C * soft.beta;

            m_SpringMass = b2InvertPositive(invMass + m_Gamma);
        }
    }
    else
    {
        m_SpringImpulse = 0.0f;
    }

    // Rotational motor.
    if (m_EnableMotor)
    {
        m_MotorMass = b2InvertPositive(iA + iB);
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
        ApplyImpulse(&v, P, LA, LB);
    }
    else
    {
        m_Impulse = 0.0f;
        m_SpringImpulse = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    StoreVelocities(data, v);
}

void b2WheelJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    if (m_FrequencyHz > 0.0f)
    {
        const float Cdot = b2Dot(m_Ax, v.vB - v.vA) + m_SBx * v.wB - m_SAx * v.wA;
        const float impulse = -m_SpringMass * (Cdot + m_Bias + m_Gamma * m_SpringImpulse);
        m_SpringImpulse += impulse;
        ApplyImpulse(&v, impulse * m_Ax, impulse * m_SAx, impulse * m_SBx);
    }

    if (m_EnableMotor)
    {
        b2SolveClampedAngular(&v, v.wB - v.wA - m_MotorSpeed, m_MotorMass, data.step.dt * m_MaxMotorTorque, m_InvIA,
                              m_InvIB, &m_MotorImpulse);
    }

    {
        const float Cdot = b2Dot(m_Ay, v.vB - v.vA) + m_SBy * v.wB - m_SAy * v.wA;
        const float impulse = -m_Mass * Cdot;
        m_Impulse += impulse;
        ApplyImpulse(&v, impulse * m_Ay, impulse * m_SAy, impulse * m_SBy);
    }

    StoreVelocities(data, v);
}

bool b2WheelJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2JointPositions p = LoadPositions(data);

    const b2Rot qA(p.aA), qB(p.aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = (p.cB - p.cA) + rB - rA;

    const b2Vec2 ay = b2Mul(qA, m_LocalYAxisA);
    const float sAy = b2Cross(d + rA, ay);
    const float sBy = b2Cross(rB, ay);

    const float C = b2Dot(d, ay);

    // The effective mass keeps the lever arms of the velocity set-up.
    const float k = b2LineInvMass(m_InvMassA, m_InvMassB, m_InvIA, m_InvIB, m_SAy, m_SBy);
    const float impulse = k != 0.0f ? -C / k : 0.0f;
    ApplyCorrection(&p, impulse * ay, impulse * sAy, impulse * sBy);

    StorePositions(data, p);
    return b2Abs(C) <= b2_linearSlop;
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
