// The screen as scripts see it: the reported size winning over a mismatched orientation, requests
// turned to the orientation's shape, the sleep timeout, and the frame step's delivery order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "StandIns/UIKit/KitViewController.h"

namespace
{
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenState();
        CreateScreenManagerIPhone();
        s_Events.clear();
    }
    void TearDown() override { ResetScreenState(); }
    ScreenManagerIPhone& Screen() { return *GetScreenManagerIPhone(); }

    static inline std::vector<std::string> s_Events;
};

TEST_F(ScreenManagerIPhoneTest, ReportedSizeDecidesTheOrientation)
{
    struct Case
    {
        int32_t width, height, reported, stored;
    };
    const Case cases[] = {
        {2048, 1536, 1, 3}, {2048, 1536, 2, 4}, {1536, 2048, 4, 1}, {1536, 2048, 3, 2},
        {1536, 2048, 1, 1}, {2048, 1536, 3, 3}, {1024, 1024, 1, 1}, {2048, 1536, 0, 0},
    };
    for (const Case& c : cases)
    {
        ResetScreenState();
        CreateScreenManagerIPhone();
        EXPECT_EQ(SetSystemScreenState(c.width, c.height, c.reported), c.stored) << c.width << "x" << c.height;
        EXPECT_EQ(Screen().GetScreenOrientation(), c.stored);
    }
}

TEST_F(ScreenManagerIPhoneTest, AsTheBaseScreenItAppliesRequestsAndAnswersTheDevicesValues)
{
    SetSystemScreenState(640, 480, 3);
    ScreenManager& screen = Screen();
    EXPECT_TRUE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetDisplayResolution().refreshRate, 60);
    const Rectf rect = screen.GetDisplayRect(0);
    EXPECT_EQ(rect.width, 640.0f);
    EXPECT_EQ(rect.height, 480.0f);
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    screen.RequestResolution(800, 600, 0, -1);
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    screen.SetRequestedOrientation(5);
    EXPECT_TRUE(IsAutorotating());
}

TEST_F(ScreenManagerIPhoneTest, OrientationZeroStoresTheSizeButChangesNothingElse)
{
    SetSystemScreenState(640, 480, 3);
    EXPECT_EQ(SetSystemScreenState(2048, 1536, 0), 0);
    EXPECT_EQ(Screen().GetWidth(), 640);
    EXPECT_EQ(Screen().GetHeight(), 480);
}

TEST_F(ScreenManagerIPhoneTest, RequestedResolutionFollowsTheOrientationsShape)
{
    SetSystemScreenState(1536, 2048, 1);
    Screen().RequestResolution(1280, 720, true, 60);
    SetSystemScreenState(1536, 2048, 1);
    EXPECT_EQ(Screen().GetWidth(), 720);
    EXPECT_EQ(Screen().GetHeight(), 1280);

    // A pending landscape request turns it back before the shell rotates.
    Screen().RequestOrientation(3);
    EXPECT_TRUE(IsOrientationRequestPending());
    EXPECT_EQ(GetRequestedOrientation(), 3);
    SetSystemScreenState(2048, 1536, 3);
    EXPECT_EQ(Screen().GetWidth(), 1280);
    EXPECT_EQ(Screen().GetHeight(), 720);

    Screen().RequestOrientation(5);
    EXPECT_TRUE(IsAutorotating());
    ClearOrientationRequest();
    EXPECT_EQ(GetRequestedOrientation(), 3);
}

TEST_F(ScreenManagerIPhoneTest, RequestWithoutASizeReportsTheSystemSize)
{
    Screen().RequestResolution(0, 720, true, 60);
    SetSystemScreenState(1334, 750, 3);
    EXPECT_EQ(Screen().GetWidth(), 1334);
    EXPECT_EQ(Screen().GetHeight(), 750);
    const ScreenResolution resolution = Screen().GetCurrentResolution();
    EXPECT_EQ(resolution.refreshRate, 60);
    SetRenderingResolution(667, 375);
    EXPECT_EQ(Screen().GetCurrentResolution().width, 667);
}

TEST_F(ScreenManagerIPhoneTest, SleepTimeoutDisablesTheScreenSaverOnlyForMinusOne)
{
    GetScreenServices().setScreenSaverEnabled = [](bool enabled) { s_Events.push_back(enabled ? "on" : "off"); };
    Screen().SetSleepTimeout(-1);
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    Screen().SetSleepTimeout(-2);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    Screen().SetSleepTimeout(300);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"off", "on", "on"}));
}

// Bit o - 1 of the mask allows orientation o; orientations outside 1 to 4 never rotate. The mask
// is the screen manager's allowed orientations: what a script changes, the shell reads.
TEST_F(ScreenManagerIPhoneTest, AutorotationMaskAllowsOrientationsOneToFourByBit)
{
    EXPECT_EQ(GetAutorotationAllowedMask(), 0u) << "nothing allowed yet";
    Screen().InitAllowedOrientations(true, false, false, true); // portrait, landscape left
    EXPECT_EQ(GetAutorotationAllowedMask(), 0x5u);
    const bool expected[] = {false, true, false, true, false, false};
    for (int32_t orientation = 0; orientation <= 5; ++orientation)
        EXPECT_EQ(IsAutorotationAllowed(orientation), expected[orientation]) << orientation;
    EXPECT_FALSE(IsAutorotationAllowed(-1));
    Screen().SetAllowOrientation(kAllowPortrait, false);
    Screen().SetAllowOrientation(kAllowLandscapeRight, true);
    EXPECT_FALSE(IsAutorotationAllowed(1));
    EXPECT_TRUE(IsAutorotationAllowed(4));
    DestroyScreenManagerIPhone();
    EXPECT_EQ(GetAutorotationAllowedMask(), 0u) << "no screen manager, nothing allowed";
}

// Each change of the allowed orientations has the kit's view controllers re-evaluated, for as long
// as the platform's screen manager exists.
TEST_F(ScreenManagerIPhoneTest, AllowedOrientationChangesReachTheKitsViewControllers)
{
    ResetKitRotationAttempts();
    Screen().InitAllowedOrientations(true, false, false, true);
    EXPECT_EQ(GetKitRotationAttemptCount(), 4);
    Screen().SetAllowOrientation(kAllowPortrait, false);
    EXPECT_EQ(GetKitRotationAttemptCount(), 5);
    DestroyScreenManagerIPhone();
    EXPECT_EQ(GetScreenManagerServices().attemptRotationToDeviceOrientation, nullptr);
    ResetKitRotationAttempts();
}

TEST_F(ScreenManagerIPhoneTest, FrameStepDeliversDisplayListPauseAndResumeInOrderOnce)
{
    GetScreenServices().fireDisplaysUpdated = [] { s_Events.push_back("displays"); };
    GetScreenServices().sendApplicationPause = [](bool paused) { s_Events.push_back(paused ? "pause" : "resume"); };
    MarkResumeMessagePending();
    MarkPauseMessagePending();
    MarkDisplayListChanged();
    OrvixIOSFrameStep();
    OrvixIOSFrameStep();
    EXPECT_EQ(s_Events, (std::vector<std::string>{"displays", "pause", "resume"}));
    EXPECT_FALSE(IsPauseMessagePending());
    EXPECT_FALSE(IsResumeMessagePending());
}
} // namespace
