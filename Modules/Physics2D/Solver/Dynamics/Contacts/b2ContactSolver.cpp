// Contact constraints of one island: set-up, warm start, velocity iterations with
// the two-point block solver, impulse storage, and position correction.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"

#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSetUp.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

// Takes scratch memory for both constraint arrays from the step's allocator and keeps the island's
// position, velocity and contact arrays by pointer, so these must outlive the solver. With
// deferPreparation set the arrays are still unwritten on return, and PrepareConstraints has to
// cover every index before anything else runs. The calls then go InitializeVelocityConstraints,
// WarmStart, the velocity iterations and StoreImpulses.
b2ContactSolver::b2ContactSolver(const b2ContactSolverDef* def)
{
    m_Step = def->step;
    m_Allocator = def->allocator;
    m_Count = def->count;
    m_PositionConstraints = static_cast<b2ContactPositionConstraint*>(
        m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(b2ContactPositionConstraint))));
    m_VelocityConstraints = static_cast<b2ContactVelocityConstraint*>(
        m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(b2ContactVelocityConstraint))));
    m_Positions = def->positions;
    m_Velocities = def->velocities;
    m_Contacts = def->contacts;

    if (!def->deferPreparation)
        PrepareConstraints(0, m_Count);
}

void b2ContactSolver::PrepareConstraints(int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
        PrepareConstraint(i, m_VelocityConstraints + i, m_PositionConstraints + i);
}

// Copies what the iterations need out of the contact, fixtures and bodies, so the loops read
// compact arrays. The scratch memory holds no defined values, so fields that are computed later
// are cleared here as well. It writes only the two given constraints, which lets separate ranges
// be prepared independently.
void b2ContactSolver::PrepareConstraint(int32_t index, b2ContactVelocityConstraint* vc,
                                        b2ContactPositionConstraint* pc) const
{
    const b2Contact* contact = m_Contacts[index];

    const b2Fixture* fixtureA = contact->m_FixtureA;
    const b2Fixture* fixtureB = contact->m_FixtureB;
    const b2Body* bodyA = fixtureA->GetBody();
    const b2Body* bodyB = fixtureB->GetBody();
    const b2Manifold* manifold = contact->GetManifold();
    const int32_t pointCount = manifold->pointCount;

    vc->friction = contact->m_Friction;
    vc->restitution = contact->m_Restitution;
    vc->tangentSpeed = contact->m_TangentSpeed;
    // The island indices were captured when this island was built; they address m_Positions and
    // m_Velocities and mean nothing in another island.
    vc->indexA = contact->m_IslandIndexA;
    vc->indexB = contact->m_IslandIndexB;
    vc->invMassA = bodyA->m_InvMass;
    vc->invMassB = bodyB->m_InvMass;
    vc->invIA = bodyA->m_InvI;
    vc->invIB = bodyB->m_InvI;
    vc->contactIndex = index;
    // The velocity and position constraints each keep their own count, because
    // InitializeVelocityConstraint may cut the velocity count to 1 while position correction goes
    // on using both points.
    vc->pointCount = pointCount;
    vc->K.SetZero();
    vc->normalMass.SetZero();

    pc->indexA = contact->m_IslandIndexA;
    pc->indexB = contact->m_IslandIndexB;
    pc->invMassA = bodyA->m_InvMass;
    pc->invMassB = bodyB->m_InvMass;
    pc->localCenterA = bodyA->m_Sweep.localCenter;
    pc->localCenterB = bodyB->m_Sweep.localCenter;
    pc->invIA = bodyA->m_InvI;
    pc->invIB = bodyB->m_InvI;
    pc->localNormal = manifold->localNormal;
    pc->localPoint = manifold->localPoint;
    pc->pointCount = pointCount;
    pc->radiusA = contact->m_RadiusA;
    pc->radiusB = contact->m_RadiusB;
    pc->type = manifold->type;

    for (int32_t j = 0; j < pointCount; ++j)
    {
        const b2ManifoldPoint* cp = manifold->points + j;
        b2VelocityConstraintPoint* vcp = vc->points + j;

        if (m_Step.warmStarting)
        {
            // An impulse is force times time, so last step's value is scaled to the new step
            // length. Going from 1/60 to 1/30 of a second makes dtRatio 2, and a stored impulse of
            // 3 starts as 6.
            vcp->normalImpulse = m_Step.dtRatio * cp->normalImpulse;
            vcp->tangentImpulse = m_Step.dtRatio * cp->tangentImpulse;
        }
        else
        {
            vcp->normalImpulse = 0.0f;
            vcp->tangentImpulse = 0.0f;
        }

        vcp->rA.SetZero();
        vcp->rB.SetZero();
        vcp->normalMass = 0.0f;
        vcp->tangentMass = 0.0f;
        vcp->velocityBias = 0.0f;

        pc->localPoints[j] = cp->localPoint;
    }
}

