// Pause and resume messages: deferred into the next frame when the shell asks, sent at once when the
// opposite message is still pending, and the preferences written at every pause change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"

namespace
{
std::vector<std::string> s_Log;
bool s_InFrame = false;

void Frame()
{
    s_InFrame = true;
    OrvixIOSFrameStep();
    s_InFrame = false;
}

class OrvixPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOrvixEntryPoints();
        ResetScreenState();
        s_Log.clear();
        OrvixEntryServices& entry = GetOrvixEntryServices();
        entry.setPlayerPause = [](int32_t state) { SetPlayerPauseStateDirect(state); };
        entry.savePlayerPrefs = [] { s_Log.push_back("save"); };
        GetScreenServices().sendApplicationPause = [](bool paused)
        { s_Log.push_back(std::string(paused ? "pause" : "resume") + (s_InFrame ? " in frame" : " at once")); };
    }
    void TearDown() override
    {
        ResetOrvixEntryPoints();
        ResetScreenState();
    }
    static std::string Log()
    {
        std::string all;
        for (const std::string& entry : s_Log)
            all += (all.empty() ? "" : ", ") + entry;
        return all;
    }

    // The pause state the entry points' pauses go to.
    PlayerRuntimeState m_Run;
};

TEST_F(OrvixPauseTest, ResignAndReturnDeliverOneMessageEachInsideAFrame)
{
    // The shell's resign: defer, one last frame, pause.
    OrvixDeferPauseMessage();
    Frame();
    OrvixPause(true);
    EXPECT_TRUE(OrvixIsPaused());
    // Its return: defer, resume, the next frame.
    OrvixDeferResumeMessage();
    OrvixPause(false);
    Frame();
    Frame();
    EXPECT_FALSE(OrvixIsPaused());
    EXPECT_EQ(Log(), "pause in frame, save, save, resume in frame");
}

TEST_F(OrvixPauseTest, PauseWhileTheResumeIsPendingIsSentAtOnce)
{
    OrvixPause(true);
    OrvixDeferResumeMessage();
    OrvixPause(false);
    // The resume has not reached a frame yet: the pause cannot wait behind it.
    OrvixDeferPauseMessage();
    OrvixPause(true);
    Frame();
    EXPECT_EQ(Log(), "pause at once, save, save, pause at once, save, resume in frame");
}

TEST_F(OrvixPauseTest, DeferringDoesNothingInTheWrongStateAndUndeferredPausesSendAtOnce)
{
    OrvixDeferResumeMessage(); // not paused: nothing to resume
    OrvixPause(true);
    OrvixDeferPauseMessage(); // already paused
    OrvixPause(false);
    Frame();
    EXPECT_EQ(Log(), "pause at once, save, resume at once, save");
}

TEST(OrvixEntryPoints, DefaultOrientationSettingMapsToScreenOrientations)
{
    const int32_t expected[] = {1, 2, 4, 3, 5};
    for (int32_t setting = 0; setting < 5; ++setting)
        EXPECT_EQ(DefaultOrientationRequest(setting), expected[setting]) << setting;
    EXPECT_EQ(DefaultOrientationRequest(5), 0);
    EXPECT_EQ(DefaultOrientationRequest(-1), 0);
}

TEST(OrvixEntryPoints, GraphicsStartWithoutADeviceFailsWithItsLine)
{
    ResetOrvixEntryPoints();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OrvixInitGraphics());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("   gfx device intialization failed\n"), std::string::npos) << printed;
}
} // namespace
