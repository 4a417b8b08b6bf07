// The player with a module plugged in from a test folder: its start-up step, loop step and hook
// run, and are given back after the run; a module that leaves a required hook empty stops start-up,
// which names the hook, and so does a hook that launch leaves empty.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <ostream>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/Tests/BundleFolderTest.h"
#include "Classes/Tests/SampleModule/SampleModule.h"
#include "Platforms/iPhone/Fonts/SystemFontLookup.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

EngineModuleList GetTestModules();

namespace
{
// The demo bundle, written by its builder in a process of its own; the player runs in this one on
// the null device (each test is a process of its own: the core starts once per process).
class SampleModuleTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-sample-module", ""); }

    void SetUp() override
    {
        BundleFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        // The command line keeps the arguments, so they outlive the test.
        static const char* const arguments[] = {"SampleModuleTests", "-force-gfx-null"};
        InitBootConfigAndCommandLine(2, arguments);
        GetSampleModuleCounts() = SampleModuleCounts();
    }

    // The run's log messages, one per line.
    std::string Logged() const
    {
        std::string text;
        for (const LogRecorder::Entry& entry : m_Log.Entries())
            text += entry.message + "\n";
        return text;
    }

    static PlayerRunResult Run(EngineModuleList modules)
    {
        PlayerOptions options;
        options.bundleFolder = s_Bundle;
        options.frames = 3;
        options.headless = true;
        return RunPlayer(options, std::vector<ScriptEvent>(), modules);
    }

    LogRecorder m_Log;
};

TEST_F(SampleModuleTest, ItsStartupStepLoopStepAndHookRunAndAreGivenBack)
{
    const PlayerRunResult result = Run(GetTestModules());
    EXPECT_EQ(result.exitCode, 0) << Logged();
    ASSERT_GT(result.framesRun, 0);
    const SampleModuleCounts& counts = GetSampleModuleCounts();
    EXPECT_EQ(counts.startupSteps, 1);
    // The loop step and the hook run once in every frame the player loop ran.
    EXPECT_GE(counts.loopSteps, 1);
    EXPECT_EQ(counts.hookCalls, counts.loopSteps);
    EXPECT_EQ(Logged().find("Start-up stopped"), std::string::npos) << Logged();

    EXPECT_EQ(GetPlayerLoopCallbacks().steps[kSampleModuleStepSlot], nullptr);
    EXPECT_EQ(GetPlayerFrameServices().updateCamerasForFrame, nullptr);
    EXPECT_EQ(GetPlayerFrameServices().beginFrame, nullptr);
}

// Leaves a hook the player requires empty, after the module that installed it.
void RegisterEmptyingModule(ModuleRegistrar& registrar)
{
    registrar.Set(GetPlayerFrameServices().beginFrame, nullptr);
}

TEST_F(SampleModuleTest, ARequiredHookLeftEmptyStopsStartupNamingIt)
{
    static const EngineModule kModules[] = {{"SampleModuleTests", &RegisterSampleModule},
                                            {"SampleModuleTests", &RegisterEmptyingModule}};
    const PlayerRunResult result = Run(EngineModuleList{kModules, 2});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 0);
    EXPECT_NE(Logged().find("Start-up stopped: the required hook PlayerFrameServices.beginFrame is not installed.\n"),
              std::string::npos)
        << Logged();
    // Nothing of the engine ran, and every hook was given back.
    EXPECT_EQ(GetSampleModuleCounts().startupSteps, 0);
    EXPECT_EQ(GetPlayerFrameServices().isDeviceValid, nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[kSampleModuleStepSlot], nullptr);
}

// Required hooks of the player's own structs, each left empty by a module installed after the one
// that filled it: start-up stops before the engine starts, naming it.
struct EmptiedHookCase
{
    const char* hook;
    ModuleRegistration emptyIt;
};

// Test names and messages show the hook, not the case's bytes.
void PrintTo(const EmptiedHookCase& test, std::ostream* out)
{
    *out << test.hook;
}

class RequiredHookLeftEmptyTest : public SampleModuleTest, public ::testing::WithParamInterface<EmptiedHookCase>
{
};

