#pragma once
// The joint interface the world and the island use: a constraint between two
// bodies, solved by sequential impulses alongside the contacts, plus the factory
// that turns a definition into a joint in the world's block allocator.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverData.h"

class b2BlockAllocator;
class b2Body;
class b2Joint;

enum b2JointType
{
    e_unknownJoint = 0,
    e_revoluteJoint = 1,
    e_prismaticJoint = 2,
    e_distanceJoint = 3,
    e_pulleyJoint = 4,
    e_mouseJoint = 5,
    e_gearJoint = 6,
    e_wheelJoint = 7,
    e_weldJoint = 8,
    e_frictionJoint = 9,
    e_ropeJoint = 10,
    e_motorJoint = 11
};

enum b2LimitState
{
    e_inactiveLimit = 0,
    e_atLowerLimit = 1,
    e_atUpperLimit = 2,
    e_equalLimits = 3
};

// Links a joint into one body's joint list; other is the body on the far side.
struct b2JointEdge
{
    b2Body* other = nullptr;
    b2Joint* joint = nullptr;
    b2JointEdge* prev = nullptr;
    b2JointEdge* next = nullptr;
};

// Both bodies' velocities during a velocity pass (or their centres and angles during a
// position pass), copied out of the island arrays and written back at the end.
struct b2JointVelocities
{
    b2Vec2 vA;
    float wA;
    b2Vec2 vB;
    float wB;
};

struct b2JointPositions
{
    b2Vec2 cA;
    float aA;
    b2Vec2 cB;
    float aB;
};

// The common head of every joint definition.
struct b2JointDef
{
    int32_t type = e_unknownJoint;
    void* userData = nullptr;
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    bool collideConnected = false;
};

// Both bodies' local points of one world anchor (the definitions' Initialize helpers).
void b2LocalAnchors(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& anchor, b2Vec2* localAnchorA,
                    b2Vec2* localAnchorB);

