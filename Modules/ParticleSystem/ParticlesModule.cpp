// The particle module's registration and its interface object.
#include "Modules/ParticleSystem/ParticlesModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

void ParticlesModule::SyncAll()
{
    ParticleSystem::SyncAll();
}

void CreateParticlesModule()
{
    if (GetIParticleSystem() == nullptr)
        SetIParticleSystem(EngineNew<ParticlesModule>(kMemParticles));
}

void DestroyParticlesModule()
{
    IParticleSystem* module = GetIParticleSystem();
    SetIParticleSystem(nullptr);
    if (module != nullptr)
        EngineDelete(static_cast<ParticlesModule*>(module), kMemParticles);
}

void RegisterParticleSystemModule(ModuleRegistrar& registrar)
{
    registrar.AddStartupStep(&CreateParticlesModule);
    registrar.AddShutdownStep(&DestroyParticlesModule);
}
