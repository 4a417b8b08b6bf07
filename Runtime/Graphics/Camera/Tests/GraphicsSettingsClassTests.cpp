// The graphics settings' class start-up and clean-up: the render manager, then the halo manager, up;
// down in reverse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Camera/HaloManager.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Wraps each installed class hook in one that logs its name and then calls the original, so the
// real managers are still made and destroyed while the order is recorded.
class GraphicsSettingsClassTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        s_Calls.clear();
        GraphicsSettingsClassHooks& hooks = GetGraphicsSettingsClassHooks();
        // The copy has to be taken before the hooks are replaced; otherwise each wrapper would
        // find itself in s_Installed and recurse without end.
        s_Installed = hooks;
        hooks.createRenderManager = [] { Record("render manager up", s_Installed.createRenderManager); };
        hooks.destroyRenderManager = [] { Record("render manager down", s_Installed.destroyRenderManager); };
        hooks.createHaloManager = [] { Record("halo manager up", s_Installed.createHaloManager); };
        hooks.destroyHaloManager = [] { Record("halo manager down", s_Installed.destroyHaloManager); };
    }
    void TearDown() override
    {
        // The originals go back before the base tear-down, so later calls through the hooks are no
        // longer logged.
        GetGraphicsSettingsClassHooks() = s_Installed;
        CameraTest::TearDown();
    }
    static void Record(const char* what, void (*installed)())
    {
        s_Calls.push_back(what);
        // A missing hook fails with its name and returns from Record only, before the null pointer
        // could be called; the test itself goes on.
        ASSERT_NE(installed, nullptr) << what;
        installed();
    }
    // Static because lambdas stored as plain function pointers cannot capture the fixture. The log
    // therefore outlives a test, and SetUp empties it.
    static inline std::vector<std::string> s_Calls;
    static inline GraphicsSettingsClassHooks s_Installed;
};
} // namespace

TEST_F(GraphicsSettingsClassTest, ManagersComeUpAndGoInOrder)
{
    // The runtime's start-up made a render manager already; the class start-up makes one when none is.
    DestroyRenderManager();
    // Checked so that a render manager found after the callbacks must have come from them.
    ASSERT_EQ(GetRenderManager(), nullptr);
    GetObjectTypeRegistry()->CallInitializeCallbacks();
    EXPECT_NE(GetRenderManager(), nullptr);
    EXPECT_NE(GetHaloManager(), nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"render manager up", "halo manager up"}));

    s_Calls.clear();
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    EXPECT_EQ(GetRenderManager(), nullptr);
    EXPECT_EQ(GetHaloManager(), nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"halo manager down", "render manager down"}));
    // Back up for the world's own tear-down.
    GetObjectTypeRegistry()->CallInitializeCallbacks();
}
