// The start splash on a hand-driven clock: logo timing, the held fade-out, the background colour
// rule, and the zoom of a long hold, with drawing recorded instead of rendered.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

namespace
{
// Only the addresses of these four buffers matter. The services hand them out as texture pointers,
// and the tests compare recorded pointers to tell which image a quad was drawn with; their
// contents are not read here.
alignas(16) char s_EngineLogoTexture[16];
alignas(16) char s_LogoTexture[16];
alignas(16) char s_BackgroundTexture[16];
alignas(16) char s_WhiteTexture[16];
// Each ID is known to one service: getEngineLogo reports 2000, getSprite accepts only 2002 and
// getTexture only 2004. Any other ID, such as the 4444 in LogoTimings, behaves as a missing asset.
const int32_t kEngineLogoID = 2000;
const int32_t kLogoID = 2002;
const int32_t kBackgroundID = 2004;

// One recorded drawQuad call. The rectangles and the colour are copied, so they can be checked
// after the draw has returned.
struct DrawnQuad
{
    const void* texture;
    Rectf screen;
    Rectf uv;
    ColorRGBA color;
};
// Quads in draw order, the backmost first. It sits at namespace level because the recording lambda
// captures nothing, and SetUp empties it for each test.
std::vector<DrawnQuad> s_Quads;

void InstallRecordingServices()
{
    SplashServices& services = GetSplashServices();
    services.getEngineLogo = [](SplashImage& image, int32_t& instanceID)
    {
        image.texture = s_EngineLogoTexture;
        image.aspect = 4.0f;
        instanceID = kEngineLogoID;
        return true;
    };
    // A refused ID leaves the image untouched and returns false, which is how the tests get a
    // missing sprite. The engine logo's ID is refused here too, so that logo can only come from
    // getEngineLogo.
    services.getSprite = [](int32_t instanceID, SplashImage& image)
    {
        if (instanceID != kLogoID)
            return false;
        image.texture = s_LogoTexture;
        image.aspect = 2.0f;
        return true;
    };
    services.getTexture = [](int32_t instanceID) -> const void*
    { return instanceID == kBackgroundID ? s_BackgroundTexture : nullptr; };
    services.getWhiteTexture = []() -> const void* { return s_WhiteTexture; };
    // The fixed 800 by 600 screen gives the tests their numbers: the upper half ends at 300, and a
    // background with aspect 800/600 fills the screen without cropping.
    services.getScreenSize = [](int32_t& width, int32_t& height)
    {
        width = 800;
        height = 600;
        return true;
    };
    services.isDeviceValid = [] { return true; };
    services.drawQuad = [](const void* texture, const Rectf& screen, const Rectf& uv, const ColorRGBA& color) {
        s_Quads.push_back({texture, screen, uv, color});
    };
}

// Gives each test its own registry, clock, run and player settings, with the splash enabled and no
// project logos. Tests then change only the settings they are about.
class SplashScreenTest : public ::testing::Test
{
protected:
    // The settings class is registered before the manager type table is built and the settings
    // object is made. The recording services go in last, over the defaults restored at the top.
    void SetUp() override
    {
        ResetSplashServices();
        m_Run.emplace();
        s_Quads.clear();
        RegisterManagerClasses(&RegisterPlayerSettingsClass);
        InitializeManagerTypeTable();
        m_Settings = ProduceManager<PlayerSettings>();
        m_Settings->SetDefaultValues();
        m_Settings->m_ShowOrvixSplashScreen = true;
        m_Settings->m_ShowOrvixSplashLogo = true;
        m_Settings->m_SplashScreenLogos.clear();
        SetManagerInTable(kPlayerSettingsSlot, m_Settings);
        InstallRecordingServices();
    }
    // The table slot is cleared before the settings are freed, so the table is not left holding a
    // dangling pointer. The run, the clock and the registry scope are members and outlive this
    // method.
    void TearDown() override
    {
        SetManagerInTable(kPlayerSettingsSlot, nullptr);
        DestroyAndFreeObject(m_Settings);
        ResetSplashServices();
    }

