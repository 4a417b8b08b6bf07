// Continuous collision: after the island solve, finds the earliest time of impact
// among contacts that involve a bullet, moves the two bodies back to that moment,
// solves a small island around them for the rest of the step, and repeats.
#include "Modules/Physics2D/Solver/Collision/b2TimeOfImpact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"

static bool IsActiveBody(const b2Body* body)
{
    return body->IsAwake() && body->GetType() != b2_staticBody;
}

b2Contact* b2World::FindEarliestTOIContact(float* alpha)
{
    b2Contact* minContact = nullptr;
    float minAlpha = 1.0f;

    // Only the awake set can hold an event: every other contact is between sleeping or
    // static bodies.
    const int32_t count = m_ContactManager.GetAwakeContactCount();
    for (int32_t slot = 0; slot < count; ++slot)
    {
        b2Contact* c = m_ContactManager.GetAwakeContact(slot);
        if (!c->IsEnabled())
            continue;
        // Too many events for this contact in one step: let it be.
        if (c->m_ToiCount > b2_maxSubSteps)
            continue;

        float contactAlpha = 1.0f;
        if (c->m_Flags & b2Contact::e_toiFlag)
        {
            contactAlpha = c->m_Toi;
        }
        else
        {
            b2Fixture* fixtureA = c->GetFixtureA();
            b2Fixture* fixtureB = c->GetFixtureB();
            if (fixtureA->IsSensor() || fixtureB->IsSensor())
                continue;

            b2Body* bodyA = fixtureA->GetBody();
            b2Body* bodyB = fixtureB->GetBody();
            if (!IsActiveBody(bodyA) && !IsActiveBody(bodyB))
                continue;
            // Only bullets get continuous treatment, and only a dynamic body can respond.
            if (!bodyA->IsBullet() && !bodyB->IsBullet())
                continue;
            if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody)
                continue;

            // Bring both sweeps to the same start fraction.
            float alpha0 = bodyA->m_Sweep.alpha0;
            if (bodyA->m_Sweep.alpha0 < bodyB->m_Sweep.alpha0)
            {
                alpha0 = bodyB->m_Sweep.alpha0;
                bodyA->m_Sweep.Advance(alpha0);
            }
            else if (bodyB->m_Sweep.alpha0 < bodyA->m_Sweep.alpha0)
            {
                alpha0 = bodyA->m_Sweep.alpha0;
                bodyB->m_Sweep.Advance(alpha0);
            }

            b2TOIInput input;
            input.proxyA.Set(fixtureA->GetShape(), c->GetChildIndexA());
            input.proxyB.Set(fixtureB->GetShape(), c->GetChildIndexB());
            input.sweepA = bodyA->m_Sweep;
            input.sweepB = bodyB->m_Sweep;
            input.tMax = 1.0f;

            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);

            // The fraction of the whole step at which the shapes touch.
            if (output.state == b2TOIOutput::e_touching)
                contactAlpha = b2Min(alpha0 + (1.0f - alpha0) * output.t, 1.0f);
            else
                contactAlpha = 1.0f;

            c->m_Toi = contactAlpha;
            c->m_Flags |= b2Contact::e_toiFlag;
        }

        // Ties go to the newest contact, the one the contact list holds first.
        if (contactAlpha < minAlpha ||
            (minContact != nullptr && contactAlpha == minAlpha && c->m_Serial > minContact->m_Serial))
        {
            minContact = c;
            minAlpha = contactAlpha;
        }
    }

    *alpha = minAlpha;
    return minContact;
}

// Every sweep the pass advanced belongs to a body of a contact in the awake set (the
// set only grows during the pass): they all start the next step at fraction zero.
void b2World::ResetSweepFractions()
{
    const int32_t count = m_ContactManager.GetAwakeContactCount();
    for (int32_t slot = 0; slot < count; ++slot)
    {
        b2Contact* c = m_ContactManager.GetAwakeContact(slot);
        c->GetFixtureA()->GetBody()->m_Sweep.alpha0 = 0.0f;
        c->GetFixtureB()->GetBody()->m_Sweep.alpha0 = 0.0f;
    }
}

