// The reflection probe manager's hooks into lighting start-up and the render settings.
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeHooks.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
void SetDefaultReflection(Object* cubemap, float intensity)
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->SetDefaultReflection(dynamic_object_cast<Texture>(cubemap), intensity);
}

void InstallAtStart(void*)
{
    InstallReflectionProbeHooks();
}

void RemoveAtCleanup(void*)
{
    RemoveReflectionProbeHooks();
}

RegisterRuntimeInitializeAndCleanup s_ReflectionProbeHooksAtStart(&InstallAtStart, &RemoveAtCleanup, 1);
} // namespace

ReflectionProbePair ToReflectionProbePair(const ReflectionProbeBlend& blend)
{
    ReflectionProbePair pair;
    for (int i = 0; i < 2; ++i)
    {
        const ProbeBlendEntry& entry = blend.entries[i];
        ReflectionProbeValues& values = pair.probes[i];
        values.box = AABB(entry.center, entry.extents);
        values.cubemap = entry.textureID;
        values.hdrDecode = entry.decodeValues;
        values.position = Vector4f(entry.position.x, entry.position.y, entry.position.z, entry.boxProjection);
    }
    pair.blendWeight = blend.weight;
    return pair;
}

void InstallReflectionProbeHooks()
{
    LightingStartupHooks& startup = GetLightingStartupHooks();
    startup.initializeReflectionProbes = &InitializeReflectionProbeManager;
    startup.cleanupReflectionProbes = &CleanupReflectionProbeManager;
    RenderSettingsHooks& settings = GetRenderSettingsHooks();
    settings.setDefaultReflection = &SetDefaultReflection;
    settings.isRenderingReflectionProbe = &ReflectionProbeManager::IsRenderingProbe;
}

void RemoveReflectionProbeHooks()
{
    LightingStartupHooks& startup = GetLightingStartupHooks();
    startup.initializeReflectionProbes = nullptr;
    startup.cleanupReflectionProbes = nullptr;
    RenderSettingsHooks& settings = GetRenderSettingsHooks();
    settings.setDefaultReflection = nullptr;
    settings.isRenderingReflectionProbe = nullptr;
}
