#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobPool.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobStealDeque.h"
#include "Runtime/Core/Jobs/Tests/JobTestSupport.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// A queue without workers runs nothing by itself: the test thread steps it
// with ExecuteOneJob, so orders are exact.
class SteppedJobQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Queue.Initialize(0, 65536, -1, "Stepped", "SteppedWorker"); }

    int RunAll()
    {
        int steps = 0;
        while (m_Queue.ExecuteOneJob())
            ++steps;
        return steps;
    }

    JobQueue m_Queue;
};

struct OrderLog
{
    std::vector<int> entries;
    pthread_t combineThread;
    pthread_t jobThread;
};

void LogA(void* log)
{
    static_cast<OrderLog*>(log)->entries.push_back(1);
}

void LogB(void* log)
{
    static_cast<OrderLog*>(log)->entries.push_back(2);
}

void LogIndex(void* log, unsigned index)
{
    OrderLog* order = static_cast<OrderLog*>(log);
    order->entries.push_back(static_cast<int>(index) + 10);
    order->jobThread = pthread_self();
}

void LogCombine(void* log)
{
    OrderLog* order = static_cast<OrderLog*>(log);
    order->entries.push_back(99);
    order->combineThread = pthread_self();
}
} // namespace

TEST_F(SteppedJobQueueTest, DependentGroupStartsItsUnstartedDependencyAndRunsAfterIt)
{
    OrderLog log;
    JobFence first = m_Queue.ScheduleJob(&LogA, &log, nullptr, 0, JobQueue::kStartOnWorker);
    JobFence second = m_Queue.ScheduleJob(&LogB, &log, first.group, first.version, JobQueue::kStartOnCallingThread);
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(first.group, first.version));
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(second.group, second.version));

    // The dependency's job was taken out of the pending start and made ready;
    // the dependent job is only released by its completion.
    ASSERT_TRUE(m_Queue.ExecuteOneJob());
    EXPECT_EQ(log.entries, std::vector<int>({1}));
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(first.group, first.version));
    ASSERT_TRUE(m_Queue.ExecuteOneJob());
    EXPECT_EQ(log.entries, std::vector<int>({1, 2}));
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(second.group, second.version));
    // Without workers no pending entry is left behind to let go of the group.
    EXPECT_EQ(RunAll(), 0);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(m_Queue.GetPendingJobCount(), 0);
}

TEST_F(SteppedJobQueueTest, SingleForEachJobAndItsCombineRunOnOneThreadBeforeCompletion)
{
    OrderLog log;
    JobFence fence = m_Queue.ScheduleJobForEach(&LogIndex, &log, 1, &LogCombine, JobFence(), JobQueue::kStartOnWorker);
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(fence.group, fence.version));
    EXPECT_EQ(RunAll(), 1);
    EXPECT_EQ(log.entries, std::vector<int>({10, 99}));
    EXPECT_TRUE(SameThread(log.jobThread, log.combineThread));
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(fence.group, fence.version));
}

TEST_F(SteppedJobQueueTest, ForEachRunsEveryIndexOnceThenTheCombine)
{
    OrderLog log;
    JobFence fence = m_Queue.ScheduleJobForEach(&LogIndex, &log, 5, &LogCombine, JobFence(), JobQueue::kStartOnWorker);
    m_Queue.WaitForJobGroup(fence.group, fence.version);
    ASSERT_EQ(log.entries.size(), 6u);
    EXPECT_EQ(log.entries.back(), 99);
    std::vector<int> indices(log.entries.begin(), log.entries.end() - 1);
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, std::vector<int>({10, 11, 12, 13, 14}));
    EXPECT_EQ(RunAll(), 0); // the wait left nothing behind
}

// A queue without workers has nobody to take entries off a pending queue: groups that their
// waiters ran must still go back to the pool, or every frame's jobs would make new ones.
TEST_F(SteppedJobQueueTest, GroupsRunByTheirWaitersAreRecycled)
{
    JobPool* pool = m_Queue.GetPool();
    std::atomic<int> counter{0};
    OrderLog log;
    const uint32_t groupsBefore = pool->GetAllocatedGroupCount();
    for (int i = 0; i < 100; ++i)
    {
        JobFence single = m_Queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnWorker);
        JobFence forEach =
            m_Queue.ScheduleJobForEach(&LogIndex, &log, 3, &LogCombine, single, JobQueue::kStartOnWorker);
        m_Queue.WaitForJobGroup(forEach.group, forEach.version);
        EXPECT_TRUE(JobQueue::HasJobGroupCompleted(single.group, single.version));
    }
    EXPECT_EQ(counter.load(), 100);
    EXPECT_EQ(log.entries.size(), 400u);
    EXPECT_LE(pool->GetAllocatedGroupCount(), groupsBefore + 2);
    EXPECT_EQ(m_Queue.GetPendingJobCount(), 0);
}

TEST_F(SteppedJobQueueTest, GroupsWithoutJobsGiveTheEmptyFenceAndAreRecycled)
{
    JobPool* pool = m_Queue.GetPool();
    uint32_t groupsBefore = pool->GetAllocatedGroupCount();
    for (int i = 0; i < 100; ++i)
    {
        JobFence fence = m_Queue.ScheduleGroup(m_Queue.CreateJobGroup(0, nullptr, 0), JobQueue::kStartOnWorker);
        EXPECT_FALSE(fence.IsSet());
        EXPECT_TRUE(JobQueue::HasJobGroupCompleted(fence.group, fence.version));
    }
    EXPECT_LE(pool->GetAllocatedGroupCount(), groupsBefore + 1);
}

TEST_F(SteppedJobQueueTest, FencesOfARecycledGroupTellOldFromNew)
{
    std::atomic<int> counter{0};
    JobFence old = m_Queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnCallingThread);
    EXPECT_EQ(RunAll(), 1);
    ASSERT_TRUE(JobQueue::HasJobGroupCompleted(old.group, old.version));

    JobFence fresh = m_Queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnCallingThread);
    ASSERT_EQ(fresh.group, old.group); // the free list hands the same group back
    EXPECT_EQ(fresh.version, old.version + 2);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(old.group, old.version));
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(fresh.group, fresh.version));
    // Waiting on the old fence returns at once and runs nothing.
    m_Queue.WaitForJobGroup(old.group, old.version);
    EXPECT_EQ(counter.load(), 1);
    m_Queue.WaitForJobGroup(fresh.group, fresh.version);
    EXPECT_EQ(counter.load(), 2);
}