    // Appends to the list in playing order. The ID is stored as a reference and not resolved here,
    // so a test may list a sprite that no service knows.
    void AddLogo(int32_t spriteID, float duration)
    {
        SplashScreenLogo logo;
        logo.logo = PPtr<Object>(spriteID);
        logo.duration = duration;
        m_Settings->m_SplashScreenLogos.push_back(logo);
    }

    // Seconds of logo phase: advances in steps until the logo sequence is done.
    double LogoSequenceLength()
    {
        double elapsed = 0.0;
        // The 60-second cap keeps a sequence that never ends from hanging the test; the returned
        // length then fails the caller's comparison.
        while (!IsSplashLogoSequenceDone() && elapsed < 60.0)
        {
            // The step is 1/16 second, which a double holds exactly, so the sum has no rounding
            // error and can be compared with EXPECT_DOUBLE_EQ: 2.0 seconds is 32 steps and 2.5 is
            // 40.
            m_Clock.Advance(0.0625);
            elapsed += 0.0625;
            // The answer is dropped on purpose: the call stands for the per-frame poll and is made
            // for the state it updates.
            IsSplashFinished();
        }
        return elapsed;
    }

    // Declared first and so destroyed last, after the run and the clock that are used within it.
    ObjectRegistryTestScope m_Scope;
    // Time moves only through Advance, so the durations in these tests do not depend on how fast
    // the machine runs.
    ManualPlatformClock m_Clock;
    // The run the splash belongs to.
    std::optional<PlayerRuntimeState> m_Run;
    // Owned by the fixture: made in SetUp and freed in TearDown.
    PlayerSettings* m_Settings = nullptr;
};

// The enabled flag is read at each call and the "finished" answer is not latched: turning the flag
// back on makes the same splash unfinished again.
TEST_F(SplashScreenTest, DisabledSplashIsFinishedAtOnce)
{
    m_Settings->m_ShowOrvixSplashScreen = false;
    EXPECT_FALSE(IsSplashEnabled());
    EXPECT_TRUE(IsSplashFinished());
    m_Settings->m_ShowOrvixSplashScreen = true;
    EXPECT_FALSE(IsSplashFinished());
}

// Checks how long a logo list plays, and whether the engine logo is shown alone or below a project
// logo.
TEST_F(SplashScreenTest, LogoTimings)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int32_t, float>> logos;
        double expectedSeconds;
        bool engineLogoAlone;
        bool engineLogoBelow;
    };
    // A logo is shown for at least 2 seconds: 0.5 is raised to 2.0, and 3.0 followed by a missing
    // sprite asking for 1.0 gives 3 + 2 = 5. A listed engine logo keeps its own 2.5 seconds and
    // gets no second copy below.
    const Case cases[] = {
        {"empty list: the engine logo alone", {}, 2.0, true, false},
        {"0.5 seconds still shows 2", {{kLogoID, 0.5f}}, 2.0, false, true},
        {"3 seconds, then a missing sprite for 2", {{kLogoID, 3.0f}, {4444, 1.0f}}, 5.0, false, true},
        {"the engine logo listed itself", {{kEngineLogoID, 2.5f}}, 2.5, true, false},
    };
    for (const Case& c : cases)
    {
        // Each case is a run of its own, so its splash starts afresh.
        PlayerRuntimeState run;
        m_Settings->m_SplashScreenLogos.clear();
        for (const auto& logo : c.logos)
            AddLogo(logo.first, logo.second);
        BeginSplashScreen();
        // The local run is the current one until the end of the loop body, so BeginSplashScreen
        // has written to its splash and not to m_Run.
        EXPECT_EQ(run.splash.currentLogoIsEngineLogo, c.engineLogoAlone) << c.what;
        EXPECT_EQ(run.splash.showEngineLogoBelow, c.engineLogoBelow) << c.what;
        EXPECT_DOUBLE_EQ(LogoSequenceLength(), c.expectedSeconds) << c.what;
        EXPECT_EQ(run.splash.phase, 2) << c.what;
        // Phase 2 follows the logos and lasts half a second, so one advance of 0.5 is enough to
        // finish.
        m_Clock.Advance(0.5);
        EXPECT_TRUE(IsSplashFinished()) << c.what;
    }
}

