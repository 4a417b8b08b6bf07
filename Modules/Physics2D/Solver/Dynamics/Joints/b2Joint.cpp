// Joint base: construction from a definition, the factory by type number, and the
// helpers every joint type shares.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"

#include <new>

#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2FrictionJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2GearJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MotorJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MouseJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PrismaticJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PulleyJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RopeJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WeldJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WheelJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

// Does the work that joint types have in common, from turning a definition into an allocated
// object to the arithmetic of a solve. GetDefinitionBodies checks a definition and picks its body
// pair; Create builds the object for the type number without repeating that check, and Destroy
// returns it to the allocator. In each step CaptureIslandIndices and PrepareBodies must have
// filled the per-step fields before InitClampedImpulses and SolveClampedImpulses use them. The
// free functions at the end hold no state and work only on their arguments.
void b2LocalAnchors(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& anchor, b2Vec2* localAnchorA,
                    b2Vec2* localAnchorB)
{
    *localAnchorA = bodyA->GetLocalPoint(anchor);
    *localAnchorB = bodyB->GetLocalPoint(anchor);
}

b2Joint::b2Joint(const b2JointDef* def)
{
    m_Type = def->type;
    m_Prev = nullptr;
    m_Next = nullptr;
    m_BodyA = def->bodyA;
    m_BodyB = def->bodyB;
    m_Index = 0;
    m_CollideConnected = def->collideConnected;
    m_IslandFlag = false;
    m_UserData = def->userData;

    m_EdgeA = b2JointEdge();
    m_EdgeB = b2JointEdge();

    // Placeholders until CaptureIslandIndices supplies the indices and PrepareBodies the inverse
    // masses and inertias; solving before then would address slot 0 for both bodies.
    m_IndexA = 0;
    m_IndexB = 0;
    m_InvMassA = 0.0f;
    m_InvMassB = 0.0f;
    m_InvIA = 0.0f;
    m_InvIB = 0.0f;
}

bool b2Joint::IsActive() const
{
    return m_BodyA->IsActive() && m_BodyB->IsActive();
}

void b2Joint::CaptureIslandIndices()
{
    m_IndexA = m_BodyA->GetIslandIndex();
    m_IndexB = m_BodyB->GetIslandIndex();
}

// Must run before anything that uses the lever arms or applies impulses. A body with zero inverse
// mass and inertia is left unmoved by ApplyImpulse, since every change is multiplied by them.
void b2Joint::PrepareBodies()
{
    m_LocalCenterA = m_BodyA->GetLocalCenter();
    m_LocalCenterB = m_BodyB->GetLocalCenter();
    m_InvMassA = m_BodyA->GetInvMass();
    m_InvMassB = m_BodyB->GetInvMass();
    m_InvIA = m_BodyA->GetInvInertia();
    m_InvIB = m_BodyB->GetInvInertia();
}

b2Vec2 b2Joint::WorldAnchorA(const b2Vec2& localAnchorA) const
{
    return m_BodyA->GetWorldPoint(localAnchorA);
}

b2Vec2 b2Joint::WorldAnchorB(const b2Vec2& localAnchorB) const
{
    return m_BodyB->GetWorldPoint(localAnchorB);
}

void b2Joint::InitClampedImpulses(const b2SolverData& data, const b2Vec2& rA, const b2Vec2& rB, b2Mat22* linearMass,
                                  float* angularMass, b2Vec2* linearImpulse, float* angularImpulse) const
{
    *linearMass = b2ComputePointMass(m_InvMassA, m_InvMassB, m_InvIA, m_InvIB, rA, rB).GetInverse();
    *angularMass = b2InvertPositive(m_InvIA + m_InvIB);

    // An impulse is force times time, so last step's total is rescaled to the new step length
    // before it is applied: with dtRatio 0.5, a stored impulse of 6 starts this step as 3.
    if (data.step.warmStarting)
    {
        *linearImpulse *= data.step.dtRatio;
        *angularImpulse *= data.step.dtRatio;
        b2JointVelocities v = LoadVelocities(data);
        ApplyImpulse(&v, *linearImpulse, rA, rB, *angularImpulse);
        StoreVelocities(data, v);
    }
    else
    {
        // The solve adds to these totals and clamps them, so leftovers from an earlier step would
        // use up part of this step's allowance.
        linearImpulse->SetZero();
        *angularImpulse = 0.0f;
    }
}

