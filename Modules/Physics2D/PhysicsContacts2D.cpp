// The contact side of the 2D physics manager: the world's contact filter, the contact reports the
// world makes while it steps, one record per pair of touching colliders, and the collision and
// trigger messages those records turn into after the step.
#include <algorithm>

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Collision/b2Manifold.h"
#include "Modules/Physics2D/Solver/Common/b2Prefetch.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

namespace
{
Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return static_cast<Collider2D*>(fixture->GetUserData());
}

// A kinematic body whose component asks for contacts with static and kinematic bodies too.
bool HasFullKinematicContacts(const b2Body* body)
{
    if (body->GetType() != b2_kinematicBody)
        return false;
    const Rigidbody2D* rigidbody = static_cast<const Rigidbody2D*>(body->GetUserData());
    return rigidbody != nullptr && rigidbody->GetUseFullKinematicContacts();
}

// The component of the body that carries the collider's first shape, when it has one.
Rigidbody2D* FirstShapeRigidbody(const Collider2D& collider)
{
    const b2Body* body = collider.GetAttachedBody();
    return body != nullptr ? static_cast<Rigidbody2D*>(body->GetUserData()) : nullptr;
}

// A body that gets a message of its own: not one on the collider's game object, which the
// collider's message reaches already.
bool IsSeparateBody(const Rigidbody2D* body, const Collider2D* collider)
{
    return body != nullptr && body->GetGameObjectPtr() != collider->GetGameObjectPtr();
}

// Rigidbody2D::IsSleeping, read here without the call: every pair asks it at every delivery.
bool IsAbsentOrAsleep(const Rigidbody2D* body)
{
    if (body == nullptr)
        return true;
    const b2Body* solverBody = body->GetBody();
    return solverBody != nullptr && !solverBody->IsAwake();
}

Vector2f ToVector(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}
} // namespace

bool PhysicsManager2D::WorldContactFilter2D::AcceptPair(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const Collider2D* colliderA = ColliderOf(fixtureA);
    const Collider2D* colliderB = ColliderOf(fixtureB);
    // Shapes made straight on solver bodies belong to no component: the solver's own rule decides.
    if (colliderA == nullptr || colliderB == nullptr)
        return b2ContactFilter::AcceptPair(fixtureA, fixtureB);
    if (!colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    const b2Body* bodyA = fixtureA->GetBody();
    const b2Body* bodyB = fixtureB->GetBody();
    if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody)
    {
        if (!HasFullKinematicContacts(bodyA) && !HasFullKinematicContacts(bodyB) && !fixtureA->IsSensor() &&
            !fixtureB->IsSensor())
            return false;
    }
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const GameObject* gameObjectA = colliderA->GetGameObjectPtr();
    const GameObject* gameObjectB = colliderB->GetGameObjectPtr();
    if (settings != nullptr && gameObjectA != nullptr && gameObjectB != nullptr &&
        settings->GetIgnoreLayerCollision(int32_t(gameObjectA->GetLayer()), int32_t(gameObjectB->GetLayer())))
        return false;
    return true;
}

namespace
{
const uintptr_t kKeptFixtureAIsColliderB = 1;
static_assert(alignof(PhysicsManager2D::ContactPair) > kKeptFixtureAIsColliderB, "the bit needs a free low bit");
} // namespace

PhysicsManager2D::ContactPair* PhysicsManager2D::KeptPairOf(const b2Contact& contact)
{
    return reinterpret_cast<ContactPair*>(reinterpret_cast<uintptr_t>(contact.GetListenerData()) &
                                          ~kKeptFixtureAIsColliderB);
}