TEST_F(SteppedJobQueueTest, DefaultFenceCountsAsNoDependency)
{
    std::atomic<int> counter{0};
    const JobFence& defaultFence = m_Queue.GetDefaultFence();
    ASSERT_TRUE(defaultFence.IsSet());
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(defaultFence.group, defaultFence.version));
    m_Queue.WaitForJobGroup(defaultFence.group, defaultFence.version);
    JobFence fence = m_Queue.ScheduleJob(&CountJob, &counter, defaultFence.group, defaultFence.version,
                                         JobQueue::kStartOnCallingThread);
    EXPECT_TRUE(m_Queue.ExecuteOneJob());
    EXPECT_EQ(counter.load(), 1);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(fence.group, fence.version));
}

TEST_F(SteppedJobQueueTest, ForEachBeyondTheIndexBitsIsRefusedAndReported)
{
    LogRecorder log;
    std::atomic<int> counter{0};
    JobFence fence = m_Queue.ScheduleJobForEach(&CountForEachJob, &counter, kJobMaxForEachCount + 1, nullptr,
                                                JobFence(), JobQueue::kStartOnWorker);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_EQ(RunAll(), 0);
    EXPECT_EQ(counter.load(), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

TEST(JobQueueMemoryTest, OutOfRecordsRunsTheWorkOnTheCallingThread)
{
    // A fresh pool has nothing on its free lists, so every record would be new.
    ASSERT_EQ(JobPool::Get(), nullptr);
    JobQueue queue;
    queue.Initialize(0, 65536, -1, "Starved", "StarvedWorker");
    queue.GetPool()->SetFailNewAllocations(true);

    OrderLog log;
    JobFence single = queue.ScheduleJob(&LogA, &log, nullptr, 0, JobQueue::kStartOnWorker);
    EXPECT_FALSE(single.IsSet());
    JobFence forEach = queue.ScheduleJobForEach(&LogIndex, &log, 2, &LogCombine, JobFence(), JobQueue::kStartOnWorker);
    EXPECT_FALSE(forEach.IsSet());
    EXPECT_EQ(log.entries, std::vector<int>({1, 10, 11, 99}));
    EXPECT_TRUE(SameThread(log.jobThread, pthread_self()));
    EXPECT_FALSE(queue.ExecuteOneJob());
}

// Carrier nodes travel between the queues that share the pool, and a consumer
// that lost its swap may still read one it saw as an element: the last node of
// a queue that goes away stays with the pool and carries its next new group.
TEST(JobQueueMemoryTest, AQueueGoingAwayLeavesItsLastPendingNodeToThePool)
{
    JobQueue staying;
    staying.Initialize(0, 65536, -1, "Staying", "StayingWorker");
    JobPool* pool = staying.GetPool();
    {
        JobQueue leaving;
        leaving.Initialize(0, 65536, -1, "Leaving", "LeavingWorker");
        std::atomic<int> counter{0};
        // A deferred start passes through the pending list; running it leaves
        // the group's old carrier inside as the list's last node.
        leaving.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnWorker);
        while (leaving.ExecuteOneJob())
        {
        }
        EXPECT_EQ(counter.load(), 1);
    }
    EXPECT_TRUE(pool->HasSpareNodes());

    std::vector<JobGroup*> held;
    const uint32_t groupsBefore = pool->GetAllocatedGroupCount();
    while (pool->GetAllocatedGroupCount() == groupsBefore && held.size() < 100000)
        held.push_back(staying.CreateJobGroup(0, nullptr, 0));
    EXPECT_FALSE(pool->HasSpareNodes());
    for (JobGroup* group : held)
        staying.ScheduleGroup(group, JobQueue::kStartOnWorker); // empty: straight back to the pool
}

// ---- Queues with workers ----

namespace
{
struct GateJob
{
    JobQueue* queue;
    std::atomic<int> started{0};
    std::atomic<int> ran{0};
};

// Holds the only worker until the queue has asked it to quit.
void HoldUntilQuit(void* data)
{
    GateJob* gate = static_cast<GateJob*>(data);
    gate->started = 1;
    Thread* worker = gate->queue->GetWorker(0);
    WaitUntil([worker] { return worker->IsQuitSignaled(); });
    ++gate->ran;
}

void CountGateJob(void* data)
{
    ++static_cast<GateJob*>(data)->ran;
}
} // namespace

TEST(JobQueueShutdownTest, ModeTwoFinishesReadyAndPendingWorkModeOneStopsAfterTheCurrentJob)
{
    struct Case
    {
        int mode;
        int expectedRuns;
    } cases[] = {{JobQueue::kQuitWhenIdle, 1 + 10 + 10}, {JobQueue::kQuitAfterCurrentJob, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        JobQueue* queue = new JobQueue();
        queue->Initialize(1, 65536, -1, "Quitting", "QuittingWorker");
        GateJob gate;
        gate.queue = queue;
        queue->ScheduleJob(&HoldUntilQuit, &gate, nullptr, 0, JobQueue::kStartOnCallingThread);
        ASSERT_TRUE(WaitUntil([&] { return gate.started.load() == 1; }));
        for (int i = 0; i < 10; ++i)
        {
            queue->ScheduleJob(&CountGateJob, &gate, nullptr, 0, JobQueue::kStartOnCallingThread);
            queue->ScheduleJob(&CountGateJob, &gate, nullptr, 0, JobQueue::kStartOnWorker);
        }
        queue->Shutdown(c.mode);
        EXPECT_EQ(gate.ran.load(), c.expectedRuns);
        EXPECT_EQ(queue->GetActiveWorkerCount(), 0);
        delete queue; // drops what was left
    }
}

TEST_F(JobSystemTest, WorkerCountIsProcessorsMinusOneClampedAndWorkersAreNamed)
{
    struct Case
    {
        int processors;
        int argument;
        int expected;
    } cases[] = {{4, -1, 3}, {1, -1, 1}, {8, 0, 1}, {8, 500, 128}, {8, 5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        SetProcessorCountOverride(c.processors);
        CreateJobSystem("Orvix Job System", "Worker Thread", c.argument);
        ASSERT_EQ(GetJobQueueWorkerCount(), c.expected);
        JobQueue* queue = GetJobQueue();
        EXPECT_STREQ(queue->GetName(), "Orvix Job System");
        for (int i = 0; i < c.expected; ++i)
            EXPECT_STREQ(queue->GetWorker(i)->GetName(), "Worker Thread");
        // The thread names itself once it runs.
        pthread_t worker = queue->GetWorker(0)->GetPlatformHandle();
        EXPECT_TRUE(WaitUntil(
            [worker]
            {
                char name[16] = {};
                pthread_getname_np(worker, name, sizeof(name));
                return strcmp(name, "Worker Thread") == 0;
            }));
        DestroyJobSystem();
    }
    EXPECT_FALSE(IsJobSystemCreated());
}

TEST_F(JobSystemTest, MainThreadSleepsOnAWaiterRecordWhenNothingIsReady)
{
    StartJobSystem(2);
    struct Watch
    {
        JobGroup* group;
        std::atomic<bool> sawWaiter{false};
    } watch;
    watch.group = nullptr;
    JobFunc* observe = [](void* data)
    {
        Watch* w = static_cast<Watch*>(data);
        WaitUntil([w] { return __atomic_load_n(&w->group, __ATOMIC_ACQUIRE) != nullptr; });
        // The waiting main thread links its record in front of the continuations.
        w->sawWaiter = WaitUntil([w] { return AtomicLoadTagged(&w->group->state).pointer != nullptr; });
    };
    JobFence fence = GetJobQueue()->ScheduleJob(observe, &watch, nullptr, 0, JobQueue::kStartOnWorker);
    __atomic_store_n(&watch.group, fence.group, __ATOMIC_RELEASE);
    // Give the worker the job before waiting, so that the wait has nothing to run.
    ASSERT_TRUE(WaitUntil([&] { return GetJobQueue()->GetPendingJobCount() == 0; }));
    GetJobQueue()->WaitForJobGroup(fence.group, fence.version);
    EXPECT_TRUE(watch.sawWaiter.load());
}

TEST_F(JobSystemTest, AWorkerCountRequestIsTakenAsGivenAndZeroRunsJobsOnTheWaitingThread)
{
    SetProcessorCountOverride(8);
    struct Case
    {
        int request;
        int expected;
    } cases[] = {{0, 0}, {4, 4}, {500, 128}, {-1, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        SetJobWorkerCountRequest(c.request);
        InitializeJobSystem();
        ASSERT_EQ(GetJobQueueWorkerCount(), c.expected);
        std::atomic<int> counter{0};
        JobFence fence = GetJobQueue()->ScheduleJobForEach(&CountForEachJob, &counter, 16, nullptr, JobFence(),
                                                           JobQueue::kStartOnWorker);
        fence.Complete();
        EXPECT_EQ(counter.load(), 16);
        CleanupJobSystem();
    }
    SetJobWorkerCountRequest(-1);
    EXPECT_EQ(GetJobWorkerCountRequest(), -1);
}

TEST_F(JobSystemTest, SystemCanBeCreatedAndDestroyedRepeatedlyInEitherShutdownOrder)
{
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        StartJobSystem(3);
        ASSERT_TRUE(IsJobSystemCreated());
        std::atomic<int> counter{0};
        JobFence fence = GetJobQueue()->ScheduleJobForEach(&CountForEachJob, &counter, 64, nullptr, JobFence(),
                                                           JobQueue::kStartOnWorker);
        fence.Complete();
        EXPECT_EQ(counter.load(), 64);
        // The player cleans up first and stops the threads in a later step.
        if (round % 2 == 0)
        {
            ShutdownJobSystemThreads();
            CleanupJobSystem();
        }
        else
        {
            CleanupJobSystem();
            ShutdownJobSystemThreads();
        }
        EXPECT_FALSE(IsJobSystemCreated());
        EXPECT_EQ(JobPool::Get(), nullptr);
    }
}

namespace
{
struct StealProbe
{
    JobQueue* queue;
    std::atomic<int> ran{0};
    std::atomic<int> waited{0};
    int handed;
};

// Runs on a worker: the jobs it schedules land on that worker's own stack, and
// it then waits without helping, so only another worker taking them finishes them.
void HandJobsToOwnStackAndWait(void* data)
{
    StealProbe* probe = static_cast<StealProbe*>(data);
    for (int i = 0; i < probe->handed; ++i)
        probe->queue->ScheduleJob(&CountJob, &probe->ran, nullptr, 0, JobQueue::kStartOnCallingThread);
    probe->waited = WaitUntil([probe] { return probe->ran.load() == probe->handed; }) ? 1 : -1;
}
} // namespace

// Jobs a busy worker made ready are not stuck behind it: an idle worker takes
// them from its stack.
TEST(JobQueueWorkersTest, JobsOnABusyWorkersStackAreTakenByAnother)
{
    JobQueue queue;
    queue.Initialize(2, 65536, -1, "Stealing", "StealingWorker");
    StealProbe probe;
    probe.queue = &queue;
    probe.handed = 3; // fewer than two per worker: kept on the scheduling worker's stack
    queue.ScheduleJob(&HandJobsToOwnStackAndWait, &probe, nullptr, 0, JobQueue::kStartOnWorker);
    ASSERT_TRUE(WaitUntil([&] { return probe.waited.load() != 0; }));
    EXPECT_EQ(probe.waited.load(), 1);
    EXPECT_EQ(probe.ran.load(), probe.handed);
    queue.Shutdown(JobQueue::kQuitWhenIdle);
}

// Queues made and ended beside a busy one: its workers keep taking groups off
// their pending list while the ended queues' last nodes go back to the pool (the
// case where the race checker saw a node freed under a consumer). Each ended
// queue stops "when idle" right after its jobs were handed over: its worker may
// have just found nothing and must look again once it sees the stop, or the
// jobs are dropped. Nothing here is timed.
TEST(JobQueueWorkersTest, QueuesEndingBesideABusyQueueRunAllTheirJobs)
{
    JobQueue busy;
    busy.Initialize(3, 65536, -1, "Busy", "BusyWorker");
    std::atomic<int> busyRuns{0};
    std::atomic<int> passingRuns{0};
    int expected = 0;
    for (int round = 0; round < 50; ++round)
    {
        JobQueue passing;
        passing.Initialize(1, 65536, -1, "Passing", "PassingWorker");
        for (int i = 0; i < 8; ++i)
        {
            busy.ScheduleJob(&CountJob, &busyRuns, nullptr, 0, JobQueue::kStartOnWorker);
            passing.ScheduleJob(&CountJob, &passingRuns, nullptr, 0, JobQueue::kStartOnWorker);
        }
        expected += 8;
        passing.Shutdown(JobQueue::kQuitWhenIdle);
        ASSERT_EQ(passingRuns.load(), expected) << "round " << round;
    }
    ASSERT_TRUE(WaitUntil([&] { return busyRuns.load() == expected; }));
    busy.Shutdown(JobQueue::kQuitWhenIdle);
}

namespace
{
struct IndexTally
{
    std::vector<std::atomic<int>> hits;
    std::atomic<int> combines{0};
    std::atomic<int> hitsAtCombine{-1};
    std::atomic<int> total{0};
};

void TallyIndex(void* data, unsigned index)
{
    IndexTally* tally = static_cast<IndexTally*>(data);
    tally->hits[index].fetch_add(1);
    tally->total.fetch_add(1);
}

void TallyCombine(void* data)
{
    IndexTally* tally = static_cast<IndexTally*>(data);
    tally->hitsAtCombine = tally->total.load();
    tally->combines.fetch_add(1);
}
} // namespace

// A for-each runs as a few shares that claim runs of indices: every index once,
// whatever the split, and the combine after the last of them.
TEST(JobQueueWorkersTest, ForEachRunsEachIndexOnceAcrossItsShares)
{
    struct Case
    {
        int workers;
        uint32_t count;
        int startMode;
    } cases[] = {
        {0, 1000, JobQueue::kStartOnWorker},     {1, 2, JobQueue::kStartOnCallingThread},
        {3, 3, JobQueue::kStartOnWorker},        {3, 5, JobQueue::kStartOnCallingThread},
        {3, 1001, JobQueue::kStartOnWorker},     {7, 100003, JobQueue::kStartOnCallingThread},
        {3, 7, JobQueue::kStartOnCallingThread}, {2, 97, JobQueue::kStartOnWorker},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.count << " indices");
        JobQueue queue;
        queue.Initialize(c.workers, 65536, -1, "Shares", "ShareWorker");
        IndexTally tally;
        tally.hits = std::vector<std::atomic<int>>(c.count);
        JobFence fence = queue.ScheduleJobForEach(&TallyIndex, &tally, c.count, &TallyCombine, JobFence(), c.startMode);
        queue.WaitForJobGroup(fence.group, fence.version);
        EXPECT_EQ(tally.combines.load(), 1);
        EXPECT_EQ(tally.hitsAtCombine.load(), static_cast<int>(c.count));
        uint32_t wrong = 0;
        for (const std::atomic<int>& hit : tally.hits)
            wrong += hit.load() != 1;
        EXPECT_EQ(wrong, 0u);
        while (queue.ExecuteOneJob())
        {
        }
        ASSERT_TRUE(WaitUntil([&] { return queue.GetPendingJobCount() == 0; }));
        queue.Shutdown(JobQueue::kQuitWhenIdle);
    }
}

// Work handed over in bursts while the workers go from running to watching to
// sleeping must still wake one: nothing here helps (no fence is waited on), so
// a lost wake-up leaves the count short. Tiny single jobs ahead of a burst make
// the workers that ran them leave the scheduling thread's jobs alone for a
// moment (it is expected to run them itself once it waits): as it never waits
// here, they must come back to them, and to the burst's shares behind them.
TEST(JobQueueWorkersTest, BurstsWhileWorkersGoIdleAllRunWithoutHelp)
{
    struct Case
    {
        const char* name;
        int workers;
        uint32_t jobsPerBurst; // a for-each of this many: one share per worker and one more, or fewer
        int startMode;
        int tinyJobsFirst; // single jobs scheduled ahead of each burst
    } cases[] = {
        {"one worker, single jobs", 1, 1, JobQueue::kStartOnCallingThread, 0},
        {"one worker, deferred start", 1, 1, JobQueue::kStartOnWorker, 0},
        {"three workers, short for-each", 3, 2, JobQueue::kStartOnCallingThread, 0},
        {"three workers, for-each in shares", 3, 50, JobQueue::kStartOnCallingThread, 0},
        {"three workers, for-each in shares started by a worker", 3, 50, JobQueue::kStartOnWorker, 0},
        {"one worker, tiny jobs first", 1, 1, JobQueue::kStartOnCallingThread, 100},
        {"three workers, tiny jobs, then shares", 3, 50, JobQueue::kStartOnCallingThread, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JobQueue queue;
        queue.Initialize(c.workers, 65536, -1, "Bursts", "BurstWorker");
        std::atomic<int> counter{0};
        int expected = 0;
        for (int burst = 0; burst < 200; ++burst)
        {
            for (int i = 0; i < c.tinyJobsFirst; ++i)
                queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnCallingThread);
            queue.ScheduleJobForEach(&CountForEachJob, &counter, c.jobsPerBurst, nullptr, JobFence(), c.startMode);
            expected += c.tinyJobsFirst + static_cast<int>(c.jobsPerBurst);
            ASSERT_TRUE(WaitUntil([&] { return counter.load() == expected; })) << "burst " << burst;
        }
        queue.Shutdown(JobQueue::kQuitWhenIdle);
    }
}

// Groups that workers complete go back to the thread that made them: a thread scheduling the same
// few jobs round after round keeps reusing a handful of groups, however the workers' timing falls,
// instead of making new ones while the workers hold on to the ones they freed.
TEST(JobQueueWorkersTest, GroupsRunOnWorkersComeBackToTheThreadThatMadeThem)
{
    JobQueue queue;
    queue.Initialize(3, 65536, -1, "Homes", "HomeWorker");
    JobPool* pool = queue.GetPool();
    std::atomic<int> counter{0};
    const uint32_t groupsBefore = pool->GetAllocatedGroupCount();
    const int kRounds = 2000, kJobsPerRound = 8;
    for (int round = 0; round < kRounds; ++round)
    {
        JobFence fences[kJobsPerRound];
        for (JobFence& fence : fences)
            fence = queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnCallingThread);
        for (JobFence& fence : fences)
            queue.WaitForJobGroup(fence.group, fence.version);
    }
    EXPECT_EQ(counter.load(), kRounds * kJobsPerRound);
    // Eight in use at a time and a few on their way back, the free list growing by doubling.
    // Groups kept by each worker until it had freed a block's worth would be hundreds.
    EXPECT_LE(pool->GetAllocatedGroupCount() - groupsBefore, 32u);
    queue.Shutdown(JobQueue::kQuitWhenIdle);
}

// ---- Deques of the threads that schedule without being workers ----

namespace
{
// Records told apart by their position in one array.
struct DequeRecords
{
    explicit DequeRecords(size_t count) : records(count), taken(count) {}
    JobInfo* At(size_t index) { return &records[index]; }
    size_t IndexOf(const JobInfo* job) const { return static_cast<size_t>(job - records.data()); }

    std::vector<JobInfo> records;
    std::vector<std::atomic<int>> taken;
};
} // namespace

// Records come out oldest first, one or several at a time; a full ring
// refuses a push instead of overwriting a record, and takes one again once a
// taker made room (the positions then wrap round the ring).
TEST(JobStealDequeTest, TakesOldestFirstAndAFullRingRefuses)
{
    const size_t capacity = JobStealDeque::kCapacity;
    DequeRecords records(capacity + 1);
    JobStealDeque deque;
    deque.Claim();
    JobInfo* taken[capacity + 1] = {};
    EXPECT_TRUE(deque.IsEmpty());
    EXPECT_EQ(deque.Steal(), nullptr);
    EXPECT_EQ(deque.Take(taken, 4), 0u);
    for (size_t i = 0; i < capacity; ++i)
        ASSERT_TRUE(deque.Push(records.At(i))) << i;
    EXPECT_TRUE(deque.HasSeveral());
    EXPECT_FALSE(deque.Push(records.At(capacity)));
    ASSERT_EQ(deque.Take(taken, 3), 3u);
    EXPECT_EQ(taken[0], records.At(0));
    EXPECT_EQ(taken[2], records.At(2));
    EXPECT_TRUE(deque.Push(records.At(capacity)));
    EXPECT_EQ(deque.Steal(), records.At(3));
    // A take moves kMaxTake at most; taken until empty, the wrapped record comes last.
    std::vector<JobInfo*> rest;
    while (uint32_t count = deque.Take(taken, capacity + 1))
    {
        EXPECT_LE(count, static_cast<uint32_t>(JobStealDeque::kMaxTake));
        rest.insert(rest.end(), taken, taken + count);
    }
    ASSERT_EQ(rest.size(), capacity - 3);
    EXPECT_EQ(rest.front(), records.At(4));
    EXPECT_EQ(rest.back(), records.At(capacity));
    EXPECT_TRUE(deque.IsEmpty());
    EXPECT_FALSE(deque.HasSeveral());
}

// The owner takes back its newest records while more than kMaxTake are left;
// the last ones stay for the top, where pushes and takes carry on as before.
TEST(JobStealDequeTest, TheOwnerPopsNewestFirstAndLeavesTheLastFewToTheTop)
{
    const size_t kMaxTake = JobStealDeque::kMaxTake;
    DequeRecords records(kMaxTake + 4);
    JobStealDeque deque;
    deque.Claim();
    EXPECT_EQ(deque.PopNewest(), nullptr);
    for (size_t i = 0; i < kMaxTake + 3; ++i)
        ASSERT_TRUE(deque.Push(records.At(i)));
    for (size_t i = kMaxTake + 3; i-- > kMaxTake;)
        EXPECT_EQ(deque.PopNewest(), records.At(i)) << i;
    EXPECT_EQ(deque.PopNewest(), nullptr);
    // A take from the top, then a push into the place the pops freed.
    EXPECT_EQ(deque.Steal(), records.At(0));
    ASSERT_TRUE(deque.Push(records.At(kMaxTake + 3)));
    JobInfo* taken[JobStealDeque::kMaxTake] = {};
    ASSERT_EQ(deque.Take(taken, kMaxTake), kMaxTake);
    EXPECT_EQ(taken[0], records.At(1));
    EXPECT_EQ(taken[kMaxTake - 1], records.At(kMaxTake + 3));
    EXPECT_TRUE(deque.IsEmpty());
}

// Records pushed held are left alone by takers that ask for handed-over ones
// only, and taken by any other, until the owner hands them over; a push that
// is not held hands over the held ones before it (a worker must not find a
// job it may take hidden behind them); records the owner popped back leave
// nothing to hand over, and a later held push is held again.
TEST(JobStealDequeTest, HeldRecordsWaitForTheHandOverOnlyForHandedOnlyTakers)
{
    const size_t kMaxTake = JobStealDeque::kMaxTake;
    DequeRecords records(kMaxTake + 12);
    JobStealDeque deque;
    deque.Claim();
    JobInfo* taken[JobStealDeque::kMaxTake] = {};
    EXPECT_FALSE(deque.HandOverHeld());
    ASSERT_TRUE(deque.Push(records.At(0)));
    ASSERT_TRUE(deque.Push(records.At(1)));
    for (size_t i = 2; i < 5; ++i)
        ASSERT_TRUE(deque.Push(records.At(i), true));
    EXPECT_TRUE(deque.HasSeveral(true));
    EXPECT_FALSE(deque.OldestIsShare(true));
    ASSERT_EQ(deque.Take(taken, 4, true), 2u);
    EXPECT_EQ(taken[1], records.At(1));
    EXPECT_TRUE(deque.IsEmpty(true));
    EXPECT_FALSE(deque.HasSeveral(true));
    EXPECT_EQ(deque.Steal(true), nullptr);
    EXPECT_FALSE(deque.IsEmpty());
    EXPECT_TRUE(deque.HasSeveral());
    // A thread waiting on a fence takes a held record.
    EXPECT_EQ(deque.Steal(), records.At(2));
    EXPECT_TRUE(deque.HandOverHeld());
    EXPECT_FALSE(deque.HandOverHeld());
    EXPECT_EQ(deque.Steal(true), records.At(3));
    EXPECT_EQ(deque.Steal(true), records.At(4));
    // A plain push after a held one hands both over.
    ASSERT_TRUE(deque.Push(records.At(5), true));
    ASSERT_TRUE(deque.Push(records.At(6)));
    EXPECT_EQ(deque.Steal(true), records.At(5));
    EXPECT_EQ(deque.Steal(true), records.At(6));
    // Another thread can only clear the hint: the records become takeable.
    ASSERT_TRUE(deque.Push(records.At(7), true));
    EXPECT_EQ(deque.Steal(true), nullptr);
    deque.ClearHeldHint();
    EXPECT_EQ(deque.Steal(true), records.At(7));
    EXPECT_TRUE(deque.IsEmpty());
    // The owner pops its held record back: nothing is left to hand over, and
    // the next held push (in the popped record's place) is held again.
    const size_t first = 8;
    for (size_t i = first; i < first + kMaxTake; ++i)
        ASSERT_TRUE(deque.Push(records.At(i)));
    ASSERT_TRUE(deque.Push(records.At(first + kMaxTake), true));
    EXPECT_EQ(deque.PopNewest(), records.At(first + kMaxTake));
    EXPECT_FALSE(deque.HandOverHeld());
    ASSERT_TRUE(deque.Push(records.At(first + kMaxTake + 1), true));
    ASSERT_EQ(deque.Take(taken, kMaxTake, true), kMaxTake);
    EXPECT_EQ(taken[kMaxTake - 1], records.At(first + kMaxTake - 1));
    EXPECT_EQ(deque.Steal(true), nullptr);
    EXPECT_EQ(deque.Steal(), records.At(first + kMaxTake + 1));
    EXPECT_TRUE(deque.IsEmpty());
}

// The owner pushes and takes while other threads take one to kMaxTake at a
// time: every record is taken exactly once, also when the deque runs near
// empty and takers race for its last records, and when the owner takes its
// newest back at the edge of the few it leaves to the top. Bounded: the takers
// stop once the owner is done and the deque is empty.
TEST(JobStealDequeTest, EveryRecordIsTakenOnceWhileTheOwnerRacesTakers)
{
    struct Case
    {
        const char* name;
        bool ownerPopsNewest;
        size_t longestBurst; // pushes between two of the owner's takes
    } cases[] = {
        {"owner takes the oldest", false, 3},
        {"owner pops the newest", true, 2 * JobStealDeque::kMaxTake},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t kRecordCount = 200000;
        const int kTakers = JobStealDeque::kMaxTake;
        DequeRecords records(kRecordCount);
        JobStealDeque deque;
        deque.Claim();
        std::atomic<bool> ownerDone{false};
        std::atomic<size_t> takenByOthers{0};
        auto record = [&records](JobInfo* job) { records.taken[records.IndexOf(job)].fetch_add(1); };
        std::vector<std::thread> takers;
        for (int t = 0; t < kTakers; ++t)
            takers.emplace_back(
                [&, most = static_cast<uint32_t>(1 + t)]
                {
                    JobInfo* taken[JobStealDeque::kMaxTake];
                    while (!ownerDone.load() || !deque.IsEmpty())
                    {
                        const uint32_t count = deque.Take(taken, most);
                        for (uint32_t i = 0; i < count; ++i)
                            record(taken[i]);
                        takenByOthers.fetch_add(count);
                    }
                });
        size_t takenByOwner = 0;
        auto ownerTake = [&]
        {
            JobInfo* job = c.ownerPopsNewest ? deque.PopNewest() : nullptr;
            if (job == nullptr)
                job = deque.Steal();
            if (job != nullptr)
            {
                record(job);
                ++takenByOwner;
            }
        };
        // Short bursts keep the deque near empty (or near the few the owner's
        // pops leave), where takes race most often.
        size_t next = 0;
        while (next < kRecordCount)
        {
            const size_t burst = 1 + next % c.longestBurst;
            for (size_t i = 0; i < burst && next < kRecordCount; ++i, ++next)
                while (!deque.Push(records.At(next)))
                    ownerTake();
            if (next % 2 == 0)
                ownerTake();
        }
        ownerDone = true;
        for (std::thread& taker : takers)
            taker.join();
        size_t wrong = 0;
        for (const std::atomic<int>& taken : records.taken)
            wrong += taken.load() != 1;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(takenByOwner + takenByOthers.load(), kRecordCount);
    }
}

namespace
{
// Holds every worker of a queue in a job until released, so that what a test
// hands over meanwhile stays where it was put.
struct WorkerBlock
{
    std::atomic<int> entered{0};
    std::atomic<int> release{0};
};

void HoldWorker(void* data)
{
    WorkerBlock* block = static_cast<WorkerBlock*>(data);
    block->entered.fetch_add(1);
    WaitUntil([block] { return block->release.load() != 0; });
}

bool BlockWorkers(JobQueue& queue, WorkerBlock& block, int workers)
{
    for (int i = 0; i < workers; ++i)
        queue.ScheduleJob(&HoldWorker, &block, nullptr, 0, JobQueue::kStartOnCallingThread);
    return WaitUntil([&] { return block.entered.load() == workers; });
}
} // namespace

// Groups left for a worker to start, which their waiter ran instead while every worker was held
// up (as on a machine that gives the workers no processor): each must still go back to the thread
// that made it when it completes. Held until a worker took its pending entry, every round's groups
// stayed out and new ones were made each round, 16,000 over the run.
TEST(JobQueueWorkersTest, DeferredGroupsRunByTheirWaiterComeBackWhileTheWorkersAreHeld)
{
    struct Case
    {
        const char* name;
        uint32_t forEachCount; // 0: one-job groups
        bool reverseWaits;     // waited newest first, so most waits find older entries ahead of their own
        bool earlyGroup;       // one more, scheduled before all rounds and waited after them
    } cases[] = {
        {"one-job groups waited in order", 0, false, false},
        {"for-each groups waited in order", 50, false, false},
        {"one-job groups waited newest first", 0, true, false},
        {"one-job groups behind a group waited last", 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int kWorkers = 3, kRounds = 2000, kGroupsPerRound = 8;
        JobQueue queue;
        queue.Initialize(kWorkers, 65536, -1, "Held", "HeldWorker");
        WorkerBlock block;
        ASSERT_TRUE(BlockWorkers(queue, block, kWorkers));

        JobPool* pool = queue.GetPool();
        const uint32_t groupsBefore = pool->GetAllocatedGroupCount();
        std::atomic<int> counter{0};
        const JobFence early =
            c.earlyGroup ? queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnWorker) : JobFence();
        for (int round = 0; round < kRounds; ++round)
        {
            JobFence fences[kGroupsPerRound];
            for (JobFence& fence : fences)
                fence = c.forEachCount == 0
                            ? queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnWorker)
                            : queue.ScheduleJobForEach(&CountForEachJob, &counter, c.forEachCount, nullptr, JobFence(),
                                                       JobQueue::kStartOnWorker);
            for (int i = 0; i < kGroupsPerRound; ++i)
            {
                const JobFence& fence = fences[c.reverseWaits ? kGroupsPerRound - 1 - i : i];
                queue.WaitForJobGroup(fence.group, fence.version);
            }
        }
        queue.WaitForJobGroup(early.group, early.version);
        const int perGroup = c.forEachCount == 0 ? 1 : static_cast<int>(c.forEachCount);
        EXPECT_EQ(counter.load(), kRounds * kGroupsPerRound * perGroup + (c.earlyGroup ? 1 : 0));
        // A round in use, and a few on their way back.
        EXPECT_LE(pool->GetAllocatedGroupCount() - groupsBefore, 64u);
        block.release = 1;
        queue.Shutdown(JobQueue::kQuitWhenIdle);
    }
}

