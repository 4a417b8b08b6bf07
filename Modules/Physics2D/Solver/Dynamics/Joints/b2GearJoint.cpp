// Gear joint: one unclamped constraint across four bodies.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2GearJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PrismaticJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

// Couples the coordinates of two other joints, an angle or a translation each, so that the first
// plus m_Ratio times the second stays at m_Constant. The constructor copies what it needs from
// both joints and fixes that constant from the current pose. In each step the island indices must
// be captured first, then InitVelocityConstraints caches masses and Jacobians for the velocity
// passes. Position passes rebuild the Jacobians but reuse the cached inverse masses and local
// centers.
b2GearJoint::Side b2GearJoint::ReadSide(const b2Joint* joint)
{
    Side side;
    side.jointType = joint->GetType();
    if (side.jointType == e_revoluteJoint)
    {
        const b2RevoluteJoint* revolute = static_cast<const b2RevoluteJoint*>(joint);
        side.localAnchorBase = revolute->m_LocalAnchorA;
        side.localAnchorDriven = revolute->m_LocalAnchorB;
        side.referenceAngle = revolute->m_ReferenceAngle;
        side.localAxisBase.SetZero();
    }
    else
    {
        // Every type other than revolute is read as prismatic through an unchecked cast, so only
        // these two joint types may be geared.
        const b2PrismaticJoint* prismatic = static_cast<const b2PrismaticJoint*>(joint);
        side.localAnchorBase = prismatic->m_LocalAnchorA;
        side.localAnchorDriven = prismatic->m_LocalAnchorB;
        side.referenceAngle = prismatic->m_ReferenceAngle;
        side.localAxisBase = prismatic->m_LocalXAxisA;
    }
    return side;
}

// The translation of a prismatic side along its axis.
float b2GearJoint::PrismaticCoordinate(const Side& side, const b2Transform& xfDriven, const b2Transform& xfBase)
{
    const b2Vec2 pBase = side.localAnchorBase;
    // Brings the driven anchor into the base body's frame, where the axis is stored. With an
    // unrotated base at the origin, base anchor (1, 0), axis (1, 0) and the driven anchor at (4,
    // 2), the difference is (3, 2) and the coordinate 3; movement across the axis does not count.
    const b2Vec2 pDriven = b2MulT(xfBase.q, b2Mul(xfDriven.q, side.localAnchorDriven) + (xfDriven.p - xfBase.p));
    return b2Dot(pDriven - pBase, side.localAxisBase);
}

b2GearJoint::b2GearJoint(const b2GearJointDef* def) : b2Joint(def)
{
    m_Joint1 = def->joint1;
    m_Joint2 = def->joint2;

    // Body A of each geared joint is its base and body B the driven one, matching the anchors
    // ReadSide picks.
    m_BodyC = m_Joint1->GetBodyA();
    m_BodyA = m_Joint1->GetBodyB();
    m_BodyD = m_Joint2->GetBodyA();
    m_BodyB = m_Joint2->GetBodyB();

    m_SideA = ReadSide(m_Joint1);
    m_SideB = ReadSide(m_Joint2);

    // Angles come from the sweeps, which keep turns beyond one revolution.
    float coordinateA;
    if (m_SideA.jointType == e_revoluteJoint)
        coordinateA = m_BodyA->GetAngle() - m_BodyC->GetAngle() - m_SideA.referenceAngle;
    else
        coordinateA = PrismaticCoordinate(m_SideA, m_BodyA->GetTransform(), m_BodyC->GetTransform());

    float coordinateB;
    if (m_SideB.jointType == e_revoluteJoint)
        coordinateB = m_BodyB->GetAngle() - m_BodyD->GetAngle() - m_SideB.referenceAngle;
    else
        coordinateB = PrismaticCoordinate(m_SideB, m_BodyB->GetTransform(), m_BodyD->GetTransform());

    m_Ratio = def->ratio;
    // The pose at creation becomes the target. With a ratio of 2 and coordinates 0.5 and 0.25 the
    // constant is 1; if the first then rises to 0.7, the second has to fall to 0.15.
    m_Constant = coordinateA + m_Ratio * coordinateB;
    m_Impulse = 0.0f;

    m_IndexC = m_IndexD = 0;
    m_MC = m_MD = m_IC = m_ID = 0.0f;
    m_JwA = m_JwB = m_JwC = m_JwD = 0.0f;
    m_Mass = 0.0f;
}