// Works on the caller's copy of the velocities, which the caller loads and stores. The angular
// part goes first, and the linear part then computes its velocity error from the same v, so it
// sees the result.
void b2Joint::SolveClampedImpulses(float h, float angularBias, const b2Vec2& linearBias, const b2Vec2& rA,
                                   const b2Vec2& rB, const b2Mat22& linearMass, float angularMass, float maxForce,
                                   float maxTorque, b2Vec2* linearImpulse, float* angularImpulse,
                                   b2JointVelocities* v) const
{
    b2SolveClampedAngular(v, v->wB - v->wA + angularBias, angularMass, h * maxTorque, m_InvIA, m_InvIB, angularImpulse);

    {
        const b2Vec2 Cdot = v->vB + b2Cross(v->wB, rB) - v->vA - b2Cross(v->wA, rA) + linearBias;
        // The clamp applies to the accumulated total, not to the increment, so only the difference
        // is applied. With h * maxForce = 1, an old impulse of length 0.8 and an increment of 0.5
        // in the same direction, the total is cut from 1.3 to 1 and the bodies receive 0.2.
        const b2Vec2 oldImpulse = *linearImpulse;
        *linearImpulse += -b2Mul(linearMass, Cdot);
        b2ClampLength(linearImpulse, h * maxForce);
        ApplyImpulse(v, *linearImpulse - oldImpulse, rA, rB);
    }
}

void b2Joint::WakeBodies()
{
    m_BodyA->SetAwake(true);
    m_BodyB->SetAwake(true);
}

// A gear needs two revolute or prismatic joints.
static bool IsGearableJoint(const b2Joint* joint)
{
    return joint != nullptr && (joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint);
}

// For a gear, the definition's own bodyA and bodyB are ignored. The outputs are left unwritten
// when a gear's joints are unsuitable and may hold null when a body is missing, so read them only
// after a true result.
bool b2Joint::GetDefinitionBodies(const b2JointDef* def, b2Body** bodyA, b2Body** bodyB)
{
    if (def->type == e_gearJoint)
    {
        const b2GearJointDef* gearDef = static_cast<const b2GearJointDef*>(def);
        if (!IsGearableJoint(gearDef->joint1) || !IsGearableJoint(gearDef->joint2))
            return false;
        *bodyA = gearDef->joint1->m_BodyB;
        *bodyB = gearDef->joint2->m_BodyB;
    }
    else
    {
        *bodyA = def->bodyA;
        *bodyB = def->bodyB;
    }
    return *bodyA != nullptr && *bodyB != nullptr;
}

// The cast is unchecked: def must really be a DefT. Destroy later frees through the b2Joint
// pointer, so the base has to sit at the start of the JointT object.
template <typename JointT, typename DefT> static b2Joint* Construct(const b2JointDef* def, b2BlockAllocator* allocator)
{
    void* memory = allocator->Allocate(sizeof(JointT));
    return new (memory) JointT(static_cast<const DefT*>(def));
}

// The type field alone selects the class. A new type needs a case here and one in JointBlockSize
// with the same class, because the block is freed by that size.
b2Joint* b2Joint::Create(const b2JointDef* def, b2BlockAllocator* allocator)
{
    switch (def->type)
    {
    case e_revoluteJoint:
        return Construct<b2RevoluteJoint, b2RevoluteJointDef>(def, allocator);
    case e_prismaticJoint:
        return Construct<b2PrismaticJoint, b2PrismaticJointDef>(def, allocator);
    case e_distanceJoint:
        return Construct<b2DistanceJoint, b2DistanceJointDef>(def, allocator);
    case e_pulleyJoint:
        return Construct<b2PulleyJoint, b2PulleyJointDef>(def, allocator);
    case e_mouseJoint:
        return Construct<b2MouseJoint, b2MouseJointDef>(def, allocator);
    case e_gearJoint:
        return Construct<b2GearJoint, b2GearJointDef>(def, allocator);
    case e_wheelJoint:
        return Construct<b2WheelJoint, b2WheelJointDef>(def, allocator);
    case e_weldJoint:
        return Construct<b2WeldJoint, b2WeldJointDef>(def, allocator);
    case e_frictionJoint:
        return Construct<b2FrictionJoint, b2FrictionJointDef>(def, allocator);
    case e_ropeJoint:
        return Construct<b2RopeJoint, b2RopeJointDef>(def, allocator);
    case e_motorJoint:
        return Construct<b2MotorJoint, b2MotorJointDef>(def, allocator);
    default:
        return nullptr;
    }
}

