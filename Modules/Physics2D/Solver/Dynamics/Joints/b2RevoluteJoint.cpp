// Revolute joint: point constraint (2x2), motor and angle limit (3x3 block with the point).
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2RevoluteJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    b2LocalAnchors(bodyA, bodyB, anchor, &localAnchorA, &localAnchorB);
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
    const float aB = data.positions[m_IndexB].a;
    b2JointVelocities v = LoadVelocities(data);

    LeverArms(aA, aB, m_LocalAnchorA, m_LocalAnchorB, &m_RA, &m_RB);

    const float iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);

    m_Mass = b2ComputePointAngleMass(m_InvMassA, m_InvMassB, iA, iB, m_RA, m_RB);
    m_MassInverseDeterminant22 = m_Mass.InverseDeterminant22();

    m_MotorMass = b2InvertPositive(iA + iB);

    if (!m_EnableMotor || fixedRotation)
        m_MotorImpulse = 0.0f;

    if (m_EnableLimit && !fixedRotation)
    {
        const float jointAngle = aB - aA - m_ReferenceAngle;
        m_LimitState = b2UpdateLimitState(m_LimitState, jointAngle, m_LowerAngle, m_UpperAngle, 2.0f * b2_angularSlop,
                                          &m_Impulse.z);
    }
    else
    {
        m_LimitState = e_inactiveLimit;
    }

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;
        ApplyImpulse(&v, b2Vec2(m_Impulse.x, m_Impulse.y), m_RA, m_RB, m_MotorImpulse + m_Impulse.z);
    }
    else
    {
        m_Impulse.SetZero();
        m_MotorImpulse = 0.0f;
    }

    StoreVelocities(data, v);
}

void b2RevoluteJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    const float iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);

    if (m_EnableMotor && m_LimitState != e_equalLimits && !fixedRotation)
    {
        b2SolveClampedAngular(&v, v.wB - v.wA - m_MotorSpeed, m_MotorMass, data.step.dt * m_MaxMotorTorque, iA, iB,
                              &m_MotorImpulse);
    }

    const b2Vec2 Cdot1 = v.vB + b2Cross(v.wB, m_RB) - v.vA - b2Cross(v.wA, m_RA);
    if (m_EnableLimit && m_LimitState != e_inactiveLimit && !fixedRotation)
    {
        const float Cdot2 = v.wB - v.wA;
        b2Vec3 impulse = -m_Mass.Solve33(b2Vec3(Cdot1.x, Cdot1.y, Cdot2));

        if (m_LimitState == e_equalLimits)
        {
            m_Impulse += impulse;
        }
        else
        {
            const float newImpulse = m_Impulse.z + impulse.z;
            const bool releases = m_LimitState == e_atLowerLimit ? newImpulse < 0.0f : newImpulse > 0.0f;
            if (releases)
            {
                // The limit would pull: drop it and solve the point constraint alone.
                const b2Vec2 rhs = -Cdot1 + m_Impulse.z * b2Vec2(m_Mass.ez.x, m_Mass.ez.y);
                const b2Vec2 reduced = m_Mass.Solve22(rhs, m_MassInverseDeterminant22);
                impulse.Set(reduced.x, reduced.y, -m_Impulse.z);
                m_Impulse.x += reduced.x;
                m_Impulse.y += reduced.y;
                m_Impulse.z = 0.0f;
            }
            else
            {
                m_Impulse += impulse;
            }
        }

        ApplyImpulse(&v, b2Vec2(impulse.x, impulse.y), m_RA, m_RB, impulse.z);
    }
    else
    {
        const b2Vec2 impulse = m_Mass.Solve22(-Cdot1, m_MassInverseDeterminant22);
        m_Impulse.x += impulse.x;
        m_Impulse.y += impulse.y;
        ApplyImpulse(&v, impulse, m_RA, m_RB);
    }

    StoreVelocities(data, v);
}

bool b2RevoluteJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2JointPositions p = LoadPositions(data);

    const float iA = m_InvIA, iB = m_InvIB;
    const bool fixedRotation = (iA + iB == 0.0f);

    float angularError = 0.0f;

    // Angle limit first, then the point.
    if (m_EnableLimit && m_LimitState != e_inactiveLimit && !fixedRotation)
    {
        const float angle = p.aB - p.aA - m_ReferenceAngle;
        const float C = b2LimitCorrection(m_LimitState, angle, m_LowerAngle, m_UpperAngle, b2_angularSlop,
                                          b2_maxAngularCorrection, &angularError);
        // Equal limits count as converged once the clamped correction is within slop.
        if (m_LimitState == e_equalLimits)
            angularError = b2Abs(C);

        const float limitImpulse = -m_MotorMass * C;
        p.aA -= iA * limitImpulse;
        p.aB += iB * limitImpulse;
    }

    b2Vec2 rA, rB;
    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &rA, &rB);

    const b2Vec2 C = p.cB + rB - p.cA - rA;
    const float positionError = C.Length();

    const b2Mat22 K = b2ComputePointMass(m_InvMassA, m_InvMassB, iA, iB, rA, rB);
    ApplyCorrection(&p, -K.Solve(C), rA, rB);

    StorePositions(data, p);
    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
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
