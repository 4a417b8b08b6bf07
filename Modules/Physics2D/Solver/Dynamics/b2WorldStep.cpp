// The world step: collide, build and solve islands, continuous collision, and the
// closing sensor pass.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"

void b2World::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    if (IsLocked())
        return;

    // A non-finite step would poison every body; it only collides.
    if (!b2IsValid(dt))
        dt = 0.0f;

    if (m_Flags & e_newFixture)
    {
        m_ContactManager.FindNewContacts();
        m_Flags &= ~e_newFixture;
    }

    m_Flags |= e_locked;

    b2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    step.dtRatio = m_InvDt0 * dt;
    step.warmStarting = m_WarmStarting;

    m_ContactManager.Collide();

    if (m_StepComplete && step.dt > 0.0f)
        Solve(step);

    if (m_ContinuousPhysics && step.dt > 0.0f)
        SolveTOI(step);

    if (step.dt > 0.0f)
        m_InvDt0 = step.inv_dt;

    if (m_Flags & e_clearForces)
    {
        for (b2Body* body = m_BodyList; body != nullptr; body = body->GetNext())
        {
            body->m_Force.SetZero();
            body->m_Torque = 0.0f;
        }
    }

    UpdateSensorContacts();

    m_Flags &= ~e_locked;
}

// Sensor events follow the bodies' positions after the solve, not before it.
void b2World::UpdateSensorContacts()
{
    if (m_SensorCount == 0)
        return;

    for (b2Contact* c = m_ContactManager.m_ContactList; c != nullptr; c = c->GetNext())
    {
        if (!c->IsEnabled())
            continue;

        b2Fixture* fixtureA = c->GetFixtureA();
        b2Fixture* fixtureB = c->GetFixtureB();
        if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
            continue;

        const b2Body* bodyA = fixtureA->GetBody();
        const b2Body* bodyB = fixtureB->GetBody();
        const bool activeA = bodyA->IsAwake() && bodyA->GetType() != b2_staticBody;
        const bool activeB = bodyB->IsAwake() && bodyB->GetType() != b2_staticBody;
        if (!activeA && !activeB)
            continue;

        c->Update(m_ContactManager.m_ContactListener);
    }
}

void b2World::Solve(const b2TimeStep& step)
{
    b2Island island(m_BodyCount, m_ContactManager.m_ContactCount, m_JointCount, &m_StackAllocator,
                    m_ContactManager.m_ContactListener);

    for (b2Body* b = m_BodyList; b != nullptr; b = b->m_Next)
        b->m_Flags &= ~b2Body::e_islandFlag;
    for (b2Contact* c = m_ContactManager.m_ContactList; c != nullptr; c = c->m_Next)
        c->m_Flags &= ~b2Contact::e_islandFlag;
    for (b2Joint* j = m_JointList; j != nullptr; j = j->m_Next)
        j->m_IslandFlag = false;

    const int32_t stackSize = m_BodyCount;
    b2Body** stack =
        static_cast<b2Body**>(m_StackAllocator.Allocate(stackSize * static_cast<int32_t>(sizeof(b2Body*))));

    for (b2Body* seed = m_BodyList; seed != nullptr; seed = seed->m_Next)
    {
        if (seed->m_Flags & b2Body::e_islandFlag)
            continue;
        if (!seed->IsAwake() || !seed->IsActive())
            continue;
        if (seed->GetType() == b2_staticBody)
            continue;

        island.Clear();
        int32_t stackCount = 0;
        stack[stackCount++] = seed;
        seed->m_Flags |= b2Body::e_islandFlag;

        // Depth first over the constraint graph.
        while (stackCount > 0)
        {
            b2Body* b = stack[--stackCount];
            island.Add(b);

            // Static bodies sit at the island's edge: they don't carry it further.
            if (b->GetType() == b2_staticBody)
            {
                b->SetAwake(true);
                continue;
            }

            b->SetAwake(true);

            for (b2ContactEdge* ce = b->m_ContactList; ce != nullptr; ce = ce->next)
            {
                b2Contact* contact = ce->contact;
                if (contact->m_Flags & b2Contact::e_islandFlag)
                    continue;
                if (!contact->IsEnabled() || !contact->IsTouching())
                    continue;
                if (contact->m_FixtureA->m_IsSensor || contact->m_FixtureB->m_IsSensor)
                    continue;
                const b2Body* bodyA = contact->m_FixtureA->m_Body;
                const b2Body* bodyB = contact->m_FixtureB->m_Body;
                if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody)
                    continue;

                island.Add(contact);
                contact->m_Flags |= b2Contact::e_islandFlag;

                b2Body* other = ce->other;
                if (other->m_Flags & b2Body::e_islandFlag)
                    continue;
                stack[stackCount++] = other;
                other->m_Flags |= b2Body::e_islandFlag;
            }

            for (b2JointEdge* je = b->m_JointList; je != nullptr; je = je->next)
            {
                if (je->joint->m_IslandFlag)
                    continue;
                b2Body* other = je->other;
                if (!other->IsActive())
                    continue;

                island.Add(je->joint);
                je->joint->m_IslandFlag = true;

                if (other->m_Flags & b2Body::e_islandFlag)
                    continue;
                stack[stackCount++] = other;
                other->m_Flags |= b2Body::e_islandFlag;
            }
        }

        island.Solve(step, m_Gravity, true);

        // Static bodies may join other islands.
        for (int32_t i = 0; i < island.m_BodyCount; ++i)
        {
            b2Body* b = island.m_Bodies[i];
            if (b->GetType() == b2_staticBody)
                b->m_Flags &= ~b2Body::e_islandFlag;
        }
    }

    m_StackAllocator.Free(stack);

    for (b2Body* b = m_BodyList; b != nullptr; b = b->GetNext())
    {
        if ((b->m_Flags & b2Body::e_islandFlag) == 0)
            continue;
        if (b->GetType() == b2_staticBody)
            continue;
        b->SynchronizeFixtures();
    }

    m_ContactManager.FindNewContacts();
}
