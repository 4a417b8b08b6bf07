#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/Tests/JobTestSupport.h"
#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
struct Delivery
{
    std::vector<int> order; // main thread only
    std::atomic<int> backgroundRuns{0};
    std::atomic<int> onMainQueueWorker{0};
    std::atomic<int> onMainThread{0};
};

struct Message
{
    Delivery* delivery;
    int value;
};

bool CurrentThreadNameIs(const char* expected)
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    // The platform keeps 15 bytes of a name.
    return strncmp(name, expected, 15) == 0;
}

void DeliverOnMainThread(void* data)
{
    Message* message = static_cast<Message*>(data);
    message->delivery->order.push_back(message->value);
    if (Thread::CurrentThreadIsMainThread())
        ++message->delivery->onMainThread;
}

void ProduceOnBackground(void* data)
{
    Message* message = static_cast<Message*>(data);
    ++message->delivery->backgroundRuns;
    if (CurrentThreadNameIs("Worker Thread"))
        ++message->delivery->onMainQueueWorker;
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&DeliverOnMainThread, message);
}
} // namespace

TEST_F(JobSystemTest, BackgroundQueueHasSixteenLowPriorityWorkers)
{
    StartJobSystem(4);
    JobQueue* queue = GetBackgroundJobQueue()->GetJobQueue();
    ASSERT_EQ(queue->GetWorkerCount(), 16u);
    for (uint32_t i = 0; i < 16; ++i)
    {
        EXPECT_STREQ(queue->GetWorker(i)->GetName(), "BackgroundWorker");
        EXPECT_EQ(queue->GetWorker(i)->GetPriority(), kLowPriority);
        EXPECT_EQ(queue->GetWorker(i)->GetTempAllocatorSize(), 32768u);
    }
}

TEST_F(JobSystemTest, BackgroundResultsReturnToTheMainThreadInQueueOrder)
{
    StartJobSystem(4);
    BackgroundJobQueue* background = GetBackgroundJobQueue();
    Delivery delivery;
    Message messages[20];
    std::vector<JobFence> fences;
    // Chained, so that the results arrive in a known order.
    JobFence previous;
    for (int i = 0; i < 20; ++i)
    {
        messages[i] = Message{&delivery, i};
        previous = background->ScheduleJob(&ProduceOnBackground, &messages[i], previous);
        fences.push_back(previous);
    }
    for (JobFence& fence : fences)
        WaitForJobFence(fence);
    EXPECT_EQ(delivery.backgroundRuns.load(), 20);
    EXPECT_TRUE(delivery.order.empty());
    background->ExecuteMainThreadJobs();
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(delivery.order, expected);
    EXPECT_EQ(delivery.onMainThread.load(), 20);
    background->ExecuteMainThreadJobs();
    EXPECT_EQ(delivery.order.size(), 20u);
}

namespace
{
struct Repeater
{
    int calls = 0;
};

// A poll that queues itself again on every call.
void PollAgain(void* data)
{
    ++static_cast<Repeater*>(data)->calls;
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&PollAgain, data);
}
} // namespace

TEST_F(JobSystemTest, MainThreadJobQueuedByAMainThreadJobRunsOnTheNextCall)
{
    StartJobSystem(2);
    Repeater repeater;
    BackgroundJobQueue* background = GetBackgroundJobQueue();
    background->ScheduleMainThreadJob(&PollAgain, &repeater);
    for (int frame = 1; frame <= 5; ++frame)
    {
        background->ExecuteMainThreadJobs();
        EXPECT_EQ(repeater.calls, frame);
    }
}

TEST_F(JobSystemTest, MainThreadJobsLeftAtShutdownAreDroppedUnrun)
{
    StartJobSystem(2);
    Delivery delivery;
    Message messages[8];
    for (int i = 0; i < 8; ++i)
    {
        messages[i] = Message{&delivery, i};
        GetBackgroundJobQueue()->ScheduleJob(&ProduceOnBackground, &messages[i]);
    }
    ShutdownJobSystemThreads(); // the background queue finishes its jobs first
    EXPECT_EQ(delivery.backgroundRuns.load(), 8);
    CleanupJobSystem();
    EXPECT_TRUE(delivery.order.empty());
}

