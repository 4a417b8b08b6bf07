// The shell's seam carries the backends' device events to the plugin interface: the renderer code
// plugins read is that of the OpenGL ES device the player made.
#include <gtest/gtest.h>

#include "Classes/PlayerRuntimeSeams.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Player/Plugins/GraphicsPluginInterface.h"

namespace
{
class PluginDeviceEventsTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        ResetGraphicsPluginInterfaceForTests();
        InstallPlayerRuntimeSeams();
    }
    void TearDown() override
    {
        UninstallPlayerRuntimeSeams();
        ResetGraphicsPluginInterfaceForTests();
        MesaDeviceTest::TearDown();
    }
};

TEST_F(PluginDeviceEventsTest, RendererCodeFollowsTheDeviceTheShellMade)
{
    const GraphicsPluginInterface& plugins = GetGraphicsPluginInterface();
    EXPECT_EQ(plugins.GetRendererCode(), 4);
    for (const int renderer : {int(kGfxRendererOpenGLES20), int(kGfxRendererOpenGLES3x)})
    {
        GfxLogCapture quiet;
        GfxDevice* device = CreateGfxDeviceGLES(renderer);
        ASSERT_NE(device, nullptr) << renderer;
        EXPECT_EQ(plugins.GetRendererCode(), renderer);
        DeleteGfxDeviceObject(device);
        // Going away does not change the code: it stays the last device's until another is made.
        EXPECT_EQ(plugins.GetRendererCode(), renderer);
    }
}
} // namespace
