#pragma once
// The owner of the 2D physics world: it creates the world with its static ground body, keeps the
// bodies in per-depth lists, pushes script changes of transforms into the world, steps it in the
// fixed step, writes the poses back parent before child and interpolates between steps.
#include <cstdint>

#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Player/Modules/IPhysics2D.h"

class b2Body;
class b2World;
class Collider2D;
class Joint2D;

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
