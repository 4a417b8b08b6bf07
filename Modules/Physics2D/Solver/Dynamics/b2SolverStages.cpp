// The solver's stage runner: one driving thread publishes the stages one by one, and
// every participating thread claims blocks of the published stage until none is left.
#include "Modules/Physics2D/Solver/Dynamics/b2SolverStages.h"

#include <thread>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The stage index the helpers see once the sequence is over.
constexpr int32_t kStagesDone = -2;

struct RunState
{
    b2SolverStage* stages;
    b2SolverStageRunner::BlockFunction* block;
    void* context;
    // The stage being run; -1 before the first, kStagesDone after the last.
    std::atomic<int32_t> current;
    // Threads taking part: the driver (share 0) and every helper that has started.
    int32_t participants;
    std::atomic<int32_t> nextShare;
};

void Pause(int32_t spins)
{
    // Short waits spin; long ones (the driver in a serial part) give the core away.
    if (spins < 1024)
    {
#if defined(__SSE2__)
        _mm_pause();
#endif
        return;
    }
    std::this_thread::yield();
}

// Runs the block unless another thread has taken it.
void TryBlock(RunState& state, b2SolverStage& stage, int32_t block)
{
    const uint64_t bit = uint64_t(1) << block;
    if (stage.claimedBlocks.fetch_or(bit, std::memory_order_relaxed) & bit)
        return;
    const int32_t begin = stage.begin + block * stage.blockSize;
    const int32_t end = begin + stage.blockSize < stage.end ? begin + stage.blockSize : stage.end;
    state.block(state.context, stage, begin, end);
    stage.doneBlocks.fetch_add(1, std::memory_order_release);
}

void WorkOnStage(RunState& state, int32_t stageIndex, int32_t share)
{
    b2SolverStage& stage = state.stages[stageIndex];
    for (int32_t block = share; block < stage.blockCount; block += state.participants)
        TryBlock(state, stage, block);
    const uint64_t all = stage.blockCount >= 64 ? ~uint64_t(0) : (uint64_t(1) << stage.blockCount) - 1;
    for (;;)
    {
        const uint64_t left = all & ~stage.claimedBlocks.load(std::memory_order_relaxed);
        if (left == 0)
            return;
        TryBlock(state, stage, __builtin_ctzll(left));
    }
}

// The crew this thread drives, and whether it is a crew's helper itself.
thread_local b2SolverCrew* t_Crew = nullptr;
thread_local bool t_InCrew = false;
// The workers the passes may use; -1: the job queue's.
thread_local int32_t t_Workers = -1;

void HelpRun(RunState& state)
{
    const int32_t share = 1 + state.nextShare.fetch_add(1, std::memory_order_relaxed);
    int32_t lastStage = -1;
    int32_t spins = 0;
    for (;;)
    {
        const int32_t current = state.current.load(std::memory_order_acquire);
        if (current == kStagesDone)
            return;
        if (current == lastStage || current < 0)
        {
            Pause(spins++);
            continue;
        }
        WorkOnStage(state, current, share);
        lastStage = current;
        spins = 0;
    }
}

void HelperJob(void* userData, unsigned)
{
    HelpRun(*static_cast<RunState*>(userData));
}

void RunStages(RunState& state, b2SolverStage* stages, int32_t stageCount,
               b2SolverStageRunner::StageDoneFunction* stageDone, void* context)
{
    int32_t stageIndex = 0;
    while (stageIndex < stageCount)
    {
        b2SolverStage& stage = stages[stageIndex];
        if (stage.blockCount > 0)
        {
            state.current.store(stageIndex, std::memory_order_release);
            WorkOnStage(state, stageIndex, 0);
            int32_t spins = 0;
            while (stage.doneBlocks.load(std::memory_order_acquire) < stage.blockCount)
                Pause(spins++);
        }
        stageIndex = stageDone != nullptr ? stageDone(context, stageIndex) : stageIndex + 1;
    }
}

struct ForEachContext
{
    b2SolverStageRunner::ForEachFunction* function;
    void* context;
};

void ForEachBlock(void* context, const b2SolverStage&, int32_t begin, int32_t end)
{
    const ForEachContext& forEach = *static_cast<const ForEachContext*>(context);
    for (int32_t i = begin; i < end; ++i)
        forEach.function(forEach.context, static_cast<unsigned>(i));
}
} // namespace

b2SolverCrew::b2SolverCrew(int32_t helperCount)
{
    m_Published.store(nullptr, std::memory_order_relaxed);
    m_Inside.store(0, std::memory_order_relaxed);
    m_Ending.store(false, std::memory_order_relaxed);
    m_HelperCount = helperCount > 0 ? helperCount : 0;
    m_Previous = t_Crew;
    if (m_HelperCount == 0)
        return;
    t_Crew = this;
    ScheduleJobForEach(m_Fence, &b2SolverCrew::HelperJob, this, m_HelperCount, nullptr,
                       kJobScheduleNoDefaultDependency);
}

b2SolverCrew::~b2SolverCrew()
{
    if (m_HelperCount == 0)
        return;
    m_Ending.store(true, std::memory_order_release);
    WaitForJobFence(m_Fence);
    t_Crew = m_Previous;
}