// Released by a main-queue worker, the job still goes to the background queue
// (where the waiting main thread may help with it).
TEST_F(JobSystemTest, BackgroundJobDependingOnAMainQueueFenceStaysOffTheMainQueueWorkers)
{
    StartJobSystem(3);
    Delivery delivery;
    Message message{&delivery, 7};
    std::atomic<int> counter{0};
    JobFence mainFence;
    ScheduleJobForEach(mainFence, &CountForEachJob, &counter, 32, nullptr, kJobScheduleOnWorker);
    JobFence backgroundFence = GetBackgroundJobQueue()->ScheduleJob(&ProduceOnBackground, &message, mainFence);
    WaitForJobFence(backgroundFence);
    EXPECT_EQ(counter.load(), 32);
    EXPECT_EQ(delivery.backgroundRuns.load(), 1);
    EXPECT_EQ(delivery.onMainQueueWorker.load(), 0);
    // Every job was counted where it was scheduled: no queue believes work is left.
    EXPECT_TRUE(WaitUntil([] { return GetJobQueue()->GetPendingJobCount() == 0; }));
    EXPECT_TRUE(WaitUntil([] { return GetBackgroundJobQueue()->GetJobQueue()->GetPendingJobCount() == 0; }));
    mainFence.Complete();
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(delivery.order, std::vector<int>({7}));
}

namespace
{
// Set once the background job is linked behind the main-queue job.
std::atomic<bool> s_BackgroundJobLinked{false};

void CountOnceTheBackgroundJobIsLinked(void* counter)
{
    // The background job waits behind this one, so this job's worker is the one that hands it
    // over.
    while (!s_BackgroundJobLinked.load())
        std::this_thread::yield();
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

// Holds a main-queue worker that has just made a job ready on the background
// queue, before it wakes that queue's workers, till the cleanup tells the main
// queue's workers to quit: the cleanup is then under way with the worker still
// in hand with the background queue. Compares addresses only: the queue may
// already be gone when the hook runs.
std::atomic<JobQueue*> s_HandOffTarget{nullptr};

void HoldMainWorkerAfterHandOff(JobQueue* target)
{
    if (target != s_HandOffTarget.load() || !CurrentThreadNameIs("Worker Thread"))
        return;
    // The main queue outlives its workers, this one among them.
    const JobQueue* main = GetJobQueue();
    while (!main->IsShuttingDown())
        std::this_thread::yield();
}
} // namespace

// A main-queue worker that completes a job hands its background continuation to
// the background queue and still touches that queue (push, wake-up) just after
// the job became visible there. Cleaning up straight away, without stopping the
// threads first (as a fixture's TearDown does), must not free a queue under it.
TEST(JobSystemTeardownTest, CleanupRightAfterACrossQueueHandOffFreesNoQueueInUse)
{
    struct Case
    {
        const char* name;
        bool waitForBackgroundJob; // else the hand-off may still be ahead at cleanup
    } cases[] = {{"waited", true}, {"not waited", false}};
    JobQueue::SetReadyPushHookForTests(&HoldMainWorkerAfterHandOff);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Whether the job is taken before the wake-up (the window that matters)
        // depends on timing: several rounds make it all but certain.
        for (int round = 0; round < 20; ++round)
        {
            SetProcessorCountOverride(3);
            InitializeJobSystem();
            s_HandOffTarget = GetBackgroundJobQueue()->GetJobQueue();
            std::atomic<int> ran{0};
            s_BackgroundJobLinked = false;
            JobFence mainFence;
            ScheduleJob(mainFence, &CountOnceTheBackgroundJobIsLinked, &ran, kJobScheduleOnWorker);
            JobFence backgroundFence = GetBackgroundJobQueue()->ScheduleJob(&CountJob, &ran, mainFence);
            s_BackgroundJobLinked = true;
            if (c.waitForBackgroundJob)
            {
                // The hand-off's worker is held before it wakes the background workers, so this
                // thread runs the background job itself once it is there.
                JobQueue* background = GetBackgroundJobQueue()->GetJobQueue();
                EXPECT_TRUE(WaitUntil(
                    [&]
                    {
                        background->ExecuteOneJob();
                        return ran.load() == 2;
                    }));
                WaitForJobFence(backgroundFence);
            }
            CleanupJobSystem();
            EXPECT_FALSE(IsJobSystemCreated());
        }
    }
    JobQueue::SetReadyPushHookForTests(nullptr);
    SetProcessorCountOverride(0);
}
