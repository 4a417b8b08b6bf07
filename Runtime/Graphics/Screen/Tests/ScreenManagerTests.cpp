// The screen manager's base: resolution requests, the cursor inside the window, orientations and
// display rectangles, over a screen that records what the base asks of the platform.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Screen/LowerResBlitTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Checks the base screen manager through two small subclasses: one records each platform call the
// base makes and answers with fixed values, the other overrides only the size so that the base's
// defaults show. Tests set state, call the base and compare the recorded calls in order. The hook
// table, the factory and the instance are global, so the tests that change them put them back at
// their end. A separate fixture covers the blit texture, which needs the object system and a null
// graphics device.
struct ImmediateCall
{
    int32_t width, height;
    bool fullScreen;
    int32_t refreshRate;
};

class RecordingScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 640; }
    int32_t GetHeight() const override { return 480; }
    // A refresh rate of 50 differs from the base's 0, so a value taken from this override can be
    // told apart from the default.
    ScreenResolution GetDisplayResolution() const override { return {640, 480, 50}; }
    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t rate) override
    {
        immediate.push_back({width, height, fullScreen, rate});
        return true;
    }
    bool GetShowCursor() const override { return m_CursorVisible; }
    void SetShowCursor(bool show) override
    {
        shown.push_back(show);
        // Writes the user's setting on purpose: the base has to restore it after hiding the cursor
        // for a lock.
        m_CursorVisible = show;
    }
    int32_t GetCursorLockState() const override { return lockState; }
    void SetCursorLockState(int32_t state) override { lockState = state; }
    void SetRequestedOrientation(int32_t orientation) override
    {
        requested.push_back(orientation);
        // Forwards to the base as well, so the stored orientation stays in step with the recorded
        // one.
        ScreenManager::SetRequestedOrientation(orientation);
    }
    bool GetDisplayEntrySize(int32_t display, int32_t& width, int32_t& height) const override
    {
        // Display 1 is the only one with a size of its own; others make the base fall back to
        // 640x480.
        if (display != 1)
            return false;
        width = 1920;
        height = 1080;
        return true;
    }

    std::vector<ImmediateCall> immediate;
    std::vector<bool> shown;
    std::vector<int32_t> requested;
    int32_t lockState = 0;
};

// A screen with nothing of its own but a size.
class BareScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 200; }
};

TEST(ScreenManagerTest, AWidthOnlyRequestTakesTheRestFromTheCurrentStateAndIsAppliedOnce)
{
    RecordingScreen screen;
    // With all four fields at -1 there is nothing to apply, and SetResolutionImmediate is not
    // reached.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    screen.RequestResolution(800, -1, -1, -1);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(screen.immediate.size(), 1u);
    EXPECT_EQ(screen.immediate[0].width, 800);
    EXPECT_EQ(screen.immediate[0].height, 480);
    EXPECT_FALSE(screen.immediate[0].fullScreen);
    EXPECT_EQ(screen.immediate[0].refreshRate, 50);
    // The first apply cleared the request, so a second one neither reports nor records anything.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_EQ(screen.immediate.size(), 1u);

    // Requesting the current state leaves it pending.
    screen.RequestResolution(-1, 300, 1, -1);
    // Fills the two unset values from the screen and keeps the two pending ones, which gives 640,
    // 300, full screen and 50.
    screen.RequestCurrentResolution();
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(screen.immediate.size(), 2u);
    EXPECT_EQ(screen.immediate[1].width, 640);
    EXPECT_EQ(screen.immediate[1].height, 300);
    EXPECT_TRUE(screen.immediate[1].fullScreen);
}

