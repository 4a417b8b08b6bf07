// Weld joint: 3x3 point-and-angle constraint, with a soft angle when it has a frequency.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WeldJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2WeldJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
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
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;

    const float aB = data.positions[m_IndexB].a;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Rot qA(aA), qB(aB);
    m_RA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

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
        m_Mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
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

        const b2Vec2 P(m_Impulse.x, m_Impulse.y);
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + m_Impulse.z);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + m_Impulse.z);
    }
    else
    {
        m_Impulse.SetZero();
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2WeldJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_IndexA].v;
    float wA = data.velocities[m_IndexA].w;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    if (m_FrequencyHz > 0.0f)
    {
        const float Cdot2 = wB - wA;
        const float impulse2 = -m_Mass.ez.z * (Cdot2 + m_Bias + m_Gamma * m_Impulse.z);
        m_Impulse.z += impulse2;
        wA -= iA * impulse2;
        wB += iB * impulse2;

        const b2Vec2 Cdot1 = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        const b2Vec2 impulse1 = -b2Mul22(m_Mass, Cdot1);
        m_Impulse.x += impulse1.x;
        m_Impulse.y += impulse1.y;

        const b2Vec2 P = impulse1;
        vA -= mA * P;
        wA -= iA * b2Cross(m_RA, P);
        vB += mB * P;
        wB += iB * b2Cross(m_RB, P);
    }
    else
    {
        const b2Vec2 Cdot1 = vB + b2Cross(wB, m_RB) - vA - b2Cross(wA, m_RA);
        const float Cdot2 = wB - wA;
        const b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        const b2Vec3 impulse = -b2Mul(m_Mass, Cdot);
        m_Impulse += impulse;

        const b2Vec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (b2Cross(m_RA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (b2Cross(m_RB, P) + impulse.z);
    }

    data.velocities[m_IndexA].v = vA;
    data.velocities[m_IndexA].w = wA;
    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool b2WeldJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_IndexA].c;
    float aA = data.positions[m_IndexA].a;
    b2Vec2 cB = data.positions[m_IndexB].c;
    float aB = data.positions[m_IndexB].a;

    const b2Rot qA(aA), qB(aB);
    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

    float positionError, angularError;

    const b2Mat33 K = b2ComputePointAngleMass(mA, mB, iA, iB, rA, rB);

    if (m_FrequencyHz > 0.0f)
    {
        // The angle is soft: only the point is corrected.
        const b2Vec2 C1 = cB + rB - cA - rA;
        positionError = C1.Length();
        angularError = 0.0f;

        const b2Vec2 P = -K.Solve22(C1);
        cA -= mA * P;
        aA -= iA * b2Cross(rA, P);
        cB += mB * P;
        aB += iB * b2Cross(rB, P);
    }
    else
    {
        const b2Vec2 C1 = cB + rB - cA - rA;
        const float C2 = aB - aA - m_ReferenceAngle;

        positionError = C1.Length();
        angularError = b2Abs(C2);

        const b2Vec3 C(C1.x, C1.y, C2);
        b2Vec3 impulse;
        if (K.ez.z > 0.0f)
        {
            impulse = -K.Solve33(C);
        }
        else
        {
            const b2Vec2 impulse2 = -K.Solve22(C1);
            impulse.Set(impulse2.x, impulse2.y, 0.0f);
        }

        const b2Vec2 P(impulse.x, impulse.y);
        cA -= mA * P;
        aA -= iA * (b2Cross(rA, P) + impulse.z);
        cB += mB * P;
        aB += iB * (b2Cross(rB, P) + impulse.z);
    }

    data.positions[m_IndexA].c = cA;
    data.positions[m_IndexA].a = aA;
    data.positions[m_IndexB].c = cB;
    data.positions[m_IndexB].a = aB;

    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2WeldJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

b2Vec2 b2WeldJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

b2Vec2 b2WeldJoint::GetReactionForce(float inv_dt) const
{
    return inv_dt * b2Vec2(m_Impulse.x, m_Impulse.y);
}

float b2WeldJoint::GetReactionTorque(float inv_dt) const
{
    return inv_dt * m_Impulse.z;
}
