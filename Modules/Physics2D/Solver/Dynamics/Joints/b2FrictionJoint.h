#pragma once
// Friction joint: resists relative motion of two bodies up to a maximum force and
// torque (top-down friction).
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2FrictionJointDef : public b2JointDef
{
    b2FrictionJointDef() { type = e_frictionJoint; }

    // Bodies and anchors from a world point.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float maxForce = 0.0f;
    float maxTorque = 0.0f;
};

class b2FrictionJoint : public b2Joint
{
public:
    explicit b2FrictionJoint(const b2FrictionJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_LinearImpulse; }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_AngularImpulse; }

    void SetMaxForce(float force) { m_MaxForce = force; }
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxTorque(float torque) { m_MaxTorque = torque; }
    float GetMaxTorque() const { return m_MaxTorque; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:

    b2Vec2 m_LinearImpulse;
    float m_AngularImpulse;
    float m_MaxForce;
    float m_MaxTorque;

    // Per step.
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    b2Mat22 m_LinearMass;
    float m_AngularMass;
};
