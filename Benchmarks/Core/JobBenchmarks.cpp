// The job system beside oneTBB: the cost of scheduling and completing many
// tiny jobs, and the speed-up of a parallel loop over 10 million floats, each
// on a quiet machine and beside a CPU-bound loop per processor at nice 0 and
// at nice 19 (the load runs only while its benchmark does).
#include <benchmark/benchmark.h>

#include <cmath>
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

static void TinyJob(void* slot)
{
    ++*static_cast<int*>(slot);
}

static void TinyForEachJob(void* slots, unsigned index)
{
    ++static_cast<int*>(slots)[index];
}

static void SetPerJobCounter(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
    state.counters["ns_per_job"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTinyJobCount,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One group per job, each with its own fence: `schedule` fills the fences.
template <typename Schedule>
static void RunTinyJobsWithFences(benchmark::State& state, BackgroundLoadKind load, Schedule schedule)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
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
    std::vector<int> slots(kTinyJobCount, 0);
    for (auto _ : state)
    {
        tbb::task_group group;
        for (int i = 0; i < kTinyJobCount; ++i)
            group.run([&slots, i] { ++slots[i]; });
        group.wait();
    }
    SetPerJobCounter(state);
}
JOB_BENCHMARK_LOADS(BM_TBB_TinyJobs_TaskGroup, benchmark::kMicrosecond);

static void BM_TBB_TinyJobs_ParallelForGrain1(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    std::vector<int> slots(kTinyJobCount, 0);
    for (auto _ : state)
    {
        tbb::parallel_for(
            tbb::blocked_range<int>(0, kTinyJobCount, 1),
            [&slots](const tbb::blocked_range<int>& range)
            {
                for (int i = range.begin(); i != range.end(); ++i)
                    ++slots[i];
            },
            tbb::simple_partitioner());
    }
    SetPerJobCounter(state);
}
JOB_BENCHMARK_LOADS(BM_TBB_TinyJobs_ParallelForGrain1, benchmark::kMicrosecond);

// ---- Parallel loop over 10 million floats ----

// Enough arithmetic per element that the loop is bound by the processors, not
// by memory bandwidth.
static inline float Kernel(float value)
{
    for (int k = 0; k < 6; ++k)
        value = value * 0.999f + 0.001f * std::sqrt(value + 1.0f);
    return value;
}

static void KernelRange(float* data, int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; ++i)
        data[i] = Kernel(data[i]);
}

static std::vector<float> MakeFloats()
{
    std::vector<float> data(kFloatCount);
    for (int i = 0; i < kFloatCount; ++i)
        data[i] = static_cast<float>(i % 1000) * 0.25f;
    return data;
}

static void BM_ParallelFor_SingleThread(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    std::vector<float> data = MakeFloats();
    for (auto _ : state)
    {
        KernelRange(data.data(), 0, kFloatCount);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kFloatCount);
}
JOB_BENCHMARK_LOADS(BM_ParallelFor_SingleThread, benchmark::kMillisecond);

struct ParallelForContext
{
    float* data;
    BlockRange ranges[kMaxJobBlockCount];
};

static void ParallelForBlock(void* userData, unsigned index)
{
    ParallelForContext* context = static_cast<ParallelForContext*>(userData);
    const BlockRange& range = context->ranges[index];
    KernelRange(context->data, range.startIndex, range.startIndex + range.rangeSize);
}

static void BM_ParallelFor_Jobs(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    JobSystemScope jobs;
    std::vector<float> data = MakeFloats();
    ParallelForContext context;
    context.data = data.data();
    for (auto _ : state)
    {
        int blocks = SplitIntoJobBlocks(context.ranges, kFloatCount, 4096);
        JobFence fence;
        ScheduleJobForEach(fence, &ParallelForBlock, &context, blocks, nullptr, kJobScheduleStartNow);
        fence.Complete();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kFloatCount);
    state.counters["workers"] = GetProcessorCount() - 1;
}
JOB_BENCHMARK_LOADS(BM_ParallelFor_Jobs, benchmark::kMillisecond);

static void BM_ParallelFor_TBB(benchmark::State& state, BackgroundLoadKind load)
{
    BackgroundLoad background(load);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, ThreadCount());
    std::vector<float> data = MakeFloats();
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