namespace
{
struct NestedWork
{
    JobQueue* queue;
    std::atomic<int>* counter;
};

// Schedules a job of its own and waits for it, so that the worker running it
// takes records too (the job's and the waiter's), not only frees them.
void ScheduleAndWaitJob(void* data)
{
    NestedWork* work = static_cast<NestedWork*>(data);
    const JobFence fence = work->queue->ScheduleJob(&CountJob, work->counter, nullptr, 0, JobQueue::kStartOnWorker);
    work->queue->WaitForJobGroup(fence.group, fence.version);
}

// Holds its thread until released or for 2 ms at most: a waiting thread that
// runs one itself (before the release comes) is only held up, not stuck.
void HoldWorkerAWhile(void* data)
{
    const std::atomic<int>& release = static_cast<WorkerBlock*>(data)->release;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (release.load() == 0 && std::chrono::steady_clock::now() < until)
    {
        timespec interval = {0, 100000};
        nanosleep(&interval, nullptr);
    }
}
} // namespace

// Records go back where the thread that takes them finds them again, whichever
// thread frees them and however long the others are held up: a thread
// scheduling the same few jobs round after round keeps reusing the slabs it
// made. When each thread kept its freed records until it had a block's worth,
// and a worker that took records kept the rest of the block it took them from,
// new slabs were made round after round as the workers' shares filled up.
TEST(JobQueueWorkersTest, RecordsComeBackWhileWorkersAreHeldUp)
{
    struct Case
    {
        const char* name;
        int heldWorkers; // held for (most of) each round
    } cases[] = {
        {"no worker held", 0},
        {"one worker held each round", 1},
        {"two workers held each round", 2},
        {"every worker held each round", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int kWorkers = 3, kRounds = 600;
        JobQueue queue;
        queue.Initialize(kWorkers, 65536, -1, "Records", "RecordWorker");
        JobPool* pool = queue.GetPool();
        const uint32_t slabsBefore = pool->GetAllocatedRecordSlabCount();
        std::atomic<int> counter{0};
        NestedWork nested = {&queue, &counter};
        for (int round = 0; round < kRounds; ++round)
        {
            WorkerBlock block;
            JobFence holds[kWorkers];
            for (int i = 0; i < c.heldWorkers; ++i)
                holds[i] = queue.ScheduleJob(&HoldWorkerAWhile, &block, nullptr, 0, JobQueue::kStartOnCallingThread);

            JobFence fences[12];
            int count = 0;
            for (int i = 0; i < 4; ++i)
                fences[count++] =
                    queue.ScheduleJob(&ScheduleAndWaitJob, &nested, nullptr, 0, JobQueue::kStartOnCallingThread);
            const JobFence forEach = queue.ScheduleJobForEach(&CountForEachJob, &counter, 50, nullptr, JobFence(),
                                                              JobQueue::kStartOnCallingThread);
            fences[count++] = forEach;
            // Continuations: records linked behind the for-each until it completes.
            for (int i = 0; i < 3; ++i)
                fences[count++] = queue.ScheduleJob(&CountJob, &counter, forEach.group, forEach.version,
                                                    JobQueue::kStartOnCallingThread);
            for (int i = 0; i < 4; ++i)
                fences[count++] = queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnWorker);
            for (int i = 0; i < count; ++i)
                queue.WaitForJobGroup(fences[i].group, fences[i].version);
            block.release = 1;
            for (int i = 0; i < c.heldWorkers; ++i)
                queue.WaitForJobGroup(holds[i].group, holds[i].version);
        }
        EXPECT_EQ(counter.load(), kRounds * (4 * 1 + 50 + 3 + 4));
        // The main thread has a few dozen records out at most, a worker a few
        // (a nested job and its waiter, a level or two deep): one slab each,
        // made the first time the thread takes a record, whichever round that
        // falls in. Kept by the threads that freed them, they took 8 to 10.
        EXPECT_LE(pool->GetAllocatedRecordSlabCount() - slabsBefore, 1u + kWorkers);
        queue.Shutdown(JobQueue::kQuitWhenIdle);
    }
}