TEST_P(RequiredHookLeftEmptyTest, StopsStartupNamingIt)
{
    const EngineModule modules[] = {{"SampleModuleTests", &RegisterSampleModule},
                                    {"SampleModuleTests", GetParam().emptyIt}};
    const PlayerRunResult result = Run(EngineModuleList{modules, 2});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 0);
    const std::string expected =
        std::string("Start-up stopped: the required hook ") + GetParam().hook + " is not installed.\n";
    EXPECT_NE(Logged().find(expected), std::string::npos) << Logged();
    EXPECT_EQ(GetSampleModuleCounts().startupSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerStructs, RequiredHookLeftEmptyTest,
    ::testing::Values(EmptiedHookCase{"GfxDeviceHooks.getActiveColorSpace", [](ModuleRegistrar& registrar)
                                      { registrar.Set(GetGfxDeviceHooks().getActiveColorSpace, nullptr); }},
                      EmptiedHookCase{"PlayerSettingsHooksGLES.loadedSurfaceSettings",
                                      [](ModuleRegistrar& registrar)
                                      {
                                          // The backend hands its hooks out read-only; the registrar gives them back.
                                          registrar.Set(
                                              const_cast<PlayerSettingsHooksGLES&>(GetPlayerSettingsHooksGLES())
                                                  .loadedSurfaceSettings,
                                              nullptr);
                                      }}),
    [](const ::testing::TestParamInfo<EmptiedHookCase>& info)
    {
        std::string name(info.param.hook);
        name[name.find('.')] = '_';
        return name;
    });

// Services the shell's launch would install: nothing does here, so the check after launch stops the
// run when the run requires them; the check once the modules are installed never asks for them.
struct LaunchedServices
{
    ENGINE_HOOK_MEMBER(void, showView, (), kHookOptional)
};
LaunchedServices s_Launched;

struct LaunchedHookCase
{
    const char* what;
    uint32_t requirement;
    const char* device;
    bool stops;
};

void PrintTo(const LaunchedHookCase& test, std::ostream* out)
{
    *out << test.what;
}

class LaunchedHookTest : public SampleModuleTest, public ::testing::WithParamInterface<LaunchedHookCase>
{
};

TEST_P(LaunchedHookTest, StopsTheRunAfterLaunchWhenTheRunRequiresIt)
{
    const LaunchedHookCase& test = GetParam();
    static const char* arguments[] = {"SampleModuleTests", nullptr};
    arguments[1] = test.device;
    InitBootConfigAndCommandLine(2, arguments);
    const HookEntry entries[] = {{"showView", test.requirement, [] { return s_Launched.showView != nullptr; }}};
    const HookTable table("LaunchedServices", entries);
    const PlayerRunResult result = Run(GetTestModules());
    const std::string logged = Logged();
    const bool named =
        logged.find("Start-up stopped: the required hook LaunchedServices.showView is not installed.\n") !=
        std::string::npos;
    EXPECT_EQ(named, test.stops) << logged;
    EXPECT_EQ(result.exitCode != 0, test.stops) << logged;
    // The check before launch passed either way: the engine started the module.
    EXPECT_EQ(GetSampleModuleCounts().startupSteps, 1);
    if (test.stops)
    {
        EXPECT_EQ(result.framesRun, 0);
        EXPECT_EQ(GetSampleModuleCounts().loopSteps, 0);
    }
    else
    {
        EXPECT_GT(GetSampleModuleCounts().loopSteps, 0);
    }
    EXPECT_EQ(GetPlayerFrameServices().updateCamerasForFrame, nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[kSampleModuleStepSlot], nullptr);
    // The font read begun at start-up ended before the core's memory went, also when the start failed.
    EXPECT_FALSE(IsSystemFontConfigurationReadPending());
}

// A start stopped after the engine came up gives back what the engine took (the physics kit's
// foundation among it, of which a process may hold one), so the next start in the process runs.
TEST_F(SampleModuleTest, AStartAfterOneStoppedAtLaunchRunsInTheSameProcess)
{
    const HookEntry entries[] = {
        {"showView", kHookRequiredOnceLaunched, [] { return s_Launched.showView != nullptr; }}};
    {
        const HookTable table("LaunchedServices", entries);
        const PlayerRunResult stopped = Run(GetTestModules());
        ASSERT_NE(stopped.exitCode, 0) << Logged();
        ASSERT_EQ(stopped.framesRun, 0);
    }
    const PlayerRunResult result = Run(GetTestModules());
    const std::string logged = Logged();
    EXPECT_EQ(result.exitCode, 0) << logged;
    EXPECT_GT(result.framesRun, 0);
    EXPECT_EQ(logged.find("Couldn't load physics"), std::string::npos) << logged;
    EXPECT_EQ(GetSampleModuleCounts().startupSteps, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Requirements, LaunchedHookTest,
    ::testing::Values(LaunchedHookCase{"InEveryRun", kHookRequiredOnceLaunched, "-force-gfx-null", true},
                      LaunchedHookCase{"OnMetalRunningOnMetal", kHookRequiredOnMetal, "-force-metal", true},
                      LaunchedHookCase{"OnMetalRunningOnTheNullDevice", kHookRequiredOnMetal, "-force-gfx-null",
                                       false}),
    [](const ::testing::TestParamInfo<LaunchedHookCase>& info) { return std::string(info.param.what); });
} // namespace