PhysicsManager2D::ContactPair* PhysicsManager2D::FindContactPair(b2Contact& contact, bool& fixtureAIsColliderA)
{
    // A kept pointer names a live record of this contact's pair: the one the lookup would find, seen
    // in the order its bit tells (neither the fixtures' colliders nor their IDs ever change).
    const uintptr_t kept = reinterpret_cast<uintptr_t>(contact.GetListenerData());
    if (kept != 0)
    {
        fixtureAIsColliderA = (kept & kKeptFixtureAIsColliderB) == 0;
        return reinterpret_cast<ContactPair*>(kept & ~kKeptFixtureAIsColliderB);
    }
    const Collider2D* first = ColliderOf(contact.GetFixtureA());
    const Collider2D* second = ColliderOf(contact.GetFixtureB());
    if (first == nullptr || second == nullptr)
        return nullptr;
    fixtureAIsColliderA = first->GetInstanceID() <= second->GetInstanceID();
    const ContactKey key = fixtureAIsColliderA ? ContactKey(first->GetInstanceID(), second->GetInstanceID())
                                               : ContactKey(second->GetInstanceID(), first->GetInstanceID());
    ContactPairMap::iterator found = m_ContactPairs.find(key);
    if (found == m_ContactPairs.end())
        return nullptr;
    RememberContactPair(contact, found->second, fixtureAIsColliderA);
    return &found->second;
}

void PhysicsManager2D::RememberContactPair(b2Contact& contact, ContactPair& pair, bool fixtureAIsColliderA)
{
    ForgetContactPair(contact);
    contact.SetListenerData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&pair) |
                                                    (fixtureAIsColliderA ? 0 : kKeptFixtureAIsColliderB)));
    ++pair.cachedBy;
}

void PhysicsManager2D::ForgetContactPair(b2Contact& contact)
{
    if (ContactPair* kept = KeptPairOf(contact))
    {
        --kept->cachedBy;
        contact.SetListenerData(nullptr);
        contact.SetListenerPrefetch(nullptr);
    }
}

void PhysicsManager2D::InsertPairOrder(ContactPairMap::iterator it)
{
    const ContactKey key = it->first;
    ContactPairMap::iterator* place =
        std::lower_bound(m_PairOrder.begin(), m_PairOrder.end(), key,
                         [](ContactPairMap::iterator entry, const ContactKey& k) { return entry->first < k; });
    m_PairOrder.insert(place, it);
}

void PhysicsManager2D::ErasePair(ContactPairMap::iterator it)
{
    // Usually no contact still points here: touching contacts hold the pair and ending ones let go.
    // A collider forgotten while its shapes still touch leaves some, found among its body's contacts
    // (the whole list is the fallback).
    ContactPair& pair = it->second;
    if (pair.cachedBy > 0)
    {
        if (b2Body* body = pair.colliderA != nullptr ? pair.colliderA->GetAttachedBody() : nullptr)
        {
            for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr && pair.cachedBy > 0; edge = edge->next)
            {
                if (KeptPairOf(*edge->contact) == &pair)
                    ForgetContactPair(*edge->contact);
            }
        }
    }
    if (pair.cachedBy > 0 && m_World != nullptr)
    {
        for (b2Contact* contact = m_World->GetContactList(); contact != nullptr && pair.cachedBy > 0;
             contact = contact->GetNext())
        {
            if (KeptPairOf(*contact) == &pair)
                ForgetContactPair(*contact);
        }
    }
    m_ContactPairs.erase(it);
}

void PhysicsManager2D::ClearContactPairs()
{
    if (m_World != nullptr)
    {
        for (b2Contact* contact = m_World->GetContactList(); contact != nullptr; contact = contact->GetNext())
            contact->SetListenerData(nullptr);
    }
    m_ContactPairs.clear();
    m_PairOrder.clear();
}

static PhysicsManager2D::ShapeContact* FindShapeContact(PhysicsManager2D::ContactPair& pair, const b2Fixture* fixtureA,
                                                        const b2Fixture* fixtureB, int32_t childA, int32_t childB)
{
    for (PhysicsManager2D::ShapeContact& record : pair.shapeContacts)
    {
        if (record.fixtureA == fixtureA && record.fixtureB == fixtureB && record.childIndexA == childA &&
            record.childIndexB == childB)
            return &record;
    }
    return nullptr;
}

