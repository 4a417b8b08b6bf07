// The platform module's screen services: while installed, the player's pause and quit release the
// screen manager's cursor and the frame render selects its displays; removed, they are gone.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

#include <vector>

// Installs the platform module into a module host for each test and checks the callbacks that show
// up in two shared service tables, one for the player's lifecycle and one for its frames. The
// fixture resets the screen state around each test, since the screen manager and its factory are
// global. Both tests take a reference to a table, use the callbacks without a screen manager and
// then with one, and end by removing the module to see the slots return to null.
void RegisterPlatformiPhoneModule(ModuleRegistrar& registrar);

namespace
{
class PlatformiPhoneModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenState();
        // Static storage keeps the table valid for as long as the host could refer to it.
        static const EngineModule kModules[] = {{"PlatformiPhone", &RegisterPlatformiPhoneModule}};
        ASSERT_TRUE(m_Host.Install({kModules, 1}));
    }
    void TearDown() override
    {
        // Both tests remove the module themselves at their end, so this is a second removal unless
        // a failed ASSERT left the test early.
        m_Host.Remove();
        ResetScreenState();
        // A factory left behind would give a later test a DisplayRecordingScreen.
        SetScreenManagerFactory(nullptr);
    }

    ModuleHost m_Host;
};

TEST_F(PlatformiPhoneModuleTest, PauseAndQuitReleaseTheScreenCursorWhileInstalled)
{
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

    // Both flags are raised again because the previous callback cleared them; otherwise the checks
    // below would pass even if resetScreenCursor did nothing.
    screen.SetAllowCursorLock(true);
    screen.SetCursorInsideWindow(true);
    lifecycle.resetScreenCursor();
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());

    m_Host.Remove();
    EXPECT_EQ(lifecycle.screenLostFocus, nullptr);
    EXPECT_EQ(lifecycle.resetScreenCursor, nullptr);
}

class DisplayRecordingScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 64; }
    int32_t GetHeight() const override { return 64; }
    void SelectDisplay(int32_t display) override { selected.push_back(display); }
    std::vector<int32_t> selected;
};

TEST_F(PlatformiPhoneModuleTest, TheFrameRenderSelectsDisplaysOnTheScreenManager)
{
    PlayerFrameServices& frame = GetPlayerFrameServices();
    ASSERT_NE(frame.selectDisplay, nullptr);
    frame.selectDisplay(1); // no screen manager: nothing
    SetScreenManagerFactory([]() -> ScreenManager* { return new DisplayRecordingScreen(); });
    InitScreenManager();
    frame.selectDisplay(1);
    frame.selectDisplay(0);
    // The cast relies on the factory set above. The list shows the order of the calls and has no
    // entry for the one made before the manager existed.
    EXPECT_EQ(static_cast<DisplayRecordingScreen&>(GetScreenManager()).selected, (std::vector<int32_t>{1, 0}));
    m_Host.Remove();
    EXPECT_EQ(frame.selectDisplay, nullptr);
}
} // namespace