b2ContactSolver::~b2ContactSolver()
{
    // Allocated after the constraints, so freed before them.
    if (m_WideGroupMemory != nullptr)
        m_Allocator->Free(m_WideGroupMemory);
    // Reverse order of the constructor: the allocator is last-in, first-out and logs an error for
    // any other order.
    m_Allocator->Free(m_VelocityConstraints);
    m_Allocator->Free(m_PositionConstraints);
}

void b2ContactSolver::InitializeVelocityConstraints()
{
    InitializeVelocityConstraints(0, m_Count);
}

void b2ContactSolver::InitializeVelocityConstraints(int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
        InitializeVelocityConstraint(m_VelocityConstraints + i, m_PositionConstraints + i);
}

// Computes the normal, lever arms, effective masses and restitution bias at the start positions.
// It has to run before WarmStart, because the bias is taken from the approach speed and warm
// starting changes the velocities.
void b2ContactSolver::InitializeVelocityConstraint(b2ContactVelocityConstraint* vc,
                                                   const b2ContactPositionConstraint* pc) const
{
    const b2Manifold* manifold = m_Contacts[vc->contactIndex]->GetManifold();

    const int32_t indexA = vc->indexA;
    const int32_t indexB = vc->indexB;

    const b2ContactSetUpBodies bodies = b2GatherContactBodies(vc->invMassA, vc->invIA, vc->invMassB, vc->invIB,
                                                              m_Positions, m_Velocities, indexA, indexB);

    // Uses the ready-made transforms when they were supplied; otherwise each is rebuilt from the
    // solver's centre of mass and angle.
    const b2Transform xfA = m_BodyTransforms != nullptr
                                ? m_BodyTransforms[indexA]
                                : b2TransformFromPosition(m_Positions[indexA], pc->localCenterA);
    const b2Transform xfB = m_BodyTransforms != nullptr
                                ? m_BodyTransforms[indexB]
                                : b2TransformFromPosition(m_Positions[indexB], pc->localCenterB);

    b2WorldManifold worldManifold;
    worldManifold.Initialize(manifold, xfA, pc->radiusA, xfB, pc->radiusB);

    vc->normal = worldManifold.normal;
    // The normal turned clockwise by 90 degrees: (0, 1) gives (1, 0). WarmStart and the velocity
    // iterations derive the tangent the same way, which they must, as tangentMass and the stored
    // tangent impulses refer to this direction.
    const b2Vec2 tangent = b2Cross(vc->normal, 1.0f);

    // Kept beside the constraint's own points because the block set-up below needs both points in
    // this form.
    b2ContactPointSetUp points[b2_maxManifoldPoints];
    const int32_t pointCount = vc->pointCount;
    for (int32_t j = 0; j < pointCount; ++j)
    {
        points[j] = b2SetUpContactPoint(worldManifold.points[j], vc->normal, tangent, bodies, vc->restitution);
        b2VelocityConstraintPoint* vcp = vc->points + j;
        vcp->rA = points[j].rA;
        vcp->rB = points[j].rB;
        vcp->normalMass = points[j].normalMass;
        vcp->tangentMass = points[j].tangentMass;
        vcp->velocityBias = points[j].velocityBias;
    }

    // The points are nearly redundant: solve the first one only.
    if (pointCount == 2 && !b2SetUpContactBlock(points[0], points[1], vc->normal, bodies, &vc->K, &vc->normalMass))
        vc->pointCount = 1;
}

