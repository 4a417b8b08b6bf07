// The record one update of one particle system works on: the system with its settings and state,
// its sub-emitter lists, and the modules' per-update data. Made on the temporary job allocator
// (an update job outlives the frame that scheduled it) and freed by the update that used it.
#pragma once

#include <cstdint>

class ParticleSystem;
namespace Orvix
{
class Component;
}
class ParticleSystemSettings;
struct ParticleSystemRuntimeState;

// One sub-emitter of the update: its property bits, then the child system.
struct SubEmitterEntry
{
    int32_t properties;
    ParticleSystem* system;
};

struct alignas(16) ParticleSystemUpdateData
{
    ParticleSystemUpdateData(ParticleSystem* system, ParticleSystemSettings* settings,
                             ParticleSystemRuntimeState* state)
        : system(system), settings(settings), state(state)
    {
    }

    // Made and freed under the temporary job label.
    static ParticleSystemUpdateData* Create(ParticleSystem& system);
    static void Destroy(ParticleSystemUpdateData* data);
    // Frees what the update allocated (the sub-emitter entries) and clears the lists.
    void Release();

    ParticleSystem* system;
    ParticleSystemSettings* settings;
    ParticleSystemRuntimeState* state;

    // The sub-emitter block: one allocation, birth entries first, then collision, then death.
    SubEmitterEntry* entries = nullptr;
    int32_t entryCount = 0;
    SubEmitterEntry* birth = nullptr;
    int32_t birthCount = 0;
    SubEmitterEntry* collision = nullptr;
    int32_t collisionCount = 0;
    SubEmitterEntry* death = nullptr;
    int32_t deathCount = 0;

    // The modules' per-update data (collision planes, wind records) and the trailing pointer and count.
    void* collisionPlanes = nullptr;
    int32_t collisionPlaneCount = 0;
    void* windRecords = nullptr;
    int32_t windRecordCount = 0;
    // Seconds since the scene was loaded, for the winds' pulse.
    float windTime = 0.0f;
    // The trigger module's colliders, resolved on the main thread: 3D ones, then 2D ones.
    Orvix::Component* triggerColliders[12] = {};
    int32_t triggerCount3D = 0;
    int32_t triggerCount2D = 0;
    // Set by the trigger module's preparation: a child's spawn-time record has none, and its
    // pre-simulation leaves the trigger alone rather than take every shape as gone.
    bool triggerPrepared = false;
    void* extra = nullptr;
    int32_t extraCount = 0;
};
