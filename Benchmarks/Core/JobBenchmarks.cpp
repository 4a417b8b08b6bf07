// The job system beside oneTBB: the cost of scheduling and completing many
// tiny jobs, a for-each of 10,000 small items (the shape of a frame's line,
// sprite or culling jobs) handed to the workers, and the speed-up of a
// parallel loop over 10 million floats, each on a quiet machine and beside a
// CPU-bound loop per processor at nice 0 and at nice 19 (the load runs only
// while its benchmark does). "caller_share" is the part of the work the
// benchmark's own thread ran: near 1, the workers hardly took part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "Benchmarks/Core/BackgroundLoad.h"
#include "Runtime/Core/Jobs/BatchedJobScheduler.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Platform/PlatformQueries.h"

// Each benchmark once per load shape, named after it.
#define JOB_BENCHMARK_LOADS(function, unit)                                                                            \
    BENCHMARK_CAPTURE(function, quiet, kLoadQuiet)->UseRealTime()->Unit(unit);                                         \
    BENCHMARK_CAPTURE(function, nice0, kLoadNice0)->UseRealTime()->Unit(unit);                                         \
    BENCHMARK_CAPTURE(function, nice19, kLoadNice19)->UseRealTime()->Unit(unit)

static const int kTinyJobCount = 10000;
static const int kFloatCount = 10000000;

// The same threads on both sides: the calling thread plus processor count - 1 workers.
static int ThreadCount()
{
    return GetProcessorCount();
}

class JobSystemScope
{
public:
    JobSystemScope() { CreateJobSystem("Benchmark Job System", "Worker Thread", -1); }
    ~JobSystemScope() { DestroyJobSystem(); }
};

// Work items run by the benchmark's own thread, counted by that thread alone.
static thread_local bool t_IsCallerThread;
static int64_t s_CallerItems;

static inline void CountItem()
{
    if (t_IsCallerThread)
        ++s_CallerItems;
}

class CallerShareScope
{
public:
    CallerShareScope()
    {
        t_IsCallerThread = true;
        s_CallerItems = 0;
    }
    ~CallerShareScope() { t_IsCallerThread = false; }
};

static void SetCallerShare(benchmark::State& state, int64_t itemsPerIteration)
{
    state.counters["caller_share"] = static_cast<double>(s_CallerItems) /
                                     static_cast<double>(std::max<int64_t>(1, state.iterations() * itemsPerIteration));
}

// A bit per thread that ran a piece of work (32 threads at most tell apart).
static std::atomic<uint32_t> s_NextThreadBit{0};
static thread_local uint32_t t_ThreadBit;

static uint32_t ThreadBit()
{
    if (t_ThreadBit == 0)
        t_ThreadBit = 1u << (s_NextThreadBit.fetch_add(1) % 32);
    return t_ThreadBit;
}

static int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static void TinyJob(void* slot)
{
    ++*static_cast<int*>(slot);
    CountItem();
}

static void TinyForEachJob(void* slots, unsigned index)
{
    ++static_cast<int*>(slots)[index];
    CountItem();
}

static void SetPerJobCounter(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
    state.counters["ns_per_job"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTinyJobCount,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SetCallerShare(state, kTinyJobCount);
}

// One group per job, each with its own fence: `schedule` fills the fences.
template <typename Schedule>
static void RunTinyJobsWithFences(benchmark::State& state, BackgroundLoadKind load, Schedule schedule)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    CallerShareScope caller;
    std::vector<int> slots(kTinyJobCount, 0);
    std::vector<JobFence> fences(kTinyJobCount);
    for (auto _ : state)
    {
        schedule(slots, fences);
        for (JobFence& fence : fences)
            fence.Complete();
    }
    SetPerJobCounter(state);
}

