#pragma once
// Mouse joint: a soft spring that drags a point of body B towards a world target,
// with a force limit. Body A only anchors the joint in the world.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2MouseJointDef : public b2JointDef
{
    b2MouseJointDef() { type = e_mouseJoint; }

    b2Vec2 target;       // world point
    b2Vec2 localAnchorB; // the dragged point, in body B's frame
    float maxForce = 0.0f;
    float frequencyHz = 5.0f;
    float dampingRatio = 0.7f;
};

class b2MouseJoint : public b2Joint
{
public:
    explicit b2MouseJoint(const b2MouseJointDef* def);

    // Anchor A is the target.
    b2Vec2 GetAnchorA() const override { return m_TargetA; }
    b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_Impulse; }
    float GetReactionTorque(float) const override { return 0.0f; }
    void ShiftOrigin(const b2Vec2& newOrigin) override { m_TargetA -= newOrigin; }

    // Wakes body B when the target moves.
    void SetTarget(const b2Vec2& target);
    const b2Vec2& GetTarget() const { return m_TargetA; }
    void SetMaxForce(float force) { m_MaxForce = force; }
    float GetMaxForce() const { return m_MaxForce; }
    void SetFrequency(float hz) { m_FrequencyHz = hz; }
    float GetFrequency() const { return m_FrequencyHz; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; }
    float GetDampingRatio() const { return m_DampingRatio; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    b2Vec2 m_TargetA;
    float m_FrequencyHz;
    float m_DampingRatio;
    float m_Beta;

    b2Vec2 m_Impulse;
    float m_MaxForce;
    float m_Gamma;

    // Per step.
    b2Vec2 m_RB;
    b2Mat22 m_Mass;
    b2Vec2 m_C; // position error times beta
};
