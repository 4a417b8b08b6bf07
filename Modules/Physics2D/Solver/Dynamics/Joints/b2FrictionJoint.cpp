// Friction joint: clamped angular and linear impulses, no position correction.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2FrictionJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

// Slows relative sliding and spinning of two bodies through impulses kept in the joint. The init
// call refreshes lever arms and masses for the step, and each velocity pass then updates
// m_LinearImpulse and m_AngularImpulse, handed over by address, under the m_MaxForce and
// m_MaxTorque limits.
void b2FrictionJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    b2LocalAnchors(bodyA, bodyB, anchor, &localAnchorA, &localAnchorB);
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

    LeverArms(data.positions[m_IndexA].a, data.positions[m_IndexB].a, m_LocalAnchorA, m_LocalAnchorB, &m_RA, &m_RB);

    InitClampedImpulses(data, m_RA, m_RB, &m_LinearMass, &m_AngularMass, &m_LinearImpulse, &m_AngularImpulse);
}

void b2FrictionJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);
    SolveClampedImpulses(data.step.dt, 0.0f, b2Vec2(0.0f, 0.0f), m_RA, m_RB, m_LinearMass, m_AngularMass, m_MaxForce,
                         m_MaxTorque, &m_LinearImpulse, &m_AngularImpulse, &v);
    StoreVelocities(data, v);
}

bool b2FrictionJoint::SolvePositionConstraints(const b2SolverData&)
{
    // Reports success at once: anchors that have drifted apart stay apart, since the joint resists
    // motion and holds no target position.
    return true;
}