static void BM_Jobs_TinyJobs_ScheduleJob(benchmark::State& state, BackgroundLoadKind load)
{
    RunTinyJobsWithFences(state, load,
                          [](std::vector<int>& slots, std::vector<JobFence>& fences)
                          {
                              for (int i = 0; i < kTinyJobCount; ++i)
                                  ScheduleJob(fences[i], &TinyJob, &slots[i], kJobScheduleStartNow);
                          });
}
JOB_BENCHMARK_LOADS(BM_Jobs_TinyJobs_ScheduleJob, benchmark::kMicrosecond);

// Handed to the workers in batches of the worker count.
static void BM_Jobs_TinyJobs_Batched(benchmark::State& state, BackgroundLoadKind load)
{
    RunTinyJobsWithFences(state, load,
                          [](std::vector<int>& slots, std::vector<JobFence>& fences)
                          {
                              BatchedJobScheduler batch;
                              for (int i = 0; i < kTinyJobCount; ++i)
                                  batch.ScheduleJob(fences[i], &TinyJob, &slots[i]);
                          });
}
JOB_BENCHMARK_LOADS(BM_Jobs_TinyJobs_Batched, benchmark::kMicrosecond);

// All jobs in one for-each group and one fence.
static void BM_Jobs_TinyJobs_ForEach(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    CallerShareScope caller;
    std::vector<int> slots(kTinyJobCount, 0);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &TinyForEachJob, slots.data(), kTinyJobCount, nullptr, kJobScheduleStartNow);
        fence.Complete();
    }
    SetPerJobCounter(state);
}
JOB_BENCHMARK_LOADS(BM_Jobs_TinyJobs_ForEach, benchmark::kMicrosecond);

static void BM_TBB_TinyJobs_TaskGroup(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    CallerShareScope caller;
    std::vector<int> slots(kTinyJobCount, 0);
    for (auto _ : state)
    {
        tbb::task_group group;
        for (int i = 0; i < kTinyJobCount; ++i)
            group.run(
                [&slots, i]
                {
                    ++slots[i];
                    CountItem();
                });
        group.wait();
    }
    SetPerJobCounter(state);
}
JOB_BENCHMARK_LOADS(BM_TBB_TinyJobs_TaskGroup, benchmark::kMicrosecond);

static void BM_TBB_TinyJobs_ParallelForGrain1(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    CallerShareScope caller;
    std::vector<int> slots(kTinyJobCount, 0);
    for (auto _ : state)
    {
        tbb::parallel_for(
            tbb::blocked_range<int>(0, kTinyJobCount, 1),
            [&slots](const tbb::blocked_range<int>& range)
            {
                for (int i = range.begin(); i != range.end(); ++i)
                {
                    ++slots[i];
                    CountItem();
                }
            },
            tbb::simple_partitioner());
    }
    SetPerJobCounter(state);
}
JOB_BENCHMARK_LOADS(BM_TBB_TinyJobs_ParallelForGrain1, benchmark::kMicrosecond);

// ---- A for-each of 10,000 small items handed to the workers ----

// The arithmetic of about a line's vertices per item: a few hundred
// nanoseconds, the grain of a frame's for-each jobs.
static const int kItemCount = 10000;
static const int kFloatsPerItem = 16;

// Enough arithmetic per element that the loop is bound by the processors, not
// by memory bandwidth.
static inline float Kernel(float value)
{
    for (int k = 0; k < 6; ++k)
        value = value * 0.999f + 0.001f * std::sqrt(value + 1.0f);
    return value;
}

static void ItemRange(float* data, int64_t begin, int64_t end)
{
    for (int64_t i = begin * kFloatsPerItem; i < end * kFloatsPerItem; ++i)
        data[i] = Kernel(data[i]);
}

static void ItemJob(void* data, unsigned index)
{
    ItemRange(static_cast<float*>(data), index, index + 1);
    CountItem();
}

static std::vector<float> MakeFloats(int count)
{
    std::vector<float> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        data[i] = static_cast<float>(i % 1000) * 0.25f;
    return data;
}

static std::vector<float> MakeItemFloats()
{
    return MakeFloats(kItemCount * kFloatsPerItem);
}

