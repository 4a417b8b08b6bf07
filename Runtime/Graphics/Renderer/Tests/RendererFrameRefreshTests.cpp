// The per-frame renderer refresh runs its installed steps in order, with or without the particle module.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"

namespace
{
// Checks the order of the refresh by letting each installed step append its name to this one
// string, which is compared whole after a single refresh. The fixture clears the string, creates
// the registry and installs five recording steps. Two of the tests then take away one step or the
// registry and compare what is left.
std::string s_Calls;

void Particles()
{
    s_Calls += "particles ";
}
void FrameHooks(RendererRegistry&)
{
    s_Calls += "hooks ";
}
void Renderers(RendererRegistry&)
{
    s_Calls += "renderers ";
}
void Lights()
{
    s_Calls += "lights ";
}
void ProxyVolumes()
{
    s_Calls += "volumes ";
}

class RendererFrameRefreshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        CreateRendererRegistry();
        RendererFrameRefreshSteps steps;
        steps.particlePreRender = &Particles;
        steps.runRendererFrameHooks = &FrameHooks;
        steps.updateRenderers = &Renderers;
        steps.refreshChangedLights = &Lights;
        steps.updateLightProbeProxyVolumes = &ProxyVolumes;
        // Installing returns the steps that were set before; TearDown puts them back so that the
        // recorders don't outlive the test.
        m_Previous = SetRendererFrameRefreshSteps(steps);
    }
    void TearDown() override
    {
        SetRendererFrameRefreshSteps(m_Previous);
        DestroyRendererRegistry();
    }
    RendererFrameRefreshSteps m_Previous;
};

TEST_F(RendererFrameRefreshTest, StepsRunInOrder)
{
    RefreshRendererStateForFrame();
    EXPECT_EQ(s_Calls, "particles hooks renderers lights volumes ");
}

TEST_F(RendererFrameRefreshTest, WithoutTheParticleModuleTheRendererUpdateComesFirst)
{
    // Starts from a copy of the installed steps, so just the particle step changes.
    RendererFrameRefreshSteps steps = GetRendererFrameRefreshSteps();
    steps.particlePreRender = nullptr;
    SetRendererFrameRefreshSteps(steps);
    RefreshRendererStateForFrame();
    EXPECT_EQ(s_Calls, "hooks renderers lights volumes ");
}

TEST_F(RendererFrameRefreshTest, WithoutARegistryOnlyTheRendererStepsAreSkipped)
{
    DestroyRendererRegistry();
    RefreshRendererStateForFrame();
    EXPECT_EQ(s_Calls, "particles lights volumes ");
    // TearDown destroys the registry, so one has to exist again by then.
    CreateRendererRegistry();
}
} // namespace
