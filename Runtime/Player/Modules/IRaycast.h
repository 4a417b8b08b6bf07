#pragma once
// What the core asks of the 3D physics module's ray casts: camera picking, mouse messages and the
// particle systems' world collision. The physics module publishes it through SetIRaycast while
// its kit runs; null means there is no 3D physics.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Player/Modules/ParticleQueryRecords.h"

class GameObject;
namespace Orvix
{
class Component;
}

struct Ray3f
{
    Vector3f origin;
    // Unit length.
    Vector3f direction;
};

// A 3D hit, laid out as the managed RaycastHit so that results are copied into managed memory as
// they are: m_Collider is the collider component inside the engine and its managed wrapper once
// handed to scripts.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The source mesh's triangle for mesh hits, else -1.
    int32_t faceID;
    float distance;
    Vector2f uv;
    void* m_Collider;
};
static_assert(sizeof(RaycastHit) == 48, "RaycastHit has the managed struct's layout");

class IRaycast
{
public:
    IRaycast() = default;
    IRaycast(const IRaycast&) = delete;
    IRaycast& operator=(const IRaycast&) = delete;
    virtual ~IRaycast() {}

    // Sweeps the particles (the packets' first particleCount) against the world's colliders: a
    // record per hit, and the pushes they give non-kinematic bodies. deltaTime is the step's.
    virtual void CollideParticles(float deltaTime, const ParticleSweepBlock* packets, int32_t particleCount,
                                  const ParticleCollisionFilter& settings,
                                  dynamic_array<ParticleCollisionHit>& collisions,
                                  dynamic_array<ParticleColliderForce>& forces) = 0;
    // Main thread, outside a step: each push as a force at its position.
    virtual void AddForcesAtPositions(const dynamic_array<ParticleColliderForce>& forces) = 0;
    // Writes 1 into the result of every particle whose swept sphere touches one of the colliders
    // (those on active game objects with a shape), else 0; packets near none stay unwritten.
    virtual void TestParticlesAgainstColliders(ParticleTriggerBlock* packets, int32_t packetCount,
                                               Orvix::Component* const* colliders, int32_t colliderCount) = 0;

    // The closest hit; queryTriggers: 0 the project's setting, 1 ignore triggers, 2 hit them.
    virtual bool Raycast(const Ray3f& ray, int32_t layerMask, int32_t queryTriggers, RaycastHit& hit,
                         float maxDistance) = 0;
    // Appends every hit in the order the kit found them.
    virtual void RaycastAll(const Ray3f& ray, int32_t layerMask, int32_t queryTriggers, dynamic_array<RaycastHit>& hits,
                            float maxDistance) = 0;
    // The game object of the hit collider's rigid body, else of the collider; null without one.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
