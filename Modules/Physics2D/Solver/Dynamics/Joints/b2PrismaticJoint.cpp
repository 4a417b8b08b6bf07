// Prismatic joint: point-on-line and angle constraints solved together (2x2, or
// 3x3 with an active limit), plus a linear motor along the axis.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PrismaticJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

void b2PrismaticJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor, const b2Vec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    b2LocalAnchors(bodyA, bodyB, anchor, &localAnchorA, &localAnchorB);
    // The axis may have any nonzero length here; the joint's constructor normalizes its own copy.
    localAxisA = bodyA->GetLocalVector(axis);
    // The present relative angle becomes the one the joint holds.
    referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
}

b2PrismaticJoint::b2PrismaticJoint(const b2PrismaticJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_LocalXAxisA = def->localAxisA;
    m_LocalXAxisA.Normalize();
    // A quarter turn anticlockwise from the slide axis: (1, 0) gives (0, 1). Both must be unit
    // length, as the solver uses them as directions without rescaling.
    m_LocalYAxisA = b2Cross(1.0f, m_LocalXAxisA);
    m_ReferenceAngle = def->referenceAngle;

    m_Impulse.SetZero();
    m_MotorMass = 0.0f;
    m_MotorImpulse = 0.0f;

    m_LowerTranslation = def->lowerTranslation;
    m_UpperTranslation = def->upperTranslation;
    m_MaxMotorForce = def->maxMotorForce;
    m_MotorSpeed = def->motorSpeed;
    m_EnableLimit = def->enableLimit;
    m_EnableMotor = def->enableMotor;
    m_LimitState = e_inactiveLimit;

    m_S1 = m_S2 = 0.0f;
    m_A1 = m_A2 = 0.0f;
    m_K.SetZero();
}

// Effective mass of the perpendicular, angular and axial constraints.
static b2Mat33 PrismaticMass(float mA, float mB, float iA, float iB, float s1, float s2, float a1, float a2)
{
    const float k11 = b2LineInvMass(mA, mB, iA, iB, s1, s2);
    const float k12 = iA * s1 + iB * s2;
    const float k13 = iA * s1 * a1 + iB * s2 * a2;
    float k22 = iA + iB;
    // A zero here would make the matrix singular. Any nonzero value serves, as the angular impulse
    // it yields is multiplied by inverse inertias of zero.
    if (k22 == 0.0f)
    {
        // Both bodies have fixed rotation.
        k22 = 1.0f;
    }
    const float k23 = iA * a1 + iB * a2;
    const float k33 = b2LineInvMass(mA, mB, iA, iB, a1, a2);

    b2Mat33 K;
    // The matrix is symmetric, and the axial row comes last so that its upper 2x2 block can be
    // solved alone when no limit is active.
    K.ex.Set(k11, k12, k13);
    K.ey.Set(k12, k22, k23);
    K.ez.Set(k13, k23, k33);
    return K;
}

// Linear impulse and both bodies' angular impulses of a (perpendicular, angular,
// axial) impulse triple at levers s1, s2 about the perpendicular and a1, a2 about the axis.
static inline void PrismaticImpulse(const b2Vec3& impulse, const b2Vec2& perp, const b2Vec2& axis, float s1, float s2,
                                    float a1, float a2, b2Vec2* P, float* LA, float* LB)
{
    *P = impulse.x * perp + impulse.z * axis;
    *LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    *LB = impulse.x * s2 + impulse.y + impulse.z * a2;
}

void b2PrismaticJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const b2JointPositions p = LoadPositions(data);
    b2JointVelocities v = LoadVelocities(data);

    const b2Rot qA(p.aA), qB(p.aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    // From A's anchor to B's anchor, so its part along the axis is the translation.
    const b2Vec2 d = (p.cB - p.cA) + rB - rA;

    const float mA = m_InvMassA, mB = m_InvMassB;
    const float iA = m_InvIA, iB = m_InvIB;

    m_Axis = b2Mul(qA, m_LocalXAxisA);
    // Body A's lever reaches from its centre to B's anchor, not just to its own: the axis turns
    // with A, so A's spin sweeps B's anchor sideways by the full distance.
    m_A1 = b2Cross(d + rA, m_Axis);
    m_A2 = b2Cross(rB, m_Axis);

    // The motor is solved by itself along the axis, so it needs only this scalar mass.
    m_MotorMass = b2InvertPositive(b2LineInvMass(mA, mB, iA, iB, m_A1, m_A2));

    m_Perp = b2Mul(qA, m_LocalYAxisA);
    m_S1 = b2Cross(d + rA, m_Perp);
    m_S2 = b2Cross(rB, m_Perp);

    m_K = PrismaticMass(mA, mB, iA, iB, m_S1, m_S2, m_A1, m_A2);

    // The limit state and impulse must be settled before the warm start below, which applies
    // whatever is left in m_Impulse.z.
    if (m_EnableLimit)
    {
        const float jointTranslation = b2Dot(m_Axis, d);
        m_LimitState = b2UpdateLimitState(m_LimitState, jointTranslation, m_LowerTranslation, m_UpperTranslation,
                                          2.0f * b2_linearSlop, &m_Impulse.z);
    }
    else
    {
        m_LimitState = e_inactiveLimit;
        m_Impulse.z = 0.0f;
    }

    // Otherwise the warm start would go on pushing with a motor that has been switched off.
    if (!m_EnableMotor)
        m_MotorImpulse = 0.0f;

    if (data.step.warmStarting)
    {
        // Impulses scale with the step's length, so those of the last step are adjusted when the
        // length changes.
        m_Impulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;

        // Motor and limit act along the same axis and can be applied as one, but they stay stored
        // apart because each is clamped by its own rule.
        const float axial = m_MotorImpulse + m_Impulse.z;
        b2Vec2 P;
        float LA, LB;
        PrismaticImpulse(b2Vec3(m_Impulse.x, m_Impulse.y, axial), m_Perp, m_Axis, m_S1, m_S2, m_A1, m_A2, &P, &LA, &LB);
        ApplyImpulse(&v, P, LA, LB);
    }
    else
    {
        m_Impulse.SetZero();
        m_MotorImpulse = 0.0f;
    }

    StoreVelocities(data, v);
}

