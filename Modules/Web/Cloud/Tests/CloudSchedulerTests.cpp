// The session worker: one thread, strict order, queued jobs run at stop.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Web/Cloud/CloudJobScheduler.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/Thread.h"

using OrvixEngine::CloudWebService::CloudJobScheduler;

namespace
{
struct Journal
{
    CloudJobScheduler* scheduler;
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    int next = 0;
};

struct Step
{
    Journal* journal;
    int number;
    // Scheduled by this job when it runs (0: none).
    int followUp;
};

void RunStep(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    Journal& journal = *step->journal;
    // Early jobs take a while, so that later ones are queued before they end.
    if (step->number < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        journal.order.push_back(step->number);
        journal.threads.push_back(std::this_thread::get_id());
    }
    if (step->followUp != 0)
        journal.scheduler->ScheduleJob(&RunStep, new Step{&journal, step->followUp, 0});
    delete step;
}
} // namespace

TEST(CloudJobScheduler, OneNamedWorkerStrictOrderDrainedAtStop)
{
    CloudJobScheduler scheduler;
    EXPECT_FALSE(scheduler.Stop());
    EXPECT_FALSE(scheduler.ScheduleJob(&RunStep, nullptr));
    ASSERT_TRUE(scheduler.Start());
    EXPECT_FALSE(scheduler.Start());
    JobQueue* queue = scheduler.GetQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->GetWorkerCount(), 1u);
    EXPECT_STREQ(queue->GetName(), "CloudJobScheduler");
    EXPECT_STREQ(queue->GetWorkerName(), "Worker Thread");
    EXPECT_EQ(queue->GetWorker(0)->GetPriority(), kBelowNormalPriority);

    Journal journal;
    journal.scheduler = &scheduler;
    // Job 1 schedules 100 while 2..40 are already queued: 100 runs last.
    ASSERT_TRUE(scheduler.ScheduleJob(&RunStep, new Step{&journal, 1, 100}));
    for (int i = 2; i <= 40; ++i)
        ASSERT_TRUE(scheduler.ScheduleJob(&RunStep, new Step{&journal, i, 0}));
    ASSERT_TRUE(scheduler.Stop());
    EXPECT_EQ(scheduler.GetQueue(), nullptr);

    std::vector<int> expected;
    for (int i = 1; i <= 40; ++i)
        expected.push_back(i);
    expected.push_back(100);
    EXPECT_EQ(journal.order, expected);
    for (const std::thread::id& id : journal.threads)
        EXPECT_EQ(id, journal.threads[0]);
    EXPECT_NE(journal.threads[0], std::this_thread::get_id());

    // A new start makes a new queue and thread.
    ASSERT_TRUE(scheduler.Start());
    Journal second;
    second.scheduler = &scheduler;
    ASSERT_TRUE(scheduler.ScheduleJob(&RunStep, new Step{&second, 7, 0}));
    ASSERT_TRUE(scheduler.Stop());
    EXPECT_EQ(second.order, std::vector<int>{7});
}
