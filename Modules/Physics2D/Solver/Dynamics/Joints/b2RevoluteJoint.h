#pragma once
// Revolute joint: pins a point of body B to a point of body A and leaves the
// relative rotation free, with an optional motor and optional angle limits.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2RevoluteJointDef : public b2JointDef
{
    b2RevoluteJointDef() { type = e_revoluteJoint; }

    // Bodies, anchors from a world point, and the current relative angle as reference.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f; // radians
    float upperAngle = 0.0f; // radians
    bool enableMotor = false;
    float motorSpeed = 0.0f; // radians per second
    float maxMotorTorque = 0.0f;
};

class b2RevoluteJoint : public b2Joint
{
public:
    explicit b2RevoluteJoint(const b2RevoluteJointDef* def);

    b2Vec2 GetReactionForce(float inv_dt) const override;
    // The limit's impulse only; the motor's is GetMotorTorque.
    float GetReactionTorque(float inv_dt) const override;

    using b2Joint::GetLocalAnchorA;
    using b2Joint::GetLocalAnchorB;
    float GetReferenceAngle() const { return m_ReferenceAngle; }
    float GetJointAngle() const;
    float GetJointSpeed() const;

    bool IsLimitEnabled() const { return m_EnableLimit; }
    void EnableLimit(bool flag);
    float GetLowerLimit() const { return m_LowerAngle; }
    float GetUpperLimit() const { return m_UpperAngle; }
    void SetLimits(float lower, float upper);
    b2LimitState GetLimitState() const { return m_LimitState; }

    bool IsMotorEnabled() const { return m_EnableMotor; }
    void EnableMotor(bool flag);
    void SetMotorSpeed(float speed);
    float GetMotorSpeed() const { return m_MotorSpeed; }
    void SetMaxMotorTorque(float torque);
    float GetMaxMotorTorque() const { return m_MaxMotorTorque; }
    float GetMotorTorque(float inv_dt) const { return inv_dt * m_MotorImpulse; }

    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    friend class b2GearJoint;
    friend struct b2JointRows;

    b2Vec3 m_Impulse; // point x, y and the limit's z
    float m_MotorImpulse;

    bool m_EnableMotor;
    float m_MaxMotorTorque;
    float m_MotorSpeed;

    bool m_EnableLimit;
    float m_ReferenceAngle;
    float m_LowerAngle;
    float m_UpperAngle;

    // Per step.
    b2Vec2 m_RA;
    b2Vec2 m_RB;
    b2Mat33 m_Mass; // effective mass of the point and limit constraints
    // Of the point block of m_Mass: every velocity iteration solves it with the same matrix.
    float m_MassInverseDeterminant22 = 0.0f;
    float m_MotorMass;
    b2LimitState m_LimitState;
};
