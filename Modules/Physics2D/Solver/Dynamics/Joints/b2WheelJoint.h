#pragma once
// Wheel joint: body B's anchor slides along an axis fixed in body A, with an
// optional spring along that axis and an optional rotational motor. Without
// spring and motor it simply holds the anchor on the line (axis freezing).
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2WheelJointDef : public b2JointDef
{
    b2WheelJointDef() { type = e_wheelJoint; }

    // Bodies, anchors from a world point and the axis from a world direction.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    b2Vec2 localAxisA = b2Vec2(1.0f, 0.0f); // not normalised by the joint
    bool enableMotor = false;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f; // radians per second
    float frequencyHz = 2.0f;
    float dampingRatio = 0.7f;
};

class b2WheelJoint : public b2Joint
{
public:
    explicit b2WheelJoint(const b2WheelJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;

    using b2Joint::GetLocalAnchorA;
    using b2Joint::GetLocalAnchorB;
    const b2Vec2& GetLocalAxisA() const { return m_LocalXAxisA; }
    // Translation of B's anchor along the axis, and its rate.
    float GetJointTranslation() const;
    float GetJointSpeed() const;

    bool IsMotorEnabled() const { return m_EnableMotor; }
    void EnableMotor(bool flag);
    void SetMotorSpeed(float speed);
    float GetMotorSpeed() const { return m_MotorSpeed; }
    void SetMaxMotorTorque(float torque);
    float GetMaxMotorTorque() const { return m_MaxMotorTorque; }
    float GetMotorTorque(float inv_dt) const { return inv_dt * m_MotorImpulse; }

    void SetSpringFrequencyHz(float hz) { m_FrequencyHz = hz; }
    float GetSpringFrequencyHz() const { return m_FrequencyHz; }
    void SetSpringDampingRatio(float ratio) { m_DampingRatio = ratio; }
    float GetSpringDampingRatio() const { return m_DampingRatio; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    float m_FrequencyHz;
    float m_DampingRatio;

    b2Vec2 m_LocalXAxisA;
    b2Vec2 m_LocalYAxisA;

    float m_Impulse;
    float m_MotorImpulse;
    float m_SpringImpulse;

    float m_MaxMotorTorque;
    float m_MotorSpeed;
    bool m_EnableMotor;

    // Per step.
    b2Vec2 m_Ax, m_Ay;
    float m_SAx, m_SBx;
    float m_SAy, m_SBy;
    float m_Mass;
    float m_MotorMass;
    float m_SpringMass;
    float m_Bias;
    float m_Gamma;
};
