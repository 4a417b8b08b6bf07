// World life cycle, body and joint creation and destruction, and spatial queries.
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"

#include <algorithm>
#include <new>

#include "Modules/Physics2D/Solver/Collision/b2FixtureProxy.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Runtime/Core/Log/LogMessage.h"

// Bodies and joints are carved from the world's block allocator and threaded onto intrusive lists
// with the newest at the head. Creating or destroying them returns early while the world is
// locked, and DestroyBody and DestroyAllContacts hold the lock themselves while contacts go. Awake
// non-static bodies are also kept in a dense array that UpdateAwakeSet maintains and
// SortAwakeBodies puts back into list order. Queries and ray casts go to the broad phase through
// small adapters that turn its proxy ids back into fixtures.
b2World::b2World(const b2Vec2& gravity)
{
    m_Flags = e_clearForces;

    m_BodyList = nullptr;
    m_JointList = nullptr;
    m_BodyCount = 0;
    m_JointCount = 0;
    m_SensorCount = 0;
    m_BulletCount = 0;
    m_AwakeBodiesSorted = true;
    m_NextBodySerial = 0;

    m_Gravity = gravity.IsValid() ? gravity : b2Vec2(0.0f, 0.0f);
    // Stays zero until a step with positive dt has run, so dtRatio in Step is zero for the first
    // one.
    m_InvDt0 = 0.0f;

    m_WarmStarting = true;
    m_ContinuousPhysics = true;
    m_SubStepping = false;
    m_StepComplete = true;

    // The contact manager keeps plain pointers to members of this world, so the world has to stay
    // at one address.
    m_ContactManager.m_Allocator = &m_BlockAllocator;
    m_ContactManager.m_ContactFilter = &m_DefaultFilter;
    m_ContactManager.m_ContactListener = &m_DefaultListener;
}

b2World::~b2World()
{
    // Everything lives in the block allocator, which goes with the world; only the
    // shapes (which may own heap memory) and the proxy arrays are released here. The
    // broad phase is going too, so its tree is left alone.
    b2Body* b = m_BodyList;
    while (b != nullptr)
    {
        b2Body* nextBody = b->m_Next;
        b2Fixture* f = b->m_FixtureList;
        while (f != nullptr)
        {
            b2Fixture* nextFixture = f->m_Next;
            // Zeroing the count stands in for the DestroyProxies call that DestroyBody makes
            // before Destroy.
            f->m_ProxyCount = 0;
            f->Destroy(&m_BlockAllocator);
            f = nextFixture;
        }
        b = nextBody;
    }
}

// Only the pointer is stored, so the filter has to outlive its use by the world. Null replaces the
// default filter too; it does not bring it back.
void b2World::SetContactFilter(b2ContactFilter* filter)
{
    m_ContactManager.m_ContactFilter = filter;
}

void b2World::SetContactListener(b2ContactListener* listener)
{
    m_ContactManager.m_ContactListener = listener;
}

// A refused value leaves the old gravity in force. Sleeping bodies are not woken here, so they
// feel a new value only once something else wakes them.
void b2World::SetGravity(const b2Vec2& gravity)
{
    if (!gravity.IsValid())
    {
        WarningString("Ignoring non-finite gravity for the 2D solver world.");
        return;
    }
    m_Gravity = gravity;
}

// Replaces non-finite pose and velocity values of a definition by zero.
static b2BodyDef SanitizedBodyDef(const b2BodyDef* def)
{
    // Works on a copy, so the caller's definition is left as it was, and warns once however many
    // values were replaced.
    b2BodyDef result = *def;
    bool changed = false;
    if (!result.position.IsValid())
    {
        result.position.SetZero();
        changed = true;
    }
    if (!b2IsValid(result.angle))
    {
        result.angle = 0.0f;
        changed = true;
    }
    if (!result.linearVelocity.IsValid())
    {
        result.linearVelocity.SetZero();
        changed = true;
    }
    if (!b2IsValid(result.angularVelocity))
    {
        result.angularVelocity = 0.0f;
        changed = true;
    }
    if (changed)
        WarningString("A 2D solver body was defined with non-finite values; they were replaced by zero.");
    return result;
}

