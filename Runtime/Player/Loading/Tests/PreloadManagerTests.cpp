// The preload manager's order of work, held scene activation, blocking loads,
// budgets and stopping, with operations that only record their steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/LoadOperations/PreloadManagerOperation.h"
#include "Runtime/Player/Loading/PreloadManager.h"

namespace
{
// Written from the loading thread and from the test's own thread, so both accessors take the
// mutex. Get returns a copy, which lets a caller walk the events while further ones are being
// added.
class EventLog
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    // Filters a snapshot and strips the prefix, keeping the order of the events: "perform a" and
    // "final a" asked for "perform " give just "a". An event equal to the prefix, such as
    // "cleanup", comes back as an empty string, so that one is checked by its count.
    std::vector<std::string> WithPrefix(const std::string& prefix)
    {
        std::vector<std::string> result;
        for (const std::string& event : Get())
        {
            if (event.compare(0, prefix.size(), prefix) == 0)
                result.push_back(event.substr(prefix.size()));
        }
        return result;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(EventLog* log, const char* name, int32_t priority)
        : PreloadManagerOperation(priority), m_Log(log), m_Name(name)
    {
    }

    void PerformOnLoadingThread() override
    {
        m_Log->Add(std::string("perform ") + m_Name);
        // The event is logged before this wait, so a test can tell that the operation has been
        // taken while its read is still held. Without a gate the read ends at once.
        while (m_Gate != nullptr && !m_Gate->load())
            std::this_thread::yield();
        SetProgress(0.9f);
    }
    bool IntegrateWithBudget(int32_t budget) override
    {
        // The budget is noted even when the step then reports that it isn't finished, so a
        // held-back operation gathers one entry per attempt.
        m_Budgets.push_back(budget);
        return m_IntegrationReady.load();
    }
    void IntegrateFinal() override
    {
        m_Log->Add(std::string("final ") + m_Name);
        SetProgress(1.0f);
    }
    bool GetAllowSceneActivation() const override { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation = allow; }
    bool RequiresSynchronousCompletion() const override { return m_Blocking; }
    bool LetsLoadingThreadContinue() const override { return m_ThreadContinues; }

    EventLog* m_Log;
    const char* m_Name;
    // Points at an atomic in the test body and is not owned. It is set through configure, before
    // the loading thread can see the operation.
    std::atomic<bool>* m_Gate = nullptr;
    std::atomic<bool> m_IntegrationReady{true};
    std::vector<int32_t> m_Budgets;
    bool m_AllowActivation = true;
    bool m_Blocking = false;
    bool m_ThreadContinues = true;
};

void RecordCleanup(void* userData)
{
    // The cast holds only because the test registers this function together with the address of
    // its EventLog.
    static_cast<EventLog*>(userData)->Add("cleanup");
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The stop comes first: after it the loading thread no longer runs, so no operation can
        // still be in use when the fixture gives up its reference.
        m_Manager.Stop();
        for (RecordingOperation* operation : m_Operations)
            operation->Release();
    }
    // configure sets the operation up before it is queued: once queued, a running loading thread may
    // take it at once, and what it reads must be written before that.
    RecordingOperation* Queue(const char* name, int32_t priority = 0,
                              const std::function<void(RecordingOperation&)>& configure = {})
    {
        RecordingOperation* operation = CreateAsyncOperation<RecordingOperation>(kMemDefault, &m_Log, name, priority);
        if (configure)
            configure(*operation);
        // Keeps the pointer for the release in TearDown, so tests can still ask an operation for
        // its state after the manager has finished with it.
        m_Operations.push_back(operation);
        m_Manager.AddToQueue(operation);
        return operation;
    }
    // Frames until the predicate holds (at most about two seconds).
    template <typename Predicate> bool StepUntil(Predicate predicate)
    {
        // The predicate is tried before each frame, so no frame runs if it already holds, and once
        // more after the loop, so success in the last frame still counts.
        for (int frame = 0; frame < 2000 && !predicate(); ++frame)
        {
            m_Manager.UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return predicate();
    }
    // Sleeps without stepping frames, so nothing is integrated meanwhile and just the loading
    // thread's progress can make the predicate true.
    static bool WaitFor(const std::function<bool()>& predicate)
    {
        for (int i = 0; i < 2000 && !predicate(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return predicate();
    }

    // Declared before the manager and so destroyed after it, since operations write to the log
    // while the manager runs them.
    EventLog m_Log;
    PreloadManager m_Manager;
    std::vector<RecordingOperation*> m_Operations;
};
} // namespace

TEST_F(PreloadManagerTest, HigherPriorityOvertakesOnlyQueuedOperations)
{
    std::atomic<bool> gate{false};
    Queue("a");
    Queue("b");
    // The gate keeps "c" in its read. With priority 5 it is taken ahead of "a" and "b", although
    // it was queued last.
    Queue("c", 5, [&](RecordingOperation& operation) { operation.m_Gate = &gate; });
    EXPECT_FALSE(m_Manager.IsLoadingThreadRunning());
    m_Manager.UpdatePreloading();
    // Without this wait "d" could be queued before the thread has taken anything, and its 9 would
    // then beat the 5 of "c". With it the order is c, then d by priority, then a and b as they
    // were queued.
    ASSERT_TRUE(WaitFor([&] { return m_Log.WithPrefix("perform ").size() == 1; }));
    // Taken already: a later, higher priority does not overtake it.
    Queue("d", 9);
    gate = true;
    ASSERT_TRUE(StepUntil([&] { return !m_Manager.IsLoadingOrQueued(); }));
    EXPECT_EQ((std::vector<std::string>{"c", "d", "a", "b"}), m_Log.WithPrefix("perform "));
    EXPECT_EQ((std::vector<std::string>{"c", "d", "a", "b"}), m_Log.WithPrefix("final "));
    for (RecordingOperation* operation : m_Operations)
        EXPECT_TRUE(operation->IsDone());
}

TEST_F(PreloadManagerTest, HeldActivationWaitsAtNinetyPercentAndCollectionRunsAfterIt)
{
    RecordingOperation* scene =
        Queue("scene", 0, [](RecordingOperation& operation) { operation.m_AllowActivation = false; });
    Queue("collection", 0, [](RecordingOperation& operation) { operation.m_ThreadContinues = false; });
    Queue("later");

    // kPerformed means the read is over and integration is still owed. The twenty frames after it
    // show that the scene is really held and not just slow.
    ASSERT_TRUE(StepUntil([&] { return scene->GetStatus() == PreloadManagerOperation::kPerformed; }));
    for (int frame = 0; frame < 20; ++frame)
        m_Manager.UpdatePreloading();
    EXPECT_FALSE(scene->IsDone());
    EXPECT_FLOAT_EQ(0.9f, scene->GetProgress());
    // The operations behind the scene are not finalised either: a held activation keeps its place
    // in the order instead of being overtaken.
    EXPECT_TRUE(m_Log.WithPrefix("final ").empty());

    scene->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntil([&] { return !m_Manager.IsLoadingOrQueued(); }));
    EXPECT_FLOAT_EQ(1.0f, scene->GetProgress());
    EXPECT_EQ((std::vector<std::string>{"scene", "collection", "later"}), m_Log.WithPrefix("final "));
    // The thread waited for the collection before taking the next load.
    const std::vector<std::string> events = m_Log.Get();
    // For an event that was never logged this gives the size of the list, so a missing "final
    // collection" fails the comparison below instead of passing by chance.
    const auto position = [&](const std::string& event)
    { return std::find(events.begin(), events.end(), event) - events.begin(); };
    EXPECT_LT(position("final collection"), position("perform later"));
}

TEST_F(PreloadManagerTest, BlockingLoadCompletesEverythingInOneFrame)
{
    RecordingOperation* scene =
        Queue("scene", 0, [](RecordingOperation& operation) { operation.m_AllowActivation = false; });
    ASSERT_TRUE(StepUntil([&] { return scene->GetStatus() == PreloadManagerOperation::kPerformed; }));
    m_Manager.UpdatePreloading();
    EXPECT_FALSE(scene->IsDone());

    RecordingOperation* blocking =
        Queue("blocking", 0, [](RecordingOperation& operation) { operation.m_Blocking = true; });
    // One plain frame instead of StepUntil: the blocking load has to be read and finished within
    // this call, and it takes the held scene ahead of it along, although activation was never
    // allowed.
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(scene->IsDone());
    EXPECT_TRUE(blocking->IsDone());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
}

// The frame that asks for a blocking load waits while the loading thread is still reading: the
// wait ends with everything complete however long the read takes, including reads that hold
// the thread until the main thread integrates them.
TEST_F(PreloadManagerTest, BlockingWaitOutlastsAReadStillInProgress)
{
    struct Case
    {
        const char* name;
        int gateMilliseconds;
        bool threadContinues;
    };
    const Case cases[] = {
        {"opened at once", 0, true},
        {"opened after 30 ms", 30, true},
        {"opened after 30 ms, the thread held for integration", 30, false},
    };
    // The cases share one manager, so the second and third start with whatever state the one
    // before left behind. The log isn't cleared either, hence the three pairs in the final check.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<bool> gate{false};
        RecordingOperation* first = Queue("first", 0,
                                          [&](RecordingOperation& operation)
                                          {
                                              operation.m_Gate = &gate;
                                              operation.m_ThreadContinues = c.threadContinues;
                                          });
        RecordingOperation* blocking =
            Queue("blocking", 0, [](RecordingOperation& operation) { operation.m_Blocking = true; });
        // The gate has to be opened from another thread, because UpdatePreloading below does not
        // return to this one until the read has ended.
        std::thread opener(
            [&gate, &c]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.gateMilliseconds));
                gate = true;
            });
        m_Manager.UpdatePreloading();
        // The opener holds references to the gate and the case, so it must have ended before this
        // pass of the loop does.
        opener.join();
        EXPECT_TRUE(first->IsDone());
        EXPECT_TRUE(blocking->IsDone());
        EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    }
    EXPECT_EQ((std::vector<std::string>{"first", "blocking", "first", "blocking", "first", "blocking"}),
              m_Log.WithPrefix("final "));
}

