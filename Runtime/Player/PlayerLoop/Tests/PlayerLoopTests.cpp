// The frame's calling order, the fixed-time loop, the recursion guard and the render/present rules,
// with recording steps and services and a time manager on a hand-driven clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Steps are plain function pointers and carry no context, so the recorders write to these
// file-level lists. SetUp empties them for each case.
std::vector<int> s_Calls;
// The fixed clock as slot 42 saw it, one entry per pass of the fixed-time loop.
std::vector<double> s_FixedTimes;

// Each slot number makes its own function, so the number recorded tells which table entry was
// called.
template <int Slot> void RecordSlot()
{
    s_Calls.push_back(Slot);
    // Slot 42 lies in the fixed-time loop, so the time manager is read only when a fixed step
    // runs. A frame without a time manager never gets here.
    if (Slot == 42)
        s_FixedTimes.push_back(GetTimeManager()->GetFixedChannel().curTime);
}

// The fold assigns steps[0] = &RecordSlot<0>, steps[1] = &RecordSlot<1> and so on. The uncalled
// slots are filled too, so a wrong call to one of them would show up in the record.
template <int... Slots> void FillEverySlot(std::integer_sequence<int, Slots...>)
{
    ((GetPlayerLoopCallbacks().steps[Slots] = &RecordSlot<Slots>), ...);
}

// The calling order as the frame table lists it, by position; 39 to 52 form the fixed-time loop.
const int kBeforeFixed[] = {0,  1,  8,  9, 10, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 25, 26, 29, 31,
                            33, 34, 36, 3, 2,  4,  5,  6,  11, 15, 20, 24, 27, 28, 37, 30, 32, 35, 38};
// Slot numbers do not give the order: slot 52 runs second in the loop, at position 40, and slot 51
// closes it.
const int kFixed[] = {39, 52, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
// The three arrays hold 38, 14 and 62 slots, 114 together. They are written out here and not taken
// from the generated table, so moving a row in the step list fails these tests until the arrays
// are changed to match.
const int kAfterFixed[] = {53, 54,  55,  56,  61,  57,  58,  59,  60,  62,  63,  64,  65,  66, 67, 68,
                           69, 70,  71,  72,  73,  74,  75,  76,  81,  82,  114, 77,  78,  79, 83, 84,
                           85, 86,  87,  88,  89,  90,  91,  92,  80,  93,  94,  95,  115, 96, 97, 98,
                           99, 100, 101, 113, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};

// Repeats only the middle part: no fixed step gives 38 + 62 = 100 calls, and two give 128.
std::vector<int> ExpectedFrame(int fixedSteps)
{
    std::vector<int> expected(std::begin(kBeforeFixed), std::end(kBeforeFixed));
    for (int i = 0; i < fixedSteps; ++i)
        expected.insert(expected.end(), std::begin(kFixed), std::end(kFixed));
    expected.insert(expected.end(), std::begin(kAfterFixed), std::end(kAfterFixed));
    return expected;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        s_FixedTimes.clear();
        ResetPlayerLoopCallbacks();
        ResetPlayerFrameServices();
    }
    // The callbacks and services outlive the fixture, so the recording functions are taken out
    // again here.
    void TearDown() override
    {
        ResetPlayerLoopCallbacks();
        ResetPlayerFrameServices();
    }

    // The order counts: the classes and the type table come before the manager is installed, and
    // the default values before the two settings that replace some of them. The maximum of 1.0 is
    // above the longest frame used, 0.375, so no frame is cut short.
    TimeManager* InstallTimeManager(float fixedDelta)
    {
        RegisterManagerClasses(&RegisterTimeManagerClass, &RegisterInputManagerClass);
        InitializeManagerTypeTable();
        TimeManager* time = m_Managers.Install<TimeManager>(kTimeManagerSlot);
        time->SetDefaultValues();
        time->SetFixedDeltaTime(fixedDelta);
        time->SetMaximumDeltaTime(1.0f);
        time->ResetTime(true);
        return time;
    }

    // Registers nothing itself. The class is registered in InstallTimeManager, so a test calls
    // that first.
    InputManager* InstallInputManager() { return m_Managers.Install<InputManager>(kInputManagerSlot); }

    // Members are destroyed in reverse order: the run ends first, then the managers go while the
    // clock and the registry scope still stand.
    ObjectRegistryTestScope m_Scope;
    ManualPlatformClock m_Clock;
    InstalledManagers m_Managers;
    // The flags the frames keep; each case is a run of its own.
    std::optional<PlayerRuntimeState> m_Run{std::in_place};
};

