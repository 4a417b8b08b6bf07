#pragma once
// Gear joint: couples the coordinates of two revolute or prismatic joints,
// coordinate1 + ratio * coordinate2 = constant. Its bodies A and B are the driven
// bodies of the two joints; C and D are their other bodies. Destroy a gear before
// the joints it reads.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

struct b2GearJointDef : public b2JointDef
{
    b2GearJointDef() { type = e_gearJoint; }

    b2Joint* joint1 = nullptr; // revolute or prismatic
    b2Joint* joint2 = nullptr; // revolute or prismatic
    float ratio = 1.0f;
};

class b2GearJoint : public b2Joint
{
public:
    explicit b2GearJoint(const b2GearJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float inv_dt) const override;
    float GetReactionTorque(float inv_dt) const override;

    b2Joint* GetJoint1() { return m_Joint1; }
    b2Joint* GetJoint2() { return m_Joint2; }
    void SetRatio(float ratio) { m_Ratio = ratio; }
    float GetRatio() const { return m_Ratio; }

    void CaptureIslandIndices() override;
    int32_t GetExtraBodies(b2Body** bodies) const override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    // What one side of the gear reads of its joint.
    struct Side
    {
        int32_t jointType;
        b2Vec2 localAnchorDriven; // on the driven body (A or B)
        b2Vec2 localAnchorBase;   // on the other body (C or D)
        float referenceAngle;
        b2Vec2 localAxisBase; // prismatic axis in the other body's frame
    };

    // Per-step Jacobian of one side.
    struct SideJacobian
    {
        b2Vec2 Jv;
        float JwDriven;
        float JwBase;
        float mass;
    };

    static Side ReadSide(const b2Joint* joint);
    static float PrismaticCoordinate(const Side& side, const b2Transform& xfDriven, const b2Transform& xfBase);
    static SideJacobian ComputeJacobian(const Side& side, float ratio, const b2Rot& qDriven, const b2Rot& qBase,
                                        const b2Vec2& lcDriven, const b2Vec2& lcBase, float mDriven, float mBase,
                                        float iDriven, float iBase);
    void ApplyImpulse(float impulse, b2Velocity* velocities) const;

    b2Joint* m_Joint1;
    b2Joint* m_Joint2;
    b2Body* m_BodyC;
    b2Body* m_BodyD;

    Side m_SideA; // joint1: driven A, base C
    Side m_SideB; // joint2: driven B, base D

    float m_Constant;
    float m_Ratio;
    float m_Impulse;

    // Per step.
    int32_t m_IndexC, m_IndexD;
    b2Vec2 m_LcC, m_LcD;
    float m_MC, m_MD;
    float m_IC, m_ID;
    b2Vec2 m_JvAC, m_JvBD;
    float m_JwA, m_JwB, m_JwC, m_JwD;
    float m_Mass;
};
