// The one list of active particle systems, the fences of the frame's particle render jobs, the
// source of fresh random seeds and the frame's delta times. Made by the particle system's class
// initialiser and destroyed by its cleanup.
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"

#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Objects/References/PPtr.h"

class ParticleSystem;

struct ParticleSystemManager
{
    ParticleSystemManager();

    dynamic_array<ParticleSystem*> systems;
    int32_t geometryCpuFence;
    int32_t trailCpuFence;
    JobFence geometryFence;
    JobFence trailFence;
    ParticleRandom seedRandom;
    float deltaTime;
    float unscaledDeltaTime;
    // The systems of the particle renderers the last camera's visibility pass gave, for its lights:
    // light culling gets the camera, not its visible renderers.
    dynamic_array<PPtr<ParticleSystem>> visibleSystems;
};

// Null outside the particle system class's initialisation and cleanup.
ParticleSystemManager* GetParticleSystemManager();
// Creating twice keeps the first manager.
void CreateParticleSystemManager();
void DestroyParticleSystemManager();

// Where the manager takes its seed from when it is made: the wall-clock time in seconds unless a
// test sets a clock of its own (null puts the wall clock back).
typedef uint32_t (*ParticleSeedClock)();
void SetParticleSeedClock(ParticleSeedClock clock);

// The light-culling entry: the lights of the particle systems the camera last saw join its list. A
// full callback array refuses the registration with the array's logged error.
void ParticleSystemLightsCallback(const LightCullingCamera& camera, int32_t lightType,
                                  dynamic_array<ActiveLight>& entries, int32_t& count);
// Registers ParticleSystemLightsCallback once (systems whose lights module is on ask after updates).
void EnsureLightsCallbackRegistered();
bool IsLightsCallbackRegistered();