// Computes one side's share of the constraint; the first side passes a ratio of 1, the second
// m_Ratio. The mass field is an inverse effective mass, so the shares of both sides can be summed
// before inverting. Base terms are returned without their minus sign, which the callers apply.
b2GearJoint::SideJacobian b2GearJoint::ComputeJacobian(const Side& side, float ratio, const b2Rot& qDriven,
                                                       const b2Rot& qBase, const b2Vec2& lcDriven, const b2Vec2& lcBase,
                                                       float mDriven, float mBase, float iDriven, float iBase)
{
    SideJacobian J;
    if (side.jointType == e_revoluteJoint)
    {
        J.Jv.SetZero();
        J.JwDriven = ratio;
        J.JwBase = ratio;
        J.mass = ratio * ratio * (iDriven + iBase);
    }
    else
    {
        const b2Vec2 u = b2Mul(qBase, side.localAxisBase);
        const b2Vec2 rBase = b2Mul(qBase, side.localAnchorBase - lcBase);
        const b2Vec2 rDriven = b2Mul(qDriven, side.localAnchorDriven - lcDriven);
        J.Jv = ratio * u;
        J.JwBase = ratio * b2Cross(rBase, u);
        J.JwDriven = ratio * b2Cross(rDriven, u);
        // JwBase and JwDriven already contain the ratio, so squaring them scales the inertia
        // terms; only the linear part needs the explicit factor.
        J.mass = ratio * ratio * (mBase + mDriven) + iBase * J.JwBase * J.JwBase + iDriven * J.JwDriven * J.JwDriven;
    }
    return J;
}

// C and D index the solver's position and velocity arrays just as A and B do, so this has to run
// before the joint is solved in an island.
void b2GearJoint::CaptureIslandIndices()
{
    b2Joint::CaptureIslandIndices();
    m_IndexC = m_BodyC->GetIslandIndex();
    m_IndexD = m_BodyD->GetIslandIndex();
}

int32_t b2GearJoint::GetExtraBodies(b2Body** bodies) const
{
    // The caller's array needs room for two pointers.
    bodies[0] = m_BodyC;
    bodies[1] = m_BodyD;
    return 2;
}

void b2GearJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();
    m_LcC = m_BodyC->GetLocalCenter();
    m_LcD = m_BodyD->GetLocalCenter();
    m_MC = m_BodyC->GetInvMass();
    m_MD = m_BodyD->GetInvMass();
    m_IC = m_BodyC->GetInvInertia();
    m_ID = m_BodyD->GetInvInertia();

    const b2Rot qA(data.positions[m_IndexA].a), qB(data.positions[m_IndexB].a);
    const b2Rot qC(data.positions[m_IndexC].a), qD(data.positions[m_IndexD].a);

    const SideJacobian JA =
        ComputeJacobian(m_SideA, 1.0f, qA, qC, m_LocalCenterA, m_LcC, m_InvMassA, m_MC, m_InvIA, m_IC);
    const SideJacobian JB =
        ComputeJacobian(m_SideB, m_Ratio, qB, qD, m_LocalCenterB, m_LcD, m_InvMassB, m_MD, m_InvIB, m_ID);
    m_JvAC = JA.Jv;
    m_JwA = JA.JwDriven;
    m_JwC = JA.JwBase;
    m_JvBD = JB.Jv;
    m_JwB = JB.JwDriven;
    m_JwD = JB.JwBase;

    const float mass = JA.mass + JB.mass;
    // The sum is zero when nothing can move along the constraint; a zero mass then yields zero
    // impulses instead of a division by zero.
    m_Mass = mass > 0.0f ? 1.0f / mass : 0.0f;

    if (data.step.warmStarting)
        ApplyImpulse(m_Impulse, data.velocities);
    else
        m_Impulse = 0.0f;
}

// Works directly on the shared array instead of on copies. One body may fill two roles, such as a
// common base for both joints, and then both changes add up; storing separate copies would lose
// one.
void b2GearJoint::ApplyImpulse(float impulse, b2Velocity* velocities) const
{
    velocities[m_IndexA].v += (m_InvMassA * impulse) * m_JvAC;
    velocities[m_IndexA].w += m_InvIA * impulse * m_JwA;
    velocities[m_IndexB].v += (m_InvMassB * impulse) * m_JvBD;
    velocities[m_IndexB].w += m_InvIB * impulse * m_JwB;
    velocities[m_IndexC].v -= (m_MC * impulse) * m_JvAC;
    velocities[m_IndexC].w -= m_IC * impulse * m_JwC;
    velocities[m_IndexD].v -= (m_MD * impulse) * m_JvBD;
    velocities[m_IndexD].w -= m_ID * impulse * m_JwD;
}