// A worker that schedules for the first time late in a run (held up by the
// rest of the machine until then) finds its first groups and records made
// when the queue started: made at its first schedule, they were some seventy
// system-heap calls in the middle of a frame. Another queue started at once
// (as the background queue follows the main one) leaves them to this queue's
// workers.
TEST(JobQueueWorkersTest, AWorkersFirstGroupsAndRecordsAreMadeBeforeItRuns)
{
    const int kWorkers = 3, kJobs = 12;
    JobQueue queue;
    queue.Initialize(kWorkers, 65536, -1, "Prepared", "PreparedWorker");
    JobQueue other;
    other.Initialize(16, 65536, -1, "PreparedOther", "PreparedOtherWorker");
    JobPool* pool = queue.GetPool();
    std::atomic<int> counter{0};
    NestedWork nested = {&queue, &counter};
    JobFence fences[kJobs];
    for (JobFence& fence : fences)
        fence = queue.ScheduleJob(&ScheduleAndWaitJob, &nested, nullptr, 0, JobQueue::kStartOnWorker);
    const uint32_t groupsBefore = pool->GetAllocatedGroupCount();
    const uint32_t slabsBefore = pool->GetAllocatedRecordSlabCount();
    // Polled rather than waited for, so that the workers run the jobs and schedule the nested ones.
    for (const JobFence& fence : fences)
        ASSERT_TRUE(WaitUntil([&] { return JobQueue::HasJobGroupCompleted(fence.group, fence.version); }));
    EXPECT_EQ(counter.load(), kJobs);
    EXPECT_EQ(pool->GetAllocatedGroupCount(), groupsBefore);
    EXPECT_EQ(pool->GetAllocatedRecordSlabCount(), slabsBefore);
    other.Shutdown(JobQueue::kQuitWhenIdle);
    queue.Shutdown(JobQueue::kQuitWhenIdle);
}

