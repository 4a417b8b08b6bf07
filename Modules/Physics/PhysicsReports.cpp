// Recording the kit's pair and break reports and delivering them as script messages.
#include "Modules/Physics/PhysicsReports.h"

#include <vector>

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "StandIns/PhysicsKit/PxJoint.h"

using namespace physx;

namespace
{
// These bits are tested as a mask in CollisionEvent::events but compared whole with a trigger's
// status.
const PxU32 kTouchFound = PxPairFlag::eNOTIFY_TOUCH_FOUND;
const PxU32 kTouchPersists = PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
const PxU32 kTouchLost = PxPairFlag::eNOTIFY_TOUCH_LOST;
// One mask serves trigger pairs, contact headers and contact pairs; either bit alone is enough to
// count as removed.
const PxU16 kRemovedFlags = 1 | 2;
const PxU16 kPairHasImpulses = 0x20;

// A cast across the class hierarchy, so it is dynamic. It gives null for a null collider and for
// one that is not a component, and the callers here handle that null.
Orvix::Component* ComponentOf(PhysicsCollider* collider)
{
    return dynamic_cast<Orvix::Component*>(collider);
}

// The user data is untyped, so it must have been stored as a PhysicsCollider pointer: a pointer to
// another base of the same object would come back wrong without any error. The shape itself is
// read, so it must still exist.
PhysicsCollider* ColliderOf(const PxShape* shape)
{
    return static_cast<PhysicsCollider*>(shape->userData);
}

GameObject* GameObjectOf(PhysicsCollider* collider)
{
    Orvix::Component* component = ComponentOf(collider);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// The game object of the collider's body, else of the collider.
GameObject* BodyGameObjectOf(PhysicsCollider* collider)
{
    // The collider must not be null here; OnTrigger keeps that rule by dropping events that lack
    // either collider.
    Rigidbody* body = collider->GetAttachedRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : GameObjectOf(collider);
}

// Tells whether the object has a handler for the stay message, by testing the message's bit in the
// supported mask. With a message ID of 5 the tested bit is 1 << 5 = 32. The range check comes
// first because shifting a 32-bit value by a negative count or by 32 and more is undefined.
bool HandlesStay(GameObject* gameObject)
{
    const int32_t id = kTriggerStayMessage.messageID;
    return gameObject != nullptr && id >= 0 && id < 32 && (gameObject->GetSupportedMessages() & (1u << id)) != 0;
}

// 0 stands for "no component", and StillAlive never accepts it as a live ID.
int32_t InstanceIDOf(PhysicsCollider* collider)
{
    Orvix::Component* component = ComponentOf(collider);
    return component != nullptr ? component->GetInstanceID() : 0;
}

bool StillAlive(PhysicsCollider* collider, int32_t id)
{
    Orvix::Component* component = ComponentOf(collider);
    return component != nullptr && id != 0 && Object::IDToPointer(id) == component;
}

void Send(GameObject* gameObject, const MessageDescriptor& message, PhysicsCollider* argument)
{
    // A null target is skipped quietly, so callers can pass the result of an object lookup
    // unchecked.
    if (gameObject == nullptr)
        return;
    Orvix::Component* component = ComponentOf(argument);
    MessageData data;
    data.SetData<Object*>(component, component != nullptr ? component->GetTypeRecord() : nullptr);
    gameObject->SendMessage(message, data);
}

// To the trigger's game object, to the other's body (or its own) and the other itself, and to
// the trigger's body when it is elsewhere.
void SendTriggerMessage(PhysicsCollider* trigger, PhysicsCollider* other, const MessageDescriptor& message)
{
    // Example: trigger T sits on object A with its body on B, and collider C sits on D with its
    // body on E. A hears of C, E hears of T, D hears of T, and last B hears of C. If both bodies
    // sit on the colliders' own objects, just A and D are told, once each.
    GameObject* triggerObject = GameObjectOf(trigger);
    GameObject* otherObject = GameObjectOf(other);
    Send(triggerObject, message, other);
    GameObject* otherTarget = BodyGameObjectOf(other);
    Send(otherTarget, message, trigger);
    // The other collider's own game object hears it too when its body lives elsewhere.
    if (otherTarget != otherObject)
        Send(otherObject, message, trigger);
    // Without the comparison a trigger whose body is on the same object would get the message
    // twice.
    Rigidbody* triggerBody = trigger->GetAttachedRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != triggerObject)
        Send(triggerBody->GetGameObjectPtr(), message, other);
}

// Delivers one collision to both sides. The same record is passed by pointer each time, so the
// flipped flag has to be set before each send: CreateManagedCollision reads it to decide whose
// view to build. The record belongs to m_Collisions and is deleted after dispatch, so a receiver
// must not keep the pointer.
void SendCollision(CollisionEvent& event, const MessageDescriptor& message)
{
    for (uint8_t side = 0; side < 2; ++side)
    {
        event.flipped = side;
        GameObject* target = event.bodies[side] != nullptr ? event.bodies[side]->GetGameObjectPtr()
                                                           : GameObjectOf(event.colliders[side]);
        if (target == nullptr)
            continue;
        MessageData data;
        data.SetData<CollisionEvent*>(&event, &PseudoTypes::Collision);
        target->SendMessage(message, data);
    }
}

// A missing or non-dynamic actor counts as standing still, which lets the caller subtract two
// velocities without special cases. The type check must precede the cast to PxRigidDynamic.
Vector3f DynamicVelocity(const PxRigidActor* actor)
{
    if (actor == nullptr || actor->getType() != PxActorType::eRIGID_DYNAMIC)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const PxVec3 v = static_cast<const PxRigidDynamic*>(actor)->getLinearVelocity();
    return Vector3f(v.x, v.y, v.z);
}

bool IsAttachedTo(PhysicsCollider* collider, const Rigidbody& body)
{
    return collider->GetAttachedRigidbody() == &body;
}

// A pair matches when the body holds either side of it. Pairs already marked removed do not match,
// so they are neither enabled for stays nor queued for removal again.
bool PairOfBody(const PhysicsReports::TriggerPair& pair, const Rigidbody& body)
{
    return !pair.removed && pair.Resolves() && (IsAttachedTo(pair.trigger, body) || IsAttachedTo(pair.other, body));
}

// The pair's colliders are still the ones it was recorded with, by instance.
bool StillOwnsShapes(const PhysicsReports::PairKey& key, const PhysicsReports::TriggerPair& pair)
{
    // A living collider may have been given another kit shape since the pair began, and then the
    // key no longer describes it. Only the addresses in the key are compared; the shapes behind
    // them are not read.
    return pair.trigger->GetKitShape() == key.first && pair.other->GetKitShape() == key.second;
}
} // namespace