// Splash state belongs to the current run. A nested run can finish its splash without touching the
// outer one, and with no run at all the splash functions have to cope.
TEST_F(SplashScreenTest, OutsideARunTheSplashNeverStartsAndANewRunStartsItAfresh)
{
    {
        PlayerRuntimeState finishedRun;
        BeginSplashScreen();
        LogoSequenceLength();
        m_Clock.Advance(0.5);
        ASSERT_TRUE(IsSplashFinished());
    }
    // The fixture's run is current again, its splash untouched by the finished one.
    EXPECT_EQ(m_Run->splash.phase, 0);
    EXPECT_FALSE(IsSplashFinished());

    // Leaves no current run. From here beginning and fading have no visible effect, both queries
    // answer false although the splash is enabled, and drawing records no quad.
    m_Run.reset();
    EXPECT_EQ(PlayerRuntimeState::Current(), nullptr);
    BeginSplashScreen();
    SplashBeginFadeOut();
    EXPECT_FALSE(IsSplashLogoSequenceDone());
    EXPECT_FALSE(IsSplashFinished());
    DrawSplashIfNeeded();
    EXPECT_TRUE(s_Quads.empty());
}

TEST_F(SplashScreenTest, AProjectLogoGetsTheEngineLogoBelowItOverTheWholeSplash)
{
    AddLogo(kLogoID, 4.0f);
    BeginSplashScreen();
    EXPECT_TRUE(m_Run->splash.showEngineLogoBelow);
    // The total is the one logo's 4 seconds, which is above the 2-second minimum and so is not
    // raised.
    EXPECT_FLOAT_EQ(m_Run->splash.totalDuration, 4.0f);
    m_Clock.Advance(1.0);
    DrawSplashIfNeeded();
    // Background, the project logo, the engine logo.
    ASSERT_EQ(s_Quads.size(), 3u);
    // No background image is set, so the backmost quad uses the white texture.
    EXPECT_EQ(s_Quads[0].texture, s_WhiteTexture);
    EXPECT_EQ(s_Quads[1].texture, s_LogoTexture);
    EXPECT_EQ(s_Quads[2].texture, s_EngineLogoTexture);
    // The project logo sits in the top half of the screen; the draw colour is halved.
    EXPECT_FLOAT_EQ(s_Quads[1].screen.y, 300.0f);
    // One second in, past the 0.8-second fade-in: full alpha, halved for the draw.
    EXPECT_FLOAT_EQ(s_Quads[2].color.a, 0.5f);
}

// Time that passes while the splash is held must not count towards the fade-out.
TEST_F(SplashScreenTest, AHeldFadeOutWaitsForTheSceneThenTakesHalfASecond)
{
    BeginSplashScreen();
    LogoSequenceLength();
    ASSERT_TRUE(IsSplashLogoSequenceDone());
    // What the platform layer does when the scene is still loading.
    SplashBeginFadeOut();
    SetSplashHeld(true);
    // Thirty seconds is far more than the half-second fade, so the splash would be finished here
    // if the hold did not stop it.
    m_Clock.Advance(30.0);
    EXPECT_FALSE(IsSplashFinished());
    EXPECT_EQ(m_Run->splash.phase, 2);
    SetSplashHeld(false);
    // The fade runs its full length after the release: 0.25 seconds is not enough, and 0.25 more
    // completes the 0.5.
    m_Clock.Advance(0.25);
    EXPECT_FALSE(IsSplashFinished());
    m_Clock.Advance(0.25);
    EXPECT_TRUE(IsSplashFinished());
}

