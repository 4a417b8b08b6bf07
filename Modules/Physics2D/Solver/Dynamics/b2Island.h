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
struct b2ContactVelocityConstraint;

class b2Island
{
public:
    b2Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, b2StackAllocator* allocator,
             b2ContactListener* listener);
    ~b2Island();
    b2Island(const b2Island&) = delete;
    b2Island& operator=(const b2Island&) = delete;

    void Clear()
    {
        m_BodyCount = 0;
        m_ContactCount = 0;
        m_JointCount = 0;
    }

    void Solve(const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep);
    // One time-of-impact event: toiIndexA and toiIndexB are the event's two bodies.
    void SolveTOI(const b2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB);

    void Add(b2Body* body);
    void Add(b2Contact* contact) { m_Contacts[m_ContactCount++] = contact; }
    void Add(b2Joint* joint) { m_Joints[m_JointCount++] = joint; }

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

private:
    // Integrates positions under the per-step displacement and rotation limits.
    void IntegratePositions(float h);
    // Writes the solved state back into the non-static bodies; a body whose state
    // became non-finite is put back at its step start, at rest.
    void StoreBodyStates();
};