bool PhysicsReports::TriggerPair::Resolves() const
{
    return StillAlive(trigger, triggerID) && StillAlive(other, otherID);
}

// Entries are only marked here and stay in the map until PurgeRemovedTriggerPairs, so a loop over
// the map keeps valid iterators. The result is true just for the call that did the marking, which
// also keeps a key from being queued twice for one ending.
bool PhysicsReports::MarkRemoved(PairMap& map, dynamic_array<PairKey>& removals, const PairKey& key, TriggerPair* found)
{
    auto it = map.find(key);
    if (it == map.end() || it->second.removed)
        return false;
    it->second.removed = true;
    removals.push_back(key);
    if (found != nullptr)
        *found = it->second;
    return true;
}

// Called while the kit reports, so it only records; DispatchTriggerEvents sends the messages
// later.
void PhysicsReports::OnTrigger(const PxTriggerPair* pairs, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxTriggerPair& pair = pairs[i];
        // The key uses the shape pointers as plain addresses, which works for removed shapes too.
        const PairKey key(pair.triggerShape, pair.otherShape);
        TriggerEvent event{pair.status, nullptr, nullptr};
        if ((pair.flags & kRemovedFlags) != 0)
        {
            // A removed shape must not be read: the pair's colliders are the remembered ones.
            TriggerPair remembered;
            // A pair can be in both maps after EnableTriggerStayForRigidbody, so both are marked.
            // In the next line the call stands before "|| known" because the other order would
            // skip the plain map whenever the stay map had the pair. The stay entry's copy wins
            // when both exist.
            bool known = MarkRemoved(m_StayPairs, m_StayRemovals, key, &remembered);
            known = MarkRemoved(m_PlainPairs, m_PlainRemovals, key, known ? nullptr : &remembered) || known;
            if (!known || !remembered.Resolves())
                continue;
            event.trigger = remembered.trigger;
            event.other = remembered.other;
        }
        else
        {
            event.trigger = ColliderOf(pair.triggerShape);
            event.other = ColliderOf(pair.otherShape);
        }
        // The dispatch reads through both colliders without a check, so incomplete events end
        // here.
        if (event.trigger != nullptr && event.other != nullptr)
            m_TriggerEvents.push_back(event);
    }
}

