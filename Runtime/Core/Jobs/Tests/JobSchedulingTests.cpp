#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/BatchedJobScheduler.h"
#include "Runtime/Core/Jobs/JobFenceList.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/TestSupport/JobArrivalLatch.h"
#include "Runtime/Core/Jobs/Tests/JobTestSupport.h"
#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"

namespace
{
struct SlowJob
{
    std::atomic<int> release{0};
    std::atomic<int> finished{0};
};

void WaitForRelease(void* data)
{
    SlowJob* job = static_cast<SlowJob*>(data);
    WaitUntil([job] { return job->release.load() != 0; });
    job->finished = 1;
}

void ReleaseSlowJob(void* data)
{
    static_cast<SlowJob*>(data)->release = 1;
}
} // namespace

TEST_F(JobSystemTest, FrontEndsRunWorkAndCompleteTheirFences)
{
    StartJobSystem(4);
    std::atomic<int> counter{0};
    JobFence single, forEach, list;
    ScheduleJob(single, &CountJob, &counter);
    ScheduleJobForEach(forEach, &CountForEachJob, &counter, 100, &CountJob, kJobScheduleStartNow);
    JobListEntry entries[3] = {{&CountJob, &counter}, {&CountJob, &counter}, {&CountJob, &counter}};
    ScheduleJobList(list, entries, 3, kJobScheduleNoDefaultDependency);
    single.Complete();
    forEach.Complete();
    WaitForJobFence(list);
    EXPECT_TRUE(IsJobFenceDone(list));
    EXPECT_TRUE(list.IsSet()); // waiting does not clear it
    EXPECT_FALSE(single.IsSet());
    EXPECT_EQ(counter.load(), 1 + 100 + 1 + 3);

    // A list of no jobs leaves the fence alone.
    JobFence before = list;
    ScheduleJobListDepends(list, entries, 0, JobFence());
    EXPECT_EQ(list.group, before.group);
    EXPECT_EQ(list.version, before.version);
}

TEST_F(JobSystemTest, SchedulingIntoAFenceThatStillRunsWaitsForItFirst)
{
    StartJobSystem(3);
    SlowJob slow;
    JobFence fence;
    ScheduleJob(fence, &WaitForRelease, &slow);
    // The second job can only finish once the first was waited for; the wait
    // itself happens inside ScheduleJob, so releasing from a job proves nothing
    // ran the second job early.
    std::atomic<int> counter{0};
    JobFence releaser;
    ScheduleJob(releaser, &ReleaseSlowJob, &slow);
    ScheduleJob(fence, &CountJob, &counter);
    EXPECT_EQ(slow.finished.load(), 1);
    fence.Complete();
    releaser.Complete();
    EXPECT_EQ(counter.load(), 1);
}

namespace
{
// A first job and dependent jobs that count whether they ran after it.
struct OrderCheck
{
    std::atomic<int> first{0};
    std::atomic<int> violations{0};
    std::atomic<int> count{0};
};

void OrderFirst(void* data)
{
    static_cast<OrderCheck*>(data)->first = 1;
}

void OrderAfter(void* data, unsigned)
{
    OrderCheck* order = static_cast<OrderCheck*>(data);
    if (order->first.load() != 1)
        ++order->violations;
    ++order->count;
}
} // namespace

TEST_F(JobSystemTest, DependsRunsAfterTheDependencyEvenWhenItWasNotStarted)
{
    StartJobSystem(3);
    OrderCheck order;
    for (int round = 0; round < 200; ++round)
    {
        order.first = 0;
        JobFence a, b;
        ScheduleJob(a, &OrderFirst, &order, kJobScheduleOnWorker);
        ScheduleJobForEachDepends(b, &OrderAfter, &order, 8, a, nullptr, round % 2 ? kJobScheduleStartNow : 0);
        b.Complete();
        EXPECT_TRUE(IsJobFenceDone(a));
        a.Complete();
    }
    EXPECT_EQ(order.count.load(), 200 * 8);
    EXPECT_EQ(order.violations.load(), 0);
}

