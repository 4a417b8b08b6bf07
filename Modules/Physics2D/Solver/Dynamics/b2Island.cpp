// Island solve: velocity integration, contact and joint iterations, position
// integration under the step limits, position correction, reporting and sleep.
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"

#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"

// Advances one group of bodies, contacts and joints through a step. Solve copies the bodies' state
// into scratch arrays, lets the constraints iterate on those arrays, integrates positions, writes
// the results back and reports whether the group may sleep. SolveTOI handles a time-of-impact
// sub-step instead, correcting positions before velocities. Contacts and joints address the
// scratch arrays through body indices, so each index must match the body's place in m_Bodies
// before a solve. Scratch memory comes from a stack allocator and has to be released in reverse
// order.
template <typename T> static T* AllocateArray(b2StackAllocator* allocator, int32_t count)
{
    return static_cast<T*>(allocator->Allocate(count * static_cast<int32_t>(sizeof(T))));
}

// The velocities and positions of an island's bodies share one scratch entry (most islands
// are small, and each entry costs an allocation and a release): the velocities first, the
// positions after them on the allocator's 16-byte alignment.
static int32_t VelocityBytes(int32_t bodyCount)
{
    // Adding 15 and clearing the low four bits rounds up to a multiple of 16: 36 bytes give 51 and
    // then 48, while 48 stays 48.
    return (bodyCount * static_cast<int32_t>(sizeof(b2Velocity)) + 15) & ~15;
}

// Both arrays live in one block that starts at the velocities, so freeing that pointer releases
// the positions too.
static void AllocateBodyState(b2StackAllocator* allocator, int32_t bodyCount, b2Velocity** velocities,
                              b2Position** positions)
{
    const int32_t velocityBytes = VelocityBytes(bodyCount);
    char* memory =
        static_cast<char*>(allocator->Allocate(velocityBytes + bodyCount * static_cast<int32_t>(sizeof(b2Position))));
    *velocities = reinterpret_cast<b2Velocity*>(memory);
    *positions = reinterpret_cast<b2Position*>(memory + velocityBytes);
}

// Builds an empty island with lists of its own, filled afterwards up to the given capacities. The
// destructor mirrors the allocation order used here.
b2Island::b2Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, b2StackAllocator* allocator,
                   b2ContactListener* listener)
{
    m_BodyCapacity = bodyCapacity;
    m_ContactCapacity = contactCapacity;
    m_JointCapacity = jointCapacity;
    m_BodyCount = 0;
    m_ContactCount = 0;
    m_JointCount = 0;

    m_Allocator = allocator;
    m_Listener = listener;

    m_OwnsLists = true;
    m_Bodies = AllocateArray<b2Body*>(allocator, bodyCapacity);
    m_Contacts = AllocateArray<b2Contact*>(allocator, contactCapacity);
    m_Joints = AllocateArray<b2Joint*>(allocator, jointCapacity);
    AllocateBodyState(allocator, bodyCapacity, &m_Velocities, &m_Positions);
}

// Wraps lists that are already complete and stay the caller's, so they must outlive the island.
// Add does not run for these bodies, so their indices must already follow the order of the list.
// With no listener, Report does nothing, and ReportSolved can deliver the impulses separately.
b2Island::b2Island(b2Body** bodies, int32_t bodyCount, b2Contact** contacts, int32_t contactCount, b2Joint** joints,
                   int32_t jointCount, b2StackAllocator* allocator)
{
    m_BodyCapacity = bodyCount;
    m_ContactCapacity = contactCount;
    m_JointCapacity = jointCount;
    m_BodyCount = bodyCount;
    m_ContactCount = contactCount;
    m_JointCount = jointCount;

    m_Allocator = allocator;
    m_Listener = nullptr;

    m_OwnsLists = false;
    m_Bodies = bodies;
    m_Contacts = contacts;
    m_Joints = joints;
    AllocateBodyState(allocator, bodyCount, &m_Velocities, &m_Positions);
}

b2Island::~b2Island()
{
    // Reverse order of allocation.
    m_Allocator->Free(m_Velocities);
    if (!m_OwnsLists)
        return;
    m_Allocator->Free(m_Joints);
    m_Allocator->Free(m_Contacts);
    m_Allocator->Free(m_Bodies);
}

