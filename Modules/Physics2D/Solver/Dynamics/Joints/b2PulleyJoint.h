#pragma once
// Pulley joint: two bodies hang from two fixed ground points by ropes whose
// lengths satisfy lengthA + ratio * lengthB = constant.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2PulleyJointDef : public b2JointDef
{
    b2PulleyJointDef()
    {
        type = e_pulleyJoint;
        collideConnected = true;
    }

    // Bodies, ground anchors and body anchors from world points; the lengths are the current ones.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& groundAnchorA, const b2Vec2& groundAnchorB,
                    const b2Vec2& anchorA, const b2Vec2& anchorB, float ratio);

    b2Vec2 groundAnchorA = b2Vec2(-1.0f, 1.0f);
    b2Vec2 groundAnchorB = b2Vec2(1.0f, 1.0f);
    b2Vec2 localAnchorA = b2Vec2(-1.0f, 0.0f);
    b2Vec2 localAnchorB = b2Vec2(1.0f, 0.0f);
    float lengthA = 0.0f;
    float lengthB = 0.0f;
    float ratio = 1.0f;
};

class b2PulleyJoint : public b2Joint
{
public:
    explicit b2PulleyJoint(const b2PulleyJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;
    void ShiftOrigin(const b2Vec2& newOrigin) override;

    b2Vec2 GetGroundAnchorA() const { return m_GroundAnchorA; }
    b2Vec2 GetGroundAnchorB() const { return m_GroundAnchorB; }
    float GetLengthA() const { return m_LengthA; }
    float GetLengthB() const { return m_LengthB; }
    float GetRatio() const { return m_Ratio; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    b2Vec2 m_GroundAnchorA;
    b2Vec2 m_GroundAnchorB;
    float m_LengthA;
    float m_LengthB;
    float m_Constant;
    float m_Ratio;
    float m_Impulse;

    // Per step.
    b2Vec2 m_UA;
    b2Vec2 m_UB;
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    float m_Mass;
};