void b2World::SolveTOI(const b2TimeStep& step)
{
    if (m_StepComplete)
    {
        // Every event needs a bullet: without one there is nothing to look for.
        if (m_BulletCount == 0)
            return;
        // Contacts outside the awake set get the same reset when they enter it.
        const int32_t count = m_ContactManager.GetAwakeContactCount();
        for (int32_t slot = 0; slot < count; ++slot)
        {
            b2Contact* c = m_ContactManager.GetAwakeContact(slot);
            c->m_Flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
            c->m_ToiCount = 0;
            c->m_Toi = 1.0f;
        }
    }

    b2Island island(b2_maxTOIBodies, b2_maxTOIContacts, 0, &m_StackAllocator, m_ContactManager.m_ContactListener);

    for (;;)
    {
        float minAlpha = 1.0f;
        b2Contact* minContact = FindEarliestTOIContact(&minAlpha);

        if (minContact == nullptr || 1.0f - 10.0f * b2_epsilon < minAlpha)
        {
            m_StepComplete = true;
            ResetSweepFractions();
            break;
        }

        b2Fixture* fixtureA = minContact->GetFixtureA();
        b2Fixture* fixtureB = minContact->GetFixtureB();
        b2Body* bodyA = fixtureA->GetBody();
        b2Body* bodyB = fixtureB->GetBody();

        const b2Sweep backup1 = bodyA->m_Sweep;
        const b2Sweep backup2 = bodyB->m_Sweep;

        bodyA->Advance(minAlpha);
        bodyB->Advance(minAlpha);

        // The contact may have been disabled or have stopped touching at the new poses.
        minContact->Update(m_ContactManager.m_ContactListener);
        minContact->m_Flags &= ~b2Contact::e_toiFlag;
        ++minContact->m_ToiCount;

        if (!minContact->IsEnabled() || !minContact->IsTouching())
        {
            // Restore and look for the next event.
            minContact->SetEnabled(false);
            bodyA->m_Sweep = backup1;
            bodyB->m_Sweep = backup2;
            bodyA->SynchronizeTransform();
            bodyB->SynchronizeTransform();
            continue;
        }

        bodyA->SetAwake(true);
        bodyB->SetAwake(true);

        island.Clear();
        island.Add(bodyA);
        island.Add(bodyB);
        island.Add(minContact);

        bodyA->m_Flags |= b2Body::e_islandFlag;
        bodyB->m_Flags |= b2Body::e_islandFlag;
        minContact->m_Flags |= b2Contact::e_islandFlag;

        // Pull in the contacts the event bodies have at the new moment.
        b2Body* bodies[2] = {bodyA, bodyB};
        for (int32_t i = 0; i < 2; ++i)
        {
            b2Body* body = bodies[i];
            if (body->GetType() != b2_dynamicBody)
                continue;

            for (b2ContactEdge* ce = body->m_ContactList; ce != nullptr; ce = ce->next)
            {
                if (island.m_BodyCount == island.m_BodyCapacity)
                    break;
                if (island.m_ContactCount == island.m_ContactCapacity)
                    break;

                b2Contact* contact = ce->contact;
                if (contact->m_Flags & b2Contact::e_islandFlag)
                    continue;

                // Only bullets reach into other dynamic bodies.
                b2Body* other = ce->other;
                if (other->GetType() == b2_dynamicBody && !body->IsBullet() && !other->IsBullet())
                    continue;

                if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
                    continue;

                const b2Sweep backup = other->m_Sweep;
                if ((other->m_Flags & b2Body::e_islandFlag) == 0)
                    other->Advance(minAlpha);

                contact->Update(m_ContactManager.m_ContactListener);

                if (!contact->IsEnabled() || !contact->IsTouching())
                {
                    other->m_Sweep = backup;
                    other->SynchronizeTransform();
                    continue;
                }

                contact->m_Flags |= b2Contact::e_islandFlag;
                island.Add(contact);

                if (other->m_Flags & b2Body::e_islandFlag)
                    continue;

                other->m_Flags |= b2Body::e_islandFlag;
                if (other->GetType() != b2_staticBody)
                    other->SetAwake(true);
                island.Add(other);
            }
        }

        b2TimeStep subStep;
        subStep.dt = (1.0f - minAlpha) * step.dt;
        subStep.inv_dt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = 20;
        subStep.velocityIterations = step.velocityIterations;
        subStep.warmStarting = false;
        b2Island::CaptureIslandIndices(island.m_Contacts, island.m_ContactCount, nullptr, 0);
        island.SolveTOI(subStep, bodyA->m_IslandIndex, bodyB->m_IslandIndex);

        // Reset the island flags and synchronise the broad phase.
        for (int32_t i = 0; i < island.m_BodyCount; ++i)
        {
            b2Body* body = island.m_Bodies[i];
            body->m_Flags &= ~b2Body::e_islandFlag;
            if (body->GetType() != b2_dynamicBody)
                continue;

            body->SynchronizeFixtures();

            // Contacts of moved bodies need their time of impact again.
            for (b2ContactEdge* ce = body->m_ContactList; ce != nullptr; ce = ce->next)
                ce->contact->m_Flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
        }

        // New contacts for the moved bodies, so the next event sees them.
        m_ContactManager.FindNewContacts();

        if (m_SubStepping)
        {
            m_StepComplete = false;
            break;
        }
    }
}
