// The joint rows' passes. The inlined ones repeat the revolute joint's point-constraint
// passes (b2RevoluteJoint.cpp) operation for operation; keep the two the same.
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointRows.h"

#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointSolverHelpers.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"

// Runs an island's joints from an array of rows, copying the data of simple revolute joints into
// the row so that their passes need no virtual call. Initialize prepares a joint and decides
// whether its row is inlined; SolveVelocities and SolvePositions then iterate over the range from
// begin up to but not including end, handing other joints to their own methods. An inlined row
// accumulates its impulse in the row, so StoreImpulses must follow the last velocity pass to bring
// it back to the joint.
void b2JointRows::InitializePlainRevolute(b2RevoluteJoint* joint, const b2SolverData& data, const b2Rot& qA,
                                          const b2Rot& qB)
{
    // Comes first because the lever arms, the mass matrix and ApplyImpulse below read the local
    // centres and inverse masses it records.
    joint->PrepareBodies();
    b2JointVelocities v = joint->LoadVelocities(data);

    joint->m_RA = b2Mul(qA, joint->m_LocalAnchorA - joint->m_LocalCenterA);
    joint->m_RB = b2Mul(qB, joint->m_LocalAnchorB - joint->m_LocalCenterB);

    const float iA = joint->m_InvIA, iB = joint->m_InvIB;
    joint->m_Mass = b2ComputePointAngleMass(joint->m_InvMassA, joint->m_InvMassB, iA, iB, joint->m_RA, joint->m_RB);
    joint->m_MassInverseDeterminant22 = joint->m_Mass.InverseDeterminant22();
    joint->m_MotorMass = b2InvertPositive(iA + iB);
    // The caller sends only joints with motor and limit both off, so neither starts the step with
    // an impulse or an active state.
    joint->m_MotorImpulse = 0.0f;
    joint->m_LimitState = e_inactiveLimit;

    if (data.step.warmStarting)
    {
        joint->m_Impulse *= data.step.dtRatio;
        joint->m_MotorImpulse *= data.step.dtRatio;
        joint->ApplyImpulse(&v, b2Vec2(joint->m_Impulse.x, joint->m_Impulse.y), joint->m_RA, joint->m_RB,
                            joint->m_MotorImpulse + joint->m_Impulse.z);
    }
    else
    {
        joint->m_Impulse.SetZero();
        joint->m_MotorImpulse = 0.0f;
    }

    // Written back at once so that the next joint on either body starts from the warm-started
    // velocities.
    joint->StoreVelocities(data, v);
}

// The joint's island indices must already be captured, since they also index transforms. Null
// transforms are allowed and send every joint through its own initialisation.
void b2JointRows::Initialize(b2JointRow* row, b2Joint* joint, const b2SolverData& data, const b2Transform* transforms)
{
    b2RevoluteJoint* plain = nullptr;
    if (transforms != nullptr && joint->GetType() == e_revoluteJoint)
    {
        b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(joint);
        if (!revolute->m_EnableMotor && !revolute->m_EnableLimit)
            plain = revolute;
    }
    if (plain != nullptr)
        InitializePlainRevolute(plain, data, transforms[plain->m_IndexA].q, transforms[plain->m_IndexB].q);
    else
        joint->InitVelocityConstraints(data);

    row->joint = joint;
    // A row that stays at 0 has only its joint pointer filled in; the passes must test this flag
    // before reading anything else.
    row->inlined = 0;
    if (joint->GetType() != e_revoluteJoint)
        return;

    const b2RevoluteJoint* revolute = static_cast<const b2RevoluteJoint*>(joint);
    // With no inverse inertia on either side, no angular impulse can turn the bodies, so an
    // enabled motor or limit does not prevent inlining.
    const bool fixedRotation = (revolute->m_InvIA + revolute->m_InvIB == 0.0f);
    const bool motor = revolute->m_EnableMotor && revolute->m_LimitState != e_equalLimits && !fixedRotation;
    // Uses the limit state that initialisation has just set, so this has to come after it. An
    // enabled limit with the angle in mid-range is inactive, and without a motor such a joint is
    // still inlined.
    const bool limit = revolute->m_EnableLimit && revolute->m_LimitState != e_inactiveLimit && !fixedRotation;
    if (motor || limit)
        return;

    row->inlined = 1;
    row->indexA = revolute->m_IndexA;
    row->indexB = revolute->m_IndexB;
    row->invMassA = revolute->m_InvMassA;
    row->invMassB = revolute->m_InvMassB;
    row->invIA = revolute->m_InvIA;
    row->invIB = revolute->m_InvIB;
    row->rA = revolute->m_RA;
    row->rB = revolute->m_RB;
    // The upper-left 2x2 block of the joint's matrix, stored by columns: k12 is row 1, column 2,
    // hence ey.x.
    row->k11 = revolute->m_Mass.ex.x;
    row->k12 = revolute->m_Mass.ey.x;
    row->k21 = revolute->m_Mass.ex.y;
    row->k22 = revolute->m_Mass.ey.y;
    row->inverseDeterminant = revolute->m_MassInverseDeterminant22;
    // Copied after initialisation, which has already rescaled or cleared the impulse for this
    // step.
    row->impulse = b2Vec2(revolute->m_Impulse.x, revolute->m_Impulse.y);
    // Kept unrotated because the position pass changes the angles and must rotate them afresh,
    // while rA and rB stay fixed for the velocity passes.
    row->anchorA = revolute->m_LocalAnchorA - revolute->m_LocalCenterA;
    row->anchorB = revolute->m_LocalAnchorB - revolute->m_LocalCenterB;
}