// Turns each contact pair into a heap record for DispatchCollisions. Everything needed from the
// kit is copied now, since the report's data is not kept.
void PhysicsReports::OnContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count)
{
    if ((header.flags & kRemovedFlags) != 0 || count == 0)
        return;
    // These casts are provisional: the type checks below reset the pointer to null for an actor
    // that is not dynamic, before it is used as a body.
    Rigidbody* first = header.actors[0] != nullptr ? static_cast<Rigidbody*>(header.actors[0]->userData) : nullptr;
    Rigidbody* second = header.actors[1] != nullptr ? static_cast<Rigidbody*>(header.actors[1]->userData) : nullptr;
    // Statics carry no body.
    if (header.actors[0] != nullptr && header.actors[0]->getType() != PxActorType::eRIGID_DYNAMIC)
        first = nullptr;
    if (header.actors[1] != nullptr && header.actors[1]->getType() != PxActorType::eRIGID_DYNAMIC)
        second = nullptr;
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxContactPair& pair = pairs[i];
        if ((pair.flags & kRemovedFlags) != 0)
            continue;
        // m_Collisions owns the record from the push_back on, and DispatchCollisions deletes it.
        CollisionEvent* event = new CollisionEvent();
        event->events = pair.events;
        event->bodies[0] = first;
        event->bodies[1] = second;
        event->colliders[0] = ColliderOf(pair.shapes[0]);
        event->colliders[1] = ColliderOf(pair.shapes[1]);
        // A pair without points is still recorded, with no contacts and a zero impulse, so its
        // touch events are delivered.
        if (!pair.points.empty())
        {
            std::vector<PxContactPairPoint> points(pair.points.size());
            const PxU32 extracted = pair.extractContacts(points.data(), static_cast<PxU32>(points.size()));
            // Only the extracted count is read, as it may be smaller than the buffer.
            for (PxU32 p = 0; p < extracted; ++p)
            {
                const PxContactPairPoint& point = points[p];
                event->contacts.push_back(
                    CollisionContact{event->colliders[0], event->colliders[1],
                                     Vector3f(point.position.x, point.position.y, point.position.z),
                                     Vector3f(point.normal.x, point.normal.y, point.normal.z), point.separation});
                // The impulse is the sum over the points: (0, 2, 0) and (0, 3, 0) give (0, 5, 0).
                // Without the flag it stays zero.
                if ((pair.flags & kPairHasImpulses) != 0)
                    event->impulse += Vector3f(point.impulse.x, point.impulse.y, point.impulse.z);
            }
        }
        // First minus second, taken at report time. A body moving at (3, 0, 0) against a static
        // gives (3, 0, 0); CreateManagedCollision relies on this sign.
        event->relativeVelocity = DynamicVelocity(header.actors[0]) - DynamicVelocity(header.actors[1]);
        m_Collisions.push_back(event);
    }
}

// Keeps instance IDs instead of pointers, because script handlers run before BreakJoints and may
// destroy a joint in between; the ID is looked up again there.
void PhysicsReports::OnConstraintBreak(const PxConstraintInfo* constraints, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        // The kit names its joint; the joint's user data is the joint component.
        const PxJoint* kitJoint = static_cast<const PxJoint*>(constraints[i].externalReference);
        const PhysicsJoint* joint =
            kitJoint != nullptr ? static_cast<const PhysicsJoint*>(kitJoint->userData) : nullptr;
        if (joint == nullptr)
            continue;
        const int32_t id = joint->GetJointInstanceID();
        if (id != 0 && Object::IDToPointer(id) != nullptr)
            m_BrokenJoints.push_back(id);
    }
}

