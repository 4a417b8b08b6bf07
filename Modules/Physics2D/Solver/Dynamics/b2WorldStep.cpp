// The world step: collide, build and solve islands, continuous collision, and the
// closing sensor pass.
#include <algorithm>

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
        // Sleeping and static bodies hold no forces (falling asleep clears them).
        for (b2Body* body : m_AwakeBodies)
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

    for (int32_t slot = 0; slot < m_ContactManager.GetAwakeContactCount(); ++slot)
    {
        b2Contact* c = m_ContactManager.GetAwakeContact(slot);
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
    SortAwakeBodies();
    const int32_t seedCount = GetAwakeBodyCount();
    if (seedCount == 0)
    {
        m_ContactManager.FindNewContacts();
        return;
    }

    b2Island island(m_BodyCount, m_ContactManager.m_ContactCount, m_JointCount, &m_StackAllocator,
                    m_ContactManager.m_ContactListener);

    // Island flags are clear outside this pass: each island clears those of its contacts
    // and joints once solved, and the bodies' are cleared at the end, so that no pass over
    // sleeping objects is needed to reset them.
    const int32_t bodyBytes = m_BodyCount * static_cast<int32_t>(sizeof(b2Body*));
    // The seeds are a copy: an island that falls asleep leaves the awake set at once.
    b2Body** seeds =
        static_cast<b2Body**>(m_StackAllocator.Allocate(seedCount * static_cast<int32_t>(sizeof(b2Body*))));
    for (int32_t i = 0; i < seedCount; ++i)
        seeds[i] = m_AwakeBodies[static_cast<size_t>(i)];
    b2Body** stack = static_cast<b2Body**>(m_StackAllocator.Allocate(bodyBytes));
    b2Body** solved = static_cast<b2Body**>(m_StackAllocator.Allocate(bodyBytes));
    int32_t solvedCount = 0;

    for (int32_t seedIndex = 0; seedIndex < seedCount; ++seedIndex)
    {
        b2Body* seed = seeds[seedIndex];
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

        // Static bodies may join other islands; a contact or joint belongs to one island only.
        for (int32_t i = 0; i < island.m_BodyCount; ++i)
        {
            b2Body* b = island.m_Bodies[i];
            if (b->GetType() == b2_staticBody)
                b->m_Flags &= ~b2Body::e_islandFlag;
            else
                solved[solvedCount++] = b;
        }
        for (int32_t i = 0; i < island.m_ContactCount; ++i)
            island.m_Contacts[i]->m_Flags &= ~b2Contact::e_islandFlag;
        for (int32_t i = 0; i < island.m_JointCount; ++i)
            island.m_Joints[i]->m_IslandFlag = false;
    }

    // The broad phase sees the moved bodies in body-list order, whatever the islands' order,
    // so that new pairs (and so new contacts) come in the same order.
    std::sort(solved, solved + solvedCount, [](const b2Body* a, const b2Body* b) { return a->m_Serial > b->m_Serial; });
    for (int32_t i = 0; i < solvedCount; ++i)
    {
        solved[i]->m_Flags &= ~b2Body::e_islandFlag;
        solved[i]->SynchronizeFixtures();
    }

    m_StackAllocator.Free(solved);
    m_StackAllocator.Free(stack);
    m_StackAllocator.Free(seeds);

    m_ContactManager.FindNewContacts();
}
