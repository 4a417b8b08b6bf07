#pragma once
// The kit's trigger, contact and constraint-break reports: recorded while the kit delivers them,
// turned into script messages once the step's poses are written back. Trigger pairs that need
// "OnTriggerStay" every step are remembered until they end.
#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "StandIns/PhysicsKit/PxScene.h"

class PhysicsCollider;
class Rigidbody;

// One contact point of a collision, seen from the first collider.
struct CollisionContact
{
    PhysicsCollider* thisCollider;
    PhysicsCollider* otherCollider;
    Vector3f point;
    Vector3f normal;
    float separation;
};

// The record the collision messages carry: events 4 touch found, 8 persists, 16 lost; flipped is 0
// while the first side gets it, 1 for the second side.
struct CollisionEvent
{
    uint32_t events = 0;
    uint8_t flipped = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    PhysicsCollider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f(0.0f, 0.0f, 0.0f);
    float unused[3] = {0.0f, 0.0f, 0.0f};
    Vector3f relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    dynamic_array<CollisionContact> contacts = dynamic_array<CollisionContact>(kMemPhysics);
};

// What the joint components answer: a kit joint's user data is its component's PhysicsJoint.
class PhysicsJoint
{
public:
    // The joint component's instance ID.
    virtual int32_t GetJointInstanceID() const = 0;
    // The force the constraint applied in the last step.
    virtual Vector3f GetConstraintForce() const = 0;

protected:
    ~PhysicsJoint() = default;
};

class PhysicsReports
{
public:
    struct TriggerPair
    {
        uint32_t unused[3] = {0, 0, 0};
        PhysicsCollider* trigger = nullptr;
        PhysicsCollider* other = nullptr;
        bool removed = false;
        // A remembered collider is read only while its ID still resolves to it: a collider that
        // was destroyed after its pair began must not be reached through the pair.
        int32_t triggerID = 0;
        int32_t otherID = 0;
        bool Resolves() const;
    };
    typedef std::pair<physx::PxShape*, physx::PxShape*> PairKey;
    typedef std::map<PairKey, TriggerPair> PairMap;

    void OnTrigger(const physx::PxTriggerPair* pairs, physx::PxU32 count);
    void OnContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count);
    void OnConstraintBreak(const physx::PxConstraintInfo* constraints, physx::PxU32 count);

    // The messages of the step, then the break of the joints that broke.
    void ProcessReports();
    void PurgeRemovedTriggerPairs();
    void EnableTriggerStayForRigidbody(const Rigidbody& body);
    void RemoveTriggerPairsOfRigidbody(const Rigidbody& body);
    void Clear();

    const PairMap& GetStayPairs() const { return m_StayPairs; }
    const PairMap& GetPlainPairs() const { return m_PlainPairs; }

private:
    struct TriggerEvent
    {
        uint32_t status;
        PhysicsCollider* trigger;
        PhysicsCollider* other;
    };
    // Marks the key's entry removed and queues it, when present and not yet marked.
    static bool MarkRemoved(PairMap& map, dynamic_array<PairKey>& removals, const PairKey& key,
                            TriggerPair* found = nullptr);
    void DispatchTriggerEvents();
    void SendTriggerStays();
    void DispatchCollisions();
    void BreakJoints();

    dynamic_array<TriggerEvent> m_TriggerEvents = dynamic_array<TriggerEvent>(kMemPhysics);
    dynamic_array<CollisionEvent*> m_Collisions = dynamic_array<CollisionEvent*>(kMemPhysics);
    dynamic_array<int32_t> m_BrokenJoints = dynamic_array<int32_t>(kMemPhysics);
    PairMap m_StayPairs;
    PairMap m_PlainPairs;
    dynamic_array<PairKey> m_StayRemovals = dynamic_array<PairKey>(kMemPhysics);
    dynamic_array<PairKey> m_PlainRemovals = dynamic_array<PairKey>(kMemPhysics);
};
