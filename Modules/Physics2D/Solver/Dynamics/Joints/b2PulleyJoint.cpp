// Pulley joint: one unclamped constraint over both rope directions.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PulleyJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

// A rope shorter than this has no usable direction and exerts nothing.
static constexpr float kMinRopeLength = 10.0f * b2_linearSlop;

void b2PulleyJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& groundA, const b2Vec2& groundB,
                                  const b2Vec2& anchorA, const b2Vec2& anchorB, float r)
{
    bodyA = bA;
    bodyB = bB;
    groundAnchorA = groundA;
    groundAnchorB = groundB;
    localAnchorA = bodyA->GetLocalPoint(anchorA);
    localAnchorB = bodyB->GetLocalPoint(anchorB);
    lengthA = b2Distance(anchorA, groundA);
    lengthB = b2Distance(anchorB, groundB);
    ratio = r;
}

b2PulleyJoint::b2PulleyJoint(const b2PulleyJointDef* def) : b2Joint(def)
{
    m_GroundAnchorA = def->groundAnchorA;
    m_GroundAnchorB = def->groundAnchorB;
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_LengthA = def->lengthA;
    m_LengthB = def->lengthB;
    m_Ratio = def->ratio;
    m_Constant = def->lengthA + m_Ratio * def->lengthB;
    m_Impulse = 0.0f;
    m_Mass = 0.0f;
}

// Rope direction from the ground anchor; zero when the rope is too short.
static float RopeDirection(b2Vec2* u)
{
    const float length = u->Length();
    if (length > kMinRopeLength)
        *u *= 1.0f / length;
    else
        u->SetZero();
    return length;
}

void b2PulleyJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const b2Vec2 cA = data.positions[m_IndexA].c;
    const float aA = data.positions[m_IndexA].a;
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;

    const b2Vec2 cB = data.positions[m_IndexB].c;
    const float aB = data.positions[m_IndexB].a;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Rot qA(aA), qB(aB);
    m_RA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

    m_UA = cA + m_RA - m_GroundAnchorA;
    m_UB = cB + m_RB - m_GroundAnchorB;
    RopeDirection(&m_UA);
    RopeDirection(&m_UB);

    const float ruA = b2Cross(m_RA, m_UA);
    const float ruB = b2Cross(m_RB, m_UB);
    const float mA = m_InvMassA + m_InvIA * ruA * ruA;
    const float mB = m_InvMassB + m_InvIB * ruB * ruB;

    m_Mass = mA + m_Ratio * m_Ratio * mB;
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;

        const b2Vec2 PA = -m_Impulse * m_UA;
        const b2Vec2 PB = (-m_Ratio * m_Impulse) * m_UB;
        vA += m_InvMassA * PA;
        wA += m_InvIA * b2Cross(m_RA, PA);
        vB += m_InvMassB * PB;
        wB += m_InvIB * b2Cross(m_RB, PB);
    }
    else
    {
        m_Impulse = 0.0f;
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2PulleyJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Vec2 vpA = vA + b2Cross(wA, m_RA);
    const b2Vec2 vpB = vB + b2Cross(wB, m_RB);

    const float Cdot = -b2Dot(m_UA, vpA) - m_Ratio * b2Dot(m_UB, vpB);
    const float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;

    const b2Vec2 PA = -impulse * m_UA;
    const b2Vec2 PB = (-m_Ratio * impulse) * m_UB;
    vA += m_InvMassA * PA;
    wA += m_InvIA * b2Cross(m_RA, PA);
    vB += m_InvMassB * PB;
    wB += m_InvIB * b2Cross(m_RB, PB);

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool b2PulleyJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_IndexA].c;
    float aA = data.positions[m_IndexA].a;
    b2Vec2 cB = data.positions[m_IndexB].c;
    float aB = data.positions[m_IndexB].a;

    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

    b2Vec2 uA = cA + rA - m_GroundAnchorA;
    b2Vec2 uB = cB + rB - m_GroundAnchorB;
    const float lengthA = RopeDirection(&uA);
    const float lengthB = RopeDirection(&uB);

    const float ruA = b2Cross(rA, uA);
    const float ruB = b2Cross(rB, uB);
    const float mA = m_InvMassA + m_InvIA * ruA * ruA;
    const float mB = m_InvMassB + m_InvIB * ruB * ruB;

    float mass = mA + m_Ratio * m_Ratio * mB;
    if (mass > 0.0f)
        mass = 1.0f / mass;

    const float C = m_Constant - lengthA - m_Ratio * lengthB;
    const float linearError = b2Abs(C);

    const float impulse = -mass * C;
    const b2Vec2 PA = -impulse * uA;
    const b2Vec2 PB = (-m_Ratio * impulse) * uB;

    cA += m_InvMassA * PA;
    aA += m_InvIA * b2Cross(rA, PA);
    cB += m_InvMassB * PB;
    aB += m_InvIB * b2Cross(rB, PB);

    data.positions[m_IndexA].c = cA;
    data.positions[m_IndexA].a = aA;
    data.positions[m_IndexB].c = cB;
    data.positions[m_IndexB].a = aB;

    return linearError < b2_linearSlop;
}

b2Vec2 b2PulleyJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2PulleyJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

b2Vec2 b2PulleyJoint::GetReactionForce(float inv_dt) const
{
    return (inv_dt * m_Impulse) * m_UB;
}

float b2PulleyJoint::GetReactionTorque(float) const
{
    return 0.0f;
}

void b2PulleyJoint::ShiftOrigin(const b2Vec2& newOrigin)
{
    m_GroundAnchorA -= newOrigin;
    m_GroundAnchorB -= newOrigin;
}
