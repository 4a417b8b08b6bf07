// A frame of the game's busy level ("Busy": 20 merging pieces with their labels, event hubs and
// cutters, 5 of them on ropes of 8 links) on the null device, beside the same frame with every
// behaviour of the game's scripts disabled: what is left is the engine's share (physics, transforms,
// culling and the null device's batching), the difference the game's.
//
// The player runs the level in a child process of its own per benchmark (a run tears the engine
// down at its end), with no job workers; the level settles for kSettleFrames frames, the game's
// behaviours are switched off there when asked, and the kTimedFrames frames after a further pause
// are timed, one benchmark iteration each (manual time). Counters: the frame's milliseconds in the
// scripts' steps (updates, late updates, fixed updates, mouse events, delayed calls) and in the rest.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tools/GameContent/GameContent.h"

namespace
{
const int kSettleFrames = 200, kFirstTimedFrame = 260, kTimedFrames = 200;

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The game's bundle with the busy level, written once by a child (authoring registers the classes,
// which must not be registered before the player's own start) and removed at the end.
const std::string& BusyBundle()
{
    static const std::string s_Folder = []
    {
        std::string folder = "/tmp/orvix-busy-bench-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            abort();
        const pid_t child = fork();
        if (child == 0)
        {
            RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
            RegisterAllClasses();
            GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
            InitializeManagerTypeTable();
            _exit(WriteGameContentBundle(folder, true) ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            abort();
        return folder;
    }();
    static const bool s_Removed = atexit([] { (void)!system(("rm -rf '" + BusyBundle() + "'").c_str()); }) == 0;
    (void)s_Removed;
    return s_Folder;
}

struct BusyFrame
{
    double seconds = 0.0, scripts = 0.0;
};

bool IsScriptsStep(int slot)
{
    switch (slot)
    {
    case kPlayerLoopStepFixedUpdateScripts:
    case kPlayerLoopStepUpdateScripts:
    case kPlayerLoopStepLateUpdateScripts:
    case kPlayerLoopStepSendMouseEvents:
    case kPlayerLoopStepDelayedCallsEarly:
    case kPlayerLoopStepDelayedCallsFixed:
    case kPlayerLoopStepDelayedCalls:
    case kPlayerLoopStepDelayedCallsLate:
        return true;
    default:
        return false;
    }
}

// The run's clock: each filled step of the player loop wrapped once the level is in.
struct BusyRun
{
    bool gameOff = false;
    PlayerLoopFunction original[kPlayerLoopStepSlotCount] = {};
    int firstSlot = -1, lastSlot = -1, frame = 0;
    double frameStart = 0.0;
    BusyFrame current;
    std::vector<BusyFrame> frames;
};
BusyRun* s_Run = nullptr;

// Every behaviour whose script is one of the game's own stops getting its messages.
void DisableGameBehaviours()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(MonoBehaviour::GetClassTypeRecord(), behaviours, true);
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(object);
        if (behaviour->GetClass() != nullptr && behaviour->GetClass()->image == GameImage())
            behaviour->SetEnabled(false);
    }
}

template <int Slot> void BusyStep()
{
    BusyRun& run = *s_Run;
    if (Slot == run.firstSlot)
    {
        if (run.gameOff && run.frame == kSettleFrames)
            DisableGameBehaviours();
        run.current = BusyFrame();
        run.frameStart = Seconds();
    }
    const double start = Seconds();
    run.original[Slot]();
    const double end = Seconds();
    if (IsScriptsStep(Slot))
        run.current.scripts += end - start;
    if (Slot == run.lastSlot)
    {
        run.current.seconds = end - run.frameStart;
        if (run.frame >= kFirstTimedFrame && run.frame < kFirstTimedFrame + kTimedFrames)
            run.frames.push_back(run.current);
        ++run.frame;
    }
}

template <int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)> MakeBusySteps(std::integer_sequence<int, Slots...>)
{
    return {&BusyStep<Slots>...};
}
const auto kBusySteps = MakeBusySteps(std::make_integer_sequence<int, kPlayerLoopStepSlotCount>());

