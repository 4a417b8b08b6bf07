// The stage runner: every item of every stage is run exactly once, a stage only after
// the one before it is complete, skipping follows the done function, and none of it
// depends on how many helpers take part, whether they come per run or stay as a crew.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Modules/Physics2D/Solver/Dynamics/b2SolverStages.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"

namespace
{
constexpr int32_t kStages = 12;
constexpr int32_t kItems = 200;

// Stage s adds 1 to every item after checking that stage s - 1 reached it: a stage that
// started before the previous one was done would find an item one short.
struct Counting
{
    std::vector<std::atomic<int32_t>> runs = std::vector<std::atomic<int32_t>>(kItems);
    std::atomic<int32_t> outOfOrder{0};
    int32_t skipFrom = -1;
    int32_t skipTo = -1;
    std::vector<int32_t> doneStages;

    static void Block(void* context, const b2SolverStage& stage, int32_t begin, int32_t end)
    {
        Counting& c = *static_cast<Counting*>(context);
        for (int32_t i = begin; i < end; ++i)
        {
            if (c.runs[static_cast<size_t>(i)].load() != stage.kind)
                c.outOfOrder.fetch_add(1);
            c.runs[static_cast<size_t>(i)].fetch_add(1);
        }
    }

    static int32_t Done(void* context, int32_t stageIndex)
    {
        Counting& c = *static_cast<Counting*>(context);
        c.doneStages.push_back(stageIndex);
        return stageIndex == c.skipFrom ? c.skipTo : stageIndex + 1;
    }
};

void RunStages(Counting& counting, int32_t workers)
{
    std::unique_ptr<b2SolverStage[]> stages(new b2SolverStage[kStages]);
    for (int32_t s = 0; s < kStages; ++s)
        b2SolverStageRunner::Configure(stages[s], s, 0, kItems, workers + 1, 3);
    // The stage kind doubles as the count each item must have reached before it; after a
    // skip the later stages expect the stages run, not their index.
    if (counting.skipFrom >= 0)
    {
        for (int32_t s = counting.skipTo; s < kStages; ++s)
            stages[s].kind = s - (counting.skipTo - counting.skipFrom - 1);
    }
    b2SolverStageRunner::Run(stages.get(), kStages, workers, &Counting::Block, &Counting::Done, &counting);
}
} // namespace

TEST(SolverStages, EveryItemRunsOncePerStageInStageOrderOnAnyNumberOfHelpers)
{
    for (int32_t workers : {0, 1, 3, 7})
    {
        SCOPED_TRACE(workers);
        RunWithJobWorkers(workers,
                          [&]
                          {
                              Counting counting;
                              RunStages(counting, GetJobQueueWorkerCount());
                              EXPECT_EQ(counting.outOfOrder.load(), 0);
                              for (const std::atomic<int32_t>& runs : counting.runs)
                                  ASSERT_EQ(runs.load(), kStages);
                              EXPECT_EQ(counting.doneStages.size(), static_cast<size_t>(kStages));
                          });
    }
}

TEST(SolverStages, TheDoneFunctionSkipsStages)
{
    for (int32_t workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        RunWithJobWorkers(workers,
                          [&]
                          {
                              Counting counting;
                              counting.skipFrom = 3;
                              counting.skipTo = 7; // stages 4, 5 and 6 never run
                              RunStages(counting, GetJobQueueWorkerCount());
                              EXPECT_EQ(counting.outOfOrder.load(), 0);
                              for (const std::atomic<int32_t>& runs : counting.runs)
                                  ASSERT_EQ(runs.load(), kStages - 3);
                              const std::vector<int32_t> expected = {0, 1, 2, 3, 7, 8, 9, 10, 11};
                              EXPECT_EQ(counting.doneStages, expected);
                          });
    }
}

TEST(SolverStages, ConfigureSplitsIntoBlocksOfAtLeastTheMinimum)
{
    struct Case
    {
        int32_t begin, end, threads, minimum;
        int32_t blockSize, blockCount;
    };
    const Case cases[] = {
        {0, 100, 1, 8, 100, 1},   // one thread: one block
        {0, 100, 4, 8, 8, 13},    // 16 wanted, at least 8 each
        {10, 330, 4, 8, 20, 16},  // 16 blocks of 20
        {5, 5, 4, 8, 8, 0},       // nothing to do: no block
        {0, 3, 4, 8, 8, 1},       // fewer items than one block
        {0, 1000, 20, 1, 16, 63}, // 80 wanted: more than a stage holds, so fewer and larger
    };
    for (const Case& c : cases)
    {
        b2SolverStage stage;
        b2SolverStageRunner::Configure(stage, 0, c.begin, c.end, c.threads, c.minimum);
        EXPECT_EQ(stage.blockSize, c.blockSize) << c.begin << ".." << c.end;
        EXPECT_EQ(stage.blockCount, c.blockCount) << c.begin << ".." << c.end;
        EXPECT_EQ(stage.begin, c.begin);
    }
}

namespace
{
// Counts the calls of each index, and notes any call that ran a nested run on another thread.
struct ForEachCounting
{
    std::vector<std::atomic<int32_t>> calls = std::vector<std::atomic<int32_t>>(40);
    std::atomic<int32_t> nestedElsewhere{0};
    int32_t nestedWorkers = 0;