// The one-thread figure the parallel forms are measured against.
template <typename Loop>
static void RunSingleThread(benchmark::State& state, BackgroundLoadKind load, std::vector<float> data, int items,
                            Loop loop)
{
    BackgroundLoad background(load);
    for (auto _ : state)
    {
        loop(data.data());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * items);
}

static void SetItemCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kItemCount);
    SetCallerShare(state, kItemCount);
}

static void BM_ForEachItems_SingleThread(benchmark::State& state, BackgroundLoadKind load)
{
    RunSingleThread(state, load, MakeItemFloats(), kItemCount, [](float* data) { ItemRange(data, 0, kItemCount); });
}
JOB_BENCHMARK_LOADS(BM_ForEachItems_SingleThread, benchmark::kMicrosecond);

// Each measured run starts after the threads had nothing to do for a few
// milliseconds, as a frame's jobs do after the rest of the frame: the workers
// have gone to sleep and are woken by the schedule. Back to back, they would
// still be watching for work from the run before.
static void IdleGap(benchmark::State& state, bool afterIdle)
{
    if (!afterIdle)
        return;
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state.ResumeTiming();
}

// Scheduled the way the engine's frame jobs are (a worker starts the group),
// then waited for at once.
static void RunForEachItemsJobs(benchmark::State& state, BackgroundLoadKind load, bool afterIdle)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    CallerShareScope caller;
    std::vector<float> data = MakeItemFloats();
    for (auto _ : state)
    {
        IdleGap(state, afterIdle);
        JobFence fence;
        ScheduleJobForEach(fence, &ItemJob, data.data(), kItemCount);
        fence.Complete();
        benchmark::DoNotOptimize(data.data());
    }
    SetItemCounters(state);
    state.counters["workers"] = GetJobQueueWorkerCount();
}

static void RunForEachItemsTBB(benchmark::State& state, BackgroundLoadKind load, bool afterIdle)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    CallerShareScope caller;
    std::vector<float> data = MakeItemFloats();
    float* values = data.data();
    for (auto _ : state)
    {
        IdleGap(state, afterIdle);
        tbb::parallel_for(0, kItemCount, [values](int index) { ItemJob(values, static_cast<unsigned>(index)); });
        benchmark::DoNotOptimize(values);
    }
    SetItemCounters(state);
}

static void BM_ForEachItems_Jobs(benchmark::State& state, BackgroundLoadKind load)
{
    RunForEachItemsJobs(state, load, false);
}
JOB_BENCHMARK_LOADS(BM_ForEachItems_Jobs, benchmark::kMicrosecond);

static void BM_ForEachItems_TBB(benchmark::State& state, BackgroundLoadKind load)
{
    RunForEachItemsTBB(state, load, false);
}
JOB_BENCHMARK_LOADS(BM_ForEachItems_TBB, benchmark::kMicrosecond);

static void BM_ForEachItemsAfterIdle_Jobs(benchmark::State& state, BackgroundLoadKind load)
{
    RunForEachItemsJobs(state, load, true);
}
JOB_BENCHMARK_LOADS(BM_ForEachItemsAfterIdle_Jobs, benchmark::kMicrosecond);

static void BM_ForEachItemsAfterIdle_TBB(benchmark::State& state, BackgroundLoadKind load)
{
    RunForEachItemsTBB(state, load, true);
}
JOB_BENCHMARK_LOADS(BM_ForEachItemsAfterIdle_TBB, benchmark::kMicrosecond);

// The same items as 200 single jobs of 50 items each (about ten microseconds
// of work a job), one group and fence per job: long enough that the workers
// should take them as they come, on a busy machine too.
static const int kMediumJobCount = 200;
static const int kItemsPerMediumJob = kItemCount / kMediumJobCount;

struct MediumJob
{
    float* data;
    int index;
};

static void RunMediumJob(void* userData)
{
    const MediumJob* job = static_cast<const MediumJob*>(userData);
    ItemRange(job->data, job->index * kItemsPerMediumJob, (job->index + 1) * kItemsPerMediumJob);
    CountItem();
}

