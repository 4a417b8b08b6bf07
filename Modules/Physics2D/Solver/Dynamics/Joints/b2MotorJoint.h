#pragma once
// Motor joint: drives body B towards a target pose relative to body A (a linear
// and an angular offset) with limited force and torque.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2MotorJointDef : public b2JointDef
{
    b2MotorJointDef() { type = e_motorJoint; }

    // Bodies, with the current relative pose as the target.
    void Initialize(b2Body* bodyA, b2Body* bodyB);

    b2Vec2 linearOffset; // body B's position in body A's frame
    float angularOffset = 0.0f;
    float maxForce = 1.0f;
    float maxTorque = 1.0f;
    float correctionFactor = 0.3f; // 0 .. 1
};

class b2MotorJoint : public b2Joint
{
public:
    explicit b2MotorJoint(const b2MotorJointDef* def);

    // The bodies' origins.
    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_LinearImpulse; }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_AngularImpulse; }

    void SetLinearOffset(const b2Vec2& offset);
    const b2Vec2& GetLinearOffset() const { return m_LinearOffset; }
    void SetAngularOffset(float offset);
    float GetAngularOffset() const { return m_AngularOffset; }
    void SetMaxForce(float force) { m_MaxForce = force; }
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxTorque(float torque) { m_MaxTorque = torque; }
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetCorrectionFactor(float factor) { m_CorrectionFactor = factor; }
    float GetCorrectionFactor() const { return m_CorrectionFactor; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    b2Vec2 m_LinearOffset;
    float m_AngularOffset;
    b2Vec2 m_LinearImpulse;
    float m_AngularImpulse;
    float m_MaxForce;
    float m_MaxTorque;
    float m_CorrectionFactor;

    // Per step.
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    b2Vec2 m_LinearError;
    float m_AngularError;
    b2Mat22 m_LinearMass;
    float m_AngularMass;
};