void PhysicsReports::DispatchTriggerEvents()
{
    for (const TriggerEvent& event : m_TriggerEvents)
    {
        // The key is built from the shapes the colliders have now. Without a shape there is no
        // key, and the event is dropped with no message.
        PxShape* triggerShape = event.trigger->GetKitShape();
        PxShape* otherShape = event.other->GetKitShape();
        if (triggerShape == nullptr || otherShape == nullptr)
            continue;
        const PairKey key(triggerShape, otherShape);
        if (event.status == kTouchLost)
        {
            // Marking a pair that is absent or already marked does nothing, so both maps can be
            // tried blindly.
            MarkRemoved(m_StayPairs, m_StayRemovals, key);
            MarkRemoved(m_PlainPairs, m_PlainRemovals, key);
            SendTriggerMessage(event.trigger, event.other, kTriggerExitMessage);
        }
        else if (event.status == kTouchFound)
        {
            // These are the four objects SendTriggerMessage can reach, and one stay handler among
            // them is enough. The choice is made only when the touch begins;
            // EnableTriggerStayForRigidbody moves a body's pairs over later.
            const bool stay = HandlesStay(GameObjectOf(event.other)) || HandlesStay(GameObjectOf(event.trigger)) ||
                              HandlesStay(BodyGameObjectOf(event.trigger)) ||
                              HandlesStay(BodyGameObjectOf(event.other));
            // The pair is stored before the enter message goes out, so a handler that removes the
            // body's pairs finds it. Storing also replaces an old entry under the same key,
            // including its removed mark.
            TriggerPair pair;
            pair.trigger = event.trigger;
            pair.other = event.other;
            pair.triggerID = InstanceIDOf(event.trigger);
            pair.otherID = InstanceIDOf(event.other);
            (stay ? m_StayPairs : m_PlainPairs)[key] = pair;
            SendTriggerMessage(event.trigger, event.other, kTriggerEnterMessage);
        }
    }
    m_TriggerEvents.clear();
}

void PhysicsReports::SendTriggerStays()
{
    // Handlers may add stay pairs: the pass covers the pairs there were when it began.
    std::vector<PairKey> keys;
    // Pairs found earlier in the same ProcessReports call are already in this map, so a new touch
    // gets its enter and its first stay in one step.
    for (const auto& entry : m_StayPairs)
        if (!entry.second.removed)
            keys.push_back(entry.first);
    for (const PairKey& key : keys)
    {
        // Looked up afresh for each key, since a handler run earlier in this pass may have marked
        // or erased the entry.
        auto it = m_StayPairs.find(key);
        if (it == m_StayPairs.end() || it->second.removed)
            continue;
        if (!it->second.Resolves() || !StillOwnsShapes(key, it->second))
        {
            // Such a pair ends without an exit message.
            MarkRemoved(m_StayPairs, m_StayRemovals, key);
            continue;
        }
        // A copy, because a handler may change the map while the message is being sent.
        const TriggerPair pair = it->second;
        SendTriggerMessage(pair.trigger, pair.other, kTriggerStayMessage);
    }
}

// The bits are tested one by one, so a record can send several messages: events of 4 | 16 = 20
// sends enter and then exit, to both sides each time.
void PhysicsReports::DispatchCollisions()
{
    for (CollisionEvent* event : m_Collisions)
    {
        if ((event->events & kTouchFound) != 0)
            SendCollision(*event, kCollisionEnterMessage);
        if ((event->events & kTouchLost) != 0)
            SendCollision(*event, kCollisionExitMessage);
        if ((event->events & kTouchPersists) != 0)
            SendCollision(*event, kCollisionStayMessage);
    }
    // Deleted only after the last message, as the messages carry pointers to these records.
    for (CollisionEvent* event : m_Collisions)
        delete event;
    m_Collisions.clear();
}

