#pragma once
// An island: awake bodies connected by touching contacts and joints, solved
// together and put to sleep together. Its arrays come from the world's stack
// allocator and go back in reverse order.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Common/b2TimeStep.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverData.h"

class b2Body;
class b2Contact;
class b2ContactListener;
class b2Joint;
class b2StackAllocator;
struct b2ContactSolverDef;
struct b2ContactVelocityConstraint;

// One island of a step, as the world records it while building them all: ranges in
// the world's island lists, and whether the solve found it ready to sleep.
struct b2IslandRecord
{
    int32_t firstBody;
    int32_t bodyCount;
    int32_t firstContact;
    int32_t contactCount;
    int32_t firstJoint;
    int32_t jointCount;
    bool readyToSleep;
};

class b2Island
{
public:
    // An island that owns its lists, filled with Add (the continuous pass).
    b2Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, b2StackAllocator* allocator,
             b2ContactListener* listener);
    // An island over lists the caller owns (the world's island lists), whose contacts and
    // joints have captured their island indices. Only the solver state is allocated, so
    // islands on different threads touch nothing in common but static bodies, which they
    // only read.
    b2Island(b2Body** bodies, int32_t bodyCount, b2Contact** contacts, int32_t contactCount, b2Joint** joints,
             int32_t jointCount, b2StackAllocator* allocator);
    ~b2Island();
    b2Island(const b2Island&) = delete;
    b2Island& operator=(const b2Island&) = delete;

    void Clear()
    {
        m_BodyCount = 0;
        m_ContactCount = 0;
        m_JointCount = 0;
    }

    // Solves one step and updates the bodies' sleep times; true when the island may fall
    // asleep. The contact events and the sleep itself are the caller's, on its thread.
    bool Solve(const b2TimeStep& step, const b2Vec2& gravity);
    // One time-of-impact event: toiIndexA and toiIndexB are the event's two bodies.
    void SolveTOI(const b2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB);

    void Add(b2Body* body);
    void Add(b2Contact* contact) { m_Contacts[m_ContactCount++] = contact; }
    void Add(b2Joint* joint) { m_Joints[m_JointCount++] = joint; }

    // Has the contacts and joints record their bodies' current island indices.
    static void CaptureIslandIndices(b2Contact* const* contacts, int32_t contactCount, b2Joint* const* joints,
                                     int32_t jointCount);
    // The after-solve events of solved contacts, from the impulses stored in their manifolds.
    static void ReportSolved(b2Contact* const* contacts, int32_t count, b2ContactListener* listener);

    void Report(const b2ContactVelocityConstraint* constraints);

    b2StackAllocator* m_Allocator;
    b2ContactListener* m_Listener;

    b2Body** m_Bodies;
    b2Contact** m_Contacts;
    b2Joint** m_Joints;

    b2Position* m_Positions;
    b2Velocity* m_Velocities;

    int32_t m_BodyCount;
    int32_t m_JointCount;
    int32_t m_ContactCount;

    int32_t m_BodyCapacity;
    int32_t m_ContactCapacity;
    int32_t m_JointCapacity;

    // From this many constraints on, an island is solved in colours: constraints that
    // share no movable body, solved side by side on several threads (see
    // b2IslandColors.cpp). The choice depends on the island alone, never on the threads.
    static constexpr int32_t kColoredSolveMinConstraints = 64;

private:
    friend struct b2ColoredSolve;

    // The contact solver's definition over this island's state, for the contacts given
    // (the island's own, or the same in another order).
    b2ContactSolverDef ContactSolverDef(const b2TimeStep& step, b2Contact** contacts) const;
    // The constraint passes in island order; true when the positions were solved.
    bool SolveConstraints(const b2TimeStep& step);
    // The same passes with the constraints in colours.
    bool SolveConstraintsInColors(const b2TimeStep& step);
    // Integrates positions under the per-step displacement and rotation limits.
    void IntegratePositions(float h);
    void IntegratePositions(float h, int32_t begin, int32_t end);
    // Writes the solved state back into the non-static bodies; a body whose state
    // became non-finite is put back at its step start, at rest.
    void StoreBodyStates();

    bool m_OwnsLists;
};
