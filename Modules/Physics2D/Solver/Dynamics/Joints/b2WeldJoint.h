#pragma once
// Weld joint: glues two bodies together at a point and a relative angle; with a
// frequency the angle becomes a damped spring.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2WeldJointDef : public b2JointDef
{
    b2WeldJointDef() { type = e_weldJoint; }

    // Bodies, anchors from a world point and the current relative angle.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float referenceAngle = 0.0f;
    float frequencyHz = 0.0f; // 0: rigid
    float dampingRatio = 0.0f;
};

class b2WeldJoint : public b2Joint
{
public:
    explicit b2WeldJoint(const b2WeldJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;

    using b2Joint::GetLocalAnchorA;
    using b2Joint::GetLocalAnchorB;
    float GetReferenceAngle() const { return m_ReferenceAngle; }
    void SetFrequency(float hz) { m_FrequencyHz = hz; }
    float GetFrequency() const { return m_FrequencyHz; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; }
    float GetDampingRatio() const { return m_DampingRatio; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    float m_FrequencyHz;
    float m_DampingRatio;
    float m_Bias;

    float m_ReferenceAngle;
    float m_Gamma;
    b2Vec3 m_Impulse;

    // Per step.
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    b2Mat33 m_Mass;
};