TEST(JobFrontEndTest, WithoutAJobSystemWorkRunsAtOnceAndFencesStayEmpty)
{
    ASSERT_FALSE(IsJobSystemCreated());
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &CountJob, &counter);
    ScheduleJobForEach(fence, &CountForEachJob, &counter, 4, &CountJob);
    JobListEntry entries[2] = {{&CountJob, &counter}, {&CountJob, &counter}};
    ScheduleJobList(fence, entries, 2);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_EQ(counter.load(), 1 + 4 + 1 + 2);
    {
        BatchedJobScheduler batch;
        batch.ScheduleJob(fence, &CountJob, &counter);
    }
    JobFenceListHolder holder;
    JobFenceList::Create(holder, 1);
    ScheduleJobForEachIntoList(holder, &CountForEachJob, &counter, 3, JobFence(), nullptr, 0);
    JobFenceList::Combine(holder, 0);
    EXPECT_EQ(holder.list, nullptr);
    EXPECT_FALSE(holder.fence.IsSet());
    EXPECT_EQ(counter.load(), 8 + 1 + 3);
}

// ---- Fence lists ----

namespace
{
struct ListWork
{
    std::atomic<int> jobs{0};
    std::atomic<int> combines{0};
};

void ListJob(void* data, unsigned)
{
    ++static_cast<ListWork*>(data)->jobs;
}

void ListCombine(void* data)
{
    ++static_cast<ListWork*>(data)->combines;
}
} // namespace

TEST_F(JobSystemTest, FenceListGrowsPastItsCapacityAndCombinesIntoOneFence)
{
    StartJobSystem(3);
    struct Case
    {
        int capacity;
        int schedules;
    } cases[] = {{4, 4}, {4, 5}, {1, 40}, {0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.schedules);
        ListWork work;
        JobFenceListHolder holder;
        JobFenceList::Create(holder, c.capacity);
        for (int i = 0; i < c.schedules; ++i)
            ScheduleJobForEachIntoList(holder, &ListJob, &work, 10, JobFence(), &ListCombine, i % 2);
        ASSERT_NE(holder.list, nullptr);
        EXPECT_EQ(holder.list->count, c.schedules);
        JobFenceList::Combine(holder, 0);
        EXPECT_EQ(holder.list, nullptr);
        holder.fence.Complete();
        EXPECT_EQ(work.jobs.load(), 10 * c.schedules);
        EXPECT_EQ(work.combines.load(), c.schedules);
    }

    // Making a new list over one never combined finishes the old one's work first.
    ListWork work;
    JobFenceListHolder holder;
    JobFenceList::Create(holder, 2);
    ScheduleJobForEachIntoList(holder, &ListJob, &work, 16, JobFence(), nullptr, 0);
    JobFenceList::Create(holder, 2);
    EXPECT_EQ(work.jobs.load(), 16);
    ASSERT_NE(holder.list, nullptr);
    EXPECT_EQ(holder.list->count, 0);
    JobFenceList::Combine(holder, 0);
    EXPECT_FALSE(holder.fence.IsSet()); // nothing listed: complete at once
}

TEST_F(JobSystemTest, CombinedFenceIsNotDoneWhileAMemberRuns)
{
    StartJobSystem(3);
    SlowJob slow;
    ListWork work;
    JobFenceListHolder holder;
    JobFenceList::Create(holder, 2);
    ScheduleJobForEachIntoList(holder, &ListJob, &work, 4, JobFence(), nullptr, 0);
    JobForEachFunc* slowMember = [](void* data, unsigned) { WaitForRelease(data); };
    ScheduleJobForEachIntoList(holder, slowMember, &slow, 1, JobFence(), nullptr, 0);
    JobFenceList::Combine(holder, 0);
    ASSERT_TRUE(WaitUntil([&] { return work.jobs.load() == 4; }));
    EXPECT_FALSE(IsJobFenceDone(holder.fence));
    slow.release = 1;
    holder.fence.Complete();
    EXPECT_EQ(slow.finished.load(), 1);
}

// Member jobs that wait on nested jobs while the combined fence is waited on.
// Were the combined fence a job that waits on the members in turn, a thread
// helping inside a member's wait could pick it up and then sit on top of the
// very member it waits for.
namespace
{
void OuterJobWaitingOnNested(void* data, unsigned index)
{
    ListWork* work = static_cast<ListWork*>(data);
    JobFence nested;
    ScheduleJobForEach(nested, &ListJob, work, 4 + static_cast<int>(index % 3), nullptr,
                       index % 2 ? kJobScheduleStartNow : kJobScheduleOnWorker);
    nested.Complete();
    ++work->combines; // counts the outer jobs here
}
} // namespace

