// The app controller over a scripted kit with the engine's own steps replaced by recorders: when the
// engine starts, which pause messages reach scripts inside which frame, how a quit ends, and where the
// shell parts' steps run around the frames; a script's keys in the engine's input; and the display
// link's frame interval for the engine's target frame rates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/DisplayLinkTiming.h"
#include "Classes/OrvixAppController.h"
#include "Classes/ShellParts.h"
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "StandIns/UIKit/KitApplication.h"

namespace
{
TEST(DisplayLinkTiming, FrameIntervalAndPumpingFollowTheTargetFrameRate)
{
    struct Case
    {
        int32_t rate;   // given to the frame-rate change; 0 or less: computed from the target
        int32_t target; // the engine's target frame rate (-1 when never set)
        int32_t processors;
        int32_t interval;
        bool pumps;
    };
    const Case cases[] = {
        {-1, -1, 4, 2, false}, // never set: 30 frames a second, no pumping
        {60, 60, 4, 1, true},  {60, 60, 1, 1, false},  {45, 45, 4, 1, true},
        {20, 20, 4, 3, false}, {120, 120, 4, 1, true}, // given directly: not capped, still one refresh
        {-1, 120, 4, 1, true},                         // computed: capped at 60
        {0, 0, 4, 2, false},   {-5, -5, 4, 2, false},  {1, 1, 4, 60, false},
    };
    for (const Case& c : cases)
    {
        const DisplayLinkTiming timing = ComputeDisplayLinkTiming(c.rate, c.target, c.processors);
        EXPECT_EQ(timing.frameInterval, c.interval) << c.rate << " " << c.target;
        EXPECT_EQ(timing.pumpsInputInTick, c.pumps) << c.rate << " " << c.target << " " << c.processors;
    }
    EXPECT_EQ(ComputeDisplayLinkFrameRate(-1), 30);
    EXPECT_EQ(ComputeDisplayLinkFrameRate(75), 60);
    EXPECT_EQ(ComputeDisplayLinkFrameRate(24), 24);
}
std::vector<std::string> s_Log;
int s_Frame = 0;
int s_PauseAtFrame = -1;
int s_QuitAtFrame = -1;
int s_QuitWithExitAtFrame = -1;
int s_RotateAtFrame = -1;
bool s_InFrame = false;
// Keys whose state each frame logs, then clears as the input step of a real frame does.
std::vector<int32_t> s_WatchedKeys;

void Record(const std::string& what)
{
    s_Log.push_back(what);
}

void FakeLoop()
{
    ++s_Frame;
    s_InFrame = true;
    const OrvixAppController* controller = OrvixAppController::Current();
    Record("frame " + std::to_string(s_Frame) + (controller->ShouldPresent() ? "" : " unshown"));
    OrvixIOSFrameStep();
    if (InputManager* input = s_WatchedKeys.empty() ? nullptr : GetInputManager())
    {
        for (int32_t key : s_WatchedKeys)
        {
            const std::string name = "key " + std::to_string(key);
            if (input->GetKeyDown(key))
                Record(name + " down");
            else if (input->GetKey(key))
                Record(name + " held");
            if (input->GetKeyUp(key))
                Record(name + " up");
        }
        input->ClearPerFrameState();
    }
    s_InFrame = false;
    // A full-screen video pausing the player from inside the game.
    if (s_Frame == s_PauseAtFrame)
        OrvixPause(true);
    // A script's quit without exit, as the frame's quit check carries it out.
    if (s_Frame == s_QuitAtFrame)
    {
        OrvixCleanup();
        GetOrvixEntryServices().quitWithoutExit();
    }
    if (s_Frame == s_RotateAtFrame)
        GetScreenManagerIPhone()->RequestOrientation(1);
    if (s_Frame == s_QuitWithExitAtFrame)
    {
        OrvixCleanup();
        GetOrvixEntryServices().quitWithExit();
    }
}

class OrvixAppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOrvixEntryPoints();
        ResetScreenState();
        ResetTouchInputState();
        s_Log.clear();
        s_Frame = 0;
        s_PauseAtFrame = -1;
        s_QuitAtFrame = -1;
        s_QuitWithExitAtFrame = -1;
        s_RotateAtFrame = -1;
        s_WatchedKeys.clear();
        OrvixEntryServices& entry = GetOrvixEntryServices();
        entry.initializeEngineNoGraphics = [](const char*, const char*) { return Record("launch"), true; };
        entry.initializeGfxDevice = [] { return true; };
        entry.initializeEngineGraphics = [] { return Record("graphics"), true; };
        entry.loadFirstScene = [](bool) -> AsyncOperation* { return Record("first scene"), nullptr; };
        entry.cleanupEngine = [] { Record("cleanup"); };
        entry.playerLoop = &FakeLoop;
        entry.setPlayerPause = [](int32_t state) { SetPlayerPauseStateDirect(state); };
        entry.savePlayerPrefs = [] {};
        GetScreenServices().sendApplicationPause = [](bool paused)
        { Record(std::string(paused ? "pause" : "resume") + (s_InFrame ? " in frame" : " outside a frame")); };
    }
    void TearDown() override
    {
        GetShellTickSteps() = ShellTickSteps();
        ResetOrvixEntryPoints();
        ResetScreenState();
        ResetTouchInputState();
    }

    static std::string Run(const char* script, int64_t firings = -1, bool quitHandler = false, int* status = nullptr)
    {
        KitApplicationOptions options;
        std::string error;
        EXPECT_TRUE(ParseInputScript(script, "s", options.script, error)) << error;
        options.maximumLinkFirings = firings;
        KitApplication application(options);
        OrvixAppController controller(application, "/bundle");
        if (quitHandler)
            controller.quitHandler = [] { Record("quit handler"); };
        testing::internal::CaptureStdout();
        const int result = application.Run(controller);
        if (status != nullptr)
            *status = result;
        testing::internal::GetCapturedStdout();
        std::string all;
        for (const std::string& entry : s_Log)
            all += (all.empty() ? "" : ", ") + entry;
        return all;
    }

    // The pause state the controller's pauses go to.
    PlayerRuntimeState m_Run;
};