// The block size a joint type was allocated with (0 for an unknown type).
static int32_t JointBlockSize(int32_t type)
{
    switch (type)
    {
    case e_revoluteJoint:
        return sizeof(b2RevoluteJoint);
    case e_prismaticJoint:
        return sizeof(b2PrismaticJoint);
    case e_distanceJoint:
        return sizeof(b2DistanceJoint);
    case e_pulleyJoint:
        return sizeof(b2PulleyJoint);
    case e_mouseJoint:
        return sizeof(b2MouseJoint);
    case e_gearJoint:
        return sizeof(b2GearJoint);
    case e_wheelJoint:
        return sizeof(b2WheelJoint);
    case e_weldJoint:
        return sizeof(b2WeldJoint);
    case e_frictionJoint:
        return sizeof(b2FrictionJoint);
    case e_ropeJoint:
        return sizeof(b2RopeJoint);
    case e_motorJoint:
        return sizeof(b2MotorJoint);
    default:
        return 0;
    }
}

void b2Joint::Destroy(b2Joint* joint, b2BlockAllocator* allocator)
{
    // The size is looked up first because m_Type may not be read once the destructor has run. A
    // size of 0 still destroys the object but returns no block.
    const int32_t size = JointBlockSize(joint->m_Type);
    joint->~b2Joint();
    if (size > 0)
        allocator->Free(joint, size);
}

b2SoftConstraint b2ComputeSoftConstraint(float mass, float frequencyHz, float dampingRatio, float h,
                                         bool invertOnlyPositive)
{
    // Worked example: mass 1, omega 10, dampingRatio 0.5 and h 0.1 give d = 10 and k = 100. The
    // gamma term is 0.1 * (10 + 10) = 2, inverted to 0.5, and beta is 0.1 * 100 * 0.5 = 5.
    const float omega = b2_twoPi * frequencyHz;
    const float d = 2.0f * mass * dampingRatio * omega;
    const float k = mass * omega * omega;

    b2SoftConstraint result;
    float gamma = h * (d + h * k);
    // A zero frequency or mass makes d and k zero; the test then avoids a division by zero, and
    // both coefficients come out as 0.
    const bool invert = invertOnlyPositive ? gamma > 0.0f : gamma != 0.0f;
    if (invert)
        gamma = 1.0f / gamma;
    result.gamma = gamma;
    result.beta = h * k * gamma;
    return result;
}

void b2ClampLength(b2Vec2* impulse, float maxLength)
{
    // Comparing squares avoids a square root when no clamping is needed, and requires a maxLength
    // that is not negative. For (3, 4) and 2.5, 25 exceeds 6.25, so the result is (1.5, 2).
    if (impulse->LengthSquared() > maxLength * maxLength)
    {
        impulse->Normalize();
        *impulse *= maxLength;
    }
}

// The caller keeps the returned state and passes it back next time, which is how a newly reached
// limit is recognised.
b2LimitState b2UpdateLimitState(b2LimitState state, float coordinate, float lower, float upper, float equalTolerance,
                                float* limitImpulse)
{
    // Tested before the bounds, so nearly equal limits win wherever the coordinate lies;
    // limitImpulse is left as it is.
    if (b2Abs(upper - lower) < equalTolerance)
        return e_equalLimits;

    if (coordinate <= lower)
    {
        // Staying on the same limit keeps the impulse for warm starting. Coming from another
        // state, for example straight from the upper limit, drops it, because it was built up for
        // a different constraint.
        if (state != e_atLowerLimit)
            *limitImpulse = 0.0f;
        return e_atLowerLimit;
    }
    if (coordinate >= upper)
    {
        if (state != e_atUpperLimit)
            *limitImpulse = 0.0f;
        return e_atUpperLimit;
    }
    *limitImpulse = 0.0f;
    return e_inactiveLimit;
}
