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
};