class b2Joint
{
public:
    int32_t GetType() const { return m_Type; }
    b2Body* GetBodyA() { return m_BodyA; }
    b2Body* GetBodyB() { return m_BodyB; }
    const b2Body* GetBodyA() const { return m_BodyA; }
    const b2Body* GetBodyB() const { return m_BodyB; }
    b2Joint* GetNext() { return m_Next; }
    const b2Joint* GetNext() const { return m_Next; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    bool GetCollideConnected() const { return m_CollideConnected; }
    // Both bodies active.
    bool IsActive() const;

    // World anchor points: the local anchors placed by the bodies' transforms, unless a joint
    // defines its anchors otherwise (the mouse joint's target, the gear and motor joints).
    virtual b2Vec2 GetAnchorA() const { return WorldAnchorA(m_LocalAnchorA); }
    virtual b2Vec2 GetAnchorB() const { return WorldAnchorB(m_LocalAnchorB); }
    // The last step's accumulated impulses as force and torque, at inverse time step inv_dt.
    virtual b2Vec2 GetReactionForce(float inv_dt) const = 0;
    virtual float GetReactionTorque(float inv_dt) const = 0;
    // Moves world-space data by -newOrigin.
    virtual void ShiftOrigin(const b2Vec2& newOrigin) { (void)newOrigin; }

    // Records the bodies' indices within the island just built. Islands are solved
    // after all are built, when a static body's own index names its last island only.
    // The island pass calls these two for gear joints only and does the rest itself.
    virtual void CaptureIslandIndices();
    // Bodies besides A and B that the constraint moves (the gear joint's two base
    // bodies); the island takes them in with the joint. Returns their count.
    virtual int32_t GetExtraBodies(b2Body** bodies) const
    {
        (void)bodies;
        return 0;
    }

    // The solve cycle, driven by the island once per step. The island indices must
    // have been captured (CaptureIslandIndices) once the island was complete.
    virtual void InitVelocityConstraints(const b2SolverData& data) = 0;
    virtual void SolveVelocityConstraints(const b2SolverData& data) = 0;
    // True when within tolerance.
    virtual bool SolvePositionConstraints(const b2SolverData& data) = 0;

    // The body pair a definition joins (the gear joint joins the driven bodies of
    // its two joints); false when the definition is unusable.
    static bool GetDefinitionBodies(const b2JointDef* def, b2Body** bodyA, b2Body** bodyB);
    // Null for a type outside 1..11.
    static b2Joint* Create(const b2JointDef* def, b2BlockAllocator* allocator);
    static void Destroy(b2Joint* joint, b2BlockAllocator* allocator);

protected:
    friend class b2World;
    friend class b2Island;
    friend class b2Body;
    friend class b2GearJoint;
    friend struct b2JointRows;

    explicit b2Joint(const b2JointDef* def);
    virtual ~b2Joint() = default;

    // Records both bodies' local centres, inverse masses and inertias for this step.
    void PrepareBodies();
    // Wakes both bodies (setters that change the constraint).
    void WakeBodies();

    b2JointVelocities LoadVelocities(const b2SolverData& data) const
    {
        const b2Velocity& a = data.velocities[m_IndexA];
        const b2Velocity& b = data.velocities[m_IndexB];
        return {a.v, a.w, b.v, b.w};
    }
    void StoreVelocities(const b2SolverData& data, const b2JointVelocities& v) const
    {
        data.velocities[m_IndexA].v = v.vA;
        data.velocities[m_IndexA].w = v.wA;
        data.velocities[m_IndexB].v = v.vB;
        data.velocities[m_IndexB].w = v.wB;
    }
    b2JointPositions LoadPositions(const b2SolverData& data) const
    {
        const b2Position& a = data.positions[m_IndexA];
        const b2Position& b = data.positions[m_IndexB];
        return {a.c, a.a, b.c, b.a};
    }
    void StorePositions(const b2SolverData& data, const b2JointPositions& p) const
    {
        data.positions[m_IndexA].c = p.cA;
        data.positions[m_IndexA].a = p.aA;
        data.positions[m_IndexB].c = p.cB;
        data.positions[m_IndexB].a = p.aB;
    }

    // Lever arms from each body's centre of mass to its local anchor, at body angles aA, aB.
    void LeverArms(float aA, float aB, const b2Vec2& localAnchorA, const b2Vec2& localAnchorB, b2Vec2* rA,
                   b2Vec2* rB) const
    {
        const b2Rot qA(aA), qB(aB);
        *rA = b2Mul(qA, localAnchorA - m_LocalCenterA);
        *rB = b2Mul(qB, localAnchorB - m_LocalCenterB);
    }

    // Applies the linear impulse P at lever arms rA, rB plus the angular impulse
    // angular: body A takes the negative, body B the positive.
    void ApplyImpulse(b2JointVelocities* v, const b2Vec2& P, const b2Vec2& rA, const b2Vec2& rB,
                      float angular = 0.0f) const
    {
        v->vA -= m_InvMassA * P;
        v->wA -= m_InvIA * (b2Cross(rA, P) + angular);
        v->vB += m_InvMassB * P;
        v->wB += m_InvIB * (b2Cross(rB, P) + angular);
    }
    // The same with the angular impulses of each body given directly.
    void ApplyImpulse(b2JointVelocities* v, const b2Vec2& P, float angularA, float angularB) const
    {
        v->vA -= m_InvMassA * P;
        v->wA -= m_InvIA * angularA;
        v->vB += m_InvMassB * P;
        v->wB += m_InvIB * angularB;
    }
    // Position-pass counterparts: the impulse moves centres and angles.
    void ApplyCorrection(b2JointPositions* p, const b2Vec2& P, const b2Vec2& rA, const b2Vec2& rB,
                         float angular = 0.0f) const
    {
        p->cA -= m_InvMassA * P;
        p->aA -= m_InvIA * (b2Cross(rA, P) + angular);
        p->cB += m_InvMassB * P;
        p->aB += m_InvIB * (b2Cross(rB, P) + angular);
    }
    void ApplyCorrection(b2JointPositions* p, const b2Vec2& P, float angularA, float angularB) const
    {
        p->cA -= m_InvMassA * P;
        p->aA -= m_InvIA * angularA;
        p->cB += m_InvMassB * P;
        p->aB += m_InvIB * angularB;
    }
    // Set-up of the friction and motor joints: effective masses of the point and the
    // angle at lever arms rA, rB, and the warm start of their accumulated impulses.
    void InitClampedImpulses(const b2SolverData& data, const b2Vec2& rA, const b2Vec2& rB, b2Mat22* linearMass,
                             float* angularMass, b2Vec2* linearImpulse, float* angularImpulse) const;
    // The friction-like solve of the friction and motor joints: an angular impulse
    // clamped to h * maxTorque and a linear impulse whose length is clamped to
    // h * maxForce, each driving the relative velocity plus its bias to zero.
    void SolveClampedImpulses(float h, float angularBias, const b2Vec2& linearBias, const b2Vec2& rA, const b2Vec2& rB,
                              const b2Mat22& linearMass, float angularMass, float maxForce, float maxTorque,
                              b2Vec2* linearImpulse, float* angularImpulse, b2JointVelocities* v) const;

    // World anchors from local anchors on each body.
    b2Vec2 WorldAnchorA(const b2Vec2& localAnchorA) const;
    b2Vec2 WorldAnchorB(const b2Vec2& localAnchorB) const;
    // The joints that expose their local anchors make these public with a using-declaration.
    const b2Vec2& GetLocalAnchorA() const { return m_LocalAnchorA; }
    const b2Vec2& GetLocalAnchorB() const { return m_LocalAnchorB; }

    int32_t m_Type;
    b2Joint* m_Prev;
    b2Joint* m_Next;
    b2JointEdge m_EdgeA;
    b2JointEdge m_EdgeB;
    b2Body* m_BodyA;
    b2Body* m_BodyB;
    int32_t m_Index;
    bool m_IslandFlag;
    bool m_CollideConnected;
    void* m_UserData;
    // The anchor points in each body's frame, set by the joints that have them from their
    // definitions; zero in the joints that do not use them.
    b2Vec2 m_LocalAnchorA = b2Vec2(0.0f, 0.0f);
    b2Vec2 m_LocalAnchorB = b2Vec2(0.0f, 0.0f);

    // Per step, from CaptureIslandIndices and PrepareBodies.
    int32_t m_IndexA;
    int32_t m_IndexB;
    b2Vec2 m_LocalCenterA;
    b2Vec2 m_LocalCenterB;
    float m_InvMassA;
    float m_InvMassB;
    float m_InvIA;
    float m_InvIB;
};

// Soft-constraint coefficients of a spring of the given frequency and damping ratio
// acting on effective mass m over step h: gamma = 1 / (h * (d + h * k)) and the bias
// factor beta = h * k * gamma (bias = C * beta). A zero gamma term stays 0; with
// invertOnlyPositive a negative one is left uninverted too.
struct b2SoftConstraint
{
    float gamma;
    float beta;
};
b2SoftConstraint b2ComputeSoftConstraint(float mass, float frequencyHz, float dampingRatio, float h,
                                         bool invertOnlyPositive = false);

// Effective mass of a point constraint between two bodies with lever arms rA, rB.
inline b2Mat22 b2ComputePointMass(float mA, float mB, float iA, float iB, const b2Vec2& rA, const b2Vec2& rB)
{
    b2Mat22 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    return K;
}
// Effective mass of a point constraint plus a relative-angle constraint (symmetric 3x3).
inline b2Mat33 b2ComputePointAngleMass(float mA, float mB, float iA, float iB, const b2Vec2& rA, const b2Vec2& rB)
{
    b2Mat33 K;
    K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    K.ez.x = -rA.y * iA - rB.y * iB;
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    K.ez.y = rA.x * iA + rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;
    return K;
}
// Scales an accumulated impulse down to at most maxLength.
void b2ClampLength(b2Vec2* impulse, float maxLength);

// The limit state of a joint coordinate against its bounds; the accumulated limit
// impulse is cleared whenever the limit is newly reached or left.
b2LimitState b2UpdateLimitState(b2LimitState state, float coordinate, float lower, float upper, float equalTolerance,
                                float* limitImpulse);
