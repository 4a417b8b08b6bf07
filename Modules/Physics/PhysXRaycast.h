#pragma once
// PhysXRaycast: the 3D physics module's IRaycast, the ray casts other subsystems use without
// knowing the physics module. One instance exists while the kit runs; it keeps no state.
#include "Runtime/Player/Modules/IRaycast.h"

class PhysXRaycast : public IRaycast
{
public:
    // The particle queries (ParticleQueries.cpp).
    void CollideParticles(float deltaTime, const ParticleSweepBlock* packets, int32_t particleCount,
                          const ParticleCollisionFilter& settings, dynamic_array<ParticleCollisionHit>& collisions,
                          dynamic_array<ParticleColliderForce>& forces) override;
    void AddForcesAtPositions(const dynamic_array<ParticleColliderForce>& forces) override;
    void TestParticlesAgainstColliders(ParticleTriggerBlock* packets, int32_t packetCount,
                                       Orvix::Component* const* colliders, int32_t colliderCount) override;
    bool Raycast(const Ray3f& ray, int32_t layerMask, int32_t queryTriggers, RaycastHit& hit,
                 float maxDistance) override;
    void RaycastAll(const Ray3f& ray, int32_t layerMask, int32_t queryTriggers, dynamic_array<RaycastHit>& hits,
                    float maxDistance) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
};

// Called by the kit's start-up and shutdown.
void InitializeRaycastInterface();
void CleanupRaycastInterface();