// Logo style 1 may only darken the stored colour and style 0 may only lighten it. The splash is
// never begun, because the rule depends on the settings alone.
TEST_F(SplashScreenTest, BackgroundColourIsDarkenedForWhiteLogosAndLightenedForBlackOnes)
{
    // Expected values worked from the overlay rule by hand.
    struct Case
    {
        ColorRGBA stored;
        int32_t style;
        float opacity;
        ColorRGBA expected;
    };
    // In the first row each colour channel is scaled by 1 - 0.375 = 0.625, so 0.8, 0.4 and 0.2
    // become 0.5, 0.25 and 0.125. In the third, each channel moves a quarter of the way from 0 to
    // 1, alpha included. The other rows stay unchanged: already light enough, opacity 0, and
    // already dark enough.
    const Case cases[] = {
        // m = 0.8, o = 1 - 0.5 / 0.8 = 0.375.
        {ColorRGBA(0.8f, 0.4f, 0.2f, 1.0f), 1, 1.0f, ColorRGBA(0.5f, 0.25f, 0.125f, 1.0f)},
        {ColorRGBA(0.8f, 0.6f, 0.6f, 1.0f), 0, 1.0f, ColorRGBA(0.8f, 0.6f, 0.6f, 1.0f)},
        // m = 0.0, o = 0.5 * 0.5 = 0.25.
        {ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 0, 0.5f, ColorRGBA(0.25f, 0.25f, 0.25f, 0.25f)},
        {ColorRGBA(0.8f, 0.4f, 0.2f, 1.0f), 1, 0.0f, ColorRGBA(0.8f, 0.4f, 0.2f, 1.0f)},
        {ColorRGBA(0.4f, 0.4f, 0.2f, 1.0f), 1, 1.0f, ColorRGBA(0.4f, 0.4f, 0.2f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        // One settings object serves all the rows, so each row sets all three inputs and nothing
        // carries over from the row before.
        m_Settings->m_SplashScreenBackgroundColor = c.stored;
        m_Settings->m_SplashScreenLogoStyle = c.style;
        m_Settings->m_SplashScreenOverlayOpacity = c.opacity;
        const ColorRGBA result = ComputeSplashBackgroundColor(*m_Settings);
        EXPECT_FLOAT_EQ(result.r, c.expected.r);
        EXPECT_FLOAT_EQ(result.g, c.expected.g);
        EXPECT_FLOAT_EQ(result.b, c.expected.b);
        EXPECT_FLOAT_EQ(result.a, c.expected.a);
    }
}

TEST_F(SplashScreenTest, ALongHoldNeverFlipsTheBackgroundAndNegativeZoomsAreClamped)
{
    m_Settings->m_SplashScreenBackgroundLandscape = PPtr<Object>(kBackgroundID);
    // The aspect equals the screen's and the UVs cover the whole image, so without zoom the
    // visible width would be 1.0. That leaves the zoom as the only factor in the final check.
    m_Settings->m_SplashScreenBackgroundLandscapeAspect = 800.0f / 600.0f;
    m_Settings->m_SplashScreenBackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Settings->m_SplashScreenAnimation = 2;
    m_Settings->m_SplashScreenBackgroundAnimationZoom = 20.0f;
    m_Settings->m_SplashScreenLogoAnimationZoom = -50.0f;
    AddLogo(kLogoID, 2.0f);
    BeginSplashScreen();
    // The stored -50 arrives in the run as 0; a negative zoom could otherwise shrink a logo past
    // zero size.
    EXPECT_EQ(m_Run->splash.logoZoom, 0.0f);

    // A logo drawn late in its phase keeps a positive size.
    m_Clock.Advance(1.5);
    DrawSplashIfNeeded();
    // Stops the test before it indexes the logo, which is drawn second, over the background.
    ASSERT_GE(s_Quads.size(), 2u);
    EXPECT_GT(s_Quads[1].screen.width, 0.0f);
    EXPECT_GT(s_Quads[1].screen.height, 0.0f);

    LogoSequenceLength();
    SplashBeginFadeOut();
    SetSplashHeld(true);
    m_Clock.Advance(100.0);
    // Drops the quads of the earlier draw, so index 0 is the background drawn during the hold.
    s_Quads.clear();
    DrawSplashIfNeeded();
    ASSERT_FALSE(s_Quads.empty());
    EXPECT_EQ(s_Quads[0].texture, s_BackgroundTexture);
    // Zoomed in to the end of the splash, but never past it.
    const float z = 20.0f * 0.05f;
    // With z = 20 * 0.05 = 1 the visible width is 1/3 of the image. The 100 held seconds must not
    // push the zoom beyond that value.
    EXPECT_FLOAT_EQ(s_Quads[0].uv.width, 1.0f / (z * 2.0f + 1.0f));
    EXPECT_GT(s_Quads[0].uv.height, 0.0f);
}
} // namespace