void PhysicsManager2D::OnContactStart(b2Contact* contact)
{
    Collider2D* colliderA = ColliderOf(contact->GetFixtureA());
    Collider2D* colliderB = ColliderOf(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    const bool fixtureAIsColliderA = colliderA->GetInstanceID() <= colliderB->GetInstanceID();
    if (!fixtureAIsColliderA)
        std::swap(colliderA, colliderB);
    const uint8_t enabled = contact->IsEnabled() ? 1 : 0;
    const bool sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    const std::pair<ContactPairMap::iterator, bool> added =
        m_ContactPairs.try_emplace(ContactKey(colliderA->GetInstanceID(), colliderB->GetInstanceID()));
    ContactPair& pair = added.first->second;
    if (added.second)
        InsertPairOrder(added.first);
    if (KeptPairOf(*contact) != &pair)
        RememberContactPair(*contact, pair, fixtureAIsColliderA);
    pair.enabled = enabled;
    if (sensor)
        pair.trigger = 1;
    if (!added.second)
    {
        ++pair.touchingCount;
        if (pair.recheck == 0 && (pair.state == kContactExit || pair.state == kContactEnterExit))
            pair.state = kContactEnter;
        return;
    }
    pair.touchingCount = 1;
    pair.state = kContactEnter;
    pair.colliderA = colliderA;
    pair.colliderB = colliderB;
    pair.rigidbodyA = FirstShapeRigidbody(*colliderA);
    pair.rigidbodyB = FirstShapeRigidbody(*colliderB);
    pair.separateBodyA = IsSeparateBody(pair.rigidbodyA, colliderA) ? 1 : 0;
    pair.separateBodyB = IsSeparateBody(pair.rigidbodyB, colliderB) ? 1 : 0;
}

void PhysicsManager2D::OnContactBeforeSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    (void)oldManifold;
    bool fixtureAIsColliderA = true;
    ContactPair* pair = FindContactPair(*contact, fixtureAIsColliderA);
    if (pair == nullptr)
        return;
    b2Fixture* fixtureA = fixtureAIsColliderA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* fixtureB = fixtureAIsColliderA ? contact->GetFixtureB() : contact->GetFixtureA();
    const int32_t childA = fixtureAIsColliderA ? contact->GetChildIndexA() : contact->GetChildIndexB();
    const int32_t childB = fixtureAIsColliderA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    ShapeContact* record = FindShapeContact(*pair, fixtureA, fixtureB, childA, childB);
    if (record == nullptr)
    {
        ShapeContact added = {};
        added.fixtureA = fixtureA;
        added.fixtureB = fixtureB;
        added.childIndexA = childA;
        added.childIndexB = childB;
        pair->shapeContacts.push_back(added);
        record = &pair->shapeContacts.back();
    }
    // The after-solve report and the next step's update look for this record again.
    contact->SetListenerPrefetch(record);
    const uint8_t enabled = contact->IsEnabled() ? 1 : 0;
    pair->enabled = enabled;
    record->enabled = enabled;

    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    // The world manifold's normal points from the contact's first fixture to its second.
    const b2Vec2 normal = fixtureAIsColliderA ? -world.normal : world.normal;
    record->normal = ToVector(normal);
    const int32_t count = std::min<int32_t>(contact->GetManifold()->pointCount, 2);
    record->pointCount = count;
    const b2Body* bodyA = fixtureA->GetBody();
    const b2Body* bodyB = fixtureB->GetBody();
    for (int32_t i = 0; i < count; ++i)
    {
        const b2Vec2& point = world.points[i];
        record->points[i] = ToVector(point);
        record->separations[i] = world.separations[i];
        record->relativeVelocities[i] =
            ToVector(bodyB->GetLinearVelocityFromWorldPoint(point) - bodyA->GetLinearVelocityFromWorldPoint(point));
    }
}

void PhysicsManager2D::OnContactAfterSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    bool fixtureAIsColliderA = true;
    ContactPair* pair = FindContactPair(*contact, fixtureAIsColliderA);
    if (pair == nullptr || impulse == nullptr)
        return;
    const b2Fixture* fixtureA = fixtureAIsColliderA ? contact->GetFixtureA() : contact->GetFixtureB();
    const b2Fixture* fixtureB = fixtureAIsColliderA ? contact->GetFixtureB() : contact->GetFixtureA();
    const int32_t childA = fixtureAIsColliderA ? contact->GetChildIndexA() : contact->GetChildIndexB();
    const int32_t childB = fixtureAIsColliderA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    ShapeContact* record = FindShapeContact(*pair, fixtureA, fixtureB, childA, childB);
    if (record == nullptr)
        return;
    const int32_t count = std::min(record->pointCount, impulse->count);
    for (int32_t i = 0; i < count; ++i)
    {
        record->normalImpulses[i] = impulse->normalImpulses[i];
        record->tangentImpulses[i] = impulse->tangentImpulses[i];
    }
}

