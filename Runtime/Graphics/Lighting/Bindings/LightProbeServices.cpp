// The light probes' place in node preparation and in the render loops.
#include "Runtime/Graphics/Lighting/Bindings/LightProbeServices.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightProbeValues.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeProxyVolumeManager.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"

namespace
{
// The settings are looked up again on every call, so a change of scene or probes is picked up
// without reinstalling the hooks. Without settings the lookup gets null, and the result has a
// tetrahedron count of zero, which callers test for.
LightProbeCells SceneLightProbeCells()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return GetLightProbeCells(settings != nullptr ? settings->GetLightProbes() : nullptr);
}

// Adapts the argument order: the hook passes the node first, while SetFixedProbe takes the index
// first.
void SetRendererFixedProbe(RenderNode& node, int32_t probeIndex)
{
    SetFixedProbe(probeIndex, node);
}

// Only the light-probe entries are ours: the reflection probes fill theirs on their own.
void InstallRendererProbeHooks(bool install)
{
    // The setter returns the hooks it replaces, so installing an empty set is the way to read the
    // current ones. The hooks are empty until the second call below puts the edited copy back,
    // with the entries of other owners unchanged.
    RendererProbeHooks hooks = SetRendererProbeHooks(RendererProbeHooks());
    hooks.setFixedProbe = install ? &SetRendererFixedProbe : nullptr;
    hooks.locateInLightProbes = install ? &LocateRendererInLightProbes : nullptr;
    hooks.hasLightProbeCells = install ? &SceneHasLightProbeCells : nullptr;
    SetRendererProbeHooks(hooks);
}

// The walk found at registration, given back by RemoveLightProbeServices.
LightProbeCellWalk s_PreviousWalk = nullptr;

void RemoveLightProbeServices()
{
    InstallRendererProbeHooks(false);
    SetLightProbeCellWalk(s_PreviousWalk);
    s_PreviousWalk = nullptr;
}
} // namespace

int32_t WalkLightProbeValueCells(const LightProbeValuesData& data, const Vector3f& position, int32_t startCell,
                                 float weights[4])
{
    // Stays empty when positions or hull rays are missing, and the search then ends with cell -1
    // and zero weights.
    LightProbeCells cells;
    if (data.positions != nullptr && data.hullRays != nullptr)
        cells = LightProbeCells{data.positions, data.hullRays, data.cells, int32_t(data.cellCount)};
    // The cell goes in as the starting guess and comes out as the cell found. The search also
    // fills parameter, which is not needed here.
    int32_t cell = startCell;
    float parameter;
    FindTetrahedronWeights(cells, position, cell, weights, parameter);
    return cell;
}

int32_t LocateRendererInLightProbes(RenderNode& node, const Vector3f& position, int32_t startCell)
{
    const LightProbeCells cells = SceneLightProbeCells();
    // Two results differ on purpose: the node loses its old cell and weights, while the caller
    // keeps its starting point. With a node in cell 4 and a start of 12, the node ends at -1 and
    // 12 is returned.
    if (cells.tetrahedronCount == 0)
    {
        ClearRenderNodeLightProbeCell(node);
        return startCell;
    }
    int32_t cell = startCell;
    float parameter;
    // The weights are written straight into the node, so its cell index must be stored with them:
    // the weights mean nothing for another cell.
    FindTetrahedronWeights(cells, position, cell, node.m_ProbeWeights, parameter);
    node.m_ProbeCellIndex = cell;
    return cell;
}

bool SceneHasLightProbeCells()
{
    return SceneLightProbeCells().tetrahedronCount != 0;
}

void RegisterLightProbeServicesModule(ModuleRegistrar& registrar)
{
    // The hooks and the walk are set directly, not through the registrar, so they need their own
    // removal function. The entries given to registrar.Set below are put back by the module host
    // when it removes the module.
    InstallRendererProbeHooks(true);
    s_PreviousWalk = SetLightProbeCellWalk(&WalkLightProbeValueCells);
    registrar.AtRemoval(&RemoveLightProbeServices);
    // The proxy-volume manager starts with the lighting classes and refreshes before every frame's cameras.
    LightingStartupHooks& startup = GetLightingStartupHooks();
    registrar.Set(startup.initializeLightProbeProxyVolumes, &InitializeLightProbeProxyVolumeManager);
    registrar.Set(startup.cleanupLightProbeProxyVolumes, &CleanupLightProbeProxyVolumeManager);
    registrar.Set(GetRendererFrameRefreshSteps().updateLightProbeProxyVolumes, &UpdateLightProbeProxyVolumes);
}