// Must run while the bodies still hold this island's indices. Add overwrites a body's single
// m_IslandIndex, so a body that has since joined another island would yield a place in the wrong
// arrays.
void b2Island::CaptureIslandIndices(b2Contact* const* contacts, int32_t contactCount, b2Joint* const* joints,
                                    int32_t jointCount)
{
    for (int32_t i = 0; i < contactCount; ++i)
    {
        b2Contact* c = contacts[i];
        c->m_IslandIndexA = c->GetFixtureA()->GetBody()->GetIslandIndex();
        c->m_IslandIndexB = c->GetFixtureB()->GetBody()->GetIslandIndex();
    }
    for (int32_t i = 0; i < jointCount; ++i)
    {
        // Only the gear joint records more than its two bodies' indices.
        b2Joint* joint = joints[i];
        if (joint->GetType() == e_gearJoint)
        {
            joint->CaptureIslandIndices();
            continue;
        }
        joint->m_IndexA = joint->m_BodyA->GetIslandIndex();
        joint->m_IndexB = joint->m_BodyB->GetIslandIndex();
    }
}

// The index is the body's slot in m_Bodies, m_Positions and m_Velocities alike: the first body
// gets 0, the next 1. The count must still be below m_BodyCapacity on entry.
void b2Island::Add(b2Body* body)
{
    body->m_IslandIndex = m_BodyCount;
    m_Bodies[m_BodyCount++] = body;
}

void b2Island::IntegratePositions(float h)
{
    IntegratePositions(h, 0, m_BodyCount);
}

// Each body reads and writes its own slots alone, so disjoint ranges do not affect one another.
void b2Island::IntegratePositions(float h, int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
    {
        b2Vec2 c = m_Positions[i].c;
        float a = m_Positions[i].a;
        b2Vec2 v = m_Velocities[i].v;
        float w = m_Velocities[i].w;

        // The limits bound one step's displacement and rotation, not the speeds.
        const b2Vec2 translation = h * v;
        // Comparing squares avoids a square root for bodies within the limit. A translation of
        // four times the limit gives a ratio of 1/4, so the body moves exactly the limit in its
        // old direction.
        if (b2Dot(translation, translation) > b2_maxTranslationSpeedSquared)
        {
            const float ratio = b2_maxTranslationSpeed / translation.Length();
            v *= ratio;
        }

        const float rotation = h * w;
        if (rotation * rotation > b2_maxRotationSpeedSquared)
        {
            // The absolute value keeps the ratio positive, so a clamped body goes on turning the
            // same way.
            const float ratio = b2_maxRotationSpeed / b2Abs(rotation);
            w *= ratio;
        }

        // Positions advance with the new, already limited velocity (semi-implicit Euler), and that
        // limited velocity is also what is stored back.
        c += h * v;
        a += h * w;

        m_Positions[i].c = c;
        m_Positions[i].a = a;
        m_Velocities[i].v = v;
        m_Velocities[i].w = w;
    }
}

void b2Island::StoreBodyStates()
{
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body* body = m_Bodies[i];
        if (body->GetType() == b2_staticBody)
            continue;

        const b2Position& position = m_Positions[i];
        const b2Velocity& velocity = m_Velocities[i];
        // One invalid component rejects the whole state, so a body never gets a mix of new and old
        // values.
        if (position.c.IsValid() && b2IsValid(position.a) && velocity.v.IsValid() && b2IsValid(velocity.w))
        {
            body->m_Sweep.c = position.c;
            body->m_Sweep.a = position.a;
            body->m_LinearVelocity = velocity.v;
            body->m_AngularVelocity = velocity.w;
        }
        else
        {
            // Overflowing forces or impulses: keep the body where the step began, at rest.
            body->m_Sweep.c = body->m_Sweep.c0;
            body->m_Sweep.a = body->m_Sweep.a0;
            body->m_LinearVelocity.SetZero();
            body->m_AngularVelocity = 0.0f;
            // A force left in place could overflow again at the next integration.
            body->m_Force.SetZero();
            body->m_Torque = 0.0f;
        }
        // Both branches changed the sweep, so the transform has to be derived from it again.
        body->SynchronizeTransform();
    }
}

// The solver gets pointers to the island's own arrays and works on them in place. The list passed
// in must hold m_ContactCount entries.
b2ContactSolverDef b2Island::ContactSolverDef(const b2TimeStep& step, b2Contact** contacts) const
{
    b2ContactSolverDef def;
    def.step = step;
    def.contacts = contacts;
    def.count = m_ContactCount;
    def.positions = m_Positions;
    def.velocities = m_Velocities;
    def.allocator = m_Allocator;
    return def;
}

