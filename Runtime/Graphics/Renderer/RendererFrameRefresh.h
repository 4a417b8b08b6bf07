// The per-frame refresh that brings renderer data up to date before any camera renders. Its steps
// belong to other subsystems (particles, renderer updates, lights, light probe proxy volumes), which
// install them; a step nobody installed is skipped.
#pragma once

class RendererRegistry;

struct RendererFrameRefreshSteps
{
    // The particle module's pre-render update; null without the module.
    void (*particlePreRender)() = nullptr;
    // The renderer types' frame hooks, then their transform changes into the registry.
    void (*runRendererFrameHooks)(RendererRegistry& registry) = nullptr;
    void (*updateRenderers)(RendererRegistry& registry) = nullptr;
    // Lights whose transforms changed refresh their transform-derived render data.
    void (*refreshChangedLights)() = nullptr;
    // The light probe proxy volumes rebuild their records.
    void (*updateLightProbeProxyVolumes)() = nullptr;
};

// The installed steps; a subsystem fills its own slot (through its module's registrar).
RendererFrameRefreshSteps& GetRendererFrameRefreshSteps();
// Returns the previous steps so that tests can put them back.
RendererFrameRefreshSteps SetRendererFrameRefreshSteps(const RendererFrameRefreshSteps& steps);

// Runs the installed steps in the order above; the renderer steps only while a registry exists.
void RefreshRendererStateForFrame();