b2Body* b2World::CreateBody(const b2BodyDef* def)
{
    if (IsLocked() || def == nullptr)
        return nullptr;

    const b2BodyDef safeDef = SanitizedBodyDef(def);

    // Placement new into allocator memory: DestroyBody has to pair it with an explicit destructor
    // call and a Free of the same size.
    void* memory = m_BlockAllocator.Allocate(sizeof(b2Body));
    b2Body* b = new (memory) b2Body(&safeDef, this);

    // Serials rise with each creation while bodies are linked in at the head, so newest first is
    // also body-list order.
    b->m_Serial = m_NextBodySerial++;
    b->m_Prev = nullptr;
    b->m_Next = m_BodyList;
    if (m_BodyList != nullptr)
        m_BodyList->m_Prev = b;
    m_BodyList = b;
    ++m_BodyCount;
    if (b->IsBullet())
        ++m_BulletCount;
    UpdateAwakeSet(b);

    return b;
}

// Brings the awake array in line with the body's flag and type. m_AwakeIndex is both the
// membership mark and the slot: -1 means outside, anything else is the body's position in
// m_AwakeBodies. Calling it when nothing changed does nothing.
void b2World::UpdateAwakeSet(b2Body* b)
{
    const bool awake = (b->m_Flags & b2Body::e_awakeFlag) != 0 && b->m_Type != b2_staticBody;
    if (awake == (b->m_AwakeIndex >= 0))
        return;

    // Removal breaks the order as well as insertion, because it moves the last body into the gap.
    m_AwakeBodiesSorted = false;
    if (awake)
    {
        b->m_AwakeIndex = static_cast<int32_t>(m_AwakeBodies.size());
        m_AwakeBodies.push_back(b);
        for (b2ContactEdge* ce = b->m_ContactList; ce != nullptr; ce = ce->next)
            m_ContactManager.AddAwakeContact(ce->contact);
        return;
    }

    // The body's contacts stay in the contact set until the collide pass finds both
    // sides asleep: a sleeping island drops its contacts once, not at every body.
    b2Body* last = m_AwakeBodies.back();
    // Swap with the last, so removal takes constant time: taking B out of [A, B, C, D] puts D into
    // slot 1 and leaves [A, D, C].
    m_AwakeBodies[static_cast<size_t>(b->m_AwakeIndex)] = last;
    last->m_AwakeIndex = b->m_AwakeIndex;
    m_AwakeBodies.pop_back();
    // Has to come after the slot is handed over: when the body is itself the last one, that line
    // writes its old index back.
    b->m_AwakeIndex = -1;
}

void b2World::SortAwakeBodies()
{
    if (m_AwakeBodiesSorted)
        return;
    // Through a lambda, which the sort inlines; a function pointer it calls for every comparison.
    std::sort(m_AwakeBodies.begin(), m_AwakeBodies.end(), [](const b2Body* a, const b2Body* b) { return b2Body::IsNewer(a, b); });
    // Every slot may have changed, and UpdateAwakeSet removes bodies by these indices.
    for (size_t i = 0; i < m_AwakeBodies.size(); ++i)
        m_AwakeBodies[i]->m_AwakeIndex = static_cast<int32_t>(i);
    m_AwakeBodiesSorted = true;
}

void b2World::DestroyBody(b2Body* b)
{
    if (b == nullptr || IsLocked())
        return;

    // End events of the contacts run while locked, so a listener cannot destroy
    // this body (or another) under our feet.
    LockScope lock(this);

    // Joints go first, while the contacts and fixtures still exist: DestroyJointUnlocked walks the
    // contact list to flag contacts and may touch the fixtures' proxies. It is called directly
    // because DestroyJoint would refuse under the lock taken above.
    b2JointEdge* je = b->m_JointList;
    while (je != nullptr)
    {
        // The edge is a member of the joint, so its next pointer has to be read before the joint
        // is destroyed.
        b2JointEdge* next = je->next;
        DestroyJointUnlocked(je->joint);
        je = next;
    }
    b->m_JointList = nullptr;

    // Contacts refer to the fixtures, so they are destroyed before them.
    b2ContactEdge* ce = b->m_ContactList;
    while (ce != nullptr)
    {
        b2ContactEdge* next = ce->next;
        m_ContactManager.Destroy(ce->contact);
        ce = next;
    }
    b->m_ContactList = nullptr;

    b2Fixture* f = b->m_FixtureList;
    while (f != nullptr)
    {
        b2Fixture* next = f->m_Next;
        if (f->m_IsSensor)
            --m_SensorCount;
        // The tree's user data points at these proxies, and queries follow it, so the leaves have
        // to leave the tree before the fixture's memory is released.
        f->DestroyProxies(&m_ContactManager.m_BroadPhase);
        f->Destroy(&m_BlockAllocator);
        f->~b2Fixture();
        m_BlockAllocator.Free(f, sizeof(b2Fixture));
        f = next;
    }
    b->m_FixtureList = nullptr;
    b->m_FixtureCount = 0;

    if (b->m_Prev != nullptr)
        b->m_Prev->m_Next = b->m_Next;
    if (b->m_Next != nullptr)
        b->m_Next->m_Prev = b->m_Prev;
    if (b == m_BodyList)
        m_BodyList = b->m_Next;

    --m_BodyCount;
    if (b->IsBullet())
        --m_BulletCount;
    // Destroying a joint may have woken the body again. Clearing the flag makes UpdateAwakeSet
    // take it out of the array, which would otherwise keep a pointer to freed memory.
    b->m_Flags &= ~b2Body::e_awakeFlag;
    UpdateAwakeSet(b);
    b->~b2Body();
    m_BlockAllocator.Free(b, sizeof(b2Body));
}