TEST_F(PlayerLoopTest, CallsEveryFilledSlotInTableOrderAndNeverSlots7Or102Or116)
{
    FillEverySlot(std::make_integer_sequence<int, kPlayerLoopStepSlotCount>());
    // Without a time manager no fixed step is ever due.
    PlayerLoop();
    EXPECT_EQ(s_Calls, ExpectedFrame(0));
    // The comparison above already rules these slots out; the count names the one at fault.
    for (int slot : {7, 102, 116})
        EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), slot), 0) << slot;
}

TEST_F(PlayerLoopTest, FixedTimeStepsRunOncePerDueStepAfterTheClockAdvanced)
{
    TimeManager* time = InstallTimeManager(0.125f);
    FillEverySlot(std::make_integer_sequence<int, kPlayerLoopStepSlotCount>());
    // Replaces the recorder in slot 0 with the real clock update, so the fixed steps that follow
    // in the frame see the advanced time.
    SetPlayerLoopStep(kPlayerLoopStepTimeUpdate, [] { GetTimeManager()->Update(); });
    // Settle the clock: the frame after a reset carries no time, the first fixed step is free.
    for (int i = 0; i < 3; ++i)
    {
        m_Clock.Advance(0.125);
        PlayerLoop();
    }
    const double fixedBefore = time->GetFixedChannel().curTime;

    struct Case
    {
        double frame;
        int fixedSteps;
    };
    // Binary fractions, so that the clocks meet exactly.
    const double tiny = 1.0 / 1024.0;
    // Time left over carries from one case to the next, so their order matters. The first frame is
    // shorter than a step and runs none; the second brings the total to exactly 0.25, two steps of
    // 0.125. The last two add one and three whole steps.
    for (const Case& c : {Case{tiny, 0}, Case{0.25 - tiny, 2}, Case{0.125, 1}, Case{0.375, 3}})
    {
        s_Calls.clear();
        s_FixedTimes.clear();
        const double fixedStart = time->GetFixedChannel().curTime;
        m_Clock.Advance(c.frame);
        PlayerLoop();
        // Slot 0 is the time update itself, which records nothing.
        std::vector<int> expected = ExpectedFrame(c.fixedSteps);
        expected.erase(expected.begin());
        EXPECT_EQ(s_Calls, expected) << c.frame;
        // Must hold before the loop below indexes the list.
        ASSERT_EQ(s_FixedTimes.size(), static_cast<size_t>(c.fixedSteps));
        // The fixed clock moves on before the steps of a pass run. In the 0.375 case slot 42 reads
        // the start plus 0.125, 0.25 and 0.375.
        for (int i = 0; i < c.fixedSteps; ++i)
            EXPECT_DOUBLE_EQ(s_FixedTimes[i], fixedStart + 0.125 * (i + 1));
    }
    EXPECT_GT(time->GetFixedChannel().curTime, fixedBefore);
}

