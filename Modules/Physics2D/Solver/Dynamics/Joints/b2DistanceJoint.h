#pragma once
// Distance joint: keeps two anchor points at a fixed length, rigidly or, with a
// frequency above zero, as a damped spring.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2DistanceJointDef : public b2JointDef
{
    b2DistanceJointDef() { type = e_distanceJoint; }

    // Bodies and anchors from world points; the length is their current distance.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchorA, const b2Vec2& anchorB);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float length = 1.0f;
    float frequencyHz = 0.0f; // 0: rigid
    float dampingRatio = 0.0f;
};

class b2DistanceJoint : public b2Joint
{
public:
    explicit b2DistanceJoint(const b2DistanceJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;

    using b2Joint::GetLocalAnchorA;
    using b2Joint::GetLocalAnchorB;

    // Written straight into the joint, without waking the bodies.
    void SetLength(float length) { m_Length = length; }
    float GetLength() const { return m_Length; }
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
    float m_Gamma;
    float m_Impulse;
    float m_Length;

    // Per step.
    b2Vec2 m_U;
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    float m_Mass;
};
