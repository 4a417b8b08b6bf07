#pragma once
// The 3D physics front end's transform-change systems: registered with the kit scene, they tell the
// manager which transforms scripts moved since the last sync, and which got another parent.
#include <cstdint>

class Rigidbody;
class Transform;

enum PhysicsTransformSystem
{
    // Scale changes, for the colliders' shapes.
    kPhysicsColliderScaleSystem = 0,
    // Moves, for the colliders' poses on their bodies.
    kPhysicsColliderMoveSystem = 1,
    // Any change of a rigid body's transform (a teleport).
    kPhysicsRigidbodyChangeSystem = 2,
    // Animated rigid body transforms (moved without a teleport).
    kPhysicsRigidbodyAnimatedSystem = 3,
    kPhysicsTransformSystemCount = 4,
};

// Registered by the kit scene's creation, unregistered by its release; idempotent.
void RegisterPhysicsTransformSystems();
void UnregisterPhysicsTransformSystems();
// The handle of a system (-1 while not registered) and the bits of the given systems.
int32_t GetPhysicsTransformSystem(PhysicsTransformSystem system);
uint64_t GetPhysicsTransformSystemBits(uint32_t systemMask);

// The change system (and, when given, the hierarchy system) watch the transform, or stop watching it.
void SetPhysicsTransformInterest(Transform& transform, int32_t changeSystem, bool watchHierarchy, bool interested);
// The rigid body's transform is watched by the two rigid-body systems and for new parents (its
// depth bucket follows); nothing without a transform.
void SetRigidbodyTransformInterest(Rigidbody& body, bool interested);
// Forgets the pending changes of the collider systems and the rigid-body change system, so poses the
// manager wrote itself never come back to it.
void DiscardPhysicsTransformChanges();
