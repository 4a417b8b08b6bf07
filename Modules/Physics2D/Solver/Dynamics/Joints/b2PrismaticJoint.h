/*
 * Holds body B to a line in body A by removing motion across the line and relative rotation,
 * leaving one sliding freedom that a limit can bound and a motor can drive. The definition's
 * values are copied into the joint at construction, and the setters change them afterwards. In a
 * step, InitVelocityConstraints must run first: it caches the world axes, levers and masses that
 * the velocity iterations read. The accumulated impulses outlive the step to warm start the next
 * one and to answer the reaction queries. The position pass works out its own geometry.
 */
#pragma once
// Prismatic joint: body B slides along an axis fixed in body A without turning
// relative to it, with optional translation limits and a linear motor.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2PrismaticJointDef : public b2JointDef
{
    b2PrismaticJointDef() { type = e_prismaticJoint; }

    // Bodies, anchors from a world point, axis from a world direction, current relative angle.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    b2Vec2 localAxisA = b2Vec2(1.0f, 0.0f);
    // Body B's angle less body A's that the joint maintains, in radians.
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;
    bool enableMotor = false;
    float maxMotorForce = 0.0f;
    // Positive speeds move body B along the axis, negative ones against it.
    float motorSpeed = 0.0f;
};

class b2PrismaticJoint : public b2Joint
{
public:
    explicit b2PrismaticJoint(const b2PrismaticJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;

    using b2Joint::GetLocalAnchorA;
    using b2Joint::GetLocalAnchorB;
    const b2Vec2& GetLocalAxisA() const { return m_LocalXAxisA; }
    float GetReferenceAngle() const { return m_ReferenceAngle; }
    float GetJointTranslation() const;

    bool IsLimitEnabled() const { return m_EnableLimit; }
    void EnableLimit(bool flag);
    void SetLimits(float lower, float upper);
    float GetLowerLimit() const { return m_LowerTranslation; }
    float GetUpperLimit() const { return m_UpperTranslation; }
    b2LimitState GetLimitState() const { return m_LimitState; }

    bool IsMotorEnabled() const { return m_EnableMotor; }
    void EnableMotor(bool flag);
    void SetMotorSpeed(float speed);
    float GetMotorSpeed() const { return m_MotorSpeed; }
    void SetMaxMotorForce(float force);
    float GetMaxMotorForce() const { return m_MaxMotorForce; }
    // The impulse is a step's total, so inv_dt should be that of the step that produced it.
    float GetMotorForce(float inv_dt) const { return inv_dt * m_MotorImpulse; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    friend class b2GearJoint;

    b2Vec2 m_LocalXAxisA;
    b2Vec2 m_LocalYAxisA;
    float m_ReferenceAngle;
    // The limit part is at least zero at the lower limit and at most zero at the upper one.
    b2Vec3 m_Impulse; // perpendicular, angular, limit
    float m_MotorImpulse;
    float m_LowerTranslation;
    float m_UpperTranslation;
    float m_MaxMotorForce;
    float m_MotorSpeed;
    bool m_EnableLimit;
    bool m_EnableMotor;
    // Kept between steps, as the next step's state is updated from it.
    b2LimitState m_LimitState;

    // Per step.
    b2Vec2 m_Axis, m_Perp;
    // Levers about the perpendicular (S) and the axis (A), with 1 for body A and 2 for body B.
    float m_S1, m_S2;
    float m_A1, m_A2;
    b2Mat33 m_K;
    float m_MotorMass;
};
