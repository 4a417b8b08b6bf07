// Weld joint: 3x3 point-and-angle constraint, with a soft angle when it has a frequency.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WeldJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2WeldJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    b2LocalAnchors(bodyA, bodyB, anchor, &localAnchorA, &localAnchorB);
    referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
}

b2WeldJoint::b2WeldJoint(const b2WeldJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_ReferenceAngle = def->referenceAngle;
    m_FrequencyHz = def->frequencyHz;
    m_DampingRatio = def->dampingRatio;
    m_Impulse.SetZero();
    m_Bias = 0.0f;
    m_Gamma = 0.0f;
    m_Mass.SetZero();
}

void b2WeldJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const float aA = data.positions[m_IndexA].a;
    const float aB = data.positions[m_IndexB].a;
    b2JointVelocities v = LoadVelocities(data);

    LeverArms(aA, aB, m_LocalAnchorA, m_LocalAnchorB, &m_RA, &m_RB);

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    const b2Mat33 K = b2ComputePointAngleMass(mA, mB, iA, iB, m_RA, m_RB);

    if (m_FrequencyHz > 0.0f)
    {
        K.GetInverse22(&m_Mass);

        float invM = iA + iB;
        const float m = invM > 0.0f ? 1.0f / invM : 0.0f;

        const float C = aB - aA - m_ReferenceAngle;
        const b2SoftConstraint soft = b2ComputeSoftConstraint(m, m_FrequencyHz, m_DampingRatio, data.step.dt);
        m_Gamma = soft.gamma;
        m_Bias = C * soft.beta;

        invM += m_Gamma;
        m_Mass.ez.z = b2InvertNonZero(invM);
    }
    else if (K.ez.z == 0.0f)
    {
        K.GetInverse22(&m_Mass);
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }
    else
    {
        K.GetSymInverse33(&m_Mass);
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        ApplyImpulse(&v, b2Vec2(m_Impulse.x, m_Impulse.y), m_RA, m_RB, m_Impulse.z);
    }
    else
    {
        m_Impulse.SetZero();
    }

    StoreVelocities(data, v);
}

void b2WeldJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    if (m_FrequencyHz > 0.0f)
    {
        const float Cdot2 = v.wB - v.wA;
        const float impulse2 = -m_Mass.ez.z * (Cdot2 + m_Bias + m_Gamma * m_Impulse.z);
        m_Impulse.z += impulse2;
        v.wA -= m_InvIA * impulse2;
        v.wB += m_InvIB * impulse2;

        const b2Vec2 Cdot1 = v.vB + b2Cross(v.wB, m_RB) - v.vA - b2Cross(v.wA, m_RA);
        const b2Vec2 impulse1 = -b2Mul22(m_Mass, Cdot1);
        m_Impulse.x += impulse1.x;
        m_Impulse.y += impulse1.y;
        ApplyImpulse(&v, impulse1, m_RA, m_RB);
    }
    else
    {
        const b2Vec2 Cdot1 = v.vB + b2Cross(v.wB, m_RB) - v.vA - b2Cross(v.wA, m_RA);
        const float Cdot2 = v.wB - v.wA;
        const b2Vec3 impulse = -b2Mul(m_Mass, b2Vec3(Cdot1.x, Cdot1.y, Cdot2));
        m_Impulse += impulse;
        ApplyImpulse(&v, b2Vec2(impulse.x, impulse.y), m_RA, m_RB, impulse.z);
    }

    StoreVelocities(data, v);
}

bool b2WeldJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2JointPositions p = LoadPositions(data);

    b2Vec2 rA, rB;
    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &rA, &rB);

    const b2Mat33 K = b2ComputePointAngleMass(m_InvMassA, m_InvMassB, m_InvIA, m_InvIB, rA, rB);
    const b2Vec2 C1 = p.cB + rB - p.cA - rA;
    const float positionError = C1.Length();
    float angularError = 0.0f;

    if (m_FrequencyHz > 0.0f)
    {
        // The angle is soft: only the point is corrected.
        ApplyCorrection(&p, -K.Solve22(C1), rA, rB);
    }
    else
    {
        const float C2 = p.aB - p.aA - m_ReferenceAngle;
        angularError = b2Abs(C2);

        b2Vec3 impulse;
        if (K.ez.z > 0.0f)
        {
            impulse = -K.Solve33(b2Vec3(C1.x, C1.y, C2));
        }
        else
        {
            const b2Vec2 impulse2 = -K.Solve22(C1);
            impulse.Set(impulse2.x, impulse2.y, 0.0f);
        }
        ApplyCorrection(&p, b2Vec2(impulse.x, impulse.y), rA, rB, impulse.z);
    }

    StorePositions(data, p);
    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2WeldJoint::GetReactionForce(float inv_dt) const
{
    return inv_dt * b2Vec2(m_Impulse.x, m_Impulse.y);
}

float b2WeldJoint::GetReactionTorque(float inv_dt) const
{
    return inv_dt * m_Impulse.z;
}