TEST_F(PreloadManagerTest, StopCompletesTakenOperationsAndAbandonsQueuedOnes)
{
    std::atomic<bool> gate{false};
    RecordingOperation* taken = Queue("taken", 0,
                                      [&](RecordingOperation& operation)
                                      {
                                          operation.m_Gate = &gate;
                                          operation.m_AllowActivation = false;
                                      });
    m_Manager.UpdatePreloading();
    // The stop treats taken and queued operations differently, so "taken" must have reached the
    // loading thread before the second one is queued and Stop is called.
    ASSERT_TRUE(WaitFor([&] { return m_Log.WithPrefix("perform ").size() == 1; }));
    RecordingOperation* queued = Queue(
        "queued", 0,
        [&](RecordingOperation& operation)
        {
            // An abandoned operation must not call its completion callback, but the cleanup for
            // the callback's data still has to run, once, so that the data isn't lost.
            operation.SetCompletionCallback([](Object*, void*) { ADD_FAILURE() << "an abandoned waiter was resumed"; },
                                            nullptr, &m_Log, &RecordCleanup);
        });

    std::thread opener(
        [&gate]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate = true;
        });
    m_Manager.Stop();
    opener.join();
    // Stop finishes the taken operation even though its activation was never allowed; otherwise
    // the stop would wait for a permission that nobody is left to give.
    EXPECT_TRUE(taken->IsDone());
    EXPECT_FALSE(queued->IsDone());
    EXPECT_EQ((std::vector<std::string>{"taken"}), m_Log.WithPrefix("perform "));
    EXPECT_EQ((std::vector<std::string>{"taken"}), m_Log.WithPrefix("final "));
    EXPECT_EQ(1u, m_Log.WithPrefix("cleanup").size());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    EXPECT_FALSE(m_Manager.IsLoadingThreadRunning());
}

