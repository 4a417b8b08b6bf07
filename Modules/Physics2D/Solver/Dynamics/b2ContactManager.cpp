// Contact creation from broad-phase pairs, the per-step collide pass and contact destruction.
#include "Modules/Physics2D/Solver/Dynamics/b2ContactManager.h"

#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverStages.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"

static void LinkEdge(b2ContactEdge* edge, b2ContactEdge** list)
{
    edge->prev = nullptr;
    edge->next = *list;
    if (*list != nullptr)
        (*list)->prev = edge;
    *list = edge;
}

static void UnlinkEdge(b2ContactEdge* edge, b2ContactEdge** list)
{
    if (edge->prev != nullptr)
        edge->prev->next = edge->next;
    if (edge->next != nullptr)
        edge->next->prev = edge->prev;
    if (edge == *list)
        *list = edge->next;
}

void b2ContactManager::Destroy(b2Contact* c)
{
    b2Fixture* fixtureA = c->GetFixtureA();
    b2Fixture* fixtureB = c->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();

    if (m_ContactListener != nullptr && c->IsTouching())
        m_ContactListener->OnContactEnd(c);

    RemoveAwakeContact(c);

    // Remove from the world.
    if (c->m_Prev != nullptr)
        c->m_Prev->m_Next = c->m_Next;
    if (c->m_Next != nullptr)
        c->m_Next->m_Prev = c->m_Prev;
    if (c == m_ContactList)
        m_ContactList = c->m_Next;

    UnlinkEdge(&c->m_NodeA, &bodyA->m_ContactList);
    UnlinkEdge(&c->m_NodeB, &bodyB->m_ContactList);

    b2Contact::Destroy(c, m_Allocator);
    --m_ContactCount;
}

void b2ContactManager::DestroyAllContacts()
{
    m_BroadPhase.ClearMoveBuffer();
    while (m_ContactList != nullptr)
        Destroy(m_ContactList);
}

// How far ahead the passes over the awake contacts ask for a contact's memory.
constexpr size_t kContactsAhead = 8;

// A body takes part in the collide pass while it is awake and not static.
static bool IsActiveForCollide(const b2Body* body)
{
    return body->IsAwake() && body->GetType() != b2_staticBody;
}

void b2ContactManager::AddAwakeContact(b2Contact* c)
{
    if (c->m_AwakeIndex >= 0)
        return;
    c->m_AwakeIndex = static_cast<int32_t>(m_AwakeContacts.size());
    m_AwakeContacts.push_back(c);
    c->m_Flags &= ~b2Contact::e_toiFlag;
    c->m_ToiCount = 0;
    c->m_Toi = 1.0f;
}

void b2ContactManager::RemoveAwakeContact(b2Contact* c)
{
    const int32_t index = c->m_AwakeIndex;
    if (index < 0)
        return;
    b2Contact* last = m_AwakeContacts.back();
    m_AwakeContacts[static_cast<size_t>(index)] = last;
    last->m_AwakeIndex = index;
    m_AwakeContacts.pop_back();
    c->m_AwakeIndex = -1;
}

namespace
{
struct UpdateContext
{
    b2Contact* const* contacts;
    b2Manifold* oldManifolds;
    uint8_t* touching;
};

// Below this many contacts one thread evaluates them all.
constexpr int32_t kParallelUpdateMinContacts = 64;
constexpr int32_t kUpdateBlockSize = 16;
} // namespace

void b2ContactManager::EvaluateBlock(void* context, const b2SolverStage&, int32_t begin, int32_t end)
{
    const UpdateContext& update = *static_cast<const UpdateContext*>(context);
    for (int32_t i = begin; i < end; ++i)
    {
        if (i + int32_t(kContactsAhead) < end)
            update.contacts[size_t(i) + kContactsAhead]->PrefetchForUpdate();
        update.touching[i] = update.contacts[i]->EvaluateUpdate(&update.oldManifolds[i]) ? 1 : 0;
    }
}

void b2ContactManager::UpdateContacts()
{
    const int32_t count = static_cast<int32_t>(m_Updates.size());
    m_UpdateOldManifolds.resize(m_Updates.size());
    m_UpdateTouching.resize(m_Updates.size());
    UpdateContext context = {m_Updates.data(), m_UpdateOldManifolds.data(), m_UpdateTouching.data()};

    const int32_t workers = b2SolverStageRunner::WorkerCount();
    if (workers > 0 && count >= kParallelUpdateMinContacts)
    {
        b2SolverStage stage;
        b2SolverStageRunner::Configure(stage, 0, 0, count, workers + 1, kUpdateBlockSize);
        b2SolverStageRunner::Run(&stage, 1, workers, &EvaluateBlock, nullptr, &context);
    }
    else
    {
        b2SolverStage stage;
        b2SolverStageRunner::Configure(stage, 0, 0, count, 1, count);
        EvaluateBlock(&context, stage, 0, count);
    }

    // Events in the order of the set, on this thread.
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + int32_t(kContactsAhead) < count)
            m_Updates[size_t(i) + kContactsAhead]->PrefetchForCollide();
        if (m_ContactListener != nullptr)
            b2Contact::PrefetchListenerAhead(m_Updates.data(), count, i);
        m_Updates[static_cast<size_t>(i)]->FinishUpdate(m_UpdateOldManifolds[static_cast<size_t>(i)],
                                                        m_UpdateTouching[static_cast<size_t>(i)] != 0,
                                                        m_ContactListener);
    }
}