static void BM_Jobs_MediumJobs_ScheduleJob(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    CallerShareScope caller;
    std::vector<float> data = MakeItemFloats();
    std::vector<MediumJob> records(kMediumJobCount);
    std::vector<JobFence> fences(kMediumJobCount);
    for (int i = 0; i < kMediumJobCount; ++i)
        records[i] = MediumJob{data.data(), i};
    for (auto _ : state)
    {
        for (int i = 0; i < kMediumJobCount; ++i)
            ScheduleJob(fences[i], &RunMediumJob, &records[i], kJobScheduleStartNow);
        for (JobFence& fence : fences)
            fence.Complete();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
    SetCallerShare(state, kMediumJobCount);
}
JOB_BENCHMARK_LOADS(BM_Jobs_MediumJobs_ScheduleJob, benchmark::kMicrosecond);

static void BM_TBB_MediumJobs_TaskGroup(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    CallerShareScope caller;
    std::vector<float> data = MakeItemFloats();
    std::vector<MediumJob> records(kMediumJobCount);
    for (int i = 0; i < kMediumJobCount; ++i)
        records[i] = MediumJob{data.data(), i};
    for (auto _ : state)
    {
        tbb::task_group group;
        for (int i = 0; i < kMediumJobCount; ++i)
            group.run([&records, i] { RunMediumJob(&records[i]); });
        group.wait();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
    SetCallerShare(state, kMediumJobCount);
}
JOB_BENCHMARK_LOADS(BM_TBB_MediumJobs_TaskGroup, benchmark::kMicrosecond);

// ---- Parallel loop over 10 million floats ----

static void KernelRange(float* data, int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; ++i)
        data[i] = Kernel(data[i]);
}

static void BM_ParallelFor_SingleThread(benchmark::State& state, BackgroundLoadKind load)
{
    RunSingleThread(state, load, MakeFloats(kFloatCount), kFloatCount,
                    [](float* data) { KernelRange(data, 0, kFloatCount); });
}
JOB_BENCHMARK_LOADS(BM_ParallelFor_SingleThread, benchmark::kMillisecond);

struct ParallelForContext
{
    float* data;
    BlockRange ranges[kMaxJobBlockCount];
    // When each block ended, and the bit of the thread that ran it.
    int64_t blockEnds[kMaxJobBlockCount];
    uint32_t blockThreads[kMaxJobBlockCount];
};

static void ParallelForBlock(void* userData, unsigned index)
{
    ParallelForContext* context = static_cast<ParallelForContext*>(userData);
    const BlockRange& range = context->ranges[index];
    KernelRange(context->data, range.startIndex, range.startIndex + range.rangeSize);
    context->blockEnds[index] = SteadyNanoseconds();
    context->blockThreads[index] = ThreadBit();
}

// How the blocks of one run fell on the threads: the tail is the time from the
// first thread running out of blocks to the last block's end, when the threads
// that are done wait for the slowest one.
struct BlockTail
{
    double tailNanoseconds = 0;
    double threads = 0;
    double mostBlocks = 0;

    void Add(const ParallelForContext& context, int blocks)
    {
        int64_t lastEnd = 0;
        uint32_t seen = 0;
        for (int i = 0; i < blocks; ++i)
        {
            lastEnd = std::max(lastEnd, context.blockEnds[i]);
            seen |= context.blockThreads[i];
        }
        int64_t firstDone = lastEnd;
        int most = 0;
        for (uint32_t bits = seen; bits != 0; bits &= bits - 1)
        {
            const uint32_t thread = bits & (~bits + 1);
            int64_t end = 0;
            int count = 0;
            for (int i = 0; i < blocks; ++i)
                if (context.blockThreads[i] == thread)
                {
                    end = std::max(end, context.blockEnds[i]);
                    ++count;
                }
            firstDone = std::min(firstDone, end);
            most = std::max(most, count);
        }
        tailNanoseconds += static_cast<double>(lastEnd - firstDone);
        threads += __builtin_popcount(seen);
        mostBlocks += most;
    }

    void SetCounters(benchmark::State& state) const
    {
        const double runs = static_cast<double>(std::max<int64_t>(1, state.iterations()));
        state.counters["tail_ms"] = tailNanoseconds / 1e6 / runs;
        state.counters["threads"] = threads / runs;
        state.counters["most_blocks"] = mostBlocks / runs;
    }
};

static void BM_ParallelFor_Jobs(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    std::vector<float> data = MakeFloats(kFloatCount);
    ParallelForContext context;
    context.data = data.data();
    BlockTail tail;
    for (auto _ : state)
    {
        int blocks = SplitIntoJobBlocks(context.ranges, kFloatCount, 4096);
        JobFence fence;
        ScheduleJobForEach(fence, &ParallelForBlock, &context, blocks, nullptr, kJobScheduleStartNow);
        fence.Complete();
        benchmark::DoNotOptimize(data.data());
        tail.Add(context, blocks);
    }
    tail.SetCounters(state);
    state.SetItemsProcessed(state.iterations() * kFloatCount);
    state.counters["workers"] = GetProcessorCount() - 1;
}
JOB_BENCHMARK_LOADS(BM_ParallelFor_Jobs, benchmark::kMillisecond);

// The same loop as a for-each over chunks of 4,096 floats, without the block
// split's cap on the number of jobs: the group's runs balance the threads.
static const int kFloatsPerChunk = 4096;

static void ParallelForChunk(void* userData, unsigned index)
{
    float* data = static_cast<float*>(userData);
    const int64_t begin = static_cast<int64_t>(index) * kFloatsPerChunk;
    KernelRange(data, begin, std::min<int64_t>(begin + kFloatsPerChunk, kFloatCount));
}

static void BM_ParallelFor_JobsChunks(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    std::vector<float> data = MakeFloats(kFloatCount);
    const int chunks = (kFloatCount + kFloatsPerChunk - 1) / kFloatsPerChunk;
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &ParallelForChunk, data.data(), chunks, nullptr, kJobScheduleStartNow);
        fence.Complete();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kFloatCount);
    state.counters["workers"] = GetProcessorCount() - 1;
}
JOB_BENCHMARK_LOADS(BM_ParallelFor_JobsChunks, benchmark::kMillisecond);

