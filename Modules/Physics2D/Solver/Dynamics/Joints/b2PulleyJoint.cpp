// Pulley joint: one unclamped constraint over both rope directions.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PulleyJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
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

// Effective mass of the rope constraint over both sides.
static float PulleyMass(float mA, float iA, float mB, float iB, float ratio, const b2Vec2& rA, const b2Vec2& uA,
                        const b2Vec2& rB, const b2Vec2& uB)
{
    const float ruA = b2Cross(rA, uA);
    const float ruB = b2Cross(rB, uB);
    const float mass = mA + iA * ruA * ruA + ratio * ratio * (mB + iB * ruB * ruB);
    return b2InvertPositive(mass);
}

// The rope impulse pulls each body towards its ground anchor: -impulse along uA
// and -ratio * impulse along uB (velocities in a velocity pass, centres and angles
// in a position pass).
static void ApplyRopeImpulse(float impulse, float ratio, const b2Vec2& uA, const b2Vec2& uB, const b2Vec2& rA,
                             const b2Vec2& rB, float mA, float iA, float mB, float iB, b2Vec2* linearA, float* angularA,
                             b2Vec2* linearB, float* angularB)
{
    const b2Vec2 PA = -impulse * uA;
    const b2Vec2 PB = (-ratio * impulse) * uB;
    *linearA += mA * PA;
    *angularA += iA * b2Cross(rA, PA);
    *linearB += mB * PB;
    *angularB += iB * b2Cross(rB, PB);
}

void b2PulleyJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const b2JointPositions p = LoadPositions(data);
    b2JointVelocities v = LoadVelocities(data);

    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &m_RA, &m_RB);

    m_UA = p.cA + m_RA - m_GroundAnchorA;
    m_UB = p.cB + m_RB - m_GroundAnchorB;
    RopeDirection(&m_UA);
    RopeDirection(&m_UB);

    m_Mass = PulleyMass(m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, m_Ratio, m_RA, m_UA, m_RB, m_UB);

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        ApplyRopeImpulse(m_Impulse, m_Ratio, m_UA, m_UB, m_RA, m_RB, m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, &v.vA,
                         &v.wA, &v.vB, &v.wB);
    }
    else
    {
        m_Impulse = 0.0f;
    }

    StoreVelocities(data, v);
}

void b2PulleyJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    const b2Vec2 vpA = v.vA + b2Cross(v.wA, m_RA);
    const b2Vec2 vpB = v.vB + b2Cross(v.wB, m_RB);

    const float Cdot = -b2Dot(m_UA, vpA) - m_Ratio * b2Dot(m_UB, vpB);
    const float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;
    ApplyRopeImpulse(impulse, m_Ratio, m_UA, m_UB, m_RA, m_RB, m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, &v.vA, &v.wA,
                     &v.vB, &v.wB);

    StoreVelocities(data, v);
}

bool b2PulleyJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2JointPositions p = LoadPositions(data);

    b2Vec2 rA, rB;
    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &rA, &rB);

    b2Vec2 uA = p.cA + rA - m_GroundAnchorA;
    b2Vec2 uB = p.cB + rB - m_GroundAnchorB;
    const float lengthA = RopeDirection(&uA);
    const float lengthB = RopeDirection(&uB);

    const float mass = PulleyMass(m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, m_Ratio, rA, uA, rB, uB);
    const float C = m_Constant - lengthA - m_Ratio * lengthB;
    ApplyRopeImpulse(-mass * C, m_Ratio, uA, uB, rA, rB, m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, &p.cA, &p.aA, &p.cB,
                     &p.aB);

    StorePositions(data, p);
    return b2Abs(C) < b2_linearSlop;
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