namespace
{
// The two bodies of one contact during a velocity pass: their inverse masses and
// velocities, copied out of the island arrays and written back at the end.
struct ContactBodies
{
    // Reads the velocities once; until Store runs, changes live only in this copy. A contact must
    // therefore be stored before the next one that shares a body is loaded.
    ContactBodies(const b2ContactVelocityConstraint* vc, const b2Velocity* velocities)
        : mA(vc->invMassA), iA(vc->invIA), mB(vc->invMassB), iB(vc->invIB), vA(velocities[vc->indexA].v),
          wA(velocities[vc->indexA].w), vB(velocities[vc->indexB].v), wB(velocities[vc->indexB].w)
    {
    }

    // Impulse P at a point with lever arms rA, rB: A takes the negative.
    void Apply(const b2Vec2& P, const b2Vec2& rA, const b2Vec2& rB)
    {
        vA -= mA * P;
        wA -= iA * b2Cross(rA, P);
        vB += mB * P;
        wB += iB * b2Cross(rB, P);
    }

    // Velocity of B's point relative to A's point.
    b2Vec2 RelativeVelocity(const b2Vec2& rA, const b2Vec2& rB) const
    {
        return vB + b2Cross(wB, rB) - vA - b2Cross(wA, rA);
    }

    // An immovable side is left alone (other threads may be reading it).
    void Store(const b2ContactVelocityConstraint* vc, b2Velocity* velocities) const
    {
        // Impulses leave such a body's velocity unchanged, so skipping the write loses nothing. A
        // static body can be shared by many contacts, and even writing back the same value would
        // be a data race.
        if (mA != 0.0f || iA != 0.0f)
        {
            velocities[vc->indexA].v = vA;
            velocities[vc->indexA].w = wA;
        }
        if (mB != 0.0f || iB != 0.0f)
        {
            velocities[vc->indexB].v = vB;
            velocities[vc->indexB].w = wB;
        }
    }

    // Inverse masses: 0 means that impulses do not move or turn the body, with no special case
    // needed in Apply.
    const float mA, iA, mB, iB;
    b2Vec2 vA;
    float wA;
    b2Vec2 vB;
    float wB;
};
} // namespace

static void SolveBlock(b2ContactVelocityConstraint* vc, ContactBodies* bodies);

void b2ContactSolver::WarmStart()
{
    WarmStart(0, m_Count);
}

// Applies the impulses carried over from the last step, so the iterations start near the answer.
// Like the other passes that write bodies, it may run on several ranges at once only if no movable
// body appears in two of them.
void b2ContactSolver::WarmStart(int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
    {
        const b2ContactVelocityConstraint* vc = m_VelocityConstraints + i;
        ContactBodies bodies(vc, m_Velocities);

        const b2Vec2 normal = vc->normal;
        const b2Vec2 tangent = b2Cross(normal, 1.0f);
        // Uses the count after set-up, so for a pair reduced to one point the second impulse is
        // not applied; the velocity iterations would never correct it.
        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            const b2VelocityConstraintPoint* vcp = vc->points + j;
            bodies.Apply(vcp->normalImpulse * normal + vcp->tangentImpulse * tangent, vcp->rA, vcp->rB);
        }

        bodies.Store(vc, m_Velocities);
    }
}

void b2ContactSolver::SolveVelocityConstraints()
{
    SolveVelocityConstraints(0, m_Count);
}

