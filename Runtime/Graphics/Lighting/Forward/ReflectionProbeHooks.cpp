// The reflection probe manager's hooks into lighting start-up and the render settings.
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeHooks.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// Connects the probe manager to the engine through function pointers: lighting start-up creates
// and destroys it, the render settings pass it the default reflection, and renderers ask it for an
// anchor's probe. The start-up registration installs the pointers and clean-up clears them again.
// The callbacks look the manager up on each call and do nothing, or answer with no probe, while
// there is none.
void SetDefaultReflection(Object* cubemap, float intensity)
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->SetDefaultReflection(dynamic_object_cast<Texture>(cubemap), intensity);
}

// Read while nodes are prepared, on jobs too: the probes' culled indices change only in the
// manager's cull on the main thread, never while nodes are prepared.
uint16_t AnchorProbeIndex(const Transform& anchor)
{
    const ReflectionProbeManager* manager = GetReflectionProbeManager();
    if (manager == nullptr)
        return 0xFFFF;
    // Required by the call but not read afterwards. An empty box is passed in because only the
    // index is wanted here.
    AABB bounds;
    int32_t index = -1;
    int32_t importance = -1;
    // Only a probe on the anchor names an index; the anchor's position alone changes nothing here.
    if (!manager->GetAnchorOverride(&anchor, AABB::zero, bounds, index, importance) || index < 0 || index >= 0xFFFF)
        return 0xFFFF;
    // The range check above keeps real indices below 0xFFFF, which is the value a render node
    // carries for no anchor probe.
    return uint16_t(index);
}

// Setting the hooks returns the previous set, so an empty set is swapped in to get hold of the
// current one. One member is changed and the set is put back, which keeps hooks installed by
// others. Between the two calls no renderer hook is in place.
void SetAnchorHook(bool install)
{
    RendererProbeHooks hooks = SetRendererProbeHooks(RendererProbeHooks());
    hooks.getAnchorProbeIndex = install ? &AnchorProbeIndex : nullptr;
    SetRendererProbeHooks(hooks);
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
        // The w component carries the flag as 1 or 0, as ComputeBlend wrote it.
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
    SetAnchorHook(true);
}

// Clears exactly what the install set, so the two must be changed together.
void RemoveReflectionProbeHooks()
{
    LightingStartupHooks& startup = GetLightingStartupHooks();
    startup.initializeReflectionProbes = nullptr;
    startup.cleanupReflectionProbes = nullptr;
    RenderSettingsHooks& settings = GetRenderSettingsHooks();
    settings.setDefaultReflection = nullptr;
    settings.isRenderingReflectionProbe = nullptr;
    SetAnchorHook(false);
}