// Flags every contact between the two bodies for re-filtering at the next collide.
static void FlagContactsBetween(b2Body* bodyA, b2Body* bodyB)
{
    // A contact has an edge in the list of each of its bodies, so walking one list finds them all.
    for (b2ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other == bodyA)
            edge->contact->FlagForFiltering();
    }
}

// Puts a body's proxies back into the move buffer so that its pairs are found again.
static void TouchProxies(b2Body* body, b2BroadPhase* broadPhase)
{
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        for (int32_t i = 0; i < f->GetProxyCount(); ++i)
            broadPhase->TouchProxy(f->GetProxy(i)->proxyId);
    }
}

static void LinkJointEdge(b2JointEdge* edge, b2JointEdge** list)
{
    edge->prev = nullptr;
    edge->next = *list;
    if (*list != nullptr)
        (*list)->prev = edge;
    *list = edge;
}

static void UnlinkJointEdge(b2JointEdge* edge, b2JointEdge** list)
{
    if (edge->prev != nullptr)
        edge->prev->next = edge->next;
    if (edge->next != nullptr)
        edge->next->prev = edge->prev;
    if (edge == *list)
        *list = edge->next;
}

b2Joint* b2World::CreateJoint(const b2JointDef* def)
{
    if (IsLocked() || def == nullptr)
        return nullptr;

    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    if (!b2Joint::GetDefinitionBodies(def, &bodyA, &bodyB))
        return nullptr;
    // The joint is allocated from and listed in this world, so both bodies have to belong to it.
    if (bodyA->GetWorld() != this || bodyB->GetWorld() != this)
        return nullptr;
    if (bodyA == bodyB)
    {
        WarningString("A 2D solver joint cannot connect a body to itself.");
        return nullptr;
    }

    b2Joint* j = b2Joint::Create(def, &m_BlockAllocator);
    // Nothing has been linked yet, so a failed creation leaves the lists and counts unchanged.
    if (j == nullptr)
        return nullptr;

    j->m_Prev = nullptr;
    j->m_Next = m_JointList;
    if (m_JointList != nullptr)
        m_JointList->m_Prev = j;
    m_JointList = j;
    ++m_JointCount;

    // Each edge sits in one body's list and names the body at the other end. Further bodies a gear
    // joint moves get no edge; BuildIslands asks the joint for them.
    j->m_EdgeA.joint = j;
    j->m_EdgeA.other = j->m_BodyB;
    LinkJointEdge(&j->m_EdgeA, &j->m_BodyA->m_JointList);

    j->m_EdgeB.joint = j;
    j->m_EdgeB.other = j->m_BodyA;
    LinkJointEdge(&j->m_EdgeB, &j->m_BodyB->m_JointList);

    // Contacts the pair already has are not destroyed here, only marked to be filtered again.
    if (!def->collideConnected)
        FlagContactsBetween(j->m_BodyA, j->m_BodyB);

    return j;
}

void b2World::DestroyJoint(b2Joint* j)
{
    if (j == nullptr || IsLocked())
        return;
    DestroyJointUnlocked(j);
}

