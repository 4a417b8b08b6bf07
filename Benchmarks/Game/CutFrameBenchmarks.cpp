// A cut of a 64-point piece as the player runs it: the game's bundle, level "L01" on the null device
// with no job workers, its hanging square given the shape catalogue's "disc" (outline drawing off)
// before its first frame, and a scripted drag across it. Timed: the frame whose input releases the
// pointer (the drag's validation, the split task's start) to the end of the next, the split frame
// (two clones, the split, the halves' two rebuilds, the notifications, the old piece's removal).
// Each run is a child process of its own (a process starts the player's engine once); one run is one
// iteration (manual time). Counters: the release and split frames' milliseconds and the split
// frame's four costliest player-loop steps in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "Benchmarks/Game/GameBundleFolder.h"
#include "Benchmarks/Player/WrappedPlayerLoop.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/ChildProcessRun.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// L01 at 128 x 96 (9.6 pixels a unit), the player test's drag across the hanging piece: a press left
// of the disc, a drag across it at its middle's height and the release past its right edge (the run
// checks that the disc was cut in two).
const char kDragScript[] = "3.0 touch-down 1 8 60\n"
                           "3.1 touch-move 1 20 60\n"
                           "3.2 touch-move 1 35 60\n"
                           "3.3 touch-move 1 50 60\n"
                           "3.4 touch-move 1 62 60\n"
                           "3.8 touch-up 1 62 60\n";
const int kRunFrames = 160;
const int kRuns = 10;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one run measured; the child sends it back whole.
struct CutRecord
{
    double releaseFrame = 0.0, splitFrame = 0.0;
    // The split frame by player-loop slot.
    double splitSlots[kPlayerLoopStepSlotCount] = {};
    int32_t piecesBefore = 0, piecesAfter = 0;
    // The outline points of every piece's shape: the disc's 64 become 68 in its two halves.
    int32_t pointsBefore = 0, pointsAfter = 0;
    bool released = false;
};

struct CutTiming
{
    WrappedPlayerLoop loop;
    // Frames since the release: 0 the release frame, 1 the split frame; -1 before it.
    int sinceRelease = -1;
    double frameStart = 0.0;
    double slots[kPlayerLoopStepSlotCount] = {};
    // The disc's cutter: it is cutting from the release frame's validation to the split.
    PieceCutter* cutter = nullptr;
    CutRecord record;
};
CutTiming* s_Timing = nullptr;

int32_t CountPieces()
{
    ManagedArray<FractionPiece*>* pieces = OrvixEngine::Object::FindObjectsOfType<FractionPiece>();
    return pieces != nullptr ? int32_t(pieces->Length()) : 0;
}

int32_t CountOutlinePoints()
{
    ManagedArray<PolygonShape*>* shapes = OrvixEngine::Object::FindObjectsOfType<PolygonShape>();
    int32_t points = 0;
    if (shapes == nullptr)
        return points;
    for (PolygonShape* shape : *shapes)
    {
        const PolygonMesh* mesh = shape->get_Mesh();
        if (mesh != nullptr && mesh->get_Path() != nullptr)
            points += int32_t(mesh->get_Path()->get_Points().size());
    }
    return points;
}

template <int Slot> void TimedStep()
{
    CutTiming& timing = *s_Timing;
    if (Slot == timing.loop.firstSlot)
    {
        timing.frameStart = Now();
        std::fill(std::begin(timing.slots), std::end(timing.slots), 0.0);
    }
    const double start = Now();
    timing.loop.original[Slot]();
    timing.slots[Slot] += Now() - start;
    if (Slot != timing.loop.lastSlot)
        return;
    const double seconds = Now() - timing.frameStart;
    // Counted after the frame's time is taken: the count is no part of the frame.
    if (timing.sinceRelease < 0)
    {
        if (timing.cutter != nullptr && timing.cutter->cutting)
        {
            timing.sinceRelease = 0;
            timing.record.released = true;
            timing.record.releaseFrame = seconds;
            timing.record.piecesBefore = CountPieces();
            timing.record.pointsBefore = CountOutlinePoints();
        }
    }
    else if (++timing.sinceRelease == 1)
    {
        timing.record.splitFrame = seconds;
        std::copy(std::begin(timing.slots), std::end(timing.slots), std::begin(timing.record.splitSlots));
    }
    else if (timing.sinceRelease == 2)
    {
        timing.record.piecesAfter = CountPieces();
        timing.record.pointsAfter = CountOutlinePoints();
    }
}

template <int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)> MakeCutSteps(std::integer_sequence<int, Slots...>)
{
    return {&TimedStep<Slots>...};
}
const auto kCutSteps = MakeCutSteps(std::make_integer_sequence<int, kPlayerLoopStepSlotCount>());

