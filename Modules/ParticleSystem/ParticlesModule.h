// The particle system as an engine module: the object behind the IParticleSystem slot, made when
// the engine initialises its modules and freed at cleanup.
#pragma once

#include "Runtime/Player/Modules/IParticleSystem.h"

class ModuleRegistrar;

class ParticlesModule final : public IParticleSystem
{
public:
    // Completes every active system's pending update.
    void SyncAll() override;
    void MixRuntimeState(StateMixer mix, void* context) override;
};

void CreateParticlesModule();
void DestroyParticlesModule();
void RegisterParticleSystemModule(ModuleRegistrar& registrar);
