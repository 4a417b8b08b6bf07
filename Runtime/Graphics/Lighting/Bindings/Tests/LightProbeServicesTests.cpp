// The light probes in the render loops and node preparation: the loops' probe values walk the cells
// through the installed walk, without a scene's probes node preparation locates nothing, and the module
// installs and gives back its parts.
#include <gtest/gtest.h>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightProbeValues.h"
#include "Runtime/Graphics/Lighting/Bindings/LightProbeServices.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeProxyVolumeManager.h"
#include "Runtime/Graphics/Lighting/Probes/TestSupport/LightProbeCellBuilder.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"

namespace
{
struct WalkScope
{
    WalkScope() : previous(SetLightProbeCellWalk(&WalkLightProbeValueCells)) {}
    ~WalkScope() { SetLightProbeCellWalk(previous); }
    LightProbeCellWalk previous;
};

struct GridValues
{
    LightProbeData probes;
    dynamic_array<SphericalHarmonicsL2> coefficients{kMemTempAlloc};
    LightProbeValuesData data;

    GridValues()
    {
        BuildLightProbeGrid(probes, 3, 1.0f);
        for (size_t i = 0; i < probes.m_Positions.size(); ++i)
        {
            SphericalHarmonicsL2 sh;
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                sh.sh[k] = float(i) + float(k) * 0.125f;
            coefficients.push_back(sh);
        }
        data.cells = probes.m_Tetrahedralization.m_Tetrahedra.data();
        data.cellCount = probes.m_Tetrahedralization.m_Tetrahedra.size();
        data.probeCount = probes.m_Positions.size();
        data.positions = probes.m_Positions.data();
        data.hullRays = probes.m_Tetrahedralization.m_HullRays.data();
        data.coefficients = coefficients.data();
        data.coefficientCount = coefficients.size();
    }
};
} // namespace

// A node at a probe draws with that probe's coefficients unchanged; at a cell centre with the mean of the
// cell's four.
TEST(LightProbeServicesTest, LoopsInterpolateThroughTheInstalledWalk)
{
    WalkScope walk;
    GridValues grid;
    for (size_t probe = 0; probe < grid.probes.m_Positions.size(); probe += 4)
    {
        SCOPED_TRACE(probe);
        RenderNode node;
        ASSERT_TRUE(LocateNodeInLightProbes(grid.data, grid.probes.m_Positions[probe], 5, node));
        SphericalHarmonicsL2 out;
        InterpolateProbeCoefficients(grid.data, node, out);
        EXPECT_EQ(grid.coefficients[probe], out);
    }
    const Tetrahedron& cell = grid.probes.m_Tetrahedralization.m_Tetrahedra[9];
    Vector3f centre = Vector3f::zero;
    SphericalHarmonicsL2 mean;
    mean.SetZero();
    for (int i = 0; i < 4; ++i)
    {
        centre += grid.probes.m_Positions[cell.indices[i]] * 0.25f;
        mean.AddWeighted(grid.coefficients[cell.indices[i]], 0.25f);
    }
    RenderNode node;
    LocateNodeInLightProbes(grid.data, centre, 0, node);
    EXPECT_EQ(9, node.m_ProbeCellIndex);
    SphericalHarmonicsL2 out;
    InterpolateProbeCoefficients(grid.data, node, out);
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        EXPECT_FLOAT_EQ(mean.sh[k], out.sh[k]);
}

TEST(LightProbeServicesTest, DataWithoutPositionsOrProbesLocatesNothing)
{
    GridValues grid;
    grid.data.positions = nullptr;
    float weights[4] = {1, 1, 1, 1};
    EXPECT_EQ(-1, WalkLightProbeValueCells(grid.data, Vector3f(1, 1, 1), 0, weights));
    EXPECT_EQ(0.0f, weights[0] + weights[1] + weights[2] + weights[3]);

    // No lightmap settings, so no scene probes: in no cell, and the renderer's start cell is kept.
    RenderNode node;
    node.m_ProbeCellIndex = 4;
    node.m_ProbeWeights[0] = 1.0f;
    EXPECT_EQ(12, LocateRendererInLightProbes(node, Vector3f(1, 1, 1), 12));
    EXPECT_EQ(-1, node.m_ProbeCellIndex);
    EXPECT_EQ(0.0f, node.m_ProbeWeights[0]);
    EXPECT_FALSE(SceneHasLightProbeCells());
}

// The module fills the light-probe entries of the renderer hooks, the loops' walk and the proxy-volume
// steps, leaves the reflection-probe entry to its owner, and gives everything back on removal.
TEST(LightProbeServicesTest, TheModuleInstallsItsPartsAndGivesThemBack)
{
    void (*reflection)(RenderNode&, const Vector3f&) = [](RenderNode&, const Vector3f&) {};
    RendererProbeHooks theirs;
    theirs.chooseReflectionProbes = reflection;
    const RendererProbeHooks before = SetRendererProbeHooks(theirs);
    {
        static const EngineModule kModules[] = {{"LightingBindings", &RegisterLightProbeServicesModule}};
        ModuleHost host;
        ASSERT_TRUE(host.Install(EngineModuleList{kModules, 1}));
        const RendererProbeHooks installed = SetRendererProbeHooks(RendererProbeHooks());
        SetRendererProbeHooks(installed);
        EXPECT_EQ(reflection, installed.chooseReflectionProbes);
        EXPECT_EQ(&LocateRendererInLightProbes, installed.locateInLightProbes);
        EXPECT_EQ(&SceneHasLightProbeCells, installed.hasLightProbeCells);
        EXPECT_NE(nullptr, installed.setFixedProbe);
        EXPECT_EQ(&WalkLightProbeValueCells, SetLightProbeCellWalk(&WalkLightProbeValueCells));
        EXPECT_EQ(&UpdateLightProbeProxyVolumes, GetRendererFrameRefreshSteps().updateLightProbeProxyVolumes);
        EXPECT_EQ(&InitializeLightProbeProxyVolumeManager, GetLightingStartupHooks().initializeLightProbeProxyVolumes);
        host.Remove();
    }
    const RendererProbeHooks after = SetRendererProbeHooks(before);
    EXPECT_EQ(reflection, after.chooseReflectionProbes);
    EXPECT_EQ(nullptr, after.locateInLightProbes);
    EXPECT_EQ(nullptr, after.hasLightProbeCells);
    EXPECT_EQ(nullptr, SetLightProbeCellWalk(nullptr));
    EXPECT_EQ(nullptr, GetRendererFrameRefreshSteps().updateLightProbeProxyVolumes);
    EXPECT_EQ(nullptr, GetLightingStartupHooks().initializeLightProbeProxyVolumes);
}
