#pragma once
// The owner of the 2D physics world: it creates the world with its static ground body, keeps the
// bodies in per-depth lists, pushes script changes of transforms into the world, steps it in the
// fixed step, writes the poses back parent before child and interpolates between steps; it also
// filters and tracks the world's contacts and delivers the collision and trigger messages.
#include <cstdint>
#include <map>
#include <utility>

#include "Modules/Physics2D/Physics2DContactTypes.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"
#include "Runtime/Core/Containers/NodePool.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Player/Modules/IPhysics2D.h"

class b2Body;
class b2World;
class Collider2D;
class Joint2D;
struct MessageData;
struct ObjectTypeInfo;
struct MessageDescriptor;

class PhysicsManager2D : public IPhysics2D, public b2ContactListener
{
public:
    enum
    {
        kDepthListCount = 64,
        // The collection jobs of a transform sync each append to their own array.
        kSyncArrayCount = 16,
    };

    explicit PhysicsManager2D(MemoryLabel label);
    ~PhysicsManager2D() override;

    // IPhysics2D
    void FixedUpdate() override;
    void Interpolate() override;
    GameObject* GetColliderHitTarget(Orvix::Component* collider) override;
    Vector2f GetRigidbodyVelocity(Orvix::Component* body) override;
    bool IsRigidbodyKinematic(Orvix::Component* body) override;
    void SyncTransformsIfAuto() override;
    void SetAutoSyncTransforms(bool value) override;
    bool GetAutoSyncTransforms() override;
    void ApplyParticleForces(const ParticleColliderForce* forces, size_t count) override;
    void CollideParticles(const float stepValues[4], const ParticleSweepBlock* blocks, int32_t blockCount,
                          int32_t windowEnd, const ParticleCollisionFilter& filter,
                          dynamic_array<ParticleCollisionHit>& hits,
                          dynamic_array<ParticleColliderForce>& forces) override;
    void TestParticlesAgainstColliders(ParticleTriggerBlock* blocks, int32_t blockCount,
                                       Orvix::Component* const* colliders, int32_t colliderCount) override;