// Does not check the lock, which lets DestroyBody call it while holding the lock itself.
void b2World::DestroyJointUnlocked(b2Joint* j)
{
    // Read now, as are the body pointers below, because they are needed after the joint's memory
    // has been released.
    const bool collideConnected = j->m_CollideConnected;

    if (j->m_Prev != nullptr)
        j->m_Prev->m_Next = j->m_Next;
    if (j->m_Next != nullptr)
        j->m_Next->m_Prev = j->m_Prev;
    if (j == m_JointList)
        m_JointList = j->m_Next;

    b2Body* bodyA = j->m_BodyA;
    b2Body* bodyB = j->m_BodyB;

    bodyA->SetAwake(true);
    bodyB->SetAwake(true);

    UnlinkJointEdge(&j->m_EdgeA, &bodyA->m_JointList);
    UnlinkJointEdge(&j->m_EdgeB, &bodyB->m_JointList);

    b2Joint::Destroy(j, &m_BlockAllocator);
    --m_JointCount;

    // Touching the proxies of one body is enough to find the pair again; A is chosen when B is
    // static.
    if (!collideConnected)
    {
        FlagContactsBetween(bodyA, bodyB);
        // The joint kept the pair from ever becoming a contact; let the broad phase
        // report it again, or overlapping bodies would pass through each other.
        TouchProxies(bodyB->GetType() == b2_staticBody ? bodyA : bodyB, &m_ContactManager.m_BroadPhase);
    }
}

void b2World::DestroyAllContacts()
{
    if (IsLocked())
        return;
    LockScope lock(this);
    m_ContactManager.DestroyAllContacts();
}

namespace
{
// Turns tree leaves into fixtures (or proxies) for the world's box queries.
class FixtureQueryWrapper : public b2TreeQueryCallback
{
public:
    // Exactly one of the two callbacks is set; each QueryAABB overload passes null for the other.
    FixtureQueryWrapper(const b2BroadPhase* broadPhase, b2QueryCallback* fixtureCallback,
                        b2QueryProxyCallback* proxyCallback)
        : m_BroadPhase(broadPhase), m_FixtureCallback(fixtureCallback), m_ProxyCallback(proxyCallback)
    {
    }

    bool QueryCallback(int32_t proxyId) override
    {
        b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(m_BroadPhase->GetUserData(proxyId));
        if (m_ProxyCallback != nullptr)
            return m_ProxyCallback->ReportProxy(proxy);
        // Called once per overlapping proxy, so a fixture with several children can be reported
        // more than once. Only boxes have been compared, not the shapes.
        return m_FixtureCallback->ReportFixture(proxy->fixture);
    }

private:
    const b2BroadPhase* m_BroadPhase;
    b2QueryCallback* m_FixtureCallback;
    b2QueryProxyCallback* m_ProxyCallback;
};

// Ray-casts each reached leaf's shape child and hands hits to the world's callback.
class FixtureRayCastWrapper : public b2TreeRayCastCallback
{
public:
    FixtureRayCastWrapper(const b2BroadPhase* broadPhase, b2RayCastCallback* callback)
        : m_BroadPhase(broadPhase), m_Callback(callback)
    {
    }

    float RayCastCallback(const b2RayCastInput& input, int32_t proxyId) override
    {
        b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(m_BroadPhase->GetUserData(proxyId));
        b2Fixture* fixture = proxy->fixture;
        b2RayCastOutput output;
        if (!fixture->RayCast(&output, input, proxy->childIndex))
            return input.maxFraction;

        const float fraction = output.fraction;
        // Interpolates along the segment: from (0, 0) to (10, 0), a fraction of 0.25 gives the
        // point (2.5, 0).
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        // The callback's answer goes straight back to the tree, which is how it steers the rest of
        // the cast.
        return m_Callback->ReportFixture(fixture, point, output.normal, fraction);
    }

private:
    const b2BroadPhase* m_BroadPhase;
    b2RayCastCallback* m_Callback;
};
} // namespace

void b2World::QueryAABB(b2QueryCallback* callback, const b2AABB& aabb) const
{
    if (callback == nullptr)
        return;
    FixtureQueryWrapper wrapper(&m_ContactManager.m_BroadPhase, callback, nullptr);
    m_ContactManager.m_BroadPhase.Query(&wrapper, aabb);
}

void b2World::QueryAABB(b2QueryProxyCallback* callback, const b2AABB& aabb) const
{
    if (callback == nullptr)
        return;
    FixtureQueryWrapper wrapper(&m_ContactManager.m_BroadPhase, nullptr, callback);
    m_ContactManager.m_BroadPhase.Query(&wrapper, aabb);
}

void b2World::RayCast(b2RayCastCallback* callback, const b2Vec2& point1, const b2Vec2& point2) const
{
    if (callback == nullptr)
        return;
    FixtureRayCastWrapper wrapper(&m_ContactManager.m_BroadPhase, callback);
    b2RayCastInput input;
    // A fraction of 1 is point2, so the ray ends there and does not run on beyond it.
    input.maxFraction = 1.0f;
    input.p1 = point1;
    input.p2 = point2;
    m_ContactManager.m_BroadPhase.RayCast(&wrapper, input);
}
