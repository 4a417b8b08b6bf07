// The one list of active particle systems, the fences of the frame's particle render jobs, the
// source of fresh random seeds and the frame's delta times. Made by the particle system's class
// initialiser and destroyed by its cleanup.
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"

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

// The entry other systems' light culling calls to let particle lights join a camera.
void ParticleSystemLightsCallback();
// Appends {function or function with user data, user data} to the light-culling callbacks; a full
// array refuses it with the callback array's logged error.
void RegisterLightsCallback(void (*function)(), void (*functionWithUserData)(void*), void* userData);
// Registers ParticleSystemLightsCallback once (systems whose lights module is on ask after updates).
void EnsureLightsCallbackRegistered();
