// The particle module's registration: its interface object, the frame's two loop steps, the
// pre-render sync and the pass after a scene load.
#include "Modules/ParticleSystem/ParticlesModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

void ParticlesModule::SyncAll()
{
    ParticleSystem::SyncAll();
}

void CreateParticlesModule()
{
    if (GetIParticleSystem() == nullptr)
        SetIParticleSystem(EngineNew<ParticlesModule>(kMemParticles));
    GetGlobalCallbackRegistry().levelLoaded.Register(&ParticleSystem::UpdateAllAfterSceneLoad);
}

void DestroyParticlesModule()
{
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&ParticleSystem::UpdateAllAfterSceneLoad);
    IParticleSystem* module = GetIParticleSystem();
    SetIParticleSystem(nullptr);
    if (module != nullptr)
        EngineDelete(static_cast<ParticlesModule*>(module), kMemParticles);
}

static void SyncParticlesBeforeRendering()
{
    if (IParticleSystem* module = GetIParticleSystem())
        module->SyncAll();
}

void RegisterParticleSystemModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepParticlesBegin, &ParticleSystem::BeginUpdateAll);
    InstallLoopStep(registrar, kPlayerLoopStepParticlesEnd, &ParticleSystem::EndUpdateAll);
    registrar.Set(GetRendererFrameRefreshSteps().particlePreRender, &SyncParticlesBeforeRendering);
    registrar.AddStartupStep(&CreateParticlesModule);
    registrar.AddShutdownStep(&DestroyParticlesModule);
}
