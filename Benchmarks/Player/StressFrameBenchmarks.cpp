// The demo's busy scene ("-scene stress") frame by frame, on the null device (the engine's CPU side
// alone) and on OpenGL ES (Mesa's llvmpipe), split into the player loop's phases; beside a hand-written
// minimum of the same work: the same sprite quads in one vertex buffer drawn with one draw per atlas
// and sorting layer, the same bodies and ropes stepped by the solver directly, the same glyph quads.
//
// The player runs the scene once per repetition for 600 frames with no job workers (the minimum is
// single-threaded, and a pinned run has one core anyway); frames 400 to 599, once the pieces have
// piled up, are the timed ones, one benchmark iteration each (manual time). Every run, the engine's
// and the minimum's, is a child process of its own that sends its frames back: a player run tears
// the memory manager's allocators down at its end, and an OpenGL ES context is best made in a
// process that never had one. Counters: the average
// milliseconds of each phase, the draw calls and batches the device counted, and the system-heap
// calls (malloc, calloc, realloc) the engine's code made during the timed frames. The heap calls are
// counted by wrapping those functions at link time, so only the statically linked engine is seen,
// not Mesa; beside them, the memory statistics' own count of its allocators' system-heap calls.
// A second engine benchmark gives what the frame costs the machine: the processor time of all the
// process's threads per timed frame, with no job workers and with the player's default count.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <dirent.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Benchmarks/Player/BenchmarkBundle.h"
#include "Benchmarks/Player/WrappedPlayerLoop.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/ChildProcessRun.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2BodyOwner.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

// The system heap's entry points as the linker's --wrap gives them.
extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);
extern "C" void* __real_realloc(void* pointer, size_t size);

namespace
{
std::atomic<bool> s_CountHeapCalls{false};
std::atomic<int64_t> s_HeapCalls{0};

void CountHeapCall()
{
    if (s_CountHeapCalls.load(std::memory_order_relaxed))
        s_HeapCalls.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* __wrap_malloc(size_t size)
{
    CountHeapCall();
    return __real_malloc(size);
}
extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    CountHeapCall();
    return __real_calloc(count, size);
}
extern "C" void* __wrap_realloc(void* pointer, size_t size)
{
    CountHeapCall();
    return __real_realloc(pointer, size);
}

namespace
{
// The scene comes in after the splash (about 60 frames); its frames from the 340th are timed.
const int kRunFrames = 600, kFirstTimedFrame = 340, kTimedFrames = 200;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const std::string& StressBundle()
{
    static const std::string s_Bundle = WriteBenchmarkBundle("/tmp/orvix-stress-bench-XXXXXX", true);
    return s_Bundle;
}

// ---------------------------------------------------------------------------------------------
// The engine's frame, timed step by step.

enum Phase
{
    kScripts,
    kPhysics,
    kTransforms,
    kCulling,
    kBatching, // batching and submission
    kPresent,
    kOther,
    kPhaseCount
};
const char* const kPhaseNames[kPhaseCount] = {"scripts_ms",  "physics_ms", "transforms_ms", "culling_ms",
                                              "batching_ms", "present_ms", "other_ms"};

Phase PhaseOfSlot(int slot)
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
    case kPlayerLoopStepImmediateModeGUIUpdate:
        return kScripts;
    case kPlayerLoopStepPhysicsPreStep:
    case kPlayerLoopStepPhysicsSimulate:
    case kPlayerLoopStepPhysics2DSimulate:
    case kPlayerLoopStepPhysicsAfterStep:
    case kPlayerLoopStepPhysics2DAfterStep:
        return kPhysics;
    // The renderers' nodes and bounds brought up to date with their transforms.
    case kPlayerLoopStepUpdateRendererNodes:
    case kPlayerLoopStepRefreshRenderers:
        return kTransforms;
    // The render step is split at the end of its camera's culling (below).
    case kPlayerLoopStepRender:
    case kPlayerLoopStepCanvasUpdate:
    case kPlayerLoopStepCanvasLateUpdate:
    case kPlayerLoopStepCanvasUpdateHooks:
    case kPlayerLoopStepCanvasRenderHooks:
    case kPlayerLoopStepEndOfFrame:
    case kPlayerLoopStepClearRendererNodes:
        return kBatching;
    case kPlayerLoopStepPresentPendingFrame:
    case kPlayerLoopStepPresent:
    case kPlayerLoopStepAfterPresentHook:
        return kPresent;
    default:
        return kOther;
    }
}