TEST_F(PreloadManagerTest, FrameBudgetFollowsTheInjectedClock)
{
    // Priorities 0 to 4 map to 2, 4, 10, 4 and 50 ms. Values outside that range, here -1 and 7,
    // get the 4 ms of priority 1.
    EXPECT_EQ((std::vector<int32_t>{2, 4, 10, 4, 50, 4, 4}),
              (std::vector<int32_t>{PreloadManager::GetBudgetForPriority(0), PreloadManager::GetBudgetForPriority(1),
                                    PreloadManager::GetBudgetForPriority(2), PreloadManager::GetBudgetForPriority(3),
                                    PreloadManager::GetBudgetForPriority(4), PreloadManager::GetBudgetForPriority(-1),
                                    PreloadManager::GetBudgetForPriority(7)}));

    std::vector<RecordingOperation*> operations = {Queue("a"), Queue("b"), Queue("c")};
    // Holds the three operations back after their reads, so that they meet as finished reads in
    // the one frame that is measured.
    for (RecordingOperation* operation : operations)
        operation->m_IntegrationReady = false;
    ASSERT_TRUE(StepUntil([&] { return operations[2]->GetStatus() == PreloadManagerOperation::kPerformed; }));
    for (RecordingOperation* operation : operations)
    {
        // Drops the budgets noted in the frames that were refused, so the lists hold just those of
        // the measured frame.
        operation->m_Budgets.clear();
        operation->m_IntegrationReady = true;
    }
    // Each reading of the clock is 3 ms later than the one before.
    static double s_Now;
    s_Now = 0.0;
    m_Manager.SetClock([] { return s_Now += 3.0; });
    // With the clock 3 ms on after each step, the first operation is offered 4 and the second 4 -
    // 3 = 1. After that 6 ms have gone, more than the budget, so the third waits for a later
    // frame.
    m_Manager.UpdatePreloading();
    m_Manager.SetClock(nullptr);
    // The loading thread's priority gives 4 ms: a full step, then what is left.
    EXPECT_EQ((std::vector<int32_t>{4}), operations[0]->m_Budgets);
    EXPECT_EQ((std::vector<int32_t>{1}), operations[1]->m_Budgets);
    EXPECT_TRUE(operations[2]->m_Budgets.empty());
    EXPECT_FALSE(operations[2]->IsDone());
}