TEST_F(JobSystemTest, NestedWaitsInsideCombinedFencesNeverDeadlock)
{
    for (int processors : {2, 3})
    {
        SCOPED_TRACE(processors);
        StartJobSystem(processors);
        for (int round = 0; round < 150; ++round)
        {
            ListWork work;
            JobFenceListHolder holder;
            JobFenceList::Create(holder, 3);
            // Quick members complete first, so their part of the join is ready
            // while the nested member is still waiting.
            ScheduleJobForEachIntoList(holder, &ListJob, &work, 1, JobFence(), nullptr, kJobScheduleStartNow);
            ScheduleJobForEachIntoList(holder, &OuterJobWaitingOnNested, &work, 3, JobFence(), nullptr, 0);
            ScheduleJobForEachIntoList(holder, &ListJob, &work, 2, JobFence(), nullptr, kJobScheduleStartNow);
            JobFenceList::Combine(holder, 0);
            holder.fence.Complete();
            ASSERT_EQ(work.combines.load(), 3);
            ASSERT_EQ(work.jobs.load(), 1 + 2 + (4 + 5 + 6));
        }
        CleanupJobSystem();
    }
}

// ---- Batches ----

TEST_F(JobSystemTest, BatchKicksWhenFullAndTheRestOnDestruction)
{
    StartJobSystem(3);
    std::atomic<int> counter{0};
    JobFence fences[3];
    {
        BatchedJobScheduler batch(0, 2);
        EXPECT_EQ(batch.GetBatchSize(), 2);
        batch.ScheduleJob(fences[0], &CountJob, &counter);
        EXPECT_EQ(batch.GetJobsCollected(), 1);
        batch.ScheduleJob(fences[1], &CountJob, &counter);
        EXPECT_EQ(batch.GetJobsCollected(), 0); // kicked
        batch.ScheduleJob(fences[2], &CountJob, &counter);
        EXPECT_EQ(batch.GetJobsCollected(), 1);
        fences[0].Complete();
        fences[1].Complete();
    }
    fences[2].Complete();
    EXPECT_EQ(counter.load(), 3);
    EXPECT_EQ(BatchedJobScheduler().GetBatchSize(), 2); // the worker count
}

TEST_F(JobSystemTest, BatchedFencesCanBeWaitedOnBeforeTheKickAndChainWithinTheBatch)
{
    StartJobSystem(3);
    OrderCheck order;
    JobFence a, b, c;
    {
        BatchedJobScheduler batch(kJobScheduleNoDefaultDependency, BatchedJobScheduler::kBatchSizeNever);
        batch.ScheduleJob(a, &OrderFirst, &order);
        batch.ScheduleJobForEach(b, &OrderAfter, &order, 6, nullptr, a);
        // Waiting before the kick starts the group (and its dependency) here.
        JobFence waited = b;
        waited.Complete();
        EXPECT_EQ(order.count.load(), 6);
        batch.ScheduleJobForEach(c, &OrderAfter, &order, 3, nullptr);
    }
    c.Complete();
    EXPECT_EQ(order.count.load(), 9);
    EXPECT_EQ(order.violations.load(), 0);
    EXPECT_TRUE(IsJobFenceDone(a));
    EXPECT_TRUE(WaitUntil([] { return GetJobQueue()->GetPendingJobCount() == 0; }));
}