// One pass over the range. Contacts are solved one after another, each seeing the velocities left
// by those before it, so the order of contacts affects the result and more passes bring it closer
// to a common solution.
void b2ContactSolver::SolveVelocityConstraints(int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
    {
        b2ContactVelocityConstraint* vc = m_VelocityConstraints + i;
        ContactBodies bodies(vc, m_Velocities);

        const int32_t pointCount = vc->pointCount;
        const b2Vec2 normal = vc->normal;
        const b2Vec2 tangent = b2Cross(normal, 1.0f);
        const float friction = vc->friction;

        // Friction first: non-penetration matters more and is solved last.
        for (int32_t j = 0; j < pointCount; ++j)
        {
            b2VelocityConstraintPoint* vcp = vc->points + j;

            const b2Vec2 dv = bodies.RelativeVelocity(vcp->rA, vcp->rB);
            // Subtracting tangentSpeed makes friction pull towards that surface speed instead of
            // towards rest.
            const float vt = b2Dot(dv, tangent) - vc->tangentSpeed;
            float lambda = vcp->tangentMass * (-vt);

            // The limit uses the normal impulse from the previous pass or the warm start. With
            // friction 0.5 and a normal impulse of 4 it is 2; an accumulated 1.5 plus a wanted 1
            // is clamped to 2, so only 0.5 is applied.
            const float maxFriction = friction * vcp->normalImpulse;
            const float newImpulse = b2Clamp(vcp->tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vcp->tangentImpulse;
            vcp->tangentImpulse = newImpulse;

            bodies.Apply(lambda * tangent, vcp->rA, vcp->rB);
        }

        if (pointCount == 1)
        {
            b2VelocityConstraintPoint* vcp = vc->points + 0;

            const float vn = b2Dot(bodies.RelativeVelocity(vcp->rA, vcp->rB), normal);
            // Aims for a normal velocity equal to the bias. With normalMass 1, an approach at -4
            // and a bias of 2 (restitution 0.5), lambda is 6 and the bodies separate at 2.
            float lambda = -vcp->normalMass * (vn - vcp->velocityBias);

            // The running total is clamped, not the increment, so a later pass may take back part
            // of an earlier push while the contact never pulls. A total of 2 with lambda -3
            // becomes 0, and -2 is applied.
            const float newImpulse = b2Max(vcp->normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vcp->normalImpulse;
            vcp->normalImpulse = newImpulse;

            bodies.Apply(lambda * normal, vcp->rA, vcp->rB);
        }
        else if (pointCount == 2)
        {
            SolveBlock(vc, &bodies);
        }

        bodies.Store(vc, m_Velocities);
    }
}

// Block solver: the linear complementarity problem of both points at once, by
// enumerating the four cases of which points are active.
static void SolveBlock(b2ContactVelocityConstraint* vc, ContactBodies* bodies)
{
    b2VelocityConstraintPoint* cp1 = vc->points + 0;
    b2VelocityConstraintPoint* cp2 = vc->points + 1;
    const b2Vec2 normal = vc->normal;

    // The totals so far. They stay non-negative, since the one-point branch clamps at zero and the
    // cases below accept only non-negative results.
    const b2Vec2 a(cp1->normalImpulse, cp2->normalImpulse);

    float vn1 = b2Dot(bodies->RelativeVelocity(cp1->rA, cp1->rB), normal);
    float vn2 = b2Dot(bodies->RelativeVelocity(cp2->rA, cp2->rB), normal);

    b2Vec2 b(vn1 - cp1->velocityBias, vn2 - cp2->velocityBias);
    // Takes the effect of the accumulated impulses out of the velocities, so x below is the new
    // total for each point and not an increment. The resulting normal velocity relative to the
    // bias is K * x + b.
    b -= b2Mul(vc->K, a);

    b2Vec2 x;
    bool solved = false;

    // Case 1: both points active.
    x = -b2Mul(vc->normalMass, b);
    // Here both points reach their target velocity exactly, which is valid only if neither needs a
    // pulling impulse.
    if (x.x >= 0.0f && x.y >= 0.0f)
        solved = true;

    // Case 2: only the first point active.
    if (!solved)
    {
        x.x = -cp1->normalMass * b.x;
        x.y = 0.0f;
        // The velocity error left at the idle point must not be negative, or that point would
        // still be approaching. With K rows (2, 1) and (1, 2) and b = (-4, 1), case 1 gives (3,
        // -2) and fails; this case gives x.x = 2 and vn2 = 3, and is accepted.
        vn2 = vc->K.ex.y * x.x + b.y;
        if (x.x >= 0.0f && vn2 >= 0.0f)
            solved = true;
    }

    // Case 3: only the second point active.
    if (!solved)
    {
        x.x = 0.0f;
        x.y = -cp2->normalMass * b.y;
        vn1 = vc->K.ey.x * x.y + b.x;
        if (x.y >= 0.0f && vn1 >= 0.0f)
            solved = true;
    }

    // Case 4: neither point active.
    if (!solved)
    {
        x.x = 0.0f;
        x.y = 0.0f;
        // With no impulse the velocity error is b itself, so both parts have to be non-negative
        // already.
        if (b.x >= 0.0f && b.y >= 0.0f)
            solved = true;
    }

    // Rounding can make all four cases fail. The impulses and velocities are then left as they
    // were, and the next pass tries again.
    if (!solved)
        return;

    // Only the difference from the old totals is applied, as the velocities already contain a.
    const b2Vec2 d = x - a;
    const b2Vec2 P1 = d.x * normal;
    const b2Vec2 P2 = d.y * normal;
    bodies->vA -= bodies->mA * (P1 + P2);
    bodies->wA -= bodies->iA * (b2Cross(cp1->rA, P1) + b2Cross(cp2->rA, P2));
    bodies->vB += bodies->mB * (P1 + P2);
    bodies->wB += bodies->iB * (b2Cross(cp1->rB, P1) + b2Cross(cp2->rB, P2));

    cp1->normalImpulse = x.x;
    cp2->normalImpulse = x.y;
}

void b2ContactSolver::StoreImpulses()
{
    StoreImpulses(0, m_Count);
}

// Writes the totals back into the contact's manifold, where the next EvaluateUpdate picks them up
// by feature key for warm starting. It has to run after the last velocity pass.
void b2ContactSolver::StoreImpulses(int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
    {
        const b2ContactVelocityConstraint* vc = m_VelocityConstraints + i;
        b2Manifold* manifold = m_Contacts[vc->contactIndex]->GetManifold();

        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            manifold->points[j].normalImpulse = vc->points[j].normalImpulse;
            manifold->points[j].tangentImpulse = vc->points[j].tangentImpulse;
        }
    }
}

namespace
{
// Normal, point and separation of one manifold point at the current positions.
struct PositionSolverManifold
{
    void Initialize(const b2ContactPositionConstraint* pc, const b2Transform& xfA, const b2Transform& xfB,
                    int32_t index)
    {
        switch (pc->type)
        {
        case b2Manifold::e_circles:
        {
            // This type has a single point, so index is not used. Centres 1.5 apart with radii of
            // 1 each give a separation of -0.5, and the contact point lies midway between the
            // centres.
            const b2Vec2 pointA = b2Mul(xfA, pc->localPoint);
            const b2Vec2 pointB = b2Mul(xfB, pc->localPoints[0]);
            normal = pointB - pointA;
            normal.Normalize();
            point = 0.5f * (pointA + pointB);
            separation = b2Dot(pointB - pointA, normal) - pc->radiusA - pc->radiusB;
            break;
        }
        case b2Manifold::e_faceA:
        {
            // The reference plane belongs to A and the points to B. The separation is the point's
            // distance from the plane less both radii.
            normal = b2Mul(xfA.q, pc->localNormal);
            const b2Vec2 planePoint = b2Mul(xfA, pc->localPoint);
            const b2Vec2 clipPoint = b2Mul(xfB, pc->localPoints[index]);
            separation = b2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
            point = clipPoint;
            break;
        }
        case b2Manifold::e_faceB:
        {
            // Mirror image of the case above: the plane belongs to B and the points to A, so the
            // separation has to be measured before the normal is flipped.
            normal = b2Mul(xfB.q, pc->localNormal);
            const b2Vec2 planePoint = b2Mul(xfB, pc->localPoint);
            const b2Vec2 clipPoint = b2Mul(xfA, pc->localPoints[index]);
            separation = b2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
            point = clipPoint;
            // The normal always points from A to B.
            normal = -normal;
            break;
        }
        }
    }

    b2Vec2 normal;
    b2Vec2 point;
    float separation = 0.0f;
};
} // namespace

// Shared by the normal and the time-of-impact correction. It moves positions directly and leaves
// velocities alone, so pushing bodies apart adds no speed. The result is the deepest separation
// met, each measured before its own correction, and is never above 0; an empty range gives 0. The
// two indices matter only when toiOnly is set.
float b2ContactSolver::SolvePositions(int32_t begin, int32_t end, float baumgarte, int32_t toiIndexA, int32_t toiIndexB,
                                      bool toiOnly)
{
    float minSeparation = 0.0f;

    for (int32_t i = begin; i < end; ++i)
    {
        const b2ContactPositionConstraint* pc = m_PositionConstraints + i;

        const int32_t indexA = pc->indexA;
        const int32_t indexB = pc->indexB;
        const b2Vec2 localCenterA = pc->localCenterA;
        const b2Vec2 localCenterB = pc->localCenterB;
        const int32_t pointCount = pc->pointCount;

        float mA = pc->invMassA;
        float iA = pc->invIA;
        float mB = pc->invMassB;
        float iB = pc->invIB;
        if (toiOnly)
        {
            // Only the event's bodies move; everything else counts as immovable.
            if (indexA != toiIndexA && indexA != toiIndexB)
            {
                // Zero inverse masses take the body out of K and also stop the write-back below,
                // so it stays exactly where it is.
                mA = 0.0f;
                iA = 0.0f;
            }
            if (indexB != toiIndexA && indexB != toiIndexB)
            {
                mB = 0.0f;
                iB = 0.0f;
            }
        }

        b2Vec2 cA = m_Positions[indexA].c;
        float aA = m_Positions[indexA].a;
        b2Vec2 cB = m_Positions[indexB].c;
        float aB = m_Positions[indexB].a;

        for (int32_t j = 0; j < pointCount; ++j)
        {
            // Rebuilt for each point, because correcting the first point has already moved the
            // bodies and the second one's overlap has changed with them.
            b2Transform xfA, xfB;
            xfA.q.Set(aA);
            xfB.q.Set(aB);
            xfA.p = cA - b2Mul(xfA.q, localCenterA);
            xfB.p = cB - b2Mul(xfB.q, localCenterB);

            PositionSolverManifold psm;
            psm.Initialize(pc, xfA, xfB, j);
            const b2Vec2 normal = psm.normal;
            const b2Vec2 point = psm.point;
            const float separation = psm.separation;

            const b2Vec2 rA = point - cA;
            const b2Vec2 rB = point - cB;

            minSeparation = b2Min(minSeparation, separation);

            // Correct part of the overlap beyond the slop, at most the correction limit.
            const float C = b2Clamp(baumgarte * (separation + b2_linearSlop), -b2_maxLinearCorrection, 0.0f);

            const float rnA = b2Cross(rA, normal);
            const float rnB = b2Cross(rB, normal);
            const float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            // C is zero or negative, so the impulse only pushes apart. With C = -0.02, inverse
            // masses of 1 and no lever arm, K is 2, the impulse is 0.01 and each body moves 0.01.
            // K is 0 when neither body can move.
            const float impulse = K > 0.0f ? -C / K : 0.0f;

            const b2Vec2 P = impulse * normal;

            cA -= mA * P;
            aA -= iA * b2Cross(rA, P);
            cB += mB * P;
            aB += iB * b2Cross(rB, P);
        }

        // An immovable side is left alone (other threads may be reading it).
        if (mA != 0.0f || iA != 0.0f)
        {
            m_Positions[indexA].c = cA;
            m_Positions[indexA].a = aA;
        }
        if (mB != 0.0f || iB != 0.0f)
        {
            m_Positions[indexB].c = cB;
            m_Positions[indexB].a = aB;
        }
    }

    return minSeparation;
}

// The pass limit is looser than the one slop of overlap that the correction leaves in place, as
// the iterations approach that depth only gradually and a stricter test would waste passes.
float b2ContactSolver::MinPositionSeparation()
{
    return -3.0f * b2_linearSlop;
}

bool b2ContactSolver::SolvePositionConstraints()
{
    return SolvePositionConstraints(0, m_Count) >= MinPositionSeparation();
}

// For work split into ranges: the caller takes the smallest result over all ranges and compares it
// with MinPositionSeparation, as the version without arguments does for the whole array.
float b2ContactSolver::SolvePositionConstraints(int32_t begin, int32_t end)
{
    return SolvePositions(begin, end, b2_baumgarteScale, -1, -1, false);
}

// Uses its own correction factor and a tighter limit than the normal pass, 1.5 slops instead of 3,
// and moves no body other than the two named.
bool b2ContactSolver::SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB)
{
    return SolvePositions(0, m_Count, b2_baumgarteTimeOfImpactScale, toiIndexA, toiIndexB, true) >=
           -1.5f * b2_linearSlop;
}
