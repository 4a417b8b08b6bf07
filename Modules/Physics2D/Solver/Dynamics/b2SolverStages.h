#pragma once
// Runs a fixed sequence of solver stages, each split into blocks that may run in any
// order and on any thread, with every block of a stage done before the next stage
// starts. The calling thread drives the sequence and works on every stage itself;
// helper jobs on the job system claim blocks alongside it while they run. Each thread
// takes its own share of every stage first (the same blocks stage after stage, so the
// data of a block stays in one core's cache across the iterations), then whatever
// blocks are left. A helper that starts late or never only means less help, so the
// result never depends on the number of workers, only on what each block computes.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

struct b2SolverStage
{
    int32_t kind;
    int32_t begin;      // first item of the stage
    int32_t end;        // one past its last item
    int32_t blockSize;  // items per block
    int32_t blockCount; // blocks, the last one possibly shorter (at most kMaxBlocks)
    std::atomic<uint64_t> claimedBlocks; // bit b: block b is taken
    std::atomic<int32_t> doneBlocks;

    static constexpr int32_t kMaxBlocks = 64;
};

class b2SolverStageRunner
{
public:
    // Runs one block: items begin..end of the stage.
    typedef void BlockFunction(void* context, const b2SolverStage& stage, int32_t begin, int32_t end);
    // Called on the driving thread once a stage is done; returns the index of the next
    // stage to run (stageIndex + 1 to go on, or a later one to skip stages).
    typedef int32_t StageDoneFunction(void* context, int32_t stageIndex);

    // Splits items begin..end into blocks of at least minimumBlockSize, a few per thread
    // (larger ones where there would be more than kMaxBlocks).
    static void Configure(b2SolverStage& stage, int32_t kind, int32_t begin, int32_t end, int32_t threadCount,
                          int32_t minimumBlockSize);

    // Runs stages 0..stageCount-1 in order (or as the done function steers) with up to
    // helperCount helper jobs, and returns when all are done and every helper has left.
    static void Run(b2SolverStage* stages, int32_t stageCount, int32_t helperCount, BlockFunction* block,
                    StageDoneFunction* stageDone, void* context);

    // Runs function(context, i) for every i in 0..count-1, on the crew of this thread
    // when it has one, as jobs otherwise, and returns when all are done.
    typedef void ForEachFunction(void* context, unsigned index);
    static void ForEach(ForEachFunction* function, void* context, int32_t count);

    // Whether runs this thread starts now get its crew.
    static bool HasFreeCrew();

    // The job workers the solver's passes on this thread may use: the job queue's, unless a
    // b2SolverWorkersScope says otherwise.
    static int32_t WorkerCount();
};

// Within it, the solver's passes on this thread use that many workers (0: none, everything on
// this thread); scopes nest.
class b2SolverWorkersScope
{
public:
    explicit b2SolverWorkersScope(int32_t workers);
    ~b2SolverWorkersScope();
    b2SolverWorkersScope(const b2SolverWorkersScope&) = delete;
    b2SolverWorkersScope& operator=(const b2SolverWorkersScope&) = delete;

private:
    int32_t m_Previous;
};

// Helper jobs that stay with the thread that made them for the crew's lifetime, so
// that every run of stages it drives meanwhile (and every ForEach) has its helpers at
// once: helpers scheduled per run arrive after a worker's wake-up, which on a busy
// machine takes longer than most runs of a step. Between runs they wait spinning, then
// yielding their core, never sleeping. A run that another run's block starts, and any
// run on another thread, gets no crew (the crew is busy with the outer one).
class b2SolverCrew
{
public:
    // No crew for 0 helpers.
    explicit b2SolverCrew(int32_t helperCount);
    ~b2SolverCrew();
    b2SolverCrew(const b2SolverCrew&) = delete;
    b2SolverCrew& operator=(const b2SolverCrew&) = delete;

private:
    friend class b2SolverStageRunner;
    static void HelperJob(void* userData, unsigned index);

    // The run the helpers are to join (the runner's state), or null between runs.
    std::atomic<void*> m_Published;
    // Helpers looking at or working on the published run.
    std::atomic<int32_t> m_Inside;
    std::atomic<bool> m_Ending;
    int32_t m_HelperCount;
    b2SolverCrew* m_Previous;
    JobFence m_Fence;
};
