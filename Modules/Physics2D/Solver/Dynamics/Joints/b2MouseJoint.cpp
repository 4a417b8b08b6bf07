// Mouse joint: soft point constraint towards the target with a clamped impulse.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MouseJoint.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

// A zero frequency would make the spring vanish; this keeps it barely alive.
static constexpr float kMinFrequencyHz = 0.0001f;
// Damps body B's spin so a dragged body doesn't keep whirling.
static constexpr float kAngularDamping = 0.98f;

b2MouseJoint::b2MouseJoint(const b2MouseJointDef* def) : b2Joint(def)
{
    m_TargetA = def->target;
    m_LocalAnchorB = def->localAnchorB;
    m_MaxForce = def->maxForce;
    m_FrequencyHz = def->frequencyHz;
    m_DampingRatio = def->dampingRatio;
    m_Impulse.SetZero();
    m_Beta = 0.0f;
    m_Gamma = 0.0f;
    m_Mass.SetZero();
}

void b2MouseJoint::SetTarget(const b2Vec2& target)
{
    // Only body B is woken, as the joint applies no impulse to body A.
    if (target != m_TargetA)
    {
        m_BodyB->SetAwake(true);
        m_TargetA = target;
    }
}

void b2MouseJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const b2Vec2 cB = data.positions[m_IndexB].c;
    const float aB = data.positions[m_IndexB].a;
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Rot qB(aB);
    const float mass = m_BodyB->GetMass();

    // Spring terms from the frequency: for mass 1, 5 Hz and a ratio of 0.7, omega is about 31.4, d
    // about 44 and k about 987.
    const float omega = b2_twoPi * b2Max(m_FrequencyHz, kMinFrequencyHz);
    const float d = 2.0f * mass * m_DampingRatio * omega;
    float k = mass * (omega * omega);

    const float h = data.step.dt;
    // A body without mass gives d and k of zero; the floor on k keeps gamma finite whenever the
    // step has a length.
    if (d + h * k <= b2_epsilon)
        k = b2_epsilon;

    // Gamma is the constraint's softness and beta the rate at which it closes the position error.
    // With the numbers above and a step of 1/60, gamma is about 0.99 and beta about 16.3, so about
    // 27% of the error is closed per step. A step of zero length leaves both at zero.
    m_Gamma = h * (d + h * k);
    if (m_Gamma != 0.0f)
        m_Gamma = 1.0f / m_Gamma;
    m_Beta = h * k * m_Gamma;

    m_RB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);

    const float mB = m_InvMassB, iB = m_InvIB;
    b2Mat22 K;
    // Gamma on the diagonal makes the point yield in proportion to the impulse it carries.
    K.ex.x = mB + iB * m_RB.y * m_RB.y + m_Gamma;
    K.ex.y = -iB * m_RB.x * m_RB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mB + iB * m_RB.x * m_RB.x + m_Gamma;
    m_Mass = K.GetInverse();

    // The error is measured once per step; the velocity iterations then use it as a fixed bias.
    m_C = cB + m_RB - m_TargetA;
    m_C *= m_Beta;

    // This acts once per step whatever the step's length: after 60 steps about 30% of the spin is
    // left.
    wB *= kAngularDamping;

    if (data.step.warmStarting)
    {
        // Last step's impulse is rescaled to this step's length before it is applied as the first
        // guess.
        m_Impulse *= data.step.dtRatio;
        vB += mB * m_Impulse;
        wB += iB * b2Cross(m_RB, m_Impulse);
    }
    else
    {
        m_Impulse.SetZero();
    }

    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void b2MouseJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const b2Vec2 Cdot = vB + b2Cross(wB, m_RB);
    // The gamma term feeds back the impulse gathered so far, so the iterations settle on the
    // spring's force instead of a rigid hold.
    b2Vec2 impulse = b2Mul(m_Mass, -(Cdot + m_C + m_Gamma * m_Impulse));

    const b2Vec2 oldImpulse = m_Impulse;
    m_Impulse += impulse;
    // The limit is on the step's total, not on this iteration's share, so the share applied below
    // may point backwards to undo earlier excess.
    b2ClampLength(&m_Impulse, data.step.dt * m_MaxForce);
    impulse = m_Impulse - oldImpulse;

    vB += m_InvMassB * impulse;
    wB += m_InvIB * b2Cross(m_RB, impulse);

    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool b2MouseJoint::SolvePositionConstraints(const b2SolverData&)
{
    // The spring works through the velocity bias alone, so no position pass is needed.
    return true;
}
