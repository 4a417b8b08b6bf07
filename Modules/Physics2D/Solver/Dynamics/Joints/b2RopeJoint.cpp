// Rope joint: one-sided distance constraint with a predictive term while slack.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RopeJoint.h"

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

b2RopeJoint::b2RopeJoint(const b2RopeJointDef* def) : b2Joint(def)
{
    m_LocalAnchorA = def->localAnchorA;
    m_LocalAnchorB = def->localAnchorB;
    m_MaxLength = def->maxLength;
    m_Mass = 0.0f;
    m_Impulse = 0.0f;
    m_State = e_inactiveLimit;
    m_Length = 0.0f;
}

void b2RopeJoint::InitVelocityConstraints(const b2SolverData& data)
{
    PrepareBodies();

    const b2JointPositions p = LoadPositions(data);
    b2JointVelocities v = LoadVelocities(data);

    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &m_RA, &m_RB);
    m_U = p.cB + m_RB - p.cA - m_RA;

    m_Length = m_U.Length();
    const float C = m_Length - m_MaxLength;
    m_State = C > 0.0f ? e_atUpperLimit : e_inactiveLimit;

    if (m_Length > b2_linearSlop)
    {
        m_U *= 1.0f / m_Length;

        m_Mass = b2InvertNonZero(b2AxialInvMass(m_InvMassA, m_InvIA, m_InvMassB, m_InvIB, m_RA, m_RB, m_U));

        if (data.step.warmStarting)
        {
            m_Impulse *= data.step.dtRatio;
            ApplyImpulse(&v, m_Impulse * m_U, m_RA, m_RB);
        }
        else
        {
            m_Impulse = 0.0f;
        }
    }
    else
    {
        // Anchors on top of each other: no direction, nothing to do.
        m_U.SetZero();
        m_Mass = 0.0f;
        m_Impulse = 0.0f;
    }

    StoreVelocities(data, v);
}

void b2RopeJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2JointVelocities v = LoadVelocities(data);

    const b2Vec2 vpA = v.vA + b2Cross(v.wA, m_RA);
    const b2Vec2 vpB = v.vB + b2Cross(v.wB, m_RB);
    const float C = m_Length - m_MaxLength;
    float Cdot = b2Dot(m_U, vpB - vpA);

    // While slack, allow the anchors to close the gap within this step but no more.
    if (C < 0.0f)
        Cdot += data.step.inv_dt * C;

    float impulse = -m_Mass * Cdot;
    const float oldImpulse = m_Impulse;
    m_Impulse = b2Min(0.0f, m_Impulse + impulse);
    impulse = m_Impulse - oldImpulse;
    ApplyImpulse(&v, impulse * m_U, m_RA, m_RB);

    StoreVelocities(data, v);
}

bool b2RopeJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2JointPositions p = LoadPositions(data);

    b2Vec2 rA, rB;
    LeverArms(p.aA, p.aB, m_LocalAnchorA, m_LocalAnchorB, &rA, &rB);
    b2Vec2 u = p.cB + rB - p.cA - rA;

    const float length = u.Normalize();
    const float C = b2Clamp(length - m_MaxLength, 0.0f, b2_maxLinearCorrection);
    ApplyCorrection(&p, (-m_Mass * C) * u, rA, rB);

    StorePositions(data, p);
    return length - m_MaxLength < b2_linearSlop;
}
