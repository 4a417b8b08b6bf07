// Starts and stops what the lighting classes need, in the order the render settings' class expects.
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"

#include "Runtime/Graphics/Lighting/Lights/LightManager.h"

namespace
{
LightingStartupHooks s_Hooks;
bool s_Initialized = false;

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
    CallIfSet(s_Hooks.cleanupReflectionProbes);
    CallIfSet(s_Hooks.cleanupLightProbeProxyVolumes);
}
