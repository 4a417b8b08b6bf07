// The particle system manager and the light-culling entry of particle lights.
#include "Modules/ParticleSystem/ParticleSystemManager.h"

#include <ctime>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

namespace
{
// Holds the single particle system manager and links it to light culling. Creation seeds the
// shared random source, and destruction withdraws the callback before the manager goes. During
// culling the callback walks visibleSystems and lets each enabled lights module add to the
// camera's list.
ParticleSystemManager* s_Manager = nullptr;
ParticleSeedClock s_SeedClock = nullptr;

uint32_t WallClockSeconds()
{
    return uint32_t(std::time(nullptr));
}
} // namespace

ParticleSystemManager::ParticleSystemManager()
    : systems(kMemManager), geometryCpuFence(0), trailCpuFence(0), deltaTime(1.0f), unscaledDeltaTime(0.0f)
{
    systems.reserve(32);
    // The clock is read only here, so SetParticleSeedClock affects a manager only when called
    // before its creation.
    seedRandom.Seed(s_SeedClock != nullptr ? s_SeedClock() : WallClockSeconds());
}

ParticleSystemManager* GetParticleSystemManager()
{
    return s_Manager;
}

void CreateParticleSystemManager()
{
    if (s_Manager == nullptr)
        s_Manager = EngineNew<ParticleSystemManager>(kMemManager);
}

void DestroyParticleSystemManager()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->geometryFence = JobFence();
    s_Manager->trailFence = JobFence();
    // Unregistered first, so culling cannot call in for a manager that is being deleted.
    UnregisterLightCullingCallback(&ParticleSystemLightsCallback);
    EngineDelete(s_Manager, kMemManager);
    s_Manager = nullptr;
}

void SetParticleSeedClock(ParticleSeedClock clock)
{
    s_SeedClock = clock;
}

void ParticleSystemLightsCallback(const LightCullingCamera& camera, int32_t lightType,
                                  dynamic_array<ActiveLight>& entries, int32_t& count)
{
    if (s_Manager == nullptr)
        return;
    for (const PPtr<ParticleSystem>& reference : s_Manager->visibleSystems)
    {
        // The reference may resolve to null, so it is resolved once and tested before use.
        ParticleSystem* system = reference;
        if (system != nullptr && system->GetModules().lights.enabled)
            system->GetModules().lights.AddVisibleLights(camera, lightType, entries, count);
    }
}

void EnsureLightsCallbackRegistered()
{
    // The check makes repeated calls harmless; MainThreadPostUpdate calls this after each update
    // with lights enabled.
    if (!IsLightsCallbackRegistered())
        RegisterLightCullingCallback(&ParticleSystemLightsCallback);
}

bool IsLightsCallbackRegistered()
{
    return IsLightCullingCallbackRegistered(&ParticleSystemLightsCallback);
}
