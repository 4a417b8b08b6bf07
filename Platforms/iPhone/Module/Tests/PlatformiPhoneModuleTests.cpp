// The platform module's screen services: while installed, the player's pause and quit release the
// screen manager's cursor; removed, the lifecycle is left without them.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"

void RegisterPlatformiPhoneModule(ModuleRegistrar& registrar);

namespace
{
TEST(PlatformiPhoneModuleTest, PauseAndQuitReleaseTheScreenCursorWhileInstalled)
{
    ResetScreenState();
    ModuleHost host;
    static const EngineModule kModules[] = {{"PlatformiPhone", &RegisterPlatformiPhoneModule}};
    ASSERT_TRUE(host.Install({kModules, 1}));
    PlayerLifecycleServices& lifecycle = GetPlayerLifecycleServices();
    ASSERT_NE(lifecycle.screenLostFocus, nullptr);
    ASSERT_NE(lifecycle.resetScreenCursor, nullptr);
    // Without a screen manager both do nothing.
    lifecycle.screenLostFocus();
    lifecycle.resetScreenCursor();

    CreateScreenManagerIPhone();
    ScreenManager& screen = *GetScreenManagerIPhone();
    screen.SetCursorInsideWindow(true);
    lifecycle.screenLostFocus();
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());

    screen.SetAllowCursorLock(true);
    screen.SetCursorInsideWindow(true);
    lifecycle.resetScreenCursor();
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());

    host.Remove();
    EXPECT_EQ(lifecycle.screenLostFocus, nullptr);
    EXPECT_EQ(lifecycle.resetScreenCursor, nullptr);
    ResetScreenState();
}
} // namespace