// Processor time by the kind of thread that spent it.
enum CpuKind
{
    kCpuProcess, // every thread of the process (getrusage)
    kCpuMain,
    kCpuWorkers,    // the job system's workers
    kCpuRasterizer, // Mesa's llvmpipe threads
    kCpuOther,      // the process less the three above (loading, device and exited threads)
    kCpuKindCount
};
const char* const kCpuNames[kCpuKindCount] = {"cpu_ms", "main_cpu_ms", "worker_cpu_ms", "llvmpipe_cpu_ms",
                                              "other_cpu_ms"};

struct FrameRecord
{
    double seconds = 0.0;
    double phases[kPhaseCount] = {};
    int64_t drawCalls = 0, batches = 0, heapCalls = 0, managerHeapCalls = 0;
    // Over the timed frames, per frame; only the runs that measure it fill it in.
    double cpu[kCpuKindCount] = {};
};

// The processor time of this process so far, in seconds: all threads from getrusage, and the
// threads alive now by kind from the scheduler's own per-thread time (/proc/self/task/*/schedstat,
// in nanoseconds), told apart by their names.
struct CpuSnapshot
{
    double seconds[kCpuKindCount] = {};

    static CpuSnapshot Take()
    {
        CpuSnapshot snapshot;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        snapshot.seconds[kCpuProcess] = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                        1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        const std::string self = std::to_string(getpid());
        if (DIR* tasks = opendir("/proc/self/task"))
        {
            while (const dirent* entry = readdir(tasks))
            {
                if (entry->d_name[0] == '.')
                    continue;
                const std::string task = std::string("/proc/self/task/") + entry->d_name;
                char name[64] = {};
                unsigned long long nanoseconds = 0;
                FILE* comm = fopen((task + "/comm").c_str(), "r");
                FILE* stat = fopen((task + "/schedstat").c_str(), "r");
                const bool read = comm != nullptr && stat != nullptr && fgets(name, sizeof(name), comm) != nullptr &&
                                  fscanf(stat, "%llu", &nanoseconds) == 1;
                if (comm != nullptr)
                    fclose(comm);
                if (stat != nullptr)
                    fclose(stat);
                if (!read)
                    continue;
                const CpuKind kind = self == entry->d_name                          ? kCpuMain
                                     : std::strncmp(name, "Worker Thread", 13) == 0 ? kCpuWorkers
                                     : std::strncmp(name, "llvmpipe", 8) == 0       ? kCpuRasterizer
                                                                                    : kCpuKindCount;
                if (kind != kCpuKindCount)
                    snapshot.seconds[kind] += 1e-9 * double(nanoseconds);
            }
            closedir(tasks);
        }
        return snapshot;
    }

    // What was spent between two snapshots, "other" being the process's time less the rest.
    static CpuSnapshot Between(const CpuSnapshot& start, const CpuSnapshot& end)
    {
        CpuSnapshot spent;
        for (int k = 0; k < kCpuKindCount; ++k)
            spent.seconds[k] = end.seconds[k] - start.seconds[k];
        spent.seconds[kCpuOther] = spent.seconds[kCpuProcess] - spent.seconds[kCpuMain] - spent.seconds[kCpuWorkers] -
                                   spent.seconds[kCpuRasterizer];
        return spent;
    }

    // Each frame record gets its share of what was spent.
    void ShareOut(std::vector<FrameRecord>& frames) const
    {
        for (FrameRecord& frame : frames)
            for (int k = 0; k < kCpuKindCount; ++k)
                frame.cpu[k] = seconds[k] / double(frames.size());
    }
};

// The records a function makes, made in a child process; empty when the child failed. The player's
// console goes nowhere: the benchmark's report stays readable.
std::vector<FrameRecord> RecordInChildProcess(const std::function<std::vector<FrameRecord>()>& record)
{
    fflush(stdout);
    const std::string bytes = RunInChildProcess(
        [&]
        {
            if (FILE* quiet = freopen("/dev/null", "w", stdout))
                (void)quiet;
            const std::vector<FrameRecord> records = record();
            return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(FrameRecord));
        });
    // A failed child's text ends in its status, which no whole number of records fills.
    if (bytes.size() % sizeof(FrameRecord) != 0)
        return {};
    std::vector<FrameRecord> records(bytes.size() / sizeof(FrameRecord));
    std::memcpy(static_cast<void*>(records.data()), bytes.data(), records.size() * sizeof(FrameRecord));
    return records;
}

