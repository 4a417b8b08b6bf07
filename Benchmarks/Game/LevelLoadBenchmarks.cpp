// A level load as the player runs it: the game's bundle on the null device with no job workers, L01
// first; once it settled the scene flow loads L05 (`LoadByName`, as a level button does), again and
// again. One load is timed from the call to the end of the player-loop step in which every active
// and enabled behaviour of the game's scripts with a start message has started. Beside it, read(2) of
// the files each load opens (the scene's own and the shared assets' resource file), whole, into
// buffers, the page cache warm as the player's is. Counters: the milliseconds from the call to the
// scene's activation (read, objects made, awake) and from there to the behaviours' start, and the
// bytes read.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Benchmarks/Game/GamePlayerRun.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
const int kLoads = 10;
const int kSettleFrames = 30, kFramesBetweenLoads = 10;
const char kLoadedLevel[] = "L05";
// What each load of L05 opens in the bundle: its scene file (the fifth scene of the build list: L01,
// then L02 to L05) and the shared assets' resource file (the rest of the shared assets stay loaded
// from L01's start).
const char* const kLoadedLevelFiles[] = {"/Data/level4", "/Data/sharedassets0.resource"};

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct LoadRecord
{
    double toActivated = 0.0, total = 0.0;
};

// What a child's run measured; sent back whole.
struct LoadRun
{
    LoadRecord loads[kLoads];
    int32_t count = 0;
    int32_t startedBehaviours = 0;
};

struct LoadTiming
{
    int nextLoadFrame = kSettleFrames;
    bool pending = false, activated = false;
    double callAt = 0.0, activatedAt = 0.0;
    LoadRun run;
};
LoadTiming s_Timing;

// Every active and enabled behaviour of the game's scripts with a start message has started; the
// count in started.
bool GameBehavioursStarted(int32_t& started)
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(MonoBehaviour::GetClassTypeRecord(), behaviours, false);
    started = 0;
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(object);
        // Assets (prefabs) and inactive or disabled behaviours are left out: they are in no
        // manager's lists.
        if (behaviour->IsPersistent() || !behaviour->IsAddedToManager() || behaviour->GetClass() == nullptr ||
            behaviour->GetClass()->image != GameImage())
            continue;
        // Only a behaviour with a start message is started (the others have nothing to run).
        if (behaviour->GetMethod(kSlotCoroutineStart) == nullptr && behaviour->GetMethod(kSlotCoroutineMain) == nullptr)
            continue;
        if (!behaviour->DidStart())
            return false;
        ++started;
    }
    return started > 0;
}

void StartLoad(int frame)
{
    LoadTiming& timing = s_Timing;
    if (timing.pending || timing.run.count >= kLoads || frame != timing.nextLoadFrame)
        return;
    if (SceneFlow* flow = SceneFlow::get_Instance())
    {
        timing.pending = true;
        timing.activated = false;
        timing.callAt = Now();
        flow->LoadByName(KestromStringFromUTF8(kLoadedLevel));
    }
}

void NoteActivation()
{
    if (s_Timing.pending && !s_Timing.activated)
    {
        s_Timing.activated = true;
        s_Timing.activatedAt = Now();
    }
}

void CheckStarted(int frame)
{
    LoadTiming& timing = s_Timing;
    if (!timing.pending || !timing.activated)
        return;
    const double end = Now();
    int32_t started = 0;
    if (!GameBehavioursStarted(started))
        return;
    LoadRecord& record = timing.run.loads[timing.run.count++];
    record.toActivated = timing.activatedAt - timing.callAt;
    record.total = end - timing.callAt;
    timing.run.startedBehaviours = started;
    timing.pending = false;
    timing.nextLoadFrame = frame + kFramesBetweenLoads;
}

LoadRun RunLoadsInChildProcess()
{
    GameRunHooks hooks;
    hooks.frameStart = &StartLoad;
    hooks.stepEnd = &CheckStarted;
    hooks.sceneActivated = &NoteActivation;
    return RecordOf<LoadRun>(RunGameInChildProcess("GameLevelLoadBenchmarks", "L01",
                                                   kSettleFrames + kLoads * (kFramesBetweenLoads + 20), hooks,
                                                   [] { return RecordBytes(s_Timing.run); }));
}
} // namespace

static void BM_LevelLoadThroughTheFlow(benchmark::State& state)
{
    const LoadRun run = RunLoadsInChildProcess();
    if (run.count != kLoads)
    {
        state.SkipWithError(
            ("the flow loaded L05 " + std::to_string(run.count) + " times, not " + std::to_string(kLoads)).c_str());
        return;
    }
    int i = 0;
    double activated = 0.0, total = 0.0;
    for (auto _ : state)
    {
        const LoadRecord& record = run.loads[i++ % kLoads];
        state.SetIterationTime(record.total);
        activated += record.toActivated;
        total += record.total;
    }
    state.counters["to_activation_ms"] = 1000.0 * activated / i;
    state.counters["to_started_ms"] = 1000.0 * (total - activated) / i;
    state.counters["behaviours"] = run.startedBehaviours;
}
BENCHMARK(BM_LevelLoadThroughTheFlow)->Iterations(kLoads)->UseManualTime()->Unit(benchmark::kMillisecond);

// The files each load opens read whole with read(2), each into a buffer of its size.
static void BM_LevelFilesRead(benchmark::State& state)
{
    std::vector<std::string> paths;
    std::vector<std::vector<char>> buffers;
    for (const char* file : kLoadedLevelFiles)
    {
        paths.push_back(GameBundleFolder() + file);
        struct stat info = {};
        if (stat(paths.back().c_str(), &info) != 0)
        {
            state.SkipWithError(("no file " + paths.back()).c_str());
            return;
        }
        buffers.emplace_back(size_t(info.st_size));
    }
    size_t bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (size_t f = 0; f < paths.size(); ++f)
        {
            std::vector<char>& buffer = buffers[f];
            const int file = open(paths[f].c_str(), O_RDONLY);
            size_t got = 0;
            ssize_t n = 0;
            while (got < buffer.size() && (n = read(file, buffer.data() + got, buffer.size() - got)) > 0)
                got += size_t(n);
            close(file);
            if (got != buffer.size())
            {
                state.SkipWithError(("not read whole: " + paths[f]).c_str());
                return;
            }
            bytes += got;
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_LevelFilesRead)->Unit(benchmark::kMillisecond);
