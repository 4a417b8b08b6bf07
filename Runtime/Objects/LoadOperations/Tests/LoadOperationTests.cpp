// Defaults that the preload manager reads from each kind of operation, and the
// lock-free queues a load hands its results through.
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "Runtime/Objects/LoadOperations/LoadOperation.h"
#include "Runtime/Objects/LoadOperations/LoadSceneOperation.h"
#include "Runtime/Objects/LoadOperations/UnloadUnusedAssetsOperation.h"

namespace
{
// The loading steps are the player's; these only count the calls.
template <typename Base> class Steps : public Base
{
public:
    using Base::Base;
    void PerformOnLoadingThread() override { ++performed; }
    void IntegrateFinal() override { ++finished; }
    int performed = 0;
    int finished = 0;
};

class TestLoad : public Steps<LoadOperation>
{
public:
    using Steps<LoadOperation>::Steps;
    // Integrates one queued object per call.
    bool IntegrateWithBudget(int32_t) override
    {
        int32_t id = 0;
        if (GetIntegrationQueue().TryPop(&id))
            ++integrated;
        // Tested after the pop, so the call that takes the last object already reports completion,
        // and a call on an empty queue does too.
        return GetIntegrationQueue().GetCount() == 0;
    }
    int integrated = 0;
};

class TestSceneLoad : public Steps<LoadSceneOperation>
{
public:
    using Steps<LoadSceneOperation>::Steps;
    // No test here integrates a scene load, so this answer is not read.
    bool IntegrateWithBudget(int32_t) override { return false; }
};

// Steps adds no IntegrateWithBudget, which leaves the operation's own version in place for the
// tests to call.
typedef Steps<UnloadUnusedAssetsOperation> TestUnload;
} // namespace

