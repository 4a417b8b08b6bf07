// The per-frame renderer refresh over the steps its subsystems install.
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"

#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"

// Keeps one shared set of step callbacks, which subsystems fill in through a reference or replace
// as a whole, and runs those that are set in a fixed order.
static RendererFrameRefreshSteps s_Steps;

RendererFrameRefreshSteps& GetRendererFrameRefreshSteps()
{
    return s_Steps;
}

RendererFrameRefreshSteps SetRendererFrameRefreshSteps(const RendererFrameRefreshSteps& steps)
{
    const RendererFrameRefreshSteps previous = s_Steps;
    s_Steps = steps;
    return previous;
}

void RefreshRendererStateForFrame()
{
    // Working on a copy keeps the whole pass on one set: a step that installs others while running
    // affects only later refreshes.
    const RendererFrameRefreshSteps steps = s_Steps;
    if (steps.particlePreRender != nullptr)
        steps.particlePreRender();
    if (RendererRegistry* registry = GetRendererRegistry())
    {
        if (steps.runRendererFrameHooks != nullptr)
            steps.runRendererFrameHooks(*registry);
        if (steps.updateRenderers != nullptr)
            steps.updateRenderers(*registry);
    }
    if (steps.refreshChangedLights != nullptr)
        steps.refreshChangedLights();
    if (steps.updateLightProbeProxyVolumes != nullptr)
        steps.updateLightProbeProxyVolumes();
}
