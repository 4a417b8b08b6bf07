// Pause and resume messages: deferred into the next frame when the shell asks, sent at once when the
// opposite message is still pending, and the preferences written at every pause change; the launch's
// orientation set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "StandIns/UIKit/KitViewController.h"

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

// Launch gives the screen manager the player settings' four autorotation flags before it requests
// the start orientation, so the shell's autorotation check and the request meet the same mask.
TEST(OrvixEntryPoints, LaunchAllowsTheSettingsOrientationsBeforeRequestingTheStartOne)
{
    ResetOrvixEntryPoints();
    ResetScreenState();
    ResetKitRotationAttempts();
    ObjectRegistryTestScope registry;
    RegisterManagerClasses(&RegisterPlayerSettingsClass);
    InitializeManagerTypeTable();
    static uint32_t s_MaskAtRequest;
    static int32_t s_Requested;
    s_MaskAtRequest = 0;
    s_Requested = 0;
    {
        InstalledManagers managers;
        PlayerSettings* settings = managers.Install<PlayerSettings>(kPlayerSettingsSlot);
        settings->SetDefaultValues();
        settings->allowedAutorotateToPortrait = false;
        settings->allowedAutorotateToPortraitUpsideDown = true;
        settings->allowedAutorotateToLandscapeRight = false;
        settings->allowedAutorotateToLandscapeLeft = true;
        settings->defaultScreenOrientation = 4; // automatic rotation
        CreateScreenManagerIPhone();
        OrvixEntryServices& entry = GetOrvixEntryServices();
        entry.initializeEngineNoGraphics = [](const char*, const char*) { return true; };
        entry.requestDefaultOrientation = [](int32_t orientation)
        {
            s_MaskAtRequest = GetAutorotationAllowedMask();
            s_Requested = orientation;
        };
        EXPECT_TRUE(OrvixInitApplicationNoGraphics("/nonexistent-bundle"));
        // Upside down is orientation 2 (bit 1), landscape left orientation 3 (bit 2).
        EXPECT_EQ(s_MaskAtRequest, 2u | 4u);
        EXPECT_EQ(s_Requested, 5);
        EXPECT_EQ(GetScreenManagerIPhone()->GetAllowedOrientations(),
                  uint32_t(kAllowPortraitUpsideDown | kAllowLandscapeLeft));
        EXPECT_TRUE(IsAutorotating());
        EXPECT_EQ(GetKitRotationAttemptCount(), 4) << "each flag has the view controllers re-evaluated";
        ResetScreenState();
    }
    ResetOrvixEntryPoints();
    ResetKitRotationAttempts();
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