static void BM_ParallelFor_TBB(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    std::vector<float> data = MakeFloats(kFloatCount);
    float* values = data.data();
    for (auto _ : state)
    {
        tbb::parallel_for(tbb::blocked_range<int64_t>(0, kFloatCount),
                          [values](const tbb::blocked_range<int64_t>& range)
                          { KernelRange(values, range.begin(), range.end()); });
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations() * kFloatCount);
}
JOB_BENCHMARK_LOADS(BM_ParallelFor_TBB, benchmark::kMillisecond);

// ---- How late a waiting thread sees a worker's job end ----

// One job of the given length (µs) on a worker, waited for by the benchmark's
// thread from the moment it starts, with nothing else to run. "late_us" is the
// time from the job's end to the wait's return, on average: what the waiter's
// sleep and wake-up add to the end of a frame stage whose last job ran
// elsewhere. A job longer than the waiter's watch shows the cost of the sleep.
struct TimedJob
{
    std::atomic<bool> started{false};
    std::atomic<int64_t> endNanoseconds{0};
    int64_t lengthNanoseconds = 0;
};

static void RunTimedJob(void* userData)
{
    TimedJob* job = static_cast<TimedJob*>(userData);
    job->started.store(true, std::memory_order_release);
    const int64_t end = SteadyNanoseconds() + job->lengthNanoseconds;
    int64_t now = SteadyNanoseconds();
    while (now < end)
        now = SteadyNanoseconds();
    job->endNanoseconds.store(now, std::memory_order_release);
}