struct EngineTiming
{
    WrappedPlayerLoop loop;
    int frame = 0;
    double frameStart = 0.0, renderStart = 0.0, cullEnd = 0.0;
    GfxDeviceCounters drawsAtStart;
    uint64_t managerCallsAtStart = 0;
    FrameRecord current;
    std::vector<FrameRecord> frames;
    // Processor time over the timed frames, when asked for.
    bool measureCpu = false;
    CpuSnapshot cpuAtStart, cpuAtEnd;
};
EngineTiming* s_Timing = nullptr;

template <int Slot> void TimedStep()
{
    EngineTiming& timing = *s_Timing;
    const bool timed = timing.frame >= kFirstTimedFrame;
    if (Slot == timing.loop.firstSlot)
    {
        timing.current = FrameRecord();
        if (GfxDevice* device = GetGfxDevicePointer())
            timing.drawsAtStart = device->GetFrameStats().draws;
        s_HeapCalls.store(0);
        s_CountHeapCalls.store(timed);
        timing.managerCallsAtStart = LowLevelAllocator::GetCallCount();
        if (timing.measureCpu && timing.frame == kFirstTimedFrame)
            timing.cpuAtStart = CpuSnapshot::Take();
        timing.frameStart = Now();
    }
    const double start = Now();
    if (Slot == kPlayerLoopStepRender)
    {
        timing.renderStart = start;
        timing.cullEnd = 0.0;
    }
    timing.loop.original[Slot]();
    const double end = Now();
    if (Slot == kPlayerLoopStepRender && timing.cullEnd > 0.0)
    {
        timing.current.phases[kCulling] += timing.cullEnd - start;
        timing.current.phases[kBatching] += end - timing.cullEnd;
    }
    else
        timing.current.phases[PhaseOfSlot(Slot)] += end - start;
    if (Slot == timing.loop.lastSlot)
    {
        s_CountHeapCalls.store(false);
        timing.current.seconds = end - timing.frameStart;
        timing.current.heapCalls = s_HeapCalls.load();
        timing.current.managerHeapCalls = int64_t(LowLevelAllocator::GetCallCount() - timing.managerCallsAtStart);
        if (GfxDevice* device = GetGfxDevicePointer())
        {
            const GfxDeviceCounters now = device->GetFrameStats().draws;
            timing.current.drawCalls = now.drawCalls - timing.drawsAtStart.drawCalls;
            timing.current.batches = now.batches - timing.drawsAtStart.batches;
        }
        if (timed)
            timing.frames.push_back(timing.current);
        ++timing.frame;
    }
}

template <int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)> MakeTimedSteps(std::integer_sequence<int, Slots...>)
{
    return {&TimedStep<Slots>...};
}
const auto kTimedSteps = MakeTimedSteps(std::make_integer_sequence<int, kPlayerLoopStepSlotCount>());

void AfterCulling(CullResults&)
{
    if (s_Timing != nullptr && s_Timing->cullEnd == 0.0)
        s_Timing->cullEnd = Now();
}

// Once the scene is in, every filled step is wrapped; frames count from the scene's first.
void WrapSteps()
{
    s_Timing->loop.Wrap(kTimedSteps);
}

// Before the engine shuts down, the steps go back to their owners, which empty their slots.
void UnwrapSteps()
{
    EngineTiming& timing = *s_Timing;
    if (!timing.loop.wrapped)
        return;
    // The run's last frame has just ended: the timed frames run to it.
    if (timing.measureCpu)
        timing.cpuAtEnd = CpuSnapshot::Take();
    timing.loop.Restore(kTimedSteps);
}

