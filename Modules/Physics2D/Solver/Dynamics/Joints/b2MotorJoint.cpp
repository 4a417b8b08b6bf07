// Motor joint: friction-like clamped impulses that also close the pose error.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MotorJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2MotorJointDef::Initialize(b2Body* bA, b2Body* bB)
{
    bodyA = bA;
    bodyB = bB;
    // The target is kept in body A's frame, so it turns with A. With A at (1, 0) turned by 90
    // degrees and B at (1, 2), the offset is (2, 0).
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

    const b2JointPositions p = LoadPositions(data);
    const b2Rot qA(p.aA), qB(p.aB);

    // The anchors are the body origins.
    m_RA = b2Mul(qA, -m_LocalCenterA);
    m_RB = b2Mul(qB, -m_LocalCenterB);

    // Centre plus arm is a body's origin, so this is B's origin less A's origin less the target
    // offset turned into world space.
    m_LinearError = p.cB + m_RB - p.cA - m_RA - b2Mul(qA, m_LinearOffset);
    // The difference is not wrapped: a body B one full turn ahead of its target has an error of
    // two pi and is wound back.
    m_AngularError = p.aB - p.aA - m_AngularOffset;

    InitClampedImpulses(data, m_RA, m_RB, &m_LinearMass, &m_AngularMass, &m_LinearImpulse, &m_AngularImpulse);
}

void b2MotorJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    // The pose error feeds in as a velocity bias, closing a fraction of it per step.
    const float correction = data.step.inv_dt * m_CorrectionFactor;
    // At 60 steps a second and a factor of 0.3, correction is 18: an error of 0.1 becomes a bias
    // of 1.8 per second, which closes 0.03 in one step.
    SolveClampedImpulses(data.step.dt, correction * m_AngularError, correction * m_LinearError, m_RA, m_RB,
                         m_LinearMass, m_AngularMass, m_MaxForce, m_MaxTorque, &m_LinearImpulse, &m_AngularImpulse, &v);

    StoreVelocities(data, v);
}

bool b2MotorJoint::SolvePositionConstraints(const b2SolverData&)
{
    // The velocity bias already works off the pose error, so there is nothing to correct here and
    // the joint reports itself solved.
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
    // Setting the same offset again must not wake sleeping bodies.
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