TEST(ScreenManagerTest, ALockedCursorInsideTheWindowIsHiddenWithoutLosingTheUsersSetting)
{
    RecordingScreen screen;
    screen.lockState = 1;
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    // One call with false: the lock state is 1, so the platform is told to hide the cursor.
    EXPECT_EQ(screen.shown, std::vector<bool>{false});
    // The override set m_CursorVisible to false during that call; true here shows that the base
    // restored it.
    EXPECT_TRUE(screen.GetShowCursor());

    screen.lockState = 0;
    // With the lock gone, the kept setting decides again, and the platform is told to show the
    // cursor.
    screen.SetCursorInsideWindow(false);
    EXPECT_EQ(screen.shown, (std::vector<bool>{false, true}));

    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ(screen.lockState, 0);
}

// A pause takes the pointer out of the window and releases the lock; a quit also shows the cursor.
TEST(ScreenManagerTest, PauseAndQuitReleaseTheCursor)
{
    for (const bool quit : {false, true})
    {
        SCOPED_TRACE(quit ? "quit" : "pause");
        RecordingScreen screen;
        // Starts from a hidden cursor, so that a pause, which must keep the setting, and a quit,
        // which must change it, end differently.
        screen.SetShowCursor(false);
        screen.lockState = 1;
        screen.SetCursorInsideWindow(true);
        // The set-up has itself recorded two calls; dropping them leaves only those of the pause
        // or quit.
        screen.shown.clear();
        if (quit)
            screen.ResetCursorForQuit();
        else
            screen.ReleaseCursorForPause();
        EXPECT_FALSE(screen.GetCursorInsideWindow());
        EXPECT_FALSE(screen.GetAllowCursorLock());
        EXPECT_EQ(screen.lockState, 0);
        // The user's setting: a quit shows the cursor, a pause keeps it hidden.
        EXPECT_EQ(screen.GetShowCursor(), quit);
        // A quit shows the cursor while the lock is still 1, so leaving the window right after hides
        // the platform's cursor again (the order of the quit's calls); a pause only leaves.
        EXPECT_EQ(screen.shown, quit ? (std::vector<bool>{true, false}) : (std::vector<bool>{false}));
    }
}

TEST(ScreenManagerTest, DefaultOrientationSettingsMapToRequests)
{
    const struct
    {
        // Settings 2 and 3 give orientations 4 and 3, so a table in plain ascending order would
        // fail here. Values outside 0 to 3 must record no request at all.
        int32_t setting;
        std::vector<int32_t> requested;
    } cases[] = {{0, {1}}, {1, {2}}, {2, {4}}, {3, {3}}, {4, {}}, {5, {}}, {-1, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        RecordingScreen screen;
        screen.RequestDefaultOrientation(c.setting);
        EXPECT_EQ(screen.requested, c.requested);
    }
}

// The masks the window kit saw when asked to re-evaluate the orientation.
std::vector<uint32_t> s_MasksAtReevaluation;
// Lets the hook below, a lambda without captures, reach the screen under test.
const ScreenManager* s_ReevaluatedScreen = nullptr;

TEST(ScreenManagerTest, AllowedOrientationsFollowTheFourSettingsAndAreReevaluatedAtEachChange)
{
    RecordingScreen screen;
    // The list outlives a single run of the test, so entries from an earlier run would upset the
    // comparison.
    s_MasksAtReevaluation.clear();
    s_ReevaluatedScreen = &screen;
    GetScreenManagerServices().attemptRotationToDeviceOrientation = []
    { s_MasksAtReevaluation.push_back(s_ReevaluatedScreen->GetAllowedOrientations()); };
    // Portrait, upside down, landscape right, landscape left: in this order.
    screen.InitAllowedOrientations(true, false, true, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), kAllowPortrait | kAllowLandscapeRight);
    screen.SetAllowOrientation(kAllowPortrait, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), uint32_t(kAllowLandscapeRight));
    // Asked after every change, the new mask already set.
    const uint32_t both = kAllowPortrait | kAllowLandscapeRight;
    // Four entries come from InitAllowedOrientations, one per setting even where the bit was
    // already clear, and the fifth from clearing portrait: 1, 1, 9, 9, 8.
    EXPECT_EQ(s_MasksAtReevaluation,
              (std::vector<uint32_t>{kAllowPortrait, kAllowPortrait, both, both, uint32_t(kAllowLandscapeRight)}));
    // Empties the global table, so that no later test calls a hook that points to this test's
    // local screen.
    GetScreenManagerServices() = ScreenManagerServices();
    // Without the kit's call the mask still changes.
    screen.SetAllowOrientation(kAllowLandscapeLeft, true);
    // Landscape right is still set from before, so adding landscape left gives 4 | 8 = 12.
    EXPECT_EQ(screen.GetAllowedOrientations(), kAllowLandscapeLeft | kAllowLandscapeRight);
    // Still five: the change just made reached no hook.
    EXPECT_EQ(s_MasksAtReevaluation.size(), 5u);
}