void b2PrismaticJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    // The motor goes first, so the constraints solved after it have the last word on the
    // velocities. Equal limits leave no room to slide, so the motor is skipped.
    if (m_EnableMotor && m_LimitState != e_equalLimits)
    {
        const float Cdot = b2Dot(m_Axis, v.vB - v.vA) + m_A2 * v.wB - m_A1 * v.wA;
        // The clamp is on the step's total: a maximum force of 10 over a step of 1/60 keeps
        // m_MotorImpulse within about 0.167 either way.
        const float impulse =
            b2AccumulateClamped(m_MotorMass * (m_MotorSpeed - Cdot), data.step.dt * m_MaxMotorForce, &m_MotorImpulse);
        ApplyImpulse(&v, impulse * m_Axis, impulse * m_A1, impulse * m_A2);
    }

    b2Vec2 Cdot1;
    // Sliding speed across the axis and relative spin, both of which are driven to zero.
    Cdot1.x = b2Dot(m_Perp, v.vB - v.vA) + m_S2 * v.wB - m_S1 * v.wA;
    Cdot1.y = v.wB - v.wA;

    b2Vec3 df;
    if (m_EnableLimit && m_LimitState != e_inactiveLimit)
    {
        const float Cdot2 = b2Dot(m_Axis, v.vB - v.vA) + m_A2 * v.wB - m_A1 * v.wA;
        const b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        const b2Vec3 f1 = m_Impulse;
        // The three constraints are solved together, then the limit's part is checked for sign.
        m_Impulse += m_K.Solve33(-Cdot);

        // A lower limit may only push B forwards along the axis and an upper one only backwards;
        // equal limits may do both. If the lower limit's total goes from 0.5 to -0.2, it is cut to
        // 0 and this iteration applies -0.5.
        if (m_LimitState == e_atLowerLimit)
            m_Impulse.z = b2Max(m_Impulse.z, 0.0f);
        else if (m_LimitState == e_atUpperLimit)
            m_Impulse.z = b2Min(m_Impulse.z, 0.0f);

        // Re-solve the point and angle with the clamped limit impulse.
        const b2Vec2 b = -Cdot1 - (m_Impulse.z - f1.z) * b2Vec2(m_K.ez.x, m_K.ez.y);
        // The velocities already contain the effect of f1, so the right side takes only the change
        // in the limit impulse, and the old totals are added back to the solution.
        const b2Vec2 f2r = m_K.Solve22(b) + b2Vec2(f1.x, f1.y);
        m_Impulse.x = f2r.x;
        m_Impulse.y = f2r.y;

        // Only the change since the last iteration is applied to the bodies.
        df = m_Impulse - f1;
    }
    else
    {
        // With no active limit the upper 2x2 block is enough, and the limit impulse stays as it
        // is.
        const b2Vec2 df2 = m_K.Solve22(-Cdot1);
        m_Impulse.x += df2.x;
        m_Impulse.y += df2.y;
        df.Set(df2.x, df2.y, 0.0f);
    }

    b2Vec2 P;
    float LA, LB;
    PrismaticImpulse(df, m_Perp, m_Axis, m_S1, m_S2, m_A1, m_A2, &P, &LA, &LB);
    ApplyImpulse(&v, P, LA, LB);

    StoreVelocities(data, v);
}