// A scheduling thread keeps its deque while it lives and hands it back when it
// ends; jobs still in it then (or pushed past a full ring, or scheduled by a
// thread that found every deque taken) run on the workers without anyone
// waiting on their fences.
TEST(JobQueueWorkersTest, SchedulingThreadsJobsRunAfterTheyEndOrOverflow)
{
    struct Case
    {
        const char* name;
        int threads; // scheduling at once, each holding a deque until all have scheduled
        int jobsPerThread;
    } cases[] = {
        {"one thread, a few jobs", 1, 5},
        {"one thread, more jobs than its ring holds", 1, JobStealDeque::kCapacity + 100},
        {"more threads than deques", JobQueue::kExternalDequeCount + 2, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int kWorkers = 2;
        JobQueue queue;
        queue.Initialize(kWorkers, 65536, -1, "Handing", "HandingWorker");
        WorkerBlock block;
        ASSERT_TRUE(BlockWorkers(queue, block, kWorkers));
        std::atomic<int> counter{0};
        std::atomic<int> scheduled{0};
        std::atomic<int> leave{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t)
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < c.jobsPerThread; ++i)
                        queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnCallingThread);
                    scheduled.fetch_add(1);
                    WaitUntil([&] { return leave.load() != 0; });
                });
        ASSERT_TRUE(WaitUntil([&] { return scheduled.load() == c.threads; }));
        // This thread holds one as well (it scheduled the blocking jobs).
        const uint32_t expectedClaims = std::min<uint32_t>(c.threads + 1, JobQueue::kExternalDequeCount);
        EXPECT_EQ(queue.GetClaimedDequeCount(), expectedClaims);
        EXPECT_EQ(counter.load(), 0);
        leave = 1;
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(queue.GetClaimedDequeCount(), 1u);
        block.release = 1;
        const int expected = c.threads * c.jobsPerThread;
        EXPECT_TRUE(WaitUntil([&] { return counter.load() == expected; })) << counter.load() << " of " << expected;
        EXPECT_TRUE(WaitUntil([&] { return queue.GetPendingJobCount() == 0; }));
        queue.Shutdown(JobQueue::kQuitWhenIdle);
    }
}