TEST_F(OrvixAppControllerTest, EngineStartsAtTheFirstActivationOnce)
{
    // The start draws two frames, the first not shown; then 30 frames a second from the link
    // (refreshes 0, 2, 4); the focus round trip at refresh 3 repaints once for the pause and starts
    // nothing again.
    EXPECT_EQ(Run("0.04 focus-out\n0.04 focus-in\n", 3),
              "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, frame 4, frame 5, pause in frame, "
              "frame 6, resume in frame, cleanup");
}

TEST_F(OrvixAppControllerTest, ResignWhileRunningPausesInsideOneLastFrameAndReturnResumesInTheNext)
{
    // Link frames at 0, 1/30 s; resigned at 0.05 s: one more frame carries the pause; no frames while
    // inactive; back at 0.2 s: the next frame carries the resume; quit at 0.3 s.
    EXPECT_EQ(Run("0.05 focus-out\n0.2 focus-in\n0.3 quit\n"),
              "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, frame 4, frame 5, pause in frame, "
              "frame 6, resume in frame, frame 7, frame 8, cleanup");
}

TEST_F(OrvixAppControllerTest, PlayerPausedBeforeResigningStaysPausedWithoutMessages)
{
    s_PauseAtFrame = 3;
    const std::string log = Run("0.05 focus-out\n0.2 focus-in\n0.3 quit\n");
    EXPECT_EQ(log, "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, pause outside a frame, cleanup");
    EXPECT_TRUE(OrvixIsPaused());
}

TEST_F(OrvixAppControllerTest, QuitWithoutExitCleansUpOnceAndLaterEventsDoNotReachTheEngine)
{
    // The link is gone after the quit; the later close (termination) finds the engine cleaned up.
    s_QuitAtFrame = 3;
    EXPECT_EQ(Run("0.5 focus-out\n0.6 focus-in\n0.7 touch-down 1 5 5\n"),
              "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, cleanup");
    // A quit inside the start's own frames leaves no link behind either.
    SetUp();
    s_QuitAtFrame = 2;
    EXPECT_EQ(Run("0.5 focus-out\n"), "launch, graphics, first scene, frame 1 unshown, frame 2, cleanup");
}