void PhysicsManager2D::OnContactEnd(b2Contact* contact)
{
    contact->SetEnabled(true);
    bool fixtureAIsColliderA = true;
    ContactPair* pair = FindContactPair(*contact, fixtureAIsColliderA);
    if (pair == nullptr)
    {
        ForgetContactPair(*contact);
        return;
    }
    --pair->touchingCount;
    if (pair->trigger == 0)
    {
        const b2Fixture* fixtureA = fixtureAIsColliderA ? contact->GetFixtureA() : contact->GetFixtureB();
        const b2Fixture* fixtureB = fixtureAIsColliderA ? contact->GetFixtureB() : contact->GetFixtureA();
        const int32_t childA = fixtureAIsColliderA ? contact->GetChildIndexA() : contact->GetChildIndexB();
        const int32_t childB = fixtureAIsColliderA ? contact->GetChildIndexB() : contact->GetChildIndexA();
        if (ShapeContact* record = FindShapeContact(*pair, fixtureA, fixtureB, childA, childB))
        {
            // An Enter not yet delivered still carries the points of the step it began in.
            if (pair->state == kContactEnter || pair->state == kContactEnterExit)
            {
                record->removed = 1;
                pair->hasRemovedShapes = 1;
            }
            else
            {
                *record = pair->shapeContacts.back();
                pair->shapeContacts.pop_back();
            }
        }
    }
    if (pair->touchingCount <= 0 && pair->recheck == 0)
    {
        if (pair->state == kContactStay)
            pair->state = kContactExit;
        else if (pair->state == kContactEnter)
            pair->state = kContactEnterExit;
    }
    ForgetContactPair(*contact);
}

void PhysicsManager2D::MarkColliderContactsEnding(Collider2D& collider)
{
    for (ContactPairMap::value_type& entry : m_ContactPairs)
    {
        ContactPair& pair = entry.second;
        if (pair.colliderA != &collider && pair.colliderB != &collider)
            continue;
        pair.recheck = 1;
        pair.state = kContactStay;
    }
}

void PhysicsManager2D::RemoveColliderContacts(Collider2D& collider)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_PairOrder.size(); ++i)
    {
        const ContactPairMap::iterator it = m_PairOrder[i];
        if (it->second.colliderA == &collider || it->second.colliderB == &collider)
            ErasePair(it);
        else
            m_PairOrder[kept++] = it;
    }
    m_PairOrder.resize(kept);
}

namespace
{
// The front of a queue whose elements outlive a delivery: slots are overwritten in place, so their
// arrays keep their memory.
class DeliveryQueue
{
public:
    explicit DeliveryQueue(dynamic_array<PhysicsManager2D::ContactPair>& slots) : m_Slots(slots) {}
    // A copy of a queued entry.
    PhysicsManager2D::ContactPair& Append(size_t copyOf)
    {
        PhysicsManager2D::ContactPair& slot = NextSlot();
        slot = m_Slots[copyOf];
        return slot;
    }
    // A copy of a pair record (never one of the slots).
    PhysicsManager2D::ContactPair& Append(const PhysicsManager2D::ContactPair& pair)
    {
        PhysicsManager2D::ContactPair& slot = NextSlot();
        slot = pair;
        return slot;
    }
    PhysicsManager2D::ContactPair& operator[](size_t i) { return m_Slots[i]; }
    size_t size() const { return m_Count; }
    PhysicsManager2D::ContactPair* data() { return m_Slots.data(); }

private:
    PhysicsManager2D::ContactPair& NextSlot()
    {
        if (m_Count == m_Slots.size())
            m_Slots.emplace_back();
        return m_Slots[m_Count++];
    }

    dynamic_array<PhysicsManager2D::ContactPair>& m_Slots;
    size_t m_Count = 0;
};
} // namespace

