// The scripts' sleep setting switches the window system's screen saver while the module is
// installed, and only then.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/Orvix/SDLScreens.h"
#include "Classes/Orvix/ScreenSaverServices.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"

TEST(ScreenSaverServicesTest, TheSleepSettingSwitchesTheScreenSaver)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ScreenList screens;
    if (!FillScreenListFromSDL(screens, true))
    {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "SDL's dummy video driver is not available";
    }
    const EngineModule modules[] = {{"ShellDisplay", &RegisterScreenSaverModule}};
    {
        ModuleHost host;
        ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
        const bool sleepEnabled[] = {true, false, true, false};
        for (const bool enabled : sleepEnabled)
        {
            SetScreenSleepEnabled(enabled);
            EXPECT_EQ(IsSystemScreenSaverEnabled(), enabled) << enabled;
        }
        host.Remove();
    }
    // Removed: the setting stays with the screen state and the screen saver is left as it was.
    SetScreenSleepEnabled(true);
    EXPECT_FALSE(IsSystemScreenSaverEnabled());
    StopSDLScreens();
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(IsSystemScreenSaverEnabled());
}