void b2JointRows::SolveVelocities(b2JointRow* rows, int32_t begin, int32_t end, const b2SolverData& data)
{
    b2Velocity* velocities = data.velocities;
    for (int32_t i = begin; i < end; ++i)
    {
        b2JointRow& row = rows[i];
        // Other joints are solved in place, not in a separate loop, because each solve starts from
        // the velocities the previous row left.
        if (!row.inlined)
        {
            row.joint->SolveVelocityConstraints(data);
            continue;
        }

        b2Velocity& a = velocities[row.indexA];
        b2Velocity& b = velocities[row.indexB];
        b2Vec2 vA = a.v;
        float wA = a.w;
        b2Vec2 vB = b.v;
        float wB = b.w;

        const b2Vec2 Cdot = vB + b2Cross(wB, row.rB) - vA - b2Cross(wA, row.rA);
        const b2Vec2 rhs = -Cdot;
        // Solves K * impulse = -Cdot by Cramer's rule. With k11 = 2, k22 = 4, no off-diagonal
        // terms and Cdot = (-2, 4), the inverse determinant is 0.125 and the impulse is (1, -1).
        const b2Vec2 impulse(row.inverseDeterminant * (row.k22 * rhs.x - row.k12 * rhs.y),
                             row.inverseDeterminant * (row.k11 * rhs.y - row.k21 * rhs.x));
        row.impulse.x += impulse.x;
        row.impulse.y += impulse.y;

        // No angular impulse: the joint adds a zero one, kept for its sign of zero.
        vA -= row.invMassA * impulse;
        wA -= row.invIA * (b2Cross(row.rA, impulse) + 0.0f);
        vB += row.invMassB * impulse;
        wB += row.invIB * (b2Cross(row.rB, impulse) + 0.0f);

        a.v = vA;
        a.w = wA;
        b.v = vB;
        b.w = wB;
    }
}

bool b2JointRows::SolvePositions(const b2JointRow* rows, int32_t begin, int32_t end, const b2SolverData& data)
{
    b2Position* positions = data.positions;
    bool okay = true;
    for (int32_t i = begin; i < end; ++i)
    {
        const b2JointRow& row = rows[i];
        if (!row.inlined)
        {
            // Called before the results are combined, so a joint is still corrected after an
            // earlier one has missed its tolerance.
            const bool jointOkay = row.joint->SolvePositionConstraints(data);
            okay = okay && jointOkay;
            continue;
        }

        b2Position& a = positions[row.indexA];
        b2Position& b = positions[row.indexB];
        b2Vec2 cA = a.c;
        float aA = a.a;
        b2Vec2 cB = b.c;
        float aB = b.a;

        const b2Rot qA(aA), qB(aB);
        const b2Vec2 rA = b2Mul(qA, row.anchorA);
        const b2Vec2 rB = b2Mul(qB, row.anchorB);

        const b2Vec2 C = cB + rB - cA - rA;
        // Measured before the correction below, so true means the row was already within tolerance
        // on entry.
        const float positionError = C.Length();

        const b2Mat22 K = b2ComputePointMass(row.invMassA, row.invMassB, row.invIA, row.invIB, rA, rB);
        const b2Vec2 P = -K.Solve(C);
        cA -= row.invMassA * P;
        aA -= row.invIA * (b2Cross(rA, P) + 0.0f);
        cB += row.invMassB * P;
        aB += row.invIB * (b2Cross(rB, P) + 0.0f);

        a.c = cA;
        a.a = aA;
        b.c = cB;
        b.a = aB;

        // No limit in force: no angular error.
        const bool jointOkay = positionError <= b2_linearSlop && 0.0f <= b2_angularSlop;
        okay = okay && jointOkay;
    }
    return okay;
}

void b2JointRows::StoreImpulses(const b2JointRow* rows, int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
    {
        const b2JointRow& row = rows[i];
        if (!row.inlined)
            continue;
        // The cast holds because Initialize sets inlined for revolute joints only. The z part is
        // not written, as an inlined row never changes it.
        b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(row.joint);
        revolute->m_Impulse.x = row.impulse.x;
        revolute->m_Impulse.y = row.impulse.y;
    }
}
