// Starts and stops what the lighting classes need, in the order the render settings' class expects.
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"

#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
LightingStartupHooks s_Hooks;
bool s_Initialized = false;
GraphicsSettings::RefreshLightsFunction s_PreviousRefreshHook = nullptr;

// A read of the graphics settings that changes a light switch has every loaded light recompute.
void RecomputeAllLights()
{
    dynamic_array<Object*> lights(kMemTempAlloc);
    Object::FindObjectsOfType(Light::GetClassTypeRecord(), lights, false);
    for (Object* light : lights)
        static_cast<Light*>(light)->UpdateDerivedData();
}

bool LightsUseLinearIntensity()
{
    const GraphicsSettings* settings = static_cast<GraphicsSettings*>(GetManagerFromTable(kGraphicsSettingsSlot));
    return settings != nullptr && settings->m_LightsUseLinearIntensity;
}

void CallIfSet(void (*function)())
{
    if (function != nullptr)
        function();
}
} // namespace

LightingStartupHooks& GetLightingStartupHooks()
{
    return s_Hooks;
}

void InitializeLightingClass()
{
    if (s_Initialized)
        return;
    s_Initialized = true;
    InitializeLightManager();
    s_PreviousRefreshHook = GraphicsSettings::SetRefreshAllLightsHook(&RecomputeAllLights);
    GetLightDataHooks().lightsUseLinearIntensity = &LightsUseLinearIntensity;
    CallIfSet(s_Hooks.initializeReflectionProbes);
    CallIfSet(s_Hooks.initializeLightProbeProxyVolumes);
    CallIfSet(s_Hooks.initializeBuiltinTextures);
}

void CleanupLightingClass()
{
    if (!s_Initialized)
        return;
    s_Initialized = false;
    // The light manager goes first, then the probe managers in the order they started.
    CleanupLightManager();
    GraphicsSettings::SetRefreshAllLightsHook(s_PreviousRefreshHook);
    s_PreviousRefreshHook = nullptr;
    if (GetLightDataHooks().lightsUseLinearIntensity == &LightsUseLinearIntensity)
        GetLightDataHooks().lightsUseLinearIntensity = nullptr;
    CallIfSet(s_Hooks.cleanupReflectionProbes);
    CallIfSet(s_Hooks.cleanupLightProbeProxyVolumes);
}