// Contacts and joints share the same position and velocity arrays, so each constraint sees at once
// what the previous one changed. Returns true when a position iteration found everything within
// tolerance, and therefore false when there are no position iterations.
bool b2Island::SolveConstraints(const b2TimeStep& step)
{
    const float h = step.dt;
    b2SolverData solverData;
    solverData.step = step;
    solverData.positions = m_Positions;
    solverData.velocities = m_Velocities;

    const b2ContactSolverDef contactSolverDef = ContactSolverDef(step, m_Contacts);
    b2ContactSolver contactSolver(&contactSolverDef);
    contactSolver.InitializeVelocityConstraints();
    // Starting from the impulses of the previous step brings the iterations closer to the solution
    // from the outset.
    if (step.warmStarting)
        contactSolver.WarmStart();

    for (int32_t i = 0; i < m_JointCount; ++i)
        m_Joints[i]->InitVelocityConstraints(solverData);

    for (int32_t iteration = 0; iteration < step.velocityIterations; ++iteration)
    {
        // Joints go first so that contacts have the last word in an iteration, which favours
        // keeping bodies from penetrating over holding joints exactly.
        for (int32_t j = 0; j < m_JointCount; ++j)
            m_Joints[j]->SolveVelocityConstraints(solverData);
        contactSolver.SolveVelocityConstraints();
    }

    // Puts the final impulses into the manifolds, where the next step's warm start and
    // ReportSolved find them.
    contactSolver.StoreImpulses();

    IntegratePositions(h);

    bool positionSolved = false;
    for (int32_t iteration = 0; iteration < step.positionIterations; ++iteration)
    {
        const bool contactsOkay = contactSolver.SolvePositionConstraints();

        bool jointsOkay = true;
        for (int32_t j = 0; j < m_JointCount; ++j)
        {
            // The call stands outside the && below, so one unsolved joint does not stop the joints
            // after it from being corrected.
            const bool jointOkay = m_Joints[j]->SolvePositionConstraints(solverData);
            jointsOkay = jointsOkay && jointOkay;
        }

        if (contactsOkay && jointsOkay)
        {
            positionSolved = true;
            break;
        }
    }

    return positionSolved;
}

// The result says whether the whole island has rested long enough to sleep; putting the bodies to
// sleep is left to the caller.
bool b2Island::Solve(const b2TimeStep& step, const b2Vec2& gravity)
{
    const float h = step.dt;

    // Integrate velocities and apply damping.
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body* b = m_Bodies[i];

        const b2Vec2 c = b->m_Sweep.c;
        const float a = b->m_Sweep.a;
        b2Vec2 v = b->m_LinearVelocity;
        float w = b->m_AngularVelocity;

        // A static body's sweep never moves (its start is its end), and other islands read it meanwhile.
        if (b->GetType() != b2_staticBody)
        {
            b->m_Sweep.c0 = b->m_Sweep.c;
            b->m_Sweep.a0 = b->m_Sweep.a;
        }

        // Forces, gravity and damping act on dynamic bodies alone; a kinematic body keeps its set
        // velocity. Gravity is an acceleration, so it is not multiplied by the inverse mass.
        if (b->GetType() == b2_dynamicBody)
        {
            v += h * (b->m_GravityScale * gravity + b->m_InvMass * b->m_Force);
            w += h * b->m_InvI * b->m_Torque;

            // Pade approximation of exp(-h * damping): stable for any step and damping.
            v *= 1.0f / (1.0f + h * b->m_LinearDamping);
            // With h = 0.1 and damping 20 the factor is 1/3, whereas the simpler 1 - h * damping
            // would be -1 and reverse the motion.
            w *= 1.0f / (1.0f + h * b->m_AngularDamping);
        }

        m_Positions[i].c = c;
        m_Positions[i].a = a;
        m_Velocities[i].v = v;
        m_Velocities[i].w = w;
    }

    bool positionSolved;
    if (m_ContactCount + m_JointCount == 0)
    {
        // Bodies alone (a falling one): they only move, and a position iteration, if there
        // is one, finds nothing out of tolerance.
        IntegratePositions(h);
        positionSolved = step.positionIterations > 0;
    }
    else
    {
        // Contacts and joints count together, and a sum equal to the threshold already takes the
        // coloured solve.
        positionSolved = m_ContactCount + m_JointCount >= kColoredSolveMinConstraints ? SolveConstraintsInColors(step)
                                                                                      : SolveConstraints(step);
    }

    // Must precede the sleep test, which reads the solved velocities from the bodies.
    StoreBodyStates();

    float minSleepTime = b2_maxFloat;
    const float linTolSqr = b2_linearSleepTolerance * b2_linearSleepTolerance;
    const float angTolSqr = b2_angularSleepTolerance * b2_angularSleepTolerance;

    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body* b = m_Bodies[i];
        if (b->GetType() == b2_staticBody)
            continue;

        // A single moving body, or one that may not sleep, brings the minimum to zero and keeps
        // the whole island awake. A speed exactly at the tolerance still counts as rest.
        if ((b->m_Flags & b2Body::e_autoSleepFlag) == 0 || b->m_AngularVelocity * b->m_AngularVelocity > angTolSqr ||
            b2Dot(b->m_LinearVelocity, b->m_LinearVelocity) > linTolSqr)
        {
            b->m_SleepTime = 0.0f;
            minSleepTime = 0.0f;
        }
        else
        {
            b->m_SleepTime += h;
            // The body that came to rest last decides: rest times of 0.7 and 0.2 give 0.2.
            minSleepTime = b2Min(minSleepTime, b->m_SleepTime);
        }
    }

    // An island with unsolved positions stays awake so that later steps can go on correcting it;
    // asleep, it would keep its overlap.
    return minSleepTime >= b2_timeToSleep && positionSolved;
}