// workers: the job workers (-1: the player's default count); cpu: whether the timed frames'
// processor time is measured (each frame record then carries their average).
std::vector<FrameRecord> RunEngineFrames(bool gles, int workers = 0, bool cpu = false)
{
    static const char* const kNullDevice[] = {"PlayerStressBenchmarks", "-force-gfx-null"};
    static const char* const kOpenGLES[] = {"PlayerStressBenchmarks"};
    if (gles)
        CommandLine::Initialize(1, kOpenGLES);
    else
        CommandLine::Initialize(2, kNullDevice);
    PlayerOptions options;
    options.bundleFolder = StressBundle();
    options.sceneName = "stress";
    options.frames = kRunFrames;
    options.headless = true;
    options.jobWorkerCount = workers;
    EngineTiming timing;
    timing.measureCpu = cpu;
    s_Timing = &timing;
    GetGlobalCallbackRegistry().levelLoaded.Register(&WrapSteps);
    GetGlobalCallbackRegistry().afterCameraCulling.Register(&AfterCulling);
    GetGlobalCallbackRegistry().playerQuit.Register(&UnwrapSteps);
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Register(&UnwrapSteps);
    const PlayerRunResult result = RunPlayer(options);
    UnwrapSteps();
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Unregister(&UnwrapSteps);
    GetGlobalCallbackRegistry().playerQuit.Unregister(&UnwrapSteps);
    GetGlobalCallbackRegistry().afterCameraCulling.Unregister(&AfterCulling);
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&WrapSteps);
    s_Timing = nullptr;
    CommandLine::Initialize(0, nullptr);
    if (result.exitCode != 0)
        return {};
    if (cpu && !timing.frames.empty())
    {
        CpuSnapshot::Between(timing.cpuAtStart, timing.cpuAtEnd).ShareOut(timing.frames);
    }
    return timing.frames;
}

void ReportFrames(benchmark::State& state, const std::vector<FrameRecord>& frames)
{
    if (frames.empty())
    {
        state.SkipWithError("the player did not run the scene");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(frames[i++ % frames.size()].seconds);
    FrameRecord sum;
    for (const FrameRecord& frame : frames)
    {
        for (int p = 0; p < kPhaseCount; ++p)
            sum.phases[p] += frame.phases[p];
        sum.drawCalls += frame.drawCalls;
        sum.batches += frame.batches;
        sum.heapCalls += frame.heapCalls;
        sum.managerHeapCalls += frame.managerHeapCalls;
    }
    const double n = double(frames.size());
    for (int p = 0; p < kPhaseCount; ++p)
        state.counters[kPhaseNames[p]] = 1000.0 * sum.phases[p] / n;
    state.counters["draw_calls"] = double(sum.drawCalls) / n;
    state.counters["batches"] = double(sum.batches) / n;
    state.counters["heap_calls"] = double(sum.heapCalls) / n;
    state.counters["manager_heap_calls"] = double(sum.managerHeapCalls) / n;
}

void ReportProcessorTime(benchmark::State& state, const std::vector<FrameRecord>& frames)
{
    if (frames.empty())
        return;
    for (int k = 0; k < kCpuKindCount; ++k)
        state.counters[kCpuNames[k]] = 1000.0 * frames.front().cpu[k];
}
} // namespace