void b2ContactManager::Collide()
{
    // Destroying or dropping a contact moves the last one into its slot, which is then
    // visited next. The contacts that remain are updated together: their manifolds on
    // any thread, then their events in order here. Contacts that join the set meanwhile
    // (bodies woken by an update) are visited in a further round.
    size_t slot = 0;
    for (;;)
    {
        m_Updates.clear();
        while (slot < m_AwakeContacts.size())
        {
            if (slot + kContactsAhead < m_AwakeContacts.size())
                m_AwakeContacts[slot + kContactsAhead]->PrefetchForCollide();
            b2Contact* c = m_AwakeContacts[slot];
            b2Fixture* fixtureA = c->GetFixtureA();
            b2Fixture* fixtureB = c->GetFixtureB();
            const int32_t indexA = c->GetChildIndexA();
            const int32_t indexB = c->GetChildIndexB();
            b2Body* bodyA = fixtureA->GetBody();
            b2Body* bodyB = fixtureB->GetBody();

            if (c->m_Flags & b2Contact::e_filterFlag)
            {
                if (!bodyB->ShouldCollide(bodyA) ||
                    (m_ContactFilter != nullptr && !m_ContactFilter->AcceptPair(fixtureA, fixtureB)))
                {
                    Destroy(c);
                    continue;
                }
                c->m_Flags &= ~b2Contact::e_filterFlag;
            }

            // Contacts between sleeping or static bodies are kept as they are, outside the set.
            if (!IsActiveForCollide(bodyA) && !IsActiveForCollide(bodyB))
            {
                RemoveAwakeContact(c);
                continue;
            }

            const int32_t proxyIdA = fixtureA->m_Proxies[indexA].proxyId;
            const int32_t proxyIdB = fixtureB->m_Proxies[indexB].proxyId;
            if (!m_BroadPhase.TestOverlap(proxyIdA, proxyIdB))
            {
                Destroy(c);
                continue;
            }

            m_Updates.push_back(c);
            ++slot;
        }
        if (m_Updates.empty())
            return;
        UpdateContacts();
    }
}

void b2ContactManager::FindNewContacts()
{
    m_BroadPhase.UpdatePairs(this);
}

// The checks of AddPair that read only the bodies' contact and joint lists.
static bool IsPairRejected(const b2Fixture* fixtureA, int32_t indexA, const b2Fixture* fixtureB, int32_t indexB)
{
    const b2Body* bodyA = fixtureA->GetBody();
    const b2Body* bodyB = fixtureB->GetBody();
    if (bodyA == bodyB)
        return true;

    // Does a contact for this pair of children already exist?
    for (const b2ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;

        const b2Contact* c = edge->contact;
        const b2Fixture* fA = c->GetFixtureA();
        const b2Fixture* fB = c->GetFixtureB();
        const int32_t iA = c->GetChildIndexA();
        const int32_t iB = c->GetChildIndexB();
        if (fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB)
            return true;
        if (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA)
            return true;
    }

    return !bodyB->ShouldCollide(bodyA);
}

bool b2ContactManager::RejectsPair(void* proxyUserDataA, void* proxyUserDataB) const
{
    const b2FixtureProxy* proxyA = static_cast<const b2FixtureProxy*>(proxyUserDataA);
    const b2FixtureProxy* proxyB = static_cast<const b2FixtureProxy*>(proxyUserDataB);
    return IsPairRejected(proxyA->fixture, proxyA->childIndex, proxyB->fixture, proxyB->childIndex);
}

void b2ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
    b2FixtureProxy* proxyA = static_cast<b2FixtureProxy*>(proxyUserDataA);
    b2FixtureProxy* proxyB = static_cast<b2FixtureProxy*>(proxyUserDataB);

    b2Fixture* fixtureA = proxyA->fixture;
    b2Fixture* fixtureB = proxyB->fixture;
    int32_t indexA = proxyA->childIndex;
    int32_t indexB = proxyB->childIndex;

    if (IsPairRejected(fixtureA, indexA, fixtureB, indexB))
        return;
    if (m_ContactFilter != nullptr && !m_ContactFilter->AcceptPair(fixtureA, fixtureB))
        return;

    b2Contact* c = b2Contact::Create(fixtureA, indexA, fixtureB, indexB, m_Allocator);
    if (c == nullptr)
        return;

    // The contact may have exchanged the fixtures.
    fixtureA = c->GetFixtureA();
    fixtureB = c->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();

    c->m_Serial = m_NextSerial++;
    c->m_Prev = nullptr;
    c->m_Next = m_ContactList;
    if (m_ContactList != nullptr)
        m_ContactList->m_Prev = c;
    m_ContactList = c;

    c->m_NodeA.contact = c;
    c->m_NodeA.other = bodyB;
    LinkEdge(&c->m_NodeA, &bodyA->m_ContactList);

    c->m_NodeB.contact = c;
    c->m_NodeB.other = bodyA;
    LinkEdge(&c->m_NodeB, &bodyB->m_ContactList);

    // A sensor on a moving body must not wake what it overlaps; one on a static body may.
    const bool sensorA = fixtureA->IsSensor();
    const bool sensorB = fixtureB->IsSensor();
    const bool wake = (!sensorA && !sensorB) || (sensorA && bodyA->GetType() == b2_staticBody) ||
                      (sensorB && bodyB->GetType() == b2_staticBody);
    if (wake)
    {
        bodyA->SetAwake(true);
        bodyB->SetAwake(true);
    }
    // A new pair is collided at the next pass whatever its bodies' state; the pass drops
    // it again when both sleep.
    AddAwakeContact(c);

    ++m_ContactCount;
}