// Counted runs: queued work reaches the loading thread only at the frame's step, which waits out
// the read however long it takes and completes the load in that frame; operations queued behind
// one that completes are read and completed in the same step; a held activation still waits.
TEST_F(PreloadManagerTest, ASettlingStepReadsAndCompletesInItsOwnFrame)
{
    // Set before anything is queued, since it decides when queued work may reach the loading
    // thread.
    m_Manager.SetSettlesEveryFrame(true);
    std::atomic<bool> gate{false};
    RecordingOperation* slow = Queue("slow", 0, [&](RecordingOperation& operation) { operation.m_Gate = &gate; });
    RecordingOperation* next = Queue("next");
    RecordingOperation* held =
        Queue("held", 0, [](RecordingOperation& operation) { operation.m_AllowActivation = false; });
    // Nothing is read between the queueing and the step (the thread has not even started).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_Log.WithPrefix("perform "), std::vector<std::string>{});

    std::thread opener(
        [&gate]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate = true;
        });
    m_Manager.UpdatePreloading();
    opener.join();
    EXPECT_TRUE(slow->IsDone());
    EXPECT_TRUE(next->IsDone());
    // The held scene was read in the same step as the two ahead of it, so settling covers its read
    // but does not override the activation flag, unlike a blocking load.
    EXPECT_EQ(held->GetStatus(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(held->IsDone());
    EXPECT_EQ((std::vector<std::string>{"slow", "next"}), m_Log.WithPrefix("final "));

    // Queued during a frame: read at the next step, not before.
    const size_t performed = m_Log.WithPrefix("perform ").size();
    held->SetAllowSceneActivation(true);
    RecordingOperation* later = Queue("later");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still the three reads of slow, next and held: "later" has been queued for 20 ms without
    // being started.
    EXPECT_EQ(m_Log.WithPrefix("perform ").size(), performed);
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(later->IsDone());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
}