    static void Call(void* context, unsigned index)
    {
        ForEachCounting& c = *static_cast<ForEachCounting*>(context);
        c.calls[index].fetch_add(1);
        if (c.nestedWorkers < 0)
            return;
        // A run started from inside another one: its crew is busy, so it stays on this thread.
        struct Nested
        {
            std::thread::id thread;
            std::atomic<int32_t> items{0};
            std::atomic<int32_t> elsewhere{0};
            static void Block(void* context, const b2SolverStage&, int32_t begin, int32_t end)
            {
                Nested& n = *static_cast<Nested*>(context);
                n.items.fetch_add(end - begin);
                if (std::this_thread::get_id() != n.thread)
                    n.elsewhere.fetch_add(1);
            }
        } nested;
        nested.thread = std::this_thread::get_id();
        b2SolverStage stage;
        b2SolverStageRunner::Configure(stage, 0, 0, 64, c.nestedWorkers + 1, 1);
        b2SolverStageRunner::Run(&stage, 1, c.nestedWorkers, &Nested::Block, nullptr, &nested);
        if (nested.items.load() != 64 || nested.elsewhere.load() != 0)
            c.nestedElsewhere.fetch_add(1);
    }
};
} // namespace

// Several runs and for-eachs in a row on one crew, as a step has them: each must see every
// item once, in stage order, and a run nested in one of them must not wait for the crew.
TEST(SolverStages, RunsOnACrewGiveEveryItemOnceInStageOrder)
{
    for (int32_t workers : {0, 1, 3, 7})
    {
        SCOPED_TRACE(workers);
        RunWithJobWorkers(workers,
                          [&]
                          {
                              b2SolverCrew crew(GetJobQueueWorkerCount());
                              for (int32_t round = 0; round < 3; ++round)
                              {
                                  Counting counting;
                                  RunStages(counting, GetJobQueueWorkerCount());
                                  EXPECT_EQ(counting.outOfOrder.load(), 0);
                                  for (const std::atomic<int32_t>& runs : counting.runs)
                                      ASSERT_EQ(runs.load(), kStages);

                                  ForEachCounting forEach;
                                  forEach.nestedWorkers = round == 2 ? GetJobQueueWorkerCount() : -1;
                                  b2SolverStageRunner::ForEach(&ForEachCounting::Call, &forEach,
                                                               static_cast<int32_t>(forEach.calls.size()));
                                  for (const std::atomic<int32_t>& calls : forEach.calls)
                                      ASSERT_EQ(calls.load(), 1);
                                  EXPECT_EQ(forEach.nestedElsewhere.load(), 0);
                              }
                          });
    }
}

// Without a crew the for-each runs as jobs (or at once without workers): every index once.
TEST(SolverStages, ForEachWithoutACrewCallsEveryIndexOnce)
{
    for (int32_t workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        RunWithJobWorkers(workers,
                          [&]
                          {
                              ForEachCounting forEach;
                              forEach.nestedWorkers = -1;
                              b2SolverStageRunner::ForEach(&ForEachCounting::Call, &forEach,
                                                           static_cast<int32_t>(forEach.calls.size()));
                              for (const std::atomic<int32_t>& calls : forEach.calls)
                                  ASSERT_EQ(calls.load(), 1);
                          });
    }
}

// A step too small for helpers runs its passes inside a scope of no workers: the passes that size
// their help by the solver's worker count then run every block on the stepping thread, though the
// job queue has workers; the count comes back when the scope ends, and scopes nest.
TEST(SolverStages, AScopeOfNoWorkersKeepsThePassesOnThisThread)
{
    RunWithJobWorkers(3,
                      []
                      {
                          struct Threads
                          {
                              std::thread::id caller = std::this_thread::get_id();
                              std::atomic<int32_t> items{0};
                              std::atomic<int32_t> elsewhere{0};
                              static void Block(void* context, const b2SolverStage&, int32_t begin, int32_t end)
                              {
                                  Threads& t = *static_cast<Threads*>(context);
                                  t.items.fetch_add(end - begin);
                                  if (std::this_thread::get_id() != t.caller)
                                      t.elsewhere.fetch_add(1);
                              }
                          };
                          EXPECT_EQ(b2SolverStageRunner::WorkerCount(), 3);
                          {
                              b2SolverWorkersScope alone(0);
                              const int32_t workers = b2SolverStageRunner::WorkerCount();
                              EXPECT_EQ(workers, 0);
                              Threads threads;
                              b2SolverStage stage;
                              b2SolverStageRunner::Configure(stage, 0, 0, 4000, workers + 1, 1);
                              b2SolverStageRunner::Run(&stage, 1, workers, &Threads::Block, nullptr, &threads);
                              EXPECT_EQ(threads.items.load(), 4000);
                              EXPECT_EQ(threads.elsewhere.load(), 0);
                              {
                                  b2SolverWorkersScope two(2);
                                  EXPECT_EQ(b2SolverStageRunner::WorkerCount(), 2);
                              }
                              EXPECT_EQ(b2SolverStageRunner::WorkerCount(), 0);
                          }
                          EXPECT_EQ(b2SolverStageRunner::WorkerCount(), 3);
                      });
}