TEST_F(OrvixAppControllerTest, OrientationRequestTurnsTheScreenAtTheNextTick)
{
    CreateScreenManagerIPhone();
    s_RotateAtFrame = 3;
    Run("", 2);
    // The 1280x720 screen in portrait, for the screen manager and for touch positions alike.
    EXPECT_EQ(GetScreenManagerIPhone()->GetScreenOrientation(), 1);
    EXPECT_EQ(GetScreenManagerIPhone()->GetWidth(), 720);
    EXPECT_EQ(GetScreenManagerIPhone()->GetHeight(), 1280);
    EXPECT_EQ(GetTouchServices().screenHeight, 1280);
    EXPECT_FALSE(IsOrientationRequestPending());
}

TEST_F(OrvixAppControllerTest, QuitEndsWithStatusZeroOrInTheQuitHandler)
{
    s_QuitWithExitAtFrame = 3;
    int status = -1;
    EXPECT_EQ(Run("5 focus-out\n", -1, false, &status),
              "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, cleanup");
    EXPECT_EQ(status, 0);

    SetUp();
    s_QuitWithExitAtFrame = 3;
    // The handler runs instead of the exit; the application counts as inactive, so no frame follows.
    EXPECT_EQ(Run("", 6, true, &status),
              "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, cleanup, quit handler");
    EXPECT_EQ(status, 0);
}
// Every tick polls the screens and shows a deferred keyboard, drawn or not; every frame updates the
// motion sensors and drains the media queue before its touches, and the controllers follow the
// touches' simulated mouse.
TEST_F(OrvixAppControllerTest, ShellStepsRunEveryTickAndEveryFrameInOrder)
{
    ShellTickSteps& steps = GetShellTickSteps();
    steps.pollScreens = [] { Record("screens"); };
    steps.showDeferredKeyboard = [] { Record("keyboard"); };
    steps.updateMotionSensors = [] { Record("sensors"); };
    steps.drainMediaQueue = [] { Record("media"); };
    steps.updateGameControllers = [] { Record("controllers"); };
    // The start's two frames, then one link tick with its frame.
    EXPECT_EQ(Run("", 1), "launch, graphics, first scene, sensors, media, controllers, frame 1 unshown, sensors, "
                          "media, controllers, frame 2, screens, keyboard, sensors, media, controllers, frame 3, "
                          "cleanup");
    // Paused from inside the game at frame 2: the ticks go on, the frames and their steps do not.
    SetUp();
    s_PauseAtFrame = 2;
    EXPECT_EQ(Run("", 2), "launch, graphics, first scene, sensors, media, controllers, frame 1 unshown, sensors, "
                          "media, controllers, frame 2, pause outside a frame, screens, keyboard, screens, keyboard, "
                          "cleanup");
}
class OrvixAppControllerKeysTest : public OrvixAppControllerTest
{
protected:
    void SetUp() override
    {
        OrvixAppControllerTest::SetUp();
        RegisterManagerClasses(&RegisterInputManagerClass);
        m_Input = ProduceManager<InputManager>();
        SetManagerInTable(kInputManagerSlot, m_Input);
    }
    void TearDown() override
    {
        SetManagerInTable(kInputManagerSlot, nullptr);
        DestroyObjectImmediate(m_Input, false);
        OrvixAppControllerTest::TearDown();
    }

    ObjectRegistryTestScope m_Scope;
    InputManager* m_Input = nullptr;
};

TEST_F(OrvixAppControllerKeysTest, ScriptKeysReachTheEngineInputInTheFrameAfterThem)
{
    // Link frames at refreshes 0, 2, 4, ... (1/60 s each) after the start's two. Escape (27) pressed at
    // 0.04 s (delivered at refresh 3) is down in the frame of refresh 4 and held in the next; released
    // at 0.12 s (refresh 8) it is up in that refresh's frame. Backspace (8) pressed and released
    // between two frames is both down and up in the next; a release of a key never pressed is no
    // key-up.
    s_WatchedKeys = {27, 8};
    EXPECT_EQ(Run("0.04 key-down 27\n0.04 key-down 8\n0.05 key-up 8\n0.05 key-up 107\n0.12 key-up 27\n0.15 quit\n"),
              "launch, graphics, first scene, frame 1 unshown, frame 2, frame 3, frame 4, frame 5, key 27 down, "
              "key 8 down, key 8 up, frame 6, key 27 held, frame 7, key 27 up, cleanup");
    EXPECT_FALSE(m_Input->GetKeyUp(107));
}
} // namespace
