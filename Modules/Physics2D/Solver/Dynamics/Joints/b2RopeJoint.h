#pragma once
// Rope joint: limits the distance between two anchors to a maximum length; it
// pulls only when stretched and never pushes.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2RopeJointDef : public b2JointDef
{
    b2RopeJointDef() { type = e_ropeJoint; }

    b2Vec2 localAnchorA = b2Vec2(-1.0f, 0.0f);
    b2Vec2 localAnchorB = b2Vec2(1.0f, 0.0f);
    float maxLength = 0.0f;
};

class b2RopeJoint : public b2Joint
{
public:
    explicit b2RopeJoint(const b2RopeJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_Impulse) * m_U; }
    float GetReactionTorque(float) const override { return 0.0f; }

    void SetMaxLength(float length) { m_MaxLength = length; }
    float GetMaxLength() const { return m_MaxLength; }
    b2LimitState GetLimitState() const { return m_State; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    float m_MaxLength;
    float m_Length;
    float m_Impulse;

    // Per step.
    b2Vec2 m_U;
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    float m_Mass;
    b2LimitState m_State;
};