TEST_F(PlayerLoopTest, ARecursiveCallLogsAndReturnsWhileTheRunningFrameGoesOn)
{
    LogRecorder log;
    SetPlayerLoopStep(kPlayerLoopStepUpdateScripts,
                      []
                      {
                          // Recorded before the nested call, so a nested frame that ran its steps
                          // would show up as a second 62.
                          s_Calls.push_back(62);
                          PlayerLoop();
                      });
    // Slot 75 comes after slot 62 in the calling order, so its entry shows that the outer frame
    // carried on after the nested call returned.
    SetPlayerLoopStep(kPlayerLoopStepLateUpdateScripts, &RecordSlot<kPlayerLoopStepLateUpdateScripts>);
    PlayerLoop();
    EXPECT_EQ(s_Calls, (std::vector<int>{62, 75}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
              "Please contact Customer Support with a sample project so that we can reproduce the problem and "
              "troubleshoot it.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    // If the flag stayed set, the next frame would be taken for a recursive call and skipped.
    EXPECT_FALSE(GetPlayerLoopFlags().inPlayerLoop);
    // The guard is clear again: the next frame runs.
    s_Calls.clear();
    SetPlayerLoopStep(kPlayerLoopStepUpdateScripts, &RecordSlot<kPlayerLoopStepUpdateScripts>);
    PlayerLoop();
    EXPECT_EQ(s_Calls, (std::vector<int>{62, 75}));
}

TEST_F(PlayerLoopTest, FlagsLastOneRunAndOutsideARunTheFrameIsSkipped)
{
    SetPlayerLoopStep(kPlayerLoopStepUpdateScripts, &RecordSlot<kPlayerLoopStepUpdateScripts>);
    SetRenderingThisFrame(false);
    SetTargetFrameRate(30);
    // emplace destroys the old state before it builds the new one, so the two runs never overlap.
    m_Run.emplace();
    EXPECT_TRUE(IsRenderingThisFrame()) << "a new run starts rendering";
    // The 30 set in the earlier run is gone; -1 is the start value.
    EXPECT_EQ(GetTargetFrameRate(), -1);

    // Leaves the optional empty, so from here on there is no run for the flags to live in.
    m_Run.reset();
    LogRecorder log;
    PlayerLoop();
    EXPECT_TRUE(s_Calls.empty());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "PlayerLoop was called outside a player run; the frame is skipped.");
    // Queries answer the start values and setters keep nothing.
    SetRenderingThisFrame(false);
    EXPECT_TRUE(IsRenderingThisFrame());
    EXPECT_FALSE(IsPlayingThisFrame());
    EXPECT_EQ(GetTargetFrameRate(), -1);
}

// Device and camera services that record what the core steps ask of them.
std::vector<std::string> s_Device;
// The services read these switches when they are called, so a test can change them after the
// device is installed. SetUp does not reset them.
bool s_PresentsFromLoop = true;
bool s_InsideFrame = false;
bool s_ScreenChanged = false;

// Writes the end-of-frame hook directly and replaces what it held, so the tests call this after
// RegisterPlayerLoopCallbacks. Services that a test wants to differ are set after this call.
void InstallRecordingDevice()
{
    PlayerFrameServices& services = GetPlayerFrameServices();
    services.isDeviceValid = [] { return true; };
    // Follows the begin and end calls, so the steps see a device frame as open only between the
    // two.
    services.isInsideFrame = [] { return s_InsideFrame; };
    services.beginFrame = []
    {
        s_InsideFrame = true;
        s_Device.push_back("begin");
    };
    services.endFrame = []
    {
        s_InsideFrame = false;
        s_Device.push_back("end");
    };
    services.presentsFromLoop = [] { return s_PresentsFromLoop; };
    services.presentFrame = [] { s_Device.push_back("present"); };
    services.renderCamerasOfDisplay = [](int32_t display) { s_Device.push_back("cameras " + std::to_string(display)); };
    // Reports a change once and clears it in the same call, so a single frame sees it.
    services.applyScreenChanges = [] { return std::exchange(s_ScreenChanged, false); };
    GetPlayerLoopCallbacks().endOfFrame = [] { s_Device.push_back("end of frame"); };
}

// Modules are installed before the engine fills its own steps; a module's step in one of those
// slots stays, and the clash is named.
TEST_F(PlayerLoopTest, TheRuntimesOwnStepsLeaveAHeldSlotAloneAndNameIt)
{
    SetPlayerLoopStep(kPlayerLoopStepProcessInput, &RecordSlot<kPlayerLoopStepProcessInput>);
    // The before-render hooks are fields of their own, outside the 117 step slots, so this one is
    // not set through SetPlayerLoopStep.
    GetPlayerLoopCallbacks().beforeRender126 = &RecordSlot<126>;
    LogRecorder log;
    RegisterPlayerLoopCallbacks();

    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepProcessInput), &RecordSlot<kPlayerLoopStepProcessInput>);
    EXPECT_EQ(GetPlayerLoopCallbacks().beforeRender126, &RecordSlot<126>);
    EXPECT_NE(GetPlayerLoopStep(kPlayerLoopStepTimeUpdate), nullptr) << "the free slots are filled";
    // One entry for each held slot, the loop slot first and the hook second.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "The player runtime's PlayerLoopProcessInput was not installed in loop slot "
                                        "26, which another step holds.");
    EXPECT_EQ(log.Entries()[1].message,
              "The player runtime's before-render hook was not installed in loop slot 126, which another step holds.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);

    // A second engine start in the same process finds its own steps in place and names only the two
    // held slots again.
    RegisterPlayerLoopCallbacks();
    // Two more entries and not one for each filled slot: a step that is already the runtime's own
    // does not count as a clash.
    EXPECT_EQ(log.Entries().size(), 4u);
}