// Both sides: on the null device (or the CPU work alone) and on OpenGL ES, one iteration per timed
// frame, in milliseconds.
static void TimedFrames(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("gles")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(kTimedFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Argument: 0 on the null device, 1 on OpenGL ES.
static void BM_StressFrame_Engine(benchmark::State& state)
{
    const bool gles = state.range(0) == 1;
    StressBundle(); // written here, so that it outlives the child
    ReportFrames(state, RecordInChildProcess([gles] { return RunEngineFrames(gles); }));
}
BENCHMARK(BM_StressFrame_Engine)->Apply(TimedFrames);

// What a user pays for the frame, without a window: the processor time of all the process's
// threads per timed frame (getrusage), split into the main thread, the job workers, llvmpipe's
// threads and the rest, with no job workers and with the player's default count. Arguments: the
// device as above, then the workers (0 none, -1 the default). Counters as above plus cpu_ms,
// main_cpu_ms, worker_cpu_ms, llvmpipe_cpu_ms and other_cpu_ms; the time is the frame's wall time.
static void BM_StressFrame_EngineProcessCpu(benchmark::State& state)
{
    const bool gles = state.range(0) == 1;
    const int workers = int(state.range(1));
    StressBundle();
    const std::vector<FrameRecord> frames =
        RecordInChildProcess([gles, workers] { return RunEngineFrames(gles, workers, true); });
    ReportFrames(state, frames);
    ReportProcessorTime(state, frames);
}
BENCHMARK(BM_StressFrame_EngineProcessCpu)
    ->ArgNames({"gles", "workers"})
    ->ArgsProduct({{0, 1}, {0, -1}})
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The hand-written minimum: the scene as the demo data builder places it, kept in plain arrays.
namespace
{
struct QuadVertex
{
    float x, y, z;
    float u, v;
    uint32_t color;
};

const int kBackgroundColumns = 50, kBackgroundRows = 30, kPieceColumns = 25, kPieceRows = 20;
const int kPieceCount = kPieceColumns * kPieceRows, kTileCount = kBackgroundColumns * kBackgroundRows;
const int kRopeCount = 50, kLinksPerRope = 8, kLabelCount = 100, kSortingLayerCount = 4;
const float kPieceSize = 0.5f, kFixedStep = 0.02f, kFrameStep = 1.0f / 30.0f;

uint32_t PackColor(float r, float g, float b)
{
    return uint32_t(r * 255.0f + 0.5f) | uint32_t(g * 255.0f + 0.5f) << 8 | uint32_t(b * 255.0f + 0.5f) << 16 |
           0xFF000000u;
}

struct Sprite
{
    float x, y, halfSize;
    float u0, v0; // the atlas cell's corner; cells are half the atlas wide
    uint32_t color;
};

class MinimumScene
{
public:
    MinimumScene() : m_World(b2Vec2(0.0f, -9.81f))
    {
        BuildContainer();
        BuildPieces();
        BuildRopes();
        BuildTiles();
        BuildGlyphs();
        m_Vertices.resize(4 * (kTileCount + kPieceCount + m_Glyphs.size() / 4));
        // The same steps as the engine's frames before the timed ones.
        for (int frame = 0; frame < kFirstTimedFrame; ++frame)
            Step();
    }

    // Fixed steps due in a frame, as the time manager runs them.
    void Step()
    {
        m_Accumulated += kFrameStep;
        while (m_Accumulated >= kFixedStep)
        {
            m_World.Step(kFixedStep, 8, 3);
            m_Accumulated -= kFixedStep;
        }
    }

    // The sprites' quads sorted by sorting layer into one buffer, then the glyph quads; ranges[l] is
    // the first quad of layer l, ranges[4] the first glyph quad.
    void BuildQuads(int ranges[kSortingLayerCount + 2])
    {
        QuadVertex* out = m_Vertices.data();
        int quad = 0;
        for (int layer = 0; layer < kSortingLayerCount; ++layer)
        {
            ranges[layer] = quad;
            if (layer < 3)
            {
                for (const Sprite& tile : m_Tiles[layer])
                    WriteQuad(out + 4 * quad++, tile, tile.x, tile.y, 1.0f, 0.0f);
                continue;
            }
            for (size_t i = 0; i < m_Pieces.size(); ++i)
            {
                const b2Transform& pose = m_Pieces[i]->GetTransform();
                WriteQuad(out + 4 * quad++, m_PieceSprites[i], pose.p.x, pose.p.y, pose.q.c, pose.q.s);
            }
        }
        ranges[kSortingLayerCount] = quad;
        std::memcpy(out + 4 * quad, m_Glyphs.data(), m_Glyphs.size() * sizeof(QuadVertex));
        quad += int(m_Glyphs.size() / 4);
        ranges[kSortingLayerCount + 1] = quad;
    }

    const std::vector<QuadVertex>& Vertices() const { return m_Vertices; }

private:
    static void WriteQuad(QuadVertex* v, const Sprite& sprite, float x, float y, float c, float s)
    {
        const float h = sprite.halfSize;
        const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const float uvs[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
        for (int i = 0; i < 4; ++i)
        {
            v[i].x = x + c * corners[i][0] - s * corners[i][1];
            v[i].y = y + s * corners[i][0] + c * corners[i][1];
            v[i].z = 0.0f;
            v[i].u = sprite.u0 + uvs[i][0];
            v[i].v = sprite.v0 + uvs[i][1];
            v[i].color = sprite.color;
        }
    }

    // A rigid body's default mass settings: a mass of 1 whatever its fixtures' area, their inertia
    // scaled to it.
    class UnitMass final : public b2BodyOwner
    {
    public:
        bool UsesAutoMass() const override { return false; }
        float GetMass() const override { return 1.0f; }
        void SetAutoMass(float) override {}
        bool GetCustomCenterOfMass(b2Vec2*) const override { return false; }
        bool GetCustomInertia(float*) const override { return false; }
        void ApplyConstraints() override {}
    };

    void GiveUnitMass(b2Body* body)
    {
        static UnitMass unitMass;
        body->SetOwner(&unitMass);
        body->ResetMassData();
    }

    void AddBox(b2Body* body, float hx, float hy, const b2Vec2& centre)
    {
        b2PolygonShape box;
        box.SetAsBox(hx, hy, centre, 0.0f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.friction = 0.4f;
        body->CreateFixture(&fixture);
    }

    void BuildContainer()
    {
        b2BodyDef def;
        m_Ground = m_World.CreateBody(&def);
        AddBox(m_Ground, 10.0f, 0.5f, b2Vec2(0.0f, -9.5f));
        AddBox(m_Ground, 0.5f, 6.0f, b2Vec2(-9.5f, -4.0f));
        AddBox(m_Ground, 0.5f, 6.0f, b2Vec2(9.5f, -4.0f));
    }

    void BuildPieces()
    {
        const uint32_t colors[4] = {PackColor(0.95f, 0.6f, 0.15f), PackColor(0.2f, 0.8f, 0.3f),
                                    PackColor(0.9f, 0.2f, 0.2f), PackColor(0.25f, 0.4f, 0.95f)};
        const float h = 0.5f * kPieceSize, t = kPieceSize / 6.0f;
        for (int index = 0; index < kPieceCount; ++index)
        {
            const int row = index / kPieceColumns, column = index % kPieceColumns, shape = index % 4;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(-8.55f + (row % 2) * 0.35f + 0.7f * float(column), -1.0f + 0.7f * float(row));
            def.angularDamping = 0.05f; // a rigid body's default angular drag
            b2Body* body = m_World.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.density = 1.0f;
            fixture.friction = 0.4f;
            if (shape == 0)
                AddBox(body, h, h, b2Vec2(0, 0));
            else if (shape == 1)
            {
                b2CircleShape circle;
                circle.m_Radius = h;
                fixture.shape = &circle;
                body->CreateFixture(&fixture);
            }
            else if (shape == 2)
            {
                b2Vec2 corners[5];
                for (int i = 0; i < 5; ++i)
                {
                    const float angle = 1.5707964f + float(i) * 1.2566371f;
                    corners[i].Set(h * std::cos(angle), h * std::sin(angle));
                }
                b2PolygonShape pentagon;
                pentagon.Set(corners, 5);
                fixture.shape = &pentagon;
                body->CreateFixture(&fixture);
            }
            else
            {
                // The notched square as the three convex parts its polygon collider cuts it into: the
                // trapezoid below the notch and the two towers, each reaching down to a bottom corner.
                const float n = h - 2.0f * t;
                const b2Vec2 parts[3][4] = {{{-t, n}, {-t, h}, {-h, h}, {-h, -h}},
                                            {{h, -h}, {t, n}, {-t, n}, {-h, -h}},
                                            {{h, -h}, {h, h}, {t, h}, {t, n}}};
                for (const b2Vec2(&corners)[4] : parts)
                {
                    b2PolygonShape part;
                    part.Set(corners, 4);
                    fixture.shape = &part;
                    body->CreateFixture(&fixture);
                }
            }
            GiveUnitMass(body);
            m_Pieces.push_back(body);
            m_PieceSprites.push_back(Sprite{0, 0, h, 0.5f * float(shape % 2), 0.5f * float(shape / 2), colors[shape]});
        }
    }

    void BuildRopes()
    {
        for (int rope = 0; rope < kRopeCount; ++rope)
        {
            const float side = rope < kRopeCount / 2 ? -1.0f : 1.0f;
            const b2Vec2 fixedPoint(side * (10.6f + 0.28f * float(rope % (kRopeCount / 2))), 9.5f);
            b2Body* previous = m_Ground;
            b2Vec2 previousAnchor = fixedPoint;
            for (int link = 0; link < kLinksPerRope; ++link)
            {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.position.Set(fixedPoint.x, fixedPoint.y - 0.45f * float(link + 1));
                def.linearDamping = 1.0f;
                def.angularDamping = 0.5f;
                b2Body* body = m_World.CreateBody(&def);
                b2CircleShape disc;
                disc.m_Radius = 0.1f;
                b2FixtureDef fixture;
                fixture.shape = &disc;
                fixture.density = 1.0f;
                fixture.friction = 0.4f;
                body->CreateFixture(&fixture);
                GiveUnitMass(body);
                b2DistanceJointDef spring;
                spring.Initialize(previous, body, previousAnchor, def.position);
                spring.frequencyHz = 3.0f + 0.05f * float(rope);
                spring.dampingRatio = 0.3f;
                m_World.CreateJoint(&spring);
                previous = body;
                previousAnchor = def.position;
            }
        }
    }

    void BuildTiles()
    {
        const uint32_t colors[3] = {PackColor(0.3f, 0.3f, 0.42f), PackColor(0.4f, 0.32f, 0.3f),
                                    PackColor(0.3f, 0.42f, 0.32f)};
        for (int row = 0; row < kBackgroundRows; ++row)
            for (int column = 0; column < kBackgroundColumns; ++column)
            {
                const int layer = (row + column) % 3;
                m_Tiles[layer].push_back(Sprite{-17.15f + 0.7f * float(column), -9.57f + 0.66f * float(row),
                                                0.6f * 0.5f * kPieceSize, 0.0f, 0.0f, colors[layer]});
            }
    }

    // One quad per visible character of "Label N", 0.1 units apart, as a laid-out text mesh has them.
    void BuildGlyphs()
    {
        for (int i = 0; i < kLabelCount; ++i)
        {
            const std::string text = "Label " + std::to_string(i);
            float x = -16.15f + 1.7f * float(i % 20) - 0.05f * float(text.size());
            const float y = 4.6f + 1.1f * float(i / 20);
            for (char c : text)
            {
                if (c != ' ')
                {
                    QuadVertex quad[4];
                    WriteQuad(quad, Sprite{0, 0, 0.05f, float(c % 16) / 32.0f, float(c / 16) / 32.0f, 0xFFFFFFFFu}, x,
                              y, 1.0f, 0.0f);
                    m_Glyphs.insert(m_Glyphs.end(), quad, quad + 4);
                }
                x += 0.1f;
            }
        }
    }

    b2World m_World;
    b2Body* m_Ground = nullptr;
    std::vector<b2Body*> m_Pieces;
    std::vector<Sprite> m_PieceSprites;
    std::vector<Sprite> m_Tiles[3];
    std::vector<QuadVertex> m_Glyphs;
    std::vector<QuadVertex> m_Vertices;
    float m_Accumulated = 0.0f;
};

// A headless OpenGL ES 3 context on Mesa (surfaceless platform, a pbuffer of the player's screen size)
// and what the minimum draws with: one program, the atlas and a glyph texture, one vertex buffer.
class MinimumGL
{
public:
    bool Create(size_t vertexCount)
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return false;
        m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
            return false;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_ES3_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &count) || count == 0)
            return false;
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1280, EGL_HEIGHT, 720, EGL_NONE};
        m_Surface = eglCreatePbufferSurface(m_Display, config, surfaceAttributes);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        if (m_Surface == EGL_NO_SURFACE || m_Context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context))
            return false;
        return CreateProgram() && CreateBuffers(vertexCount);
    }

    ~MinimumGL()
    {
        if (m_Display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        if (m_Surface != EGL_NO_SURFACE)
            eglDestroySurface(m_Display, m_Surface);
        // The display stays initialised: it is the one the engine's OpenGL ES device opens too.
    }

    // The vertices uploaded, cleared, one draw per sorting layer with the atlas, one for the glyphs,
    // then the frame finished.
    int Draw(const std::vector<QuadVertex>& vertices, const int ranges[kSortingLayerCount + 2])
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data());
        glClearColor(0.19f, 0.3f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        int draws = 0;
        for (int range = 0; range <= kSortingLayerCount; ++range)
        {
            glBindTexture(GL_TEXTURE_2D, range < kSortingLayerCount ? m_Atlas : m_GlyphTexture);
            const int quads = ranges[range + 1] - ranges[range];
            glDrawElements(GL_TRIANGLES, 6 * quads, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(uintptr_t(12 * ranges[range])));
            ++draws;
        }
        glFinish();
        return draws;
    }

private:
    static GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    bool CreateProgram()
    {
        const char* vertex =
            "#version 300 es\n"
            "layout(location = 0) in vec3 p; layout(location = 1) in vec2 t;\n"
            "layout(location = 2) in vec4 c; out vec2 vt; out vec4 vc;\n"
            "void main() { vt = t; vc = c; gl_Position = vec4(p.x / 17.777, p.y / 10.0, 0.0, 1.0); }\n";
        const char* fragment = "#version 300 es\nprecision mediump float; uniform sampler2D s;\n"
                               "in vec2 vt; in vec4 vc; out vec4 o; void main() { o = texture(s, vt) * vc; }\n";
        m_Program = glCreateProgram();
        glAttachShader(m_Program, Compile(GL_VERTEX_SHADER, vertex));
        glAttachShader(m_Program, Compile(GL_FRAGMENT_SHADER, fragment));
        glLinkProgram(m_Program);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        glUseProgram(m_Program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return linked != 0;
    }

    static GLuint MakeTexture(int size)
    {
        std::vector<uint32_t> texels(size_t(size * size), 0xFFFFFFFFu);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }

    bool CreateBuffers(size_t vertexCount)
    {
        m_Atlas = MakeTexture(64);
        m_GlyphTexture = MakeTexture(256);
        glGenBuffers(1, &m_Vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(QuadVertex)), nullptr, GL_STREAM_DRAW);
        std::vector<uint16_t> indices;
        for (size_t quad = 0; quad < vertexCount / 4; ++quad)
        {
            const uint16_t first = uint16_t(4 * quad);
            indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2),
                                           uint16_t(first + 3)});
        }
        GLuint indexBuffer = 0;
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<const void*>(20));
        for (GLuint attribute = 0; attribute < 3; ++attribute)
            glEnableVertexAttribArray(attribute);
        return glGetError() == GL_NO_ERROR;
    }

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Program = 0, m_Atlas = 0, m_GlyphTexture = 0, m_Vertices = 0;
};
} // namespace