static const MessageDescriptor& ContactMessage(bool trigger, int32_t state)
{
    if (trigger)
        return state == PhysicsManager2D::kContactEnter  ? kTriggerEnter2DMessage
               : state == PhysicsManager2D::kContactExit ? kTriggerExit2DMessage
                                                         : kTriggerStay2DMessage;
    return state == PhysicsManager2D::kContactEnter  ? kCollisionEnter2DMessage
           : state == PhysicsManager2D::kContactExit ? kCollisionExit2DMessage
                                                     : kCollisionStay2DMessage;
}

// Whether a component of the game object has a callback for the message (a script's row has
// one for every script message), which is when sending it may run any code.
static bool HasCallbackRow(const GameObject& gameObject, int32_t messageID)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    for (const ComponentPair& pair : gameObject.GetComponentList())
    {
        if (pair.component != nullptr && table.HasMessageCallback(uint32_t(pair.typeIndex), messageID))
            return true;
    }
    return false;
}

static bool IsSilentBody(const Rigidbody2D* body, const MessageDescriptor& message)
{
    const GameObject* gameObject = body != nullptr ? body->GetGameObjectPtr() : nullptr;
    return gameObject == nullptr || !HasCallbackRow(*gameObject, message.messageID);
}

// A collider takes part in several pairs of a step and most game objects have no receiver for the
// contact messages: the walk of its components is made once and remembered until a receiver runs.
bool PhysicsManager2D::IsSilentReceiver(Collider2D* collider, const MessageDescriptor& message)
{
    if (collider == nullptr)
        return true;
    if (collider->m_SilentDeliveryStamp == m_DeliveryStamp && collider->m_SilentMessageID == message.messageID)
        return true;
    const GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject != nullptr && HasCallbackRow(*gameObject, message.messageID))
        return false;
    collider->m_SilentDeliveryStamp = m_DeliveryStamp;
    collider->m_SilentMessageID = message.messageID;
    return true;
}

// No receiver for any message the pair would be delivered as (an Enter and an Exit for a pair
// that began and ended in the step, one message otherwise). Every awake pair asks this at every
// delivery, nearly all of them Stay pairs of silent colliders.
bool PhysicsManager2D::IsSilentPair(const ContactPair& pair)
{
    if (pair.state == kContactNone)
        return true;
    const auto silentFor = [this, &pair](const MessageDescriptor& message)
    {
        return IsSilentReceiver(pair.colliderA, message) && IsSilentReceiver(pair.colliderB, message) &&
               (pair.separateBodyA == 0 || IsSilentBody(pair.rigidbodyA, message)) &&
               (pair.separateBodyB == 0 || IsSilentBody(pair.rigidbodyB, message));
    };
    const bool trigger = pair.trigger != 0;
    if (pair.state != kContactEnterExit)
        return silentFor(ContactMessage(trigger, pair.state));
    return silentFor(ContactMessage(trigger, kContactEnter)) && silentFor(ContactMessage(trigger, kContactExit));
}

void PhysicsManager2D::SendContactMessage(Collider2D* collider, const MessageDescriptor& message, MessageData& data)
{
    if (IsSilentReceiver(collider, message))
        return;
    collider->SendMessage(message, data);
    ++m_DeliveryStamp;
}

void PhysicsManager2D::SendContactMessage(Rigidbody2D* body, const MessageDescriptor& message, MessageData& data)
{
    if (body == nullptr)
        return;
    body->SendMessage(message, data);
    ++m_DeliveryStamp;
}

namespace
{
// A walk of all pairs reads each pair's record, its colliders' notes and its bodies' solver
// bodies, all in separate places: they are asked for a few pairs ahead, each stage reading only
// what an earlier stage asked for a few pairs before.
void PrefetchPairsAhead(const PhysicsManager2D::ContactPairMap::iterator* order, size_t count, size_t i)
{
    const size_t kRecordAhead = 8, kPartsAhead = 3;
    if (i + kRecordAhead < count)
    {
        const PhysicsManager2D::ContactPair& pair = order[i + kRecordAhead]->second;
        b2PrefetchLine(&pair.state);
        b2PrefetchLine(&pair.separateBodyB);
    }
    if (i + kPartsAhead < count)
    {
        const PhysicsManager2D::ContactPair& pair = order[i + kPartsAhead]->second;
        for (const Collider2D* collider : {pair.colliderA, pair.colliderB})
        {
            if (collider != nullptr)
                b2PrefetchLine(&collider->m_SilentDeliveryStamp);
        }
        for (const Rigidbody2D* body : {pair.rigidbodyA, pair.rigidbodyB})
        {
            if (body != nullptr && body->GetBody() != nullptr)
                b2PrefetchLine(body->GetBody());
        }
    }
}
} // namespace