// Each display is selected before its cameras draw, and the main display again at the end.
TEST_F(PlayerLoopTest, EachDisplayIsSelectedBeforeItRendersAndTheMainOneAtTheEnd)
{
    s_Device.clear();
    s_PresentsFromLoop = true;
    RegisterPlayerLoopCallbacks();
    InstallRecordingDevice();
    PlayerFrameServices& services = GetPlayerFrameServices();
    services.getDisplayCount = [] { return 3; };
    // Display 1 of the three is inactive, so it must be neither selected nor drawn.
    services.isDisplayActive = [](int32_t display) { return display != 1; };
    services.selectDisplay = [](int32_t display) { s_Device.push_back("select " + std::to_string(display)); };

    PlayerLoop();
    // The main display is selected again before the end-of-frame hook runs, and that hook still
    // runs inside the device's frame. The present comes only after the frame has ended.
    EXPECT_EQ(s_Device, (std::vector<std::string>{"begin", "select 0", "cameras 0", "select 2", "cameras 2", "select 0",
                                                  "end of frame", "end", "present"}));
}

TEST_F(PlayerLoopTest, RenderingOffRendersPresentsAndEndsNothing)
{
    s_Device.clear();
    s_PresentsFromLoop = true;
    RegisterPlayerLoopCallbacks();
    InstallRecordingDevice();

    PlayerLoop();
    // The same setup with rendering on, which shows that the recorder works before the empty list
    // below is relied on.
    EXPECT_EQ(s_Device, (std::vector<std::string>{"begin", "cameras 0", "end of frame", "end", "present"}));
    // The flag is down again after a frame that was presented at its end.
    EXPECT_FALSE(GetPlayerLoopFlags().frameRendered);

    s_Device.clear();
    SetRenderingThisFrame(false);
    PlayerLoop();
    // Not even the device's frame is begun.
    EXPECT_TRUE(s_Device.empty());
}

TEST_F(PlayerLoopTest, AScreenChangeMakesTheNextPresentHappenWhenTheDeviceDoesNotPresentFromTheLoop)
{
    s_Device.clear();
    s_PresentsFromLoop = false;
    RegisterPlayerLoopCallbacks();
    InstallRecordingDevice();
    // Without the hook the lists below hold only device calls.
    GetPlayerLoopCallbacks().endOfFrame = nullptr;

    // The start values (a rendered frame, a present pending) present twice in the first frame.
    PlayerLoop();
    EXPECT_EQ(std::count(s_Device.begin(), s_Device.end(), "present"), 2);
    // Then the frame rendered is presented early in the next frame only.
    s_Device.clear();
    PlayerLoop();
    // With both start flags used up and no screen change, the frame draws but does not present.
    EXPECT_EQ(s_Device, (std::vector<std::string>{"begin", "cameras 0", "end"}));
    s_Device.clear();
    s_ScreenChanged = true;
    PlayerLoop();
    // The frame with the change leaves a present pending for the next one and no longer counts as
    // rendered, so the next frame presents once, at its end, and not early as well.
    EXPECT_FALSE(GetPlayerLoopFlags().frameRendered);
    EXPECT_TRUE(GetPlayerLoopFlags().presentPending);
    s_Device.clear();
    PlayerLoop();
    EXPECT_EQ(s_Device, (std::vector<std::string>{"begin", "cameras 0", "end", "present"}));
    // TearDown does not reset this switch, so it is put back by hand for the cases that follow.
    s_PresentsFromLoop = true;
}