    // The world's life: made with a gravity, destroyed, and replaced after a scene unload left it empty.
    void CreateWorld(const b2Vec2& gravity);
    void DestroyWorld();
    void RecreateWorldIfEmpty();
    // No world, or nothing in it but the ground body without shapes or joints.
    bool IsWorldEmpty() const;
    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }

    // One step of the given length (seconds). False, logged, for a negative length or when called
    // from a callback of a running step; true when it ran or there was nothing to step.
    bool Simulate(float step);
    // Pushes pending transform changes of bodies and colliders into the world.
    void SyncTransforms();
    bool IsSimulating() const { return m_Simulating; }

    // Contacts (PhysicsContacts2D.cpp). Pairs of colliders are keyed by instance IDs, the smaller first,
    // so that they are walked, and their messages delivered, in the same order on every run.
    struct ShapeContact
    {
        uint8_t removed;
        uint8_t enabled;
        b2Fixture* fixtureA;
        b2Fixture* fixtureB;
        int32_t childIndexA;
        int32_t childIndexB;
        int32_t pointCount;
        // World space; the normal points from collider B towards collider A, velocities are B's minus A's.
        Vector2f normal;
        Vector2f points[2];
        Vector2f relativeVelocities[2];
        float separations[2];
        float normalImpulses[2];
        float tangentImpulses[2];
    };
    enum ContactState : int32_t
    {
        kContactNone = 0,
        kContactEnter = 1,
        kContactExit = 2,
        kContactEnterExit = 3,
        kContactStay = 4,
    };
    // The fields the world's reports touch during a step come first, next to each other.
    struct ContactPair
    {
        dynamic_array<ShapeContact> shapeContacts{kMemPhysics2D};
        uint8_t enabled = 0;
        uint8_t trigger = 0;
        uint8_t recheck = 0;
        // The body sits on another game object than its collider and gets messages of its own; set
        // with the pair, as neither component ever changes game objects.
        uint8_t separateBodyA = 0;
        uint8_t separateBodyB = 0;
        // A shape record ended while its Enter was still undelivered (ShapeContact::removed): the
        // next delivery drops the marked records.
        uint8_t hasRemovedShapes = 0;
        int32_t state = kContactNone;
        int32_t touchingCount = 0;
        // How many of the world's contacts keep a pointer to this record (see FindContactPair).
        int32_t cachedBy = 0;
        Rigidbody2D* rigidbodyA = nullptr;
        Rigidbody2D* rigidbodyB = nullptr;
        Collider2D* colliderA = nullptr;
        Collider2D* colliderB = nullptr;
        // Only set on the copies that a delivery queues: the collider the message goes to.
        Collider2D* receiver = nullptr;
    };
    typedef std::pair<int32_t, int32_t> ContactKey;
    typedef std::map<ContactKey, ContactPair, std::less<ContactKey>,
                     NodePoolAllocator<std::pair<const ContactKey, ContactPair>>>
        ContactPairMap;

    // Which shape pairs the world may collide: enabled colliders, at least one dynamic body (or a
    // full-contacts kinematic body, or a trigger), layers that the settings let collide.
    class WorldContactFilter2D : public b2ContactFilter
    {
    public:
        bool AcceptPair(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    };

    // b2ContactListener: called by the world while it steps or destroys shapes.
    void OnContactStart(b2Contact* contact) override;
    void OnContactEnd(b2Contact* contact) override;
    void OnContactBeforeSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void OnContactAfterSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Queues, advances and (when send) delivers the pairs of the collider, or all pairs for null.
    void DispatchContacts(Collider2D* collider, bool send);
    // The collider's shapes are about to be rebuilt: its pairs wait for the next delivery to decide.
    void MarkColliderContactsEnding(Collider2D& collider);
    // Forgets the collider's pairs without any message.
    void RemoveColliderContacts(Collider2D& collider);
    bool IsTouching(const Collider2D* collider, const Collider2D* other) const;
    // The values of a managed Collision2D for the queued entry's receiver.
    static Collision2DData GetCollision2DData(const ContactPair& entry);
    // The managed Collision2D of a queued entry (a ContactPair), null when the runtime refuses;
    // collision messages carry it beside the entry for the scripting bridge (Physics2DContactBindings.cpp).
    static ScriptingObjectPtr CreateCollision2D(const void* entry);
    // The contact points of the pair as the receiver (other) sees them, collider being the other object's;
    // empty for no pair, a trigger pair, or a pair neither entering nor staying.
    void GetCollisionContacts(const Collider2D* collider, const Collider2D* other, const Rigidbody2D* rigidbody,
                              const Rigidbody2D* otherRigidbody, bool enabled,
                              dynamic_array<ContactPoint2D>& points) const;
    const ContactPairMap& GetContactPairs() const { return m_ContactPairs; }

private:
    // The pair record of a touching contact. The contact keeps a pointer to the record it was
    // matched with, so the world's reports during a step skip the lookup by key; every record
    // erased first clears the pointers to it (ErasePair, ClearContactPairs). The pointer's lowest
    // bit is set when the contact's first fixture is the record's collider B (see KeptPairOf).
    ContactPair* FindContactPair(b2Contact& contact, bool& fixtureAIsColliderA);
    void RememberContactPair(b2Contact& contact, ContactPair& pair, bool fixtureAIsColliderA);
    static ContactPair* KeptPairOf(const b2Contact& contact);
    void ForgetContactPair(b2Contact& contact);
    // Erases the record from the map; the caller takes it out of m_PairOrder.
    void ErasePair(ContactPairMap::iterator it);
    // Puts a record just added to the map in its place in m_PairOrder.
    void InsertPairOrder(ContactPairMap::iterator it);
    void ClearContactPairs();
    void DeliverContacts(ContactPair* entries, size_t count);
    bool IsSilentReceiver(Collider2D* collider, const MessageDescriptor& message);
    bool IsSilentPair(const ContactPair& pair);
    void SendContactMessage(Collider2D* collider, const MessageDescriptor& message, MessageData& data);
    void SendContactMessage(Rigidbody2D* body, const MessageDescriptor& message, MessageData& data);

    // The map's nodes: pairs come and go every few steps, their memory stays.
    NodePool m_ContactPairNodes{kMemPhysics2D};
    ContactPairMap m_ContactPairs{ContactPairMap::key_compare(), ContactPairMap::allocator_type(m_ContactPairNodes)};
    // The map's records in key order. The walks over all pairs (every delivery) go through this
    // array, where they can ask for the records a few places ahead, instead of from node to node.
    // Records join it when added and leave it when erased.
    dynamic_array<ContactPairMap::iterator> m_PairOrder{kMemPhysics2D};
    // The copies a delivery sends, kept with their arrays' memory from one delivery to the next; a
    // delivery started by a message of another takes a queue of its own.
    dynamic_array<ContactPair> m_DeliveryQueue{kMemPhysics2D};
    bool m_DeliveryQueueBusy = false;
    // Moves on at every delivery and after every message some component had a callback for, so
    // a collider's note of having no receiver (Collider2D::m_SilentDeliveryStamp) holds only while
    // no receiver's code could have added one.
    uint64_t m_DeliveryStamp = 0;

public:
    // Registration by the components.
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    void TrackRigidbodyTransform(Rigidbody2D& body, bool track);
    void TrackColliderTransform(Collider2D& collider, bool track);
    // Destroys every contact when the player is not playing and simulation is automatic.
    void DiscardContactsWhenNotPlaying();

    // The joints with a finite break force or torque, in the order they became breakable (joints
    // chain through Joint2D::m_BreakableNext). Adding a listed joint moves it to the end.
    void AddBreakableJoint(Joint2D& joint);
    void RemoveBreakableJoint(Joint2D& joint);
    Joint2D* GetBreakableJointsHead() const { return m_BreakableHead; }

    // The first body of a depth list (bodies chain through Rigidbody2D::m_DepthNext).
    Rigidbody2D* GetDepthListHead(int32_t depth) const { return m_DepthLists[depth].head; }
    double GetLastStepTime() const { return m_LastStepTime; }
    float GetLastStepLength() const { return m_LastStepLength; }

private:
    struct DepthList
    {
        Rigidbody2D* head = nullptr;
        Rigidbody2D* tail = nullptr;
    };
    struct ColliderUse
    {
        int32_t gameObjectID;
        int32_t count;
    };

    void Unlink(Rigidbody2D& body);
    void LinkInterpolated(Rigidbody2D::MotionState& state);
    void ClearInterpolated();
    void WriteBack();
    void WriteBackBody(Rigidbody2D& body, const ObjectTypeInfo* transformType);
    // The depth lists flattened, remade after any body joined, left or moved between lists.
    void RefreshWriteBackOrder();
    void SyncRigidbodies();
    void SyncColliders();
    void DiscardTransformChanges();
    void RegisterTransformSystems();
    void UnregisterTransformSystems();
    // After a step: the overloaded joints get "OnJointBreak2D" and are destroyed.
    void BreakOverloadedJoints(float step);
    // The world is going: the joint components still holding solver joints forget them.
    void ForgetJointsOfWorld();

    MemoryLabel m_Label;
    b2World* m_World;
    b2Body* m_GroundBody;
    b2ContactFilter* m_ContactFilter;
    DepthList m_DepthLists[kDepthListCount];
    // The write-back walks the bodies of the depth lists from this array, so that it can ask for
    // the memory of bodies a few places ahead instead of following one body's link to the next.
    dynamic_array<Rigidbody2D*> m_WriteBackOrder{kMemPhysics2D};
    bool m_WriteBackOrderStale = true;
    // Counts write-back passes; a body records the pass that wrote it (Rigidbody2D::m_WriteBackPass).
    uint32_t m_WriteBackPass = 0;
    Rigidbody2D::MotionState* m_InterpolatedHead;
    Rigidbody2D::MotionState* m_InterpolatedTail;
    bool m_RebuildInterpolated;
    bool m_Simulating;
    double m_LastStepTime;
    float m_LastStepLength;
    int32_t m_RigidbodySystem;
    int32_t m_ColliderSystem;
    int32_t m_RigidbodyHierarchySystem;
    int32_t m_ColliderHierarchySystem;
    dynamic_array<ColliderUse> m_ColliderUses;
    Joint2D* m_BreakableHead = nullptr;
    Joint2D* m_BreakableTail = nullptr;
};

// The module's manager; null while the 2D physics module is not initialised.
PhysicsManager2D* GetPhysicsManager2D();

namespace Physics2DModule
{
// Creates the manager and publishes it as the 2D physics interface; Cleanup undoes it.
void Initialize();
void Cleanup();
} // namespace Physics2DModule

class ModuleRegistrar;
void RegisterPhysics2DModule(ModuleRegistrar& registrar);
