#pragma once
// The player on the game's bundle in a child process of its own (a process starts the engine once):
// null device, headless, no job workers, seed 1, the progress saved into a folder of the run's own.
// Once the first scene is in, every filled player-loop step is wrapped: the hooks hear each frame's
// start and each step's end. The child sends back the text its result function returns, empty when
// the player failed.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "Benchmarks/Game/GameBundleFolder.h"
#include "Benchmarks/Player/WrappedPlayerLoop.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/ChildProcessRun.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

struct GameRunHooks
{
    // Before the first step of frame number frame (0 the first scene's first frame).
    void (*frameStart)(int frame) = nullptr;
    // After each step.
    void (*stepEnd)(int frame) = nullptr;
    // At each scene activation after the first.
    void (*sceneActivated)() = nullptr;
};

namespace GamePlayerRunDetail
{
struct Run
{
    WrappedPlayerLoop loop;
    GameRunHooks hooks;
    int frame = 0;
};
inline Run*& Current()
{
    static Run* s_Run = nullptr;
    return s_Run;
}

template <int Slot> void HookedStep()
{
    Run& run = *Current();
    if (Slot == run.loop.firstSlot && run.hooks.frameStart != nullptr)
        run.hooks.frameStart(run.frame);
    run.loop.original[Slot]();
    if (run.hooks.stepEnd != nullptr)
        run.hooks.stepEnd(run.frame);
    if (Slot == run.loop.lastSlot)
        ++run.frame;
}

template <int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)> MakeHookedSteps(std::integer_sequence<int, Slots...>)
{
    return {&HookedStep<Slots>...};
}
inline const std::array<PlayerLoopFunction, kPlayerLoopStepSlotCount>& HookedSteps()
{
    static constexpr auto s_Steps = MakeHookedSteps(std::make_integer_sequence<int, kPlayerLoopStepSlotCount>());
    return s_Steps;
}

inline void OnSceneActivated()
{
    Run& run = *Current();
    if (!run.loop.wrapped)
        run.loop.Wrap(HookedSteps());
    else if (run.hooks.sceneActivated != nullptr)
        run.hooks.sceneActivated();
}

inline void Restore()
{
    Current()->loop.Restore(HookedSteps());
}

// The player's run in this (child) process; true when it ended well.
inline bool RunHere(const char* program, const char* scene, int frames, const GameRunHooks& hooks)
{
    const char* const arguments[] = {program, "-force-gfx-null"};
    CommandLine::Initialize(2, arguments);
    char data[] = "/tmp/orvix-game-bench-data-XXXXXX";
    if (mkdtemp(data) == nullptr)
        return false;
    setenv("XDG_DATA_HOME", data, 1);
    PlayerOptions options;
    options.bundleFolder = GameBundleFolder();
    options.sceneName = scene;
    options.frames = frames;
    options.headless = true;
    options.jobWorkerCount = 0;
    options.randomSeed = 1;
    Run run;
    run.hooks = hooks;
    Current() = &run;
    GetGlobalCallbackRegistry().levelLoaded.Register(&OnSceneActivated);
    GetGlobalCallbackRegistry().playerQuit.Register(&Restore);
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Register(&Restore);
    const PlayerRunResult result = RunPlayer(options);
    Restore();
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Unregister(&Restore);
    GetGlobalCallbackRegistry().playerQuit.Unregister(&Restore);
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&OnSceneActivated);
    Current() = nullptr;
    if (system(("rm -rf '" + std::string(data) + "'").c_str()) != 0)
        fprintf(stderr, "could not remove the run's data folder\n");
    return result.exitCode == 0;
}
} // namespace GamePlayerRunDetail

// The result's bytes, or empty when the player failed; the child's console goes nowhere.
inline std::string RunGameInChildProcess(const char* program, const char* scene, int frames, const GameRunHooks& hooks,
                                         const std::function<std::string()>& result)
{
    GameBundleFolder(); // written here, so that it outlives the children
    fflush(stdout);
    return RunInChildProcess(
        [&]
        {
            if (FILE* quiet = freopen("/dev/null", "w", stdout))
                (void)quiet;
            return GamePlayerRunDetail::RunHere(program, scene, frames, hooks) ? result() : std::string();
        });
}

// A plain record sent back whole: its bytes, and read back (a default record when the size differs).
template <class T> std::string RecordBytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}
template <class T> T RecordOf(const std::string& bytes)
{
    T record;
    if (bytes.size() == sizeof(record))
        std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof(record));
    return record;
}