TEST(LoadOperations, DefaultsThePreloadManagerReads)
{
    struct Case
    {
        const char* name;
        // Returns the base type, so one loop can check all the kinds through the interface they
        // share.
        std::function<std::unique_ptr<PreloadManagerOperation>()> make;
        int32_t priority;
        // Whether SetAllowSceneActivation(false) is remembered. Kinds that ignore it go on
        // answering true.
        bool activationStored;
        bool synchronous;
        bool threadContinues;
    };
    const Case cases[] = {
        {"load", [] { return std::make_unique<TestLoad>(3); }, 3, false, false, true},
        {"scene load", [] { return std::make_unique<TestSceneLoad>(-2, false); }, -2, true, false, true},
        {"blocking scene load", [] { return std::make_unique<TestSceneLoad>(4, true); }, 4, true, true, true},
        {"unload unused assets", [] { return std::make_unique<TestUnload>(true); }, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PreloadManagerOperation> op = c.make();
        EXPECT_EQ(op->GetLoadPriority(), c.priority);
        // The negative value and both ends of the int32 range show that a priority is stored as
        // given, without clamping.
        for (int32_t priority : {0, 7, -1, INT32_MIN, INT32_MAX})
        {
            op->SetLoadPriority(priority);
            EXPECT_EQ(op->GetLoadPriority(), priority);
        }
        EXPECT_TRUE(op->GetAllowSceneActivation());
        op->SetAllowSceneActivation(false);
        // For "load" activationStored is false, so the getter must still say true; for "scene
        // load" it is true, so the getter must now say false.
        EXPECT_EQ(op->GetAllowSceneActivation(), !c.activationStored);
        // Nothing is checked afterwards: each kind only has to accept the call.
        op->RecordLoadTimings(1.0f, 2.0f, 3.0f, 6.0f);
        EXPECT_EQ(op->RequiresSynchronousCompletion(), c.synchronous);
        EXPECT_EQ(op->LetsLoadingThreadContinue(), c.threadContinues);
        EXPECT_TRUE(op->GetDescription().empty());

        EXPECT_FALSE(op->IsDone());
        EXPECT_EQ(op->GetProgress(), 0.0f);
        op->SetProgress(0.5f);
        // Completion follows the status and not the progress: the operation is done while its
        // progress stays at 0.5.
        op->SetStatus(PreloadManagerOperation::kComplete);
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(op->GetProgress(), 0.5f);
    }
}

TEST(LoadOperations, UnloadUnusedAssetsNeedsNoBudgetedIntegration)
{
    TestUnload unload(false);
    // A budget of zero still reports completion, because there is never anything to integrate.
    EXPECT_TRUE(unload.IntegrateWithBudget(0));
    EXPECT_FALSE(unload.GetRunManagedCollection());
    EXPECT_TRUE(TestUnload(true).GetRunManagedCollection());
}

TEST(LoadOperations, LoadIntegratesWhatTheLoadingThreadQueued)
{
    TestLoad load(0);
    EXPECT_TRUE(load.GetLoadInRequestOrder());
    for (int32_t id : {5, 7, 9})
        ASSERT_TRUE(load.GetIntegrationQueue().Push(&id));
    // The members are the upload request, the fence 3 and the instance ID 7. Nothing pops this
    // item, so it is still queued when the test ends.
    const LoadUploadWaitItem upload = {nullptr, 3, 7};
    ASSERT_TRUE(load.GetUploadWaitQueue().Push(&upload));
    // TestLoad ignores the budget of 2 and takes one ID per call. Two and then one remain after
    // the first two calls, and the third empties the queue and returns true.
    EXPECT_FALSE(load.IntegrateWithBudget(2));
    EXPECT_FALSE(load.IntegrateWithBudget(2));
    EXPECT_TRUE(load.IntegrateWithBudget(2));
    EXPECT_EQ(load.integrated, 3);
    EXPECT_EQ(load.GetUploadWaitQueue().GetChunkCount(), 1u);
    // The default chunk is 4096 bytes and holds whole items only, hence the integer division.
    EXPECT_EQ(load.GetUploadWaitQueue().GetCapacity(), 4096u / sizeof(LoadUploadWaitItem));
    // Destroyed with the upload item still queued: the chunks go with it.
}

TEST(LoadItemQueue, ChunksGrowToAtLeastTwiceTheCapacity)
{
    LoadItemQueue queue(sizeof(int32_t), 32768);
    EXPECT_EQ(queue.GetCapacity(), 0u); // nothing allocated before the first item
    struct Step
    {
        // A running total and not a count per step: the second row pushes 8191 more items to reach
        // 8192.
        int32_t pushedUpTo;
        size_t capacity;
        size_t chunks;
    };
    // 8192 items of 4 bytes, then 65536 bytes, then 2 * 24576 * 4 rounded up to 262144 bytes.
    const Step steps[] = {{1, 8192, 1}, {8192, 8192, 1}, {8193, 24576, 2}, {24577, 90112, 3}};
    // Serves as both the next value to push and the number pushed so far. Filling the first chunk
    // exactly adds no chunk; item 8193 adds 65536 / 4 = 16384 places, giving 24576, and item 24577
    // adds 65536 more, giving 90112.
    int32_t next = 0;
    for (const Step& step : steps)
    {
        while (next < step.pushedUpTo)
        {
            ASSERT_TRUE(queue.Push(&next));
            ++next;
        }
        EXPECT_EQ(queue.GetCapacity(), step.capacity) << step.pushedUpTo;
        EXPECT_EQ(queue.GetChunkCount(), step.chunks) << step.pushedUpTo;
    }
    EXPECT_EQ(queue.GetCount(), size_t(next));
    // Popping all 24577 values crosses both chunk links and must keep the order. The asserts stop
    // at the first wrong value instead of reporting thousands.
    for (int32_t expected = 0; expected < next; ++expected)
    {
        int32_t value = -1;
        ASSERT_TRUE(queue.TryPop(&value));
        ASSERT_EQ(value, expected);
    }
    int32_t value = 0;
    EXPECT_FALSE(queue.TryPop(&value));
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(LoadItemQueue, LoadingThreadAndMainThreadWithoutALock)
{
    LoadItemQueue queue(sizeof(LoadUploadWaitItem), 64); // small chunks: many links crossed
    const int32_t kItems = 100000;
    // Exactly one thread pushes and one pops; the test covers no other sharing of the queue.
    std::thread producer(
        [&]
        {
            for (int32_t i = 0; i < kItems; ++i)
            {
                const LoadUploadWaitItem item = {&queue, i * 2, i};
                // Push can refuse an item. Retrying the same one keeps the sequence free of gaps,
                // which the consumer's order check depends on.
                while (!queue.Push(&item))
                    std::this_thread::yield();
            }
        });
    int32_t received = 0;
    bool inOrder = true;
    while (received < kItems)
    {
        LoadUploadWaitItem item;
        if (!queue.TryPop(&item))
        {
            std::this_thread::yield();
            continue;
        }
        // Once false it stays false. The three members are tied together, so a half-written item
        // shows as well as a lost one: item 21 must carry fence 42 and the queue's address.
        inOrder =
            inOrder && item.instanceID == received && item.uploadFence == received * 2 && item.uploadRequest == &queue;
        ++received;
    }
    // Joined before the queue is read for the last time and destroyed. The loop above has no
    // assert that could return early, since destroying a thread that is still joinable ends the
    // process.
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(queue.GetCount(), 0u);
}