TEST(ScreenManagerTest, BaseAnswersWithoutAPlatform)
{
    BareScreen screen;
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_EQ(screen.GetCursorLockState(), 0);
    EXPECT_FALSE(screen.IsStereoscopic());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    const ScreenResolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 320);
    EXPECT_EQ(current.height, 200);
    // The base has no rate to offer and reports 0, while the size comes from the subclass.
    EXPECT_EQ(current.refreshRate, 0);
    // Starts with an entry, because an empty list could not show that the base clears it.
    std::vector<ScreenResolution> list = {{1, 2, 3}};
    screen.GetResolutions(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(screen.SetResolutionImmediate(1, 1, false, 0));
}

TEST(ScreenManagerTest, DisplayRectsOfMissingDisplaysAnswerTheMainDisplay)
{
    RecordingScreen screen;
    // Display 0 takes the main size without a lookup; 2 and -3 are looked up, fail and get the
    // same size.
    const struct
    {
        int32_t display;
        float width, height;
    } cases[] = {{0, 640, 480}, {1, 1920, 1080}, {2, 640, 480}, {-3, 640, 480}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.display);
        const Rectf rect = screen.GetDisplayRect(c.display);
        EXPECT_EQ(rect.x, 0.0f);
        EXPECT_EQ(rect.y, 0.0f);
        EXPECT_EQ(rect.width, c.width);
        EXPECT_EQ(rect.height, c.height);
    }
}

TEST(ScreenManagerTest, InitAndReleaseMakeAndDropTheInstance)
{
    // InitScreenManager keeps an existing instance, so one left over would stop the factory below
    // from being used.
    ASSERT_EQ(GetScreenManagerIfExists(), nullptr);
    SetScreenManagerFactory([]() -> ScreenManager* { return new BareScreen(); });
    InitScreenManager();
    ASSERT_NE(GetScreenManagerIfExists(), nullptr);
    EXPECT_EQ(GetScreenManager().GetWidth(), 320);
    // Deletes the screen that the factory allocated, through the base's virtual destructor.
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerIfExists(), nullptr);
    // The factory outlives the instance; clearing it means a later InitScreenManager makes
    // nothing.
    SetScreenManagerFactory(nullptr);
}
} // namespace

namespace
{
class BlitTextureTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    // The class has to be known to the fixture's registry before GetLowerResBlitTexture produces
    // an object of it.
    void RegisterExtraClasses() override { RegisterLowerResBlitTextureClass(); }
};

TEST_F(BlitTextureTest, TheBlitTextureIsMadeOnceHiddenAndWithoutPixels)
{
    BareScreen screen;
    LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    // The same pointer again shows that the second call found the stored texture and did not
    // produce another.
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    EXPECT_NE(texture->GetInstanceID(), 0);
    EXPECT_EQ(texture->GetTypeRecord(), LowerResBlitTexture::GetClassTypeRecord());
    // The size starts at 0 and changes only through SetSize.
    EXPECT_EQ(texture->GetDataWidth(), 0);
    texture->SetSize(64, 32);
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_EQ(texture->GetDataHeight(), 32);
    EXPECT_EQ(texture->GetTextureDimension(), 2);
    // The screen manager has no code that destroys the texture, so the test does it.
    DestroyObjectImmediate(texture, false);
}
} // namespace