// Argument: 0 for the CPU work alone (against the engine on the null device), 1 with the draws on
// OpenGL ES. Counters as the engine's: physics_ms (the steps), batching_ms (the quads), present_ms
// (upload, draws and the finish), draw_calls; and the processor time per frame by thread kind, as
// the engine's processor-time benchmark gives it.
static void BM_StressFrame_Minimum(benchmark::State& state)
{
    const bool drawn = state.range(0) == 1;
    const std::vector<FrameRecord> frames = RecordInChildProcess(
        [drawn]
        {
            MemoryManager::InitializeMainThreadAllocators();
            MinimumScene scene;
            MinimumGL gl;
            std::vector<FrameRecord> records;
            if (drawn && !gl.Create(scene.Vertices().size()))
                return records;
            const CpuSnapshot cpuAtStart = CpuSnapshot::Take();
            for (int frame = 0; frame < kTimedFrames; ++frame)
            {
                FrameRecord record;
                const double start = Now();
                scene.Step();
                const double stepped = Now();
                int ranges[kSortingLayerCount + 2];
                scene.BuildQuads(ranges);
                benchmark::DoNotOptimize(scene.Vertices().data());
                const double built = Now();
                if (drawn)
                    record.drawCalls = gl.Draw(scene.Vertices(), ranges);
                const double end = Now();
                record.phases[kPhysics] = stepped - start;
                record.phases[kBatching] = built - stepped;
                record.phases[kPresent] = end - built;
                record.seconds = end - start;
                records.push_back(record);
            }
            CpuSnapshot::Between(cpuAtStart, CpuSnapshot::Take()).ShareOut(records);
            return records;
        });
    if (frames.empty())
    {
        state.SkipWithError(drawn ? "no OpenGL ES 3 context here" : "the minimum did not run");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(frames[i++ % frames.size()].seconds);
    double physics = 0.0, quads = 0.0, present = 0.0;
    int64_t draws = 0;
    for (const FrameRecord& frame : frames)
    {
        physics += frame.phases[kPhysics];
        quads += frame.phases[kBatching];
        present += frame.phases[kPresent];
        draws += frame.drawCalls;
    }
    const double n = double(frames.size());
    state.counters["physics_ms"] = 1000.0 * physics / n;
    state.counters["batching_ms"] = 1000.0 * quads / n;
    state.counters["present_ms"] = 1000.0 * present / n;
    state.counters["draw_calls"] = double(draws) / n;
    ReportProcessorTime(state, frames);
}
BENCHMARK(BM_StressFrame_Minimum)->Apply(TimedFrames);
