// The renderer group registry's lifetime and its late frame step (after the queued messages,
// before rendering).
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Renderer/RendererGroupRegistry.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"

void RegisterRendererGroupModule(ModuleRegistrar& registrar);

namespace
{
void RemoveRendererGroupRegistry()
{
    // The step checks for the registry, so the order against the slot's removal does not matter.
    RendererGroupRegistry::Destroy();
}
} // namespace

void RegisterRendererGroupModule(ModuleRegistrar& registrar)
{
    RendererGroupRegistry::Create();
    InstallLoopStep(registrar, kPlayerLoopStepSpriteAtlasLateUpdate, &RendererGroupRegistryLateUpdate);
    registrar.AtRemoval(&RemoveRendererGroupRegistry);
}