TEST_F(PlayerLoopTest, ALostDeviceSkipsTheFramesRenderingWithItsMessageAndTheRestRuns)
{
    s_Device.clear();
    RegisterPlayerLoopCallbacks();
    InstallRecordingDevice();
    GetPlayerFrameServices().isDeviceValid = [] { return false; };
    // The device is invalid and recovery fails too, which is the case in which rendering is
    // skipped.
    GetPlayerFrameServices().recoverDevice = [] { return false; };
    // Slot 112 has the last position, 114, so its entry shows that the frame ran through to the
    // end.
    SetPlayerLoopStep(kPlayerLoopStepResetFrameStatsLate, &RecordSlot<kPlayerLoopStepResetFrameStatsLate>);
    LogRecorder log;
    PlayerLoop();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
    // A lost device is reported as a plain message and not as an error.
    EXPECT_EQ(log.Entries()[0].type, kLogTypeLog);
    EXPECT_EQ(std::count(s_Device.begin(), s_Device.end(), "cameras 0"), 0);
    EXPECT_EQ(s_Calls, (std::vector<int>{112}));
}

TEST_F(PlayerLoopTest, TheAfterPresentStepCallsSlot102AndTheBeforeRenderStepItsFourHooksInOrder)
{
    RegisterPlayerLoopCallbacks();
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    // The loop has no position for slot 102. It is reached only through the runtime's own
    // after-present step, so RegisterPlayerLoopCallbacks has to run first.
    SetPlayerLoopStep(kPlayerLoopStepAfterPresentCallback, &RecordSlot<kPlayerLoopStepAfterPresentCallback>);
    table.beforeRender123 = &RecordSlot<123>;
    table.beforeRender127 = &RecordSlot<127>;
    table.beforeRender125 = &RecordSlot<125>;
    table.beforeRender126 = &RecordSlot<126>;
    PlayerLoop();
    // The four hooks run in the order 123, 127, 125, 126, which is not numeric. They belong to
    // slot 76, well before the after-present step at position 104.
    EXPECT_EQ(s_Calls, (std::vector<int>{123, 127, 125, 126, 102}));
}

TEST_F(PlayerLoopTest, InputIsResetOnlyOnTheFrameTheGUINewlySetTheRequest)
{
    InstallTimeManager(0.125f);
    InputManager* input = InstallInputManager();
    RegisterPlayerLoopCallbacks();
    // Static, because a step is a plain function pointer: its lambda cannot capture, but it can
    // use static locals.
    static InputManager* s_Input;
    s_Input = input;
    static bool s_GUIRequests;
    // The request is raised inside the frame, so the loop can tell a new one by comparing its
    // state before and after this step.
    SetPlayerLoopStep(kPlayerLoopStepImmediateModeGUIUpdate,
                      []
                      {
                          if (s_GUIRequests)
                              s_Input->SetInputResetRequest(true);
                      });
    // Held keys survive the per-frame clearing; only a reset drops them.
    const int32_t key = 97;
    input->SetKeyState(key, true);

    s_GUIRequests = false;
    PlayerLoop();
    // Without a request the key stays down through a whole frame, so the drop checked next comes
    // from the reset.
    EXPECT_TRUE(input->GetKey(key));

    s_GUIRequests = true;
    PlayerLoop();
    EXPECT_FALSE(input->GetKey(key)) << "reset on the frame the request appeared";

    // The request stays set: the next frame finds it already set before the GUI step.
    input->SetKeyState(key, true);
    PlayerLoop();
    // The request did not go from clear to set during this frame, so there is no second reset and
    // the key stays down.
    EXPECT_TRUE(input->GetKey(key));
}
} // namespace
