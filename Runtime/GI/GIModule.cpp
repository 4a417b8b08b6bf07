// The realtime GI module: the per-frame GI step in the player loop's realtime GI slot, and the manager
// made at start-up, but only where the GI kit is available. This player has none (the kit stand-in
// answers "not available"): then no manager is made, the IEnlighten slot stays null and the step does
// nothing.
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/GI/Debug/GIVisualisation.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettingsHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"
#include "StandIns/GIKit/GeoKit.h"
#include "StandIns/GIKit/GeoMemory.h"

namespace
{
EnlightenRuntimeManager* s_Manager = nullptr;
Geo::AnsiAllocator* s_Allocator = nullptr;

void RealtimeGIUpdate()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

void OnGraphicsDeviceCreated()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateIrradianceFormat();
}

int32_t RealtimeGIOutputFormat()
{
    return s_Manager != nullptr ? s_Manager->GetIrradianceFormat() : -1;
}

OrvixInputLightFalloffTable* CurrentFalloffTable()
{
    return s_Manager != nullptr ? s_Manager->GetInputLightFalloffTable() : nullptr;
}

void StartRealtimeGI()
{
    // The debug visualisation exists either way; it draws only beside a manager.
    GIVisualisation::Create();
    if (s_Manager != nullptr || !IsGIKitAvailable())
        return;
    s_Allocator = EngineNew<Geo::AnsiAllocator>(kMemGI);
    Geo::SetMemoryAllocator(s_Allocator);
    s_Manager = EngineNew<EnlightenRuntimeManager>(kMemGI, GetProcessorCount());
    SetIEnlighten(s_Manager);
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Register(&OnGraphicsDeviceCreated);
    GetLightDataHooks().currentFalloffTable = &CurrentFalloffTable;
    GetLightmapSettingsHooks().getRealtimeGIOutputFormat = &RealtimeGIOutputFormat;
}

void StopRealtimeGI()
{
    GIVisualisation::Destroy();
    if (s_Manager == nullptr)
        return;
    GetLightDataHooks().currentFalloffTable = nullptr;
    GetLightmapSettingsHooks().getRealtimeGIOutputFormat = nullptr;
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Unregister(&OnGraphicsDeviceCreated);
    SetIEnlighten(nullptr);
    EngineDelete(s_Manager, kMemGI);
    s_Manager = nullptr;
    Geo::SetMemoryAllocator(nullptr);
    EngineDelete(s_Allocator, kMemGI);
    s_Allocator = nullptr;
}
} // namespace

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return s_Manager;
}

void RegisterGIModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepRealtimeGIUpdate, &RealtimeGIUpdate);
    registrar.AddStartupStep(&StartRealtimeGI);
    registrar.AddShutdownStep(&StopRealtimeGI);
}
