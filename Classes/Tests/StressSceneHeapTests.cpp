// The stress scene's steady frames take nothing from the system heap, on the null device and on
// OpenGL ES: once the pieces have piled up, sixty frames of scripts, physics, culling, batching and
// presenting leave the memory statistics' count of system-heap calls where it was. The null device
// runs without job workers, as the frame benchmark does, and with three, whose timing decides which
// threads free the job groups and records; each run is a child process of its own (a process starts
// the core once), and the last step of its frame reads the count.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/ChildProcessRun.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
// Frames counted from the scene's first; the window starts well after the pieces came to rest.
const int kFirstFrame = 200, kLastFrame = 260;

struct Window
{
    int slot = -1;
    PlayerLoopFunction original = nullptr;
    int frame = 0;
    uint64_t callsAtFirst = 0, callsAtLast = 0;
    int renderer = -1;
};
Window s_Window;

void CountingLastStep()
{
    s_Window.original();
    ++s_Window.frame;
    if (s_Window.frame == kFirstFrame)
        s_Window.callsAtFirst = LowLevelAllocator::GetCallCount();
    if (s_Window.frame == kLastFrame)
    {
        s_Window.callsAtLast = LowLevelAllocator::GetCallCount();
        if (GfxDevice* device = GetGfxDevicePointer())
            s_Window.renderer = device->GetRenderer();
    }
}

// Once the scene is in, the frame's last step is wrapped; before the engine shuts down it goes back.
void WrapLastStep()
{
    if (s_Window.original != nullptr)
        return;
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    for (uint8_t slot : kPlayerLoopCallingOrder)
        if (table.steps[slot] != nullptr)
            s_Window.slot = slot;
    if (s_Window.slot < 0)
        return;
    s_Window.original = table.steps[s_Window.slot];
    table.steps[s_Window.slot] = &CountingLastStep;
}

void UnwrapLastStep()
{
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    if (s_Window.slot >= 0 && table.steps[s_Window.slot] == &CountingLastStep)
        table.steps[s_Window.slot] = s_Window.original;
}

// "status S renderer R calls C" of one run, from a child process. (Neither this nor the context
// check below is called where the build puts every label on the system heap.)
[[maybe_unused]] std::string RunCounted(const std::string& bundle, bool nullDevice, int workers)
{
    const std::string workerCount = std::to_string(workers);
    return RunInChildProcess(
        [&]() -> std::string
        {
            const char* arguments[] = {"orvix-player",      bundle.c_str(),   "-scene",  "stress", "-headless",
                                       "-screen",           "640x480",        "-frames", "330",    "-job-worker-count",
                                       workerCount.c_str(), "-force-gfx-null"};
            const int count = int(sizeof(arguments) / sizeof(arguments[0])) - (nullDevice ? 0 : 1);
            PlayerOptions options;
            std::string error;
            if (!ParsePlayerOptions(count, arguments, options, error))
                _exit(3);
            InitBootConfigAndCommandLine(count, arguments);
            GetGlobalCallbackRegistry().levelLoaded.Register(&WrapLastStep);
            GetGlobalCallbackRegistry().playerQuit.Register(&UnwrapLastStep);
            GetGlobalCallbackRegistry().beforeObjectsTeardown.Register(&UnwrapLastStep);
            const PlayerRunResult result = RunPlayer(options);
            // "calls" only when the run reached the window's end.
            std::string line =
                "status " + std::to_string(result.exitCode) + " renderer " + std::to_string(s_Window.renderer);
            if (s_Window.frame >= kLastFrame)
                line += " calls " + std::to_string(s_Window.callsAtLast - s_Window.callsAtFirst);
            return line;
        });
}

// Whether this machine gives an OpenGL ES 3 context, asked in a child so that this process keeps no
// display of its own for the runs it forks.
[[maybe_unused]] bool ChildCanCreateGLESContext()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(CanCreateGLESContext(3) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StressSceneHeapTest, SixtySteadyFramesMakeNoSystemHeapCallOnTheNullDeviceOrOpenGLES)
{
#if ENGINE_SYSTEM_ALLOCATOR
    GTEST_SKIP() << "every memory label is on the system heap in this build";
#else
    char pattern[] = "/tmp/orvix-stress-heap-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string bundle = pattern;
    ASSERT_EQ(system((std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " -stress " + bundle + " >/dev/null 2>&1").c_str()),
              0);
    for (int workers : {0, 3})
        EXPECT_EQ(RunCounted(bundle, true, workers),
                  "status 0 renderer " + std::to_string(kGfxRendererNone) + " calls 0")
            << "job workers " << workers;
    const bool gles = ChildCanCreateGLESContext();
    // OpenGL ES runs without workers only: how far llvmpipe falls behind already varies from run to run.
    if (gles)
    {
        const std::string onGLES = RunCounted(bundle, false, 0);
        EXPECT_EQ(onGLES.rfind("status 0 renderer ", 0), 0u) << onGLES;
        EXPECT_EQ(onGLES.find("renderer " + std::to_string(kGfxRendererNone) + " "), std::string::npos)
            << "the run fell back to the null device: " << onGLES;
        EXPECT_TRUE(onGLES.ends_with(" calls 0")) << onGLES;
    }
    EXPECT_EQ(system(("rm -rf '" + bundle + "'").c_str()), 0);
    if (!gles)
        GTEST_SKIP() << "no OpenGL ES 3 context here: only the null device was run";
#endif
}
} // namespace