void PhysicsManager2D::DispatchContacts(Collider2D* collider, bool send)
{
    dynamic_array<ContactPair> ownSlots(kMemTempAlloc);
    const bool shared = !m_DeliveryQueueBusy;
    DeliveryQueue queue(shared ? m_DeliveryQueue : ownSlots);
    m_DeliveryQueueBusy = true;
    ++m_DeliveryStamp;
    // The delivery runs no receiver's code before the first entry that has a receiver, so the pairs
    // without one ahead of it need no copy; every pair after it is queued, as that code may add one.
    bool receiverQueued = false;
    // No record is added during the walk; the erased ones leave the order as it goes.
    const size_t count = m_PairOrder.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ContactPairMap::iterator it = m_PairOrder[i];
        if (collider == nullptr)
            PrefetchPairsAhead(m_PairOrder.data(), count, i);
        ContactPair& pair = it->second;
        if (collider != nullptr && pair.colliderA != collider && pair.colliderB != collider)
        {
            m_PairOrder[kept++] = it;
            continue;
        }
        if (pair.recheck != 0)
        {
            pair.recheck = 0;
            if (pair.touchingCount <= 0)
                pair.state = kContactExit;
        }
        size_t queued = size_t(-1);
        if (send &&
            !(pair.state == kContactStay && IsAbsentOrAsleep(pair.rigidbodyA) && IsAbsentOrAsleep(pair.rigidbodyB)))
        {
            if (receiverQueued || !IsSilentPair(pair))
            {
                queued = queue.size();
                queue.Append(pair);
                receiverQueued = true;
            }
        }
        if (pair.hasRemovedShapes != 0)
        {
            pair.shapeContacts.erase(std::remove_if(pair.shapeContacts.begin(), pair.shapeContacts.end(),
                                                    [](const ShapeContact& record) { return record.removed != 0; }),
                                     pair.shapeContacts.end());
            pair.hasRemovedShapes = 0;
        }
        switch (pair.state)
        {
        case kContactEnter:
            pair.state = kContactStay;
            m_PairOrder[kept++] = it;
            break;
        case kContactExit:
            ErasePair(it);
            break;
        case kContactEnterExit:
            if (queued != size_t(-1))
            {
                queue[queued].state = kContactEnter;
                ContactPair& exit = queue.Append(queued);
                exit.state = kContactExit;
                exit.touchingCount = 0;
                exit.shapeContacts.clear();
            }
            ErasePair(it);
            break;
        default:
            m_PairOrder[kept++] = it;
            break;
        }
    }
    m_PairOrder.resize(kept);
    if (send && queue.size() != 0)
        DeliverContacts(queue.data(), queue.size());
    if (shared)
        m_DeliveryQueueBusy = false;
}

void PhysicsManager2D::DeliverContacts(ContactPair* entries, size_t count)
{
    DisallowImmediateDestroyScope noImmediateDestroy;
    ++m_DeliveryStamp;
    for (size_t i = 0; i < count; ++i)
    {
        ContactPair& entry = entries[i];
        if (entry.state == kContactNone)
            continue;
        Rigidbody2D* bodyA = entry.separateBodyA != 0 ? entry.rigidbodyA : nullptr;
        Rigidbody2D* bodyB = entry.separateBodyB != 0 ? entry.rigidbodyB : nullptr;
        const MessageDescriptor& message = ContactMessage(entry.trigger != 0, entry.state);
        if (entry.trigger != 0)
        {
            MessageData otherB;
            otherB.SetData<Object*>(entry.colliderB, Collider2D::GetClassTypeRecord());
            SendContactMessage(entry.colliderA, message, otherB);
            SendContactMessage(bodyA, message, otherB);
            MessageData otherA;
            otherA.SetData<Object*>(entry.colliderA, Collider2D::GetClassTypeRecord());
            SendContactMessage(entry.colliderB, message, otherA);
            SendContactMessage(bodyB, message, otherA);
            continue;
        }
        MessageData data;
        data.SetData<const ContactPair*>(&entry, &PseudoTypes::Collision2D);
        // The scripting bridge turns the entry into each script's own Collision2D with this.
        data.extra = reinterpret_cast<uint64_t>(&PhysicsManager2D::CreateCollision2D);
        entry.receiver = entry.colliderA;
        SendContactMessage(entry.colliderA, message, data);
        SendContactMessage(bodyA, message, data);
        entry.receiver = entry.colliderB;
        SendContactMessage(entry.colliderB, message, data);
        SendContactMessage(bodyB, message, data);
    }
}