// The two indices are the event bodies' places in this island. Velocities are taken as they stand,
// without forces, gravity or damping, since a sub-step must not apply those a second time.
void b2Island::SolveTOI(const b2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB)
{
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        const b2Body* b = m_Bodies[i];
        m_Positions[i].c = b->m_Sweep.c;
        m_Positions[i].a = b->m_Sweep.a;
        m_Velocities[i].v = b->m_LinearVelocity;
        m_Velocities[i].w = b->m_AngularVelocity;
    }

    const b2ContactSolverDef contactSolverDef = ContactSolverDef(subStep, m_Contacts);
    b2ContactSolver contactSolver(&contactSolverDef);

    // Move the event bodies out of overlap before solving velocities.
    const int32_t positionIterations = b2Max(subStep.positionIterations, 1);
    // At least one pass runs, even when the sub-step asks for none, and the loop ends early once
    // the overlap is within tolerance.
    for (int32_t i = 0; i < positionIterations; ++i)
    {
        if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
            break;
    }

    // The event bodies' sweeps start at the solved positions.
    m_Bodies[toiIndexA]->m_Sweep.c0 = m_Positions[toiIndexA].c;
    m_Bodies[toiIndexA]->m_Sweep.a0 = m_Positions[toiIndexA].a;
    m_Bodies[toiIndexB]->m_Sweep.c0 = m_Positions[toiIndexB].c;
    m_Bodies[toiIndexB]->m_Sweep.a0 = m_Positions[toiIndexB].a;

    // No warm starting: the impulses of a sub-step are not stored back.
    contactSolver.InitializeVelocityConstraints();
    for (int32_t i = 0; i < subStep.velocityIterations; ++i)
        contactSolver.SolveVelocityConstraints();

    IntegratePositions(subStep.dt);
    StoreBodyStates();

    // The sub-step's impulses exist in the solver's constraints and not in the manifolds, so they
    // must be reported while the solver is still alive.
    Report(contactSolver.m_VelocityConstraints);
}

// Needs the manifolds as StoreImpulses left them, but no island, so it can run after the island is
// gone.
void b2Island::ReportSolved(b2Contact* const* contacts, int32_t count, b2ContactListener* listener)
{
    if (listener == nullptr)
        return;

    // The solve stored the final impulses into the manifolds: they are the constraints' own.
    for (int32_t i = 0; i < count; ++i)
    {
        b2Contact::PrefetchListenerAhead(contacts, count, i);
        b2Contact* c = contacts[i];
        const b2Manifold* manifold = c->GetManifold();

        b2ContactImpulse impulse;
        impulse.count = manifold->pointCount;
        for (int32_t j = 0; j < b2_maxManifoldPoints; ++j)
        {
            // Slots past the point count are zeroed so the listener never reads leftovers: with
            // one point, entry 0 holds its impulse and entry 1 is 0.
            impulse.normalImpulses[j] = j < manifold->pointCount ? manifold->points[j].normalImpulse : 0.0f;
            impulse.tangentImpulses[j] = j < manifold->pointCount ? manifold->points[j].tangentImpulse : 0.0f;
        }
        listener->OnContactAfterSolve(c, &impulse);
    }
}

// Constraint i must belong to contact i, as it does when the solver was given m_Contacts in its
// own order.
void b2Island::Report(const b2ContactVelocityConstraint* constraints)
{
    if (m_Listener == nullptr)
        return;

    for (int32_t i = 0; i < m_ContactCount; ++i)
    {
        b2Contact::PrefetchListenerAhead(m_Contacts, m_ContactCount, i);
        b2Contact* c = m_Contacts[i];
        const b2ContactVelocityConstraint* vc = constraints + i;

        b2ContactImpulse impulse;
        impulse.count = vc->pointCount;
        for (int32_t j = 0; j < b2_maxManifoldPoints; ++j)
        {
            impulse.normalImpulses[j] = j < vc->pointCount ? vc->points[j].normalImpulse : 0.0f;
            impulse.tangentImpulses[j] = j < vc->pointCount ? vc->points[j].tangentImpulse : 0.0f;
        }
        m_Listener->OnContactAfterSolve(c, &impulse);
    }
}