void b2SolverCrew::HelperJob(void* userData, unsigned)
{
    b2SolverCrew& crew = *static_cast<b2SolverCrew*>(userData);
    const bool wasInCrew = t_InCrew;
    t_InCrew = true;
    int32_t spins = 0;
    while (!crew.m_Ending.load(std::memory_order_acquire))
    {
        void* published = crew.m_Published.load(std::memory_order_acquire);
        if (published == nullptr)
        {
            Pause(spins++);
            continue;
        }
        // Counted before the second look, which the driver's withdrawal orders against its
        // wait for the count: a helper either sees the run withdrawn or is waited for.
        crew.m_Inside.fetch_add(1, std::memory_order_seq_cst);
        if (crew.m_Published.load(std::memory_order_seq_cst) == published)
            HelpRun(*static_cast<RunState*>(published));
        crew.m_Inside.fetch_sub(1, std::memory_order_release);
        spins = 0;
    }
    t_InCrew = wasInCrew;
}

void b2SolverStageRunner::Configure(b2SolverStage& stage, int32_t kind, int32_t begin, int32_t end, int32_t threadCount,
                                    int32_t minimumBlockSize)
{
    const int32_t count = end > begin ? end - begin : 0;
    int32_t blockSize = count;
    if (threadCount > 1)
    {
        // Four blocks per thread even out blocks of different cost.
        const int32_t wanted = 4 * threadCount;
        blockSize = (count + wanted - 1) / wanted;
        if (blockSize < minimumBlockSize)
            blockSize = minimumBlockSize;
    }
    if (blockSize < 1)
        blockSize = 1;
    if ((count + blockSize - 1) / blockSize > b2SolverStage::kMaxBlocks)
        blockSize = (count + b2SolverStage::kMaxBlocks - 1) / b2SolverStage::kMaxBlocks;
    stage.kind = kind;
    stage.begin = begin;
    stage.end = begin + count;
    stage.blockSize = blockSize;
    stage.blockCount = (count + blockSize - 1) / blockSize;
    stage.claimedBlocks.store(0, std::memory_order_relaxed);
    stage.doneBlocks.store(0, std::memory_order_relaxed);
}

void b2SolverStageRunner::Run(b2SolverStage* stages, int32_t stageCount, int32_t helperCount, BlockFunction* block,
                              StageDoneFunction* stageDone, void* context)
{
    RunState state;
    state.stages = stages;
    state.block = block;
    state.context = context;
    state.current.store(-1, std::memory_order_relaxed);
    state.nextShare.store(0, std::memory_order_relaxed);

    // A crew busy with a run, or whose helper this thread is, has no one to spare: jobs
    // scheduled meanwhile would only start once it is done.
    b2SolverCrew* crew = t_Crew;
    const bool crewFree = HasFreeCrew();
    if (helperCount > 0 && (t_InCrew || (crew != nullptr && !crewFree)))
        helperCount = 0;
    if (helperCount > 0 && crewFree)
    {
        state.participants = crew->m_HelperCount + 1;
        crew->m_Published.store(&state, std::memory_order_seq_cst);
        RunStages(state, stages, stageCount, stageDone, context);
        // Withdrawn before the end is announced, so that no helper joins it twice.
        crew->m_Published.store(nullptr, std::memory_order_seq_cst);
        state.current.store(kStagesDone, std::memory_order_release);
        int32_t spins = 0;
        while (crew->m_Inside.load(std::memory_order_seq_cst) != 0)
            Pause(spins++);
        return;
    }

    state.participants = helperCount + 1;
    JobFence fence;
    if (helperCount > 0)
        ScheduleJobForEach(fence, &HelperJob, &state, helperCount, nullptr, kJobScheduleNoDefaultDependency);
    RunStages(state, stages, stageCount, stageDone, context);
    state.current.store(kStagesDone, std::memory_order_release);
    WaitForJobFence(fence);
}

int32_t b2SolverStageRunner::WorkerCount()
{
    return t_Workers >= 0 ? t_Workers : GetJobQueueWorkerCount();
}

b2SolverWorkersScope::b2SolverWorkersScope(int32_t workers) : m_Previous(t_Workers)
{
    t_Workers = workers > 0 ? workers : 0;
}

b2SolverWorkersScope::~b2SolverWorkersScope()
{
    t_Workers = m_Previous;
}

bool b2SolverStageRunner::HasFreeCrew()
{
    return !t_InCrew && t_Crew != nullptr && t_Crew->m_Published.load(std::memory_order_relaxed) == nullptr;
}

void b2SolverStageRunner::ForEach(ForEachFunction* function, void* context, int32_t count)
{
    if (count <= 0)
        return;
    b2SolverCrew* crew = t_Crew;
    if (crew == nullptr && !t_InCrew)
    {
        JobFence fence;
        ScheduleJobForEach(fence, function, context, count, nullptr, kJobScheduleNoDefaultDependency);
        WaitForJobFence(fence);
        return;
    }
    const int32_t helperCount = crew != nullptr ? crew->m_HelperCount : 0;
    ForEachContext forEach = {function, context};
    b2SolverStage stage;
    Configure(stage, 0, 0, count, helperCount + 1, 1);
    Run(&stage, 1, helperCount, &ForEachBlock, nullptr, &forEach);
}