// Works in two passes: the first reads the forces of all the broken joints, the second sends
// messages and destroys. Handlers and destruction in the second pass therefore cannot alter a
// force still to be reported. forces[i] belongs to m_BrokenJoints[i] and stays 0 for a joint that
// is not active.
void PhysicsReports::BreakJoints()
{
    std::vector<float> forces(m_BrokenJoints.size(), 0.0f);
    auto activeJoint = [](int32_t id) -> Orvix::Component*
    {
        Object* object = Object::IDToPointer(id);
        Orvix::Component* component =
            object != nullptr && object->Is<Orvix::Component>() ? static_cast<Orvix::Component*>(object) : nullptr;
        return component != nullptr && component->GetGameObjectPtr() != nullptr &&
                       component->GetGameObjectPtr()->IsActive()
                   ? component
                   : nullptr;
    };
    for (size_t i = 0; i < m_BrokenJoints.size(); ++i)
        if (Orvix::Component* component = activeJoint(m_BrokenJoints[i]))
            if (const PhysicsJoint* joint = dynamic_cast<const PhysicsJoint*>(component))
                forces[i] = Magnitude(joint->GetConstraintForce());
    for (size_t i = 0; i < m_BrokenJoints.size(); ++i)
    {
        // Only active joints hear of it and go; an inactive one keeps its (broken) constraint.
        Orvix::Component* component = activeJoint(m_BrokenJoints[i]);
        if (component == nullptr)
            continue;
        {
            // The inner block ends this scope before the joint is destroyed below; immediate
            // destruction is forbidden only while the handlers run.
            DisallowImmediateDestroyScope forbid;
            MessageData data;
            data.SetData<float>(forces[i], &PseudoTypes::Float);
            component->GetGameObjectPtr()->SendMessage(kJointBreakMessage, data);
        }
        // The ID is resolved again because the handler may have got rid of the joint. Activity is
        // not asked again, so a joint switched off by its own handler is still destroyed.
        Object* object = Object::IDToPointer(m_BrokenJoints[i]);
        if (object != nullptr && object->Is<Orvix::Component>() &&
            static_cast<Orvix::Component*>(object)->GetGameObjectPtr() != nullptr)
            DestroyObjectImmediate(object, true);
    }
    m_BrokenJoints.clear();
}

// Trigger events go first because they update the stay pairs that the next call walks. Joints come
// after the scope has closed, since BreakJoints destroys them immediately.
void PhysicsReports::ProcessReports()
{
    {
        DisallowImmediateDestroyScope forbid;
        DispatchTriggerEvents();
        SendTriggerStays();
        DispatchCollisions();
    }
    BreakJoints();
}

void PhysicsReports::PurgeRemovedTriggerPairs()
{
    for (const PairKey& key : m_StayRemovals)
    {
        auto it = m_StayPairs.find(key);
        // The mark is checked again because a touch may have ended and begun anew since the key
        // was queued. The new entry under that key has removed = false and must survive.
        if (it != m_StayPairs.end() && it->second.removed)
            m_StayPairs.erase(it);
    }
    for (const PairKey& key : m_PlainRemovals)
    {
        auto it = m_PlainPairs.find(key);
        if (it != m_PlainPairs.end() && it->second.removed)
            m_PlainPairs.erase(it);
    }
    m_StayRemovals.clear();
    m_PlainRemovals.clear();
}

void PhysicsReports::EnableTriggerStayForRigidbody(const Rigidbody& body)
{
    // The plain entry is kept, so the pair is then in both maps. Stays are sent from the stay map
    // alone, so none is doubled.
    for (const auto& entry : m_PlainPairs)
        if (PairOfBody(entry.second, body))
            m_StayPairs[entry.first] = entry.second;
}

// Ends the body's pairs without exit messages. Entries are marked, not erased, which keeps the
// loop valid; the purge erases them.
void PhysicsReports::RemoveTriggerPairsOfRigidbody(const Rigidbody& body)
{
    for (PairMap* map : {&m_StayPairs, &m_PlainPairs})
    {
        dynamic_array<PairKey>& removals = map == &m_StayPairs ? m_StayRemovals : m_PlainRemovals;
        for (auto& entry : *map)
            if (PairOfBody(entry.second, body))
            {
                entry.second.removed = true;
                removals.push_back(entry.first);
            }
    }
}

// Forgets the pairs at once and sends no exit messages; nothing is left for the purge.
void PhysicsReports::Clear()
{
    m_StayPairs.clear();
    m_PlainPairs.clear();
    m_StayRemovals.clear();
    m_PlainRemovals.clear();
}