bool PhysicsManager2D::IsTouching(const Collider2D* collider, const Collider2D* other) const
{
    if (collider == nullptr || other == nullptr || collider == other)
        return false;
    const int32_t a = collider->GetInstanceID();
    const int32_t b = other->GetInstanceID();
    ContactPairMap::const_iterator found = m_ContactPairs.find(a < b ? ContactKey(a, b) : ContactKey(b, a));
    if (found == m_ContactPairs.end())
        return false;
    const ContactPair& pair = found->second;
    return pair.enabled != 0 && (pair.state == kContactEnter || pair.state == kContactStay);
}

static int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

Collision2DData PhysicsManager2D::GetCollision2DData(const ContactPair& entry)
{
    Collision2DData data = {};
    const bool receiverIsA = entry.receiver == entry.colliderA;
    data.collider = InstanceIDOf(receiverIsA ? entry.colliderA : entry.colliderB);
    data.otherCollider = InstanceIDOf(receiverIsA ? entry.colliderB : entry.colliderA);
    data.rigidbody = InstanceIDOf(receiverIsA ? entry.rigidbodyA : entry.rigidbodyB);
    data.otherRigidbody = InstanceIDOf(receiverIsA ? entry.rigidbodyB : entry.rigidbodyA);
    data.contacts = nullptr;
    // Stored as B's velocity relative to A: the other's relative to the receiver when A receives.
    Vector2f velocity(0.0f, 0.0f);
    if (!entry.shapeContacts.empty())
        velocity = entry.shapeContacts[0].relativeVelocities[0];
    data.relativeVelocity = receiverIsA ? velocity : Vector2f(-velocity.x, -velocity.y);
    data.enabled = entry.enabled;
    return data;
}

void PhysicsManager2D::GetCollisionContacts(const Collider2D* collider, const Collider2D* other,
                                            const Rigidbody2D* rigidbody, const Rigidbody2D* otherRigidbody,
                                            bool enabled, dynamic_array<ContactPoint2D>& points) const
{
    points.clear();
    if (collider == nullptr || other == nullptr || collider == other)
        return;
    const int32_t a = collider->GetInstanceID();
    const int32_t b = other->GetInstanceID();
    ContactPairMap::const_iterator found = m_ContactPairs.find(a < b ? ContactKey(a, b) : ContactKey(b, a));
    if (found == m_ContactPairs.end())
        return;
    const ContactPair& pair = found->second;
    if (pair.trigger != 0 || (pair.state != kContactEnter && pair.state != kContactStay))
        return;
    // Stored normals point towards collider A (the smaller ID) and velocities are B's minus A's;
    // the receiver (other) wants them pointing at it and measured from it.
    const bool flip = a <= b;
    for (const ShapeContact& record : pair.shapeContacts)
    {
        for (int32_t i = 0; i < record.pointCount; ++i)
        {
            ContactPoint2D point;
            point.point = record.points[i];
            point.normal = flip ? -record.normal : record.normal;
            point.relativeVelocity = flip ? -record.relativeVelocities[i] : record.relativeVelocities[i];
            point.separation = record.separations[i];
            point.normalImpulse = record.normalImpulses[i];
            point.tangentImpulse = record.tangentImpulses[i];
            point.otherCollider = collider->GetInstanceID();
            point.collider = other->GetInstanceID();
            point.otherRigidbody = InstanceIDOf(rigidbody);
            point.rigidbody = InstanceIDOf(otherRigidbody);
            point.enabled = enabled ? 1 : 0;
            points.push_back(point);
        }
    }
}
