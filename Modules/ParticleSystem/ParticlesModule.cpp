// The particle module's registration: its interface object, the frame's two loop steps, the
// pre-render sync, the pass after a scene load and the animation binding of the module properties.
#include "Modules/ParticleSystem/ParticlesModule.h"

#include <algorithm>

#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

void ParticlesModule::SyncAll()
{
    ParticleSystem::SyncAll();
}

// Feeds each system's state to the mixer in an order and byte layout that must stay fixed, since
// the mixer sees bare bytes without names or separators. It completes no pending update itself, so
// call SyncAll first if update jobs may still be writing the buffers.
void ParticlesModule::MixRuntimeState(StateMixer mix, void* context)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(ParticleSystem::GetClassTypeRecord(), ids, true);
    // Sorting makes the sequence depend on the ids alone and not on the order in which the search
    // returns the objects.
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids)
    {
        InstanceIDMap* map = GetInstanceIDMap();
        ParticleSystem* system = map != nullptr ? static_cast<ParticleSystem*>(map->Find(id)) : nullptr;
        if (system == nullptr)
            continue;
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        const ParticleSystemRuntimeState& state = system->GetState();
        // Widened to 64 bits so that the mixed size is eight bytes whatever the width of size_t.
        const uint64_t count = buffer.GetParticleCount();
        mix(context, &id, sizeof(id));
        mix(context, &count, sizeof(count));
        mix(context, &state.time, sizeof(state.time));
        mix(context, &state.loopCount, sizeof(state.loopCount));
        mix(context, &state.emission.random, sizeof(state.emission.random));
        // An empty system still contributes its id, count, clock and random state; just the
        // channel arrays are left out.
        if (count == 0)
            continue;
        // Byte length shared by all the channels below, each holding four bytes per particle: 10
        // particles give 40 bytes per array.
        const size_t floats = size_t(count) * sizeof(float);
        for (const ParticleTriple* triple : {&buffer.position, &buffer.velocity})
        {
            mix(context, triple->x.data(), floats);
            mix(context, triple->y.data(), floats);
            mix(context, triple->z.data(), floats);
        }
        mix(context, buffer.agePercent.data(), floats);
        mix(context, buffer.randomSeed.data(), floats);
        mix(context, buffer.color.data(), floats);
    }
}

void CreateParticlesModule()
{
    // An object already in the slot is kept, so a repeated call does not leak it or replace it
    // under its users.
    if (GetIParticleSystem() == nullptr)
        SetIParticleSystem(EngineNew<ParticlesModule>(kMemParticles));
    GetGlobalCallbackRegistry().levelLoaded.Register(&ParticleSystem::UpdateAllAfterSceneLoad);
}

void DestroyParticlesModule()
{
    // Teardown runs in reverse: the scene-load callback goes first, then the slot is emptied, and
    // the object is deleted last. Code that asks for the slot after that gets null instead of a
    // freed object.
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&ParticleSystem::UpdateAllAfterSceneLoad);
    IParticleSystem* module = GetIParticleSystem();
    SetIParticleSystem(nullptr);
    if (module != nullptr)
        EngineDelete(static_cast<ParticlesModule*>(module), kMemParticles);
}

static void SyncParticlesBeforeRendering()
{
    // The slot is null before the startup step and after the shutdown step, and a frame refresh at
    // such a time does nothing.
    if (IParticleSystem* module = GetIParticleSystem())
        module->SyncAll();
}

void RegisterParticleSystemModule(ModuleRegistrar& registrar)
{
    // The loop steps and the render hook are installed right away, while the interface object
    // waits for the startup step. The animation binding is also registered at once, so its undoing
    // is tied to the module's removal and not to the shutdown step.
    InstallLoopStep(registrar, kPlayerLoopStepParticlesBegin, &ParticleSystem::BeginUpdateAll);
    InstallLoopStep(registrar, kPlayerLoopStepParticlesEnd, &ParticleSystem::EndUpdateAll);
    registrar.Set(GetRendererFrameRefreshSteps().particlePreRender, &SyncParticlesBeforeRendering);
    registrar.AddStartupStep(&CreateParticlesModule);
    registrar.AddShutdownStep(&DestroyParticlesModule);
    RegisterParticleSystemAnimationBinding();
    registrar.AtRemoval(&UnregisterParticleSystemAnimationBinding);
}