bool b2PrismaticJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2JointPositions p = LoadPositions(data);

    // Arms, axes and levers are worked out again, since earlier corrections have moved the bodies
    // since the step's values were cached.
    const b2Rot qA(p.aA), qB(p.aB);
    const b2Vec2 rA = b2Mul(qA, m_LocalAnchorA - m_LocalCenterA);
    const b2Vec2 rB = b2Mul(qB, m_LocalAnchorB - m_LocalCenterB);
    const b2Vec2 d = p.cB + rB - p.cA - rA;

    const b2Vec2 axis = b2Mul(qA, m_LocalXAxisA);
    const float a1 = b2Cross(d + rA, axis);
    const float a2 = b2Cross(rB, axis);
    const b2Vec2 perp = b2Mul(qA, m_LocalYAxisA);
    const float s1 = b2Cross(d + rA, perp);
    const float s2 = b2Cross(rB, perp);

    b2Vec2 C1;
    C1.x = b2Dot(perp, d);
    C1.y = p.aB - p.aA - m_ReferenceAngle;

    float linearError = b2Abs(C1.x);
    const float angularError = b2Abs(C1.y);

    bool active = false;
    float C2 = 0.0f;
    if (m_EnableLimit)
    {
        // The limit state is taken afresh from this iteration's translation.
        const float translation = b2Dot(axis, d);
        b2LimitState state = e_inactiveLimit;
        // Limits closer than twice the slop count as one fixed position; this is tested first
        // because such a narrow range would otherwise flip between its two ends. The state is
        // local, so m_LimitState keeps the velocity passes' value.
        if (b2Abs(m_UpperTranslation - m_LowerTranslation) < 2.0f * b2_linearSlop)
            state = e_equalLimits;
        else if (translation <= m_LowerTranslation)
            state = e_atLowerLimit;
        else if (translation >= m_UpperTranslation)
            state = e_atUpperLimit;

        if (state != e_inactiveLimit)
        {
            float violation = 0.0f;
            // With a lower limit of 0 and a slop of 0.005, a translation of -0.1 asks for a
            // correction of -0.095 but reports a violation of 0.1, while one of -0.004 is left
            // alone.
            C2 = b2LimitCorrection(state, translation, m_LowerTranslation, m_UpperTranslation, b2_linearSlop,
                                   b2_maxLinearCorrection, &violation);
            linearError = b2Max(linearError, violation);
            active = true;
        }
    }

    const b2Mat33 K = PrismaticMass(m_InvMassA, m_InvMassB, m_InvIA, m_InvIB, s1, s2, a1, a2);
    b2Vec3 impulse;
    if (active)
    {
        // These impulses move positions directly and are not accumulated, so m_Impulse is
        // untouched.
        impulse = K.Solve33(-b2Vec3(C1.x, C1.y, C2));
    }
    else
    {
        const b2Vec2 impulse1 = K.Solve22(-C1);
        impulse.Set(impulse1.x, impulse1.y, 0.0f);
    }

    b2Vec2 P;
    float LA, LB;
    PrismaticImpulse(impulse, perp, axis, s1, s2, a1, a2, &P, &LA, &LB);
    ApplyCorrection(&p, P, LA, LB);

    StorePositions(data, p);
    // The errors were measured before this pass's correction, so true means the pose was already
    // within tolerance on entry.
    return linearError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2PrismaticJoint::GetReactionForce(float inv_dt) const
{
    // Uses the axes and impulses of the last step solved; motor and limit add up along the axis.
    return inv_dt * (m_Impulse.x * m_Perp + (m_MotorImpulse + m_Impulse.z) * m_Axis);
}

float b2PrismaticJoint::GetReactionTorque(float inv_dt) const
{
    return inv_dt * m_Impulse.y;
}

float b2PrismaticJoint::GetJointTranslation() const
{
    // Read from the bodies' present transforms, so it needs no solver data; it is zero when the
    // anchors coincide and negative when B lies behind A's anchor.
    const b2Vec2 pA = m_BodyA->GetWorldPoint(m_LocalAnchorA);
    const b2Vec2 pB = m_BodyB->GetWorldPoint(m_LocalAnchorB);
    const b2Vec2 axis = m_BodyA->GetWorldVector(m_LocalXAxisA);
    return b2Dot(pB - pA, axis);
}

void b2PrismaticJoint::EnableLimit(bool flag)
{
    if (flag == m_EnableLimit)
        return;
    WakeBodies();
    m_EnableLimit = flag;
    // The old limit impulse must not be carried into the next warm start.
    m_Impulse.z = 0.0f;
}

void b2PrismaticJoint::SetLimits(float lower, float upper)
{
    // Unchanged bounds leave sleeping bodies asleep and keep the warm start. The bounds are stored
    // as given, so lower must not exceed upper.
    if (lower == m_LowerTranslation && upper == m_UpperTranslation)
        return;
    WakeBodies();
    m_LowerTranslation = lower;
    m_UpperTranslation = upper;
    m_Impulse.z = 0.0f;
}

void b2PrismaticJoint::EnableMotor(bool flag)
{
    // This wakes the bodies even if the flag is unchanged. The motor impulse needs no reset here,
    // as the next InitVelocityConstraints clears it when the motor is off.
    WakeBodies();
    m_EnableMotor = flag;
}

void b2PrismaticJoint::SetMotorSpeed(float speed)
{
    // Calling this every step keeps the bodies awake, even with the same speed.
    WakeBodies();
    m_MotorSpeed = speed;
}

void b2PrismaticJoint::SetMaxMotorForce(float force)
{
    // A lower maximum needs no reset of the impulse: the next motor iteration clamps the total to
    // the new range.
    WakeBodies();
    m_MaxMotorForce = force;
}