void WrapBusySteps()
{
    BusyRun& run = *s_Run;
    if (run.firstSlot >= 0)
        return;
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    for (uint8_t slot : kPlayerLoopCallingOrder)
    {
        if (table.steps[slot] == nullptr)
            continue;
        if (run.firstSlot < 0)
            run.firstSlot = slot;
        run.lastSlot = slot;
        run.original[slot] = table.steps[slot];
        table.steps[slot] = kBusySteps[slot];
    }
}

void UnwrapBusySteps()
{
    BusyRun& run = *s_Run;
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    for (int slot = 0; slot < kPlayerLoopStepSlotCount; ++slot)
        if (run.original[slot] != nullptr && table.steps[slot] == kBusySteps[slot])
            table.steps[slot] = run.original[slot];
}

std::vector<BusyFrame> RunBusyLevel(bool gameOff)
{
    static const char* const kNullDevice[] = {"GameLevelBenchmarks", "-force-gfx-null"};
    CommandLine::Initialize(2, kNullDevice);
    PlayerOptions options;
    options.bundleFolder = BusyBundle();
    options.sceneName = "Busy";
    // The level comes in after the splash (about 60 frames); the run ends well after the timed frames.
    options.frames = kFirstTimedFrame + kTimedFrames + 200;
    options.headless = true;
    options.jobWorkerCount = 0;
    options.randomSeed = 1;
    BusyRun run;
    run.gameOff = gameOff;
    s_Run = &run;
    GetGlobalCallbackRegistry().levelLoaded.Register(&WrapBusySteps);
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Register(&UnwrapBusySteps);
    const PlayerRunResult result = RunPlayer(options);
    UnwrapBusySteps();
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Unregister(&UnwrapBusySteps);
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&WrapBusySteps);
    s_Run = nullptr;
    if (result.exitCode != 0 || run.frames.size() != size_t(kTimedFrames))
        return {};
    return run.frames;
}

// The frames of a run in a child process, sent back through a pipe; empty when it failed.
std::vector<BusyFrame> BusyFramesInChild(bool gameOff)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        close(out[0]);
        if (FILE* quiet = freopen("/dev/null", "w", stdout))
            (void)quiet;
        const std::vector<BusyFrame> frames = RunBusyLevel(gameOff);
        const ssize_t bytes = ssize_t(frames.size() * sizeof(BusyFrame));
        _exit(write(out[1], frames.data(), size_t(bytes)) == bytes ? 0 : 4);
    }
    close(out[1]);
    std::vector<BusyFrame> frames(kTimedFrames);
    const size_t want = frames.size() * sizeof(BusyFrame);
    size_t got = 0;
    ssize_t n = 0;
    while (got < want && (n = read(out[0], reinterpret_cast<char*>(frames.data()) + got, want - got)) > 0)
        got += size_t(n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != want)
        return {};
    return frames;
}
} // namespace

// Argument: 0 with the game's behaviours, 1 with them disabled after the level settled.
static void BM_BusyLevelFrame(benchmark::State& state)
{
    BusyBundle();
    const std::vector<BusyFrame> frames = BusyFramesInChild(state.range(0) == 1);
    if (frames.empty())
    {
        state.SkipWithError("the player did not run the busy level");
        return;
    }
    size_t i = 0;
    double scripts = 0.0, total = 0.0;
    for (auto _ : state)
    {
        const BusyFrame& frame = frames[i++ % frames.size()];
        state.SetIterationTime(frame.seconds);
        scripts += frame.scripts;
        total += frame.seconds;
    }
    const double n = double(i);
    state.counters["scripts_ms"] = 1000.0 * scripts / n;
    state.counters["rest_ms"] = 1000.0 * (total - scripts) / n;
}
BENCHMARK(BM_BusyLevelFrame)
    ->ArgName("game_off")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