void b2GearJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    const b2Velocity* velocities = data.velocities;
    float Cdot = b2Dot(m_JvAC, velocities[m_IndexA].v - velocities[m_IndexC].v) +
                 b2Dot(m_JvBD, velocities[m_IndexB].v - velocities[m_IndexD].v);
    Cdot += (m_JwA * velocities[m_IndexA].w - m_JwC * velocities[m_IndexC].w) +
            (m_JwB * velocities[m_IndexB].w - m_JwD * velocities[m_IndexD].w);

    // There is no bias term, so drift in the coordinates is left to the position passes.
    const float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;
    ApplyImpulse(impulse, data.velocities);
}

bool b2GearJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Position* positions = data.positions;
    const b2Rot qA(positions[m_IndexA].a), qB(positions[m_IndexB].a);
    const b2Rot qC(positions[m_IndexC].a), qD(positions[m_IndexD].a);

    // Earlier corrections may have turned the bodies, so the Jacobians are rebuilt from the
    // current angles; the members used by the velocity passes stay untouched.
    const SideJacobian JA =
        ComputeJacobian(m_SideA, 1.0f, qA, qC, m_LocalCenterA, m_LcC, m_InvMassA, m_MC, m_InvIA, m_IC);
    const SideJacobian JB =
        ComputeJacobian(m_SideB, m_Ratio, qB, qD, m_LocalCenterB, m_LcD, m_InvMassB, m_MD, m_InvIB, m_ID);

    float coordinateA;
    if (m_SideA.jointType == e_revoluteJoint)
    {
        coordinateA = positions[m_IndexA].a - positions[m_IndexC].a - m_SideA.referenceAngle;
    }
    else
    {
        // Solver positions hold centers of mass, so the body origin is found by subtracting the
        // rotated local center. Using them includes the corrections already made in this phase.
        b2Transform xfA(positions[m_IndexA].c - b2Mul(qA, m_LocalCenterA), qA);
        b2Transform xfC(positions[m_IndexC].c - b2Mul(qC, m_LcC), qC);
        coordinateA = PrismaticCoordinate(m_SideA, xfA, xfC);
    }

    float coordinateB;
    if (m_SideB.jointType == e_revoluteJoint)
    {
        coordinateB = positions[m_IndexB].a - positions[m_IndexD].a - m_SideB.referenceAngle;
    }
    else
    {
        b2Transform xfB(positions[m_IndexB].c - b2Mul(qB, m_LocalCenterB), qB);
        b2Transform xfD(positions[m_IndexD].c - b2Mul(qD, m_LcD), qD);
        coordinateB = PrismaticCoordinate(m_SideB, xfB, xfD);
    }

    const float C = (coordinateA + m_Ratio * coordinateB) - m_Constant;
    const float mass = JA.mass + JB.mass;
    // The full error is corrected without a clamp: an error of 0.3 and a summed inverse mass of 3
    // give -0.1. This impulse stays out of m_Impulse, so it affects neither warm starting nor the
    // reported reactions.
    const float impulse = mass > 0.0f ? -C / mass : 0.0f;

    positions[m_IndexA].c += (m_InvMassA * impulse) * JA.Jv;
    positions[m_IndexA].a += m_InvIA * impulse * JA.JwDriven;
    positions[m_IndexB].c += (m_InvMassB * impulse) * JB.Jv;
    positions[m_IndexB].a += m_InvIB * impulse * JB.JwDriven;
    positions[m_IndexC].c -= (m_MC * impulse) * JA.Jv;
    positions[m_IndexC].a -= m_IC * impulse * JA.JwBase;
    positions[m_IndexD].c -= (m_MD * impulse) * JB.Jv;
    positions[m_IndexD].a -= m_ID * impulse * JB.JwBase;

    // The gear never holds the position iterations back.
    return true;
}

b2Vec2 b2GearJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_SideA.localAnchorDriven);
}

b2Vec2 b2GearJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_SideB.localAnchorDriven);
}

b2Vec2 b2GearJoint::GetReactionForce(float inv_dt) const
{
    // This is the force on body A alone, and it is zero when the first joint is revolute, because
    // that side has no linear part.
    return (inv_dt * m_Impulse) * m_JvAC;
}

float b2GearJoint::GetReactionTorque(float inv_dt) const
{
    return inv_dt * m_Impulse * m_JwA;
}