// A batch's one-job groups start at once on the collecting thread's deques,
// where the workers leave them until the kick: nothing runs before it unless
// a thread waits on a fence, which runs the job itself (here a thread that
// never scheduled anything). A kick on another thread than the collecting one
// still hands the jobs over, and the workers run them with nobody waiting; a
// plain job scheduled while a batch is open is not hidden behind the held
// ones; a second thread adding to the batch goes the held way.
TEST_F(JobSystemTest, BatchedJobsWaitForTheKickUnlessAThreadWaitsOnThem)
{
    StartJobSystem(3);
    {
        SCOPED_TRACE("waited on by another thread, then kicked by one");
        std::atomic<int> counters[4] = {};
        JobFence fences[4];
        BatchedJobScheduler batch(0, BatchedJobScheduler::kBatchSizeNever);
        for (int i = 0; i < 4; ++i)
            batch.ScheduleJob(fences[i], &CountJob, &counters[i]);
        // Every worker takes one of the plain jobs scheduled after the held ones and waits in it
        // till each worker has one: by then every worker went to the queues with the held jobs
        // older there, and left them.
        const int workers = int(GetJobQueue()->GetWorkerCount());
        std::vector<JobFence> plain(static_cast<size_t>(workers));
        ArrivalLatch arrivals{workers};
        for (JobFence& fence : plain)
            ScheduleJob(fence, &ArriveAndWaitForAll, &arrivals);
        EXPECT_TRUE(WaitUntil([&] { return arrivals.arrived.load() == workers; }));
        // Waiting on the plain jobs here would run jobs meanwhile, and the held ones lie on this
        // thread's deques: watch the plain ones end instead.
        EXPECT_TRUE(WaitUntil([&] {
            return std::all_of(plain.begin(), plain.end(), [](JobFence& fence) { return IsJobFenceDone(fence); });
        }));
        for (JobFence& fence : plain)
            fence.Complete();
        for (std::atomic<int>& counter : counters)
            EXPECT_EQ(counter.load(), 0);
        std::thread([&] { WaitForJobFence(fences[2]); }).join();
        EXPECT_EQ(counters[2].load(), 1);
        std::thread([&] { batch.KickJobs(); }).join();
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                for (const std::atomic<int>& counter : counters)
                    if (counter.load() != 1)
                        return false;
                return true;
            }));
        for (JobFence& fence : fences)
            fence.Complete();
    }
    {
        SCOPED_TRACE("a plain job while the batch is open");
        std::atomic<int> counter{0};
        JobFence held[2], plain;
        BatchedJobScheduler batch(0, BatchedJobScheduler::kBatchSizeNever);
        batch.ScheduleJob(held[0], &CountJob, &counter);
        batch.ScheduleJob(held[1], &CountJob, &counter);
        ScheduleJob(plain, &CountJob, &counter);
        EXPECT_TRUE(WaitUntil([&] { return counter.load() == 3; }));
        batch.KickJobs();
        for (JobFence* fence : {&held[0], &held[1], &plain})
            fence->Complete();
    }
    {
        SCOPED_TRACE("a second thread adds to the batch");
        std::atomic<int> counter{0};
        JobFence fences[2];
        {
            BatchedJobScheduler batch(0, BatchedJobScheduler::kBatchSizeNever);
            batch.ScheduleJob(fences[0], &CountJob, &counter);
            std::thread([&] { batch.ScheduleJob(fences[1], &CountJob, &counter); }).join();
            EXPECT_EQ(batch.GetJobsCollected(), 2);
        }
        EXPECT_TRUE(WaitUntil([&] { return counter.load() == 2; }));
        fences[0].Complete();
        fences[1].Complete();
    }
    EXPECT_TRUE(WaitUntil([] { return GetJobQueue()->GetPendingJobCount() == 0; }));
}

// The kick claims each held group with a swap from a guess, racing a thread
// that starts the same groups through their fences: every job runs once
// whichever side wins, and the groups all complete. Batches of several sizes
// (below twice the workers they go on one deque together; above they spread).
TEST_F(JobSystemTest, BatchKickedWhileAnotherThreadStartsItsGroupsRunsEveryJobOnce)
{
    StartJobSystem(4);
    const int kBatchSizes[] = {1, 3, 5, 16};
    for (int batchSize : kBatchSizes)
    {
        SCOPED_TRACE(batchSize);
        for (int round = 0; round < 50; ++round)
        {
            std::vector<std::atomic<int>> counters(static_cast<size_t>(batchSize));
            std::vector<JobFence> fences(static_cast<size_t>(batchSize));
            BatchedJobScheduler batch(0, BatchedJobScheduler::kBatchSizeNever);
            for (int i = 0; i < batchSize; ++i)
                batch.ScheduleJob(fences[i], &CountJob, &counters[i]);
            std::atomic<bool> ready{false};
            std::atomic<bool> go{false};
            std::thread waiter(
                [&]
                {
                    ready = true;
                    // A spin, not a sleep: both sides start within a few instructions.
                    while (!go.load())
                    {
                    }
                    for (int i = batchSize - 1; i >= 0; --i)
                        WaitForJobFence(fences[i]);
                });
            while (!ready.load())
            {
            }
            go = true;
            // Meets the waiter somewhere in the batch; the round moves the meeting point.
            [[maybe_unused]] volatile int spun = 0;
            for (int spin = 0; spin < round * 20; ++spin)
                spun = spin;
            batch.KickJobs();
            waiter.join();
            for (int i = 0; i < batchSize; ++i)
                EXPECT_EQ(counters[i].load(), 1) << "job " << i;
        }
    }
    EXPECT_TRUE(WaitUntil([] { return GetJobQueue()->GetPendingJobCount() == 0; }));
}