// A thread holds a deque on one queue at a time: on a second queue its jobs go
// through the stacks, and once the first queue is gone it claims one on the
// next, even on a queue made where the first one was.
TEST(JobQueueWorkersTest, AThreadsDequeFollowsItFromAnEndedQueueToTheNext)
{
    std::atomic<int> counter{0};
    auto runOne = [&counter](JobQueue& queue)
    {
        JobFence fence = queue.ScheduleJob(&CountJob, &counter, nullptr, 0, JobQueue::kStartOnCallingThread);
        queue.WaitForJobGroup(fence.group, fence.version);
    };
    std::optional<JobQueue> first;
    first.emplace();
    first->Initialize(1, 65536, -1, "First", "FirstWorker");
    runOne(*first);
    EXPECT_EQ(first->GetClaimedDequeCount(), 1u);
    {
        JobQueue second;
        second.Initialize(1, 65536, -1, "Second", "SecondWorker");
        runOne(second);
        EXPECT_EQ(second.GetClaimedDequeCount(), 0u);
        second.Shutdown(JobQueue::kQuitWhenIdle);
    }
    const JobQueue* address = &*first;
    first.reset();
    first.emplace();
    ASSERT_EQ(&*first, address);
    first->Initialize(1, 65536, -1, "Third", "ThirdWorker");
    runOne(*first);
    EXPECT_EQ(first->GetClaimedDequeCount(), 1u);
    EXPECT_EQ(counter.load(), 3);
    first->Shutdown(JobQueue::kQuitWhenIdle);
}