static void BM_Jobs_WaitAfterWorkerJob(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    TimedJob job;
    job.lengthNanoseconds = state.range(0) * 1000;
    double late = 0;
    for (auto _ : state)
    {
        job.started.store(false, std::memory_order_relaxed);
        JobFence fence;
        ScheduleJob(fence, &RunTimedJob, &job, kJobScheduleOnWorker);
        // Waiting before the start would let this thread take the job itself.
        while (!job.started.load(std::memory_order_acquire))
            benchmark::DoNotOptimize(job);
        fence.Complete();
        late += static_cast<double>(SteadyNanoseconds() - job.endNanoseconds.load(std::memory_order_acquire));
    }
    state.counters["late_us"] = late / 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
#define WAIT_AFTER_WORKER_JOB(name, load)                                                                              \
    BENCHMARK_CAPTURE(BM_Jobs_WaitAfterWorkerJob, name, load)                                                          \
        ->ArgName("job_us")                                                                                            \
        ->Arg(2)                                                                                                       \
        ->Arg(30)                                                                                                      \
        ->Arg(200)                                                                                                     \
        ->UseRealTime()                                                                                                \
        ->Unit(benchmark::kMicrosecond)
WAIT_AFTER_WORKER_JOB(quiet, kLoadQuiet);
WAIT_AFTER_WORKER_JOB(nice0, kLoadNice0);
WAIT_AFTER_WORKER_JOB(nice19, kLoadNice19);

// ---- A short block loop while one worker watches and the others sleep ----

// The shape of a frame's stages: the workers slept through the rest of the
// frame, one was woken for a single job just before and is still watching for
// work when the blocks of a short loop come (eight blocks of about 50 µs on
// four threads). "threads" is how many threads ran a block, on average: the
// loop is over before workers woken one after another arrive.
static const int kShortLoopFloats = 32768;
static const int kShortLoopMinimumPerBlock = 1024;

struct ShortLoopContext
{
    float* data;
    BlockRange ranges[kMaxJobBlockCount];
    // A bit per thread that ran a block in this run.
    std::atomic<uint32_t> threadBits{0};
};

static void ShortLoopBlock(void* userData, unsigned index)
{
    ShortLoopContext* context = static_cast<ShortLoopContext*>(userData);
    const BlockRange& range = context->ranges[index];
    KernelRange(context->data, range.startIndex, range.startIndex + range.rangeSize);
    context->threadBits.fetch_or(ThreadBit(), std::memory_order_relaxed);
}

static void MarkDone(void* flag)
{
    static_cast<std::atomic<bool>*>(flag)->store(true, std::memory_order_release);
}

static void BM_Jobs_ShortBlocksAfterOneJob(benchmark::State& state)
{
    JobSystemScope jobs;
    std::vector<float> data = MakeFloats(kShortLoopFloats);
    ShortLoopContext context;
    context.data = data.data();
    double threads = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // One worker wakes for the single job and watches once it is done.
        std::atomic<bool> done{false};
        JobFence single;
        ScheduleJob(single, &MarkDone, &done, kJobScheduleOnWorker);
        while (!done.load(std::memory_order_acquire))
            std::this_thread::yield();
        single.Complete();
        context.threadBits.store(0, std::memory_order_relaxed);
        state.ResumeTiming();
        const int blocks = SplitIntoJobBlocks(context.ranges, kShortLoopFloats, kShortLoopMinimumPerBlock);
        JobFence fence;
        ScheduleJobForEach(fence, &ShortLoopBlock, &context, blocks, nullptr, kJobScheduleStartNow);
        fence.Complete();
        benchmark::DoNotOptimize(data.data());
        threads += __builtin_popcount(context.threadBits.load(std::memory_order_relaxed));
    }
    state.SetItemsProcessed(state.iterations() * kShortLoopFloats);
    state.counters["threads"] = threads / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["workers"] = GetJobQueueWorkerCount();
}
BENCHMARK(BM_Jobs_ShortBlocksAfterOneJob)->UseRealTime()->Unit(benchmark::kMicrosecond);