// Before the level's first frame: the square becomes the disc, drawn without its outline, and the
// frame steps are wrapped.
void PrepareLevel()
{
    CutTiming& timing = *s_Timing;
    if (timing.loop.wrapped)
        return;
    OrvixEngine::GameObject* square = OrvixEngine::GameObject::Find(KestromStringFromUTF8("Whole Square"));
    if (PolygonShape* shape = square != nullptr ? square->GetComponent<PolygonShape>() : nullptr)
    {
        shape->shapeName = KestromStringFromUTF8("disc");
        shape->drawOutline = false;
        timing.cutter = square->GetComponent<PieceCutter>();
    }
    timing.loop.Wrap(kCutSteps);
}

void RestoreSteps()
{
    s_Timing->loop.Restore(kCutSteps);
}

CutRecord RunCut()
{
    static const char* const kArguments[] = {"GameCutFrameBenchmarks", "-force-gfx-null"};
    CommandLine::Initialize(2, kArguments);
    PlayerOptions options;
    options.bundleFolder = GameBundleFolder();
    options.sceneName = "L01";
    options.frames = kRunFrames;
    options.headless = true;
    options.screenWidth = 128;
    options.screenHeight = 96;
    options.jobWorkerCount = 0;
    std::vector<ScriptEvent> script;
    std::string error;
    if (!ParseInputScript(kDragScript, "drag", script, error))
        return {};
    CutTiming timing;
    s_Timing = &timing;
    GetGlobalCallbackRegistry().levelLoaded.Register(&PrepareLevel);
    GetGlobalCallbackRegistry().playerQuit.Register(&RestoreSteps);
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Register(&RestoreSteps);
    const PlayerRunResult result = RunPlayer(options, script);
    RestoreSteps();
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Unregister(&RestoreSteps);
    GetGlobalCallbackRegistry().playerQuit.Unregister(&RestoreSteps);
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&PrepareLevel);
    s_Timing = nullptr;
    return result.exitCode == 0 ? timing.record : CutRecord();
}

// One run in a child process (its console goes nowhere); a failed child gives a record without a
// release.
CutRecord RunCutInChildProcess()
{
    fflush(stdout);
    const std::string bytes = RunInChildProcess(
        []
        {
            if (FILE* quiet = freopen("/dev/null", "w", stdout))
                (void)quiet;
            const CutRecord record = RunCut();
            return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
        });
    CutRecord record;
    if (bytes.size() == sizeof(record))
        std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof(record));
    return record;
}
} // namespace

static void BM_PieceCutReleaseToSplit(benchmark::State& state)
{
    GameBundleFolder(); // written here, so that it outlives the children
    CutRecord sum;
    int runs = 0;
    for (auto _ : state)
    {
        const CutRecord record = RunCutInChildProcess();
        // The disc is the hook's piece; the half triangle (3 points) is the level's other one.
        if (!record.released || record.piecesBefore != 2 || record.piecesAfter != 3 || record.pointsBefore != 67 ||
            record.pointsAfter != 71)
        {
            const std::string why =
                "the drag did not cut the disc in two (pieces " + std::to_string(record.piecesBefore) + " then " +
                std::to_string(record.piecesAfter) + ", outline points " + std::to_string(record.pointsBefore) +
                " then " + std::to_string(record.pointsAfter) + ")";
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(record.releaseFrame + record.splitFrame);
        sum.releaseFrame += record.releaseFrame;
        sum.splitFrame += record.splitFrame;
        for (int slot = 0; slot < kPlayerLoopStepSlotCount; ++slot)
            sum.splitSlots[slot] += record.splitSlots[slot];
        ++runs;
    }
    state.counters["release_frame_ms"] = 1000.0 * sum.releaseFrame / runs;
    state.counters["split_frame_ms"] = 1000.0 * sum.splitFrame / runs;
    // The split frame's four costliest steps.
    std::vector<int> slots(kPlayerLoopStepSlotCount);
    std::iota(slots.begin(), slots.end(), 0);
    std::partial_sort(slots.begin(), slots.begin() + 4, slots.end(),
                      [&](int a, int b) { return sum.splitSlots[a] > sum.splitSlots[b]; });
    for (int k = 0; k < 4; ++k)
    {
        const std::string name = std::string(GetPlayerLoopStepName(slots[k])).substr(10); // less "PlayerLoop"
        state.counters["split_" + name + "_ms"] = 1000.0 * sum.splitSlots[slots[k]] / runs;
    }
}
BENCHMARK(BM_PieceCutReleaseToSplit)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
