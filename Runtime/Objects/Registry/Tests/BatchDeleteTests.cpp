// Batches of object deletion: their sizes, the split between unregistering on
// the caller and freeing on the deletion thread, and deletion without the thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Holds the slots reserved by each committed batch, not the objects added to it: 3 objects in a
// batch of 10 are recorded as 10.
std::vector<size_t> s_CommittedBatches;
void RecordBatch(size_t reserved)
{
    s_CommittedBatches.push_back(reserved);
}

class BatchDeleteTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // The vector is static and would otherwise carry the previous test's batches over.
        s_CommittedBatches.clear();
        SetBatchCommitObserver(&RecordBatch);
        TestComponent::s_ReportDestruction = true;
    }
    void TearDown() override
    {
        // Needed when a failed ASSERT leaves a test early with the thread still running. After a
        // normal end the thread has already stopped and this is a second call.
        StopBatchDeleteThread();
        SetBatchCommitObserver(nullptr);
        GameObjectTest::TearDown();
    }
    // Returns IDs rather than pointers, so a test can still ask about the objects once they have
    // been freed.
    std::vector<int32_t> NewComponents(size_t count)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < count; ++i)
            ids.push_back(NewDetached<TestComponent>()->GetInstanceID());
        return ids;
    }
    // Adds every ID's object to one batch reserved for `reserve` slots, then commits.
    static void DeleteThroughBatch(const std::vector<int32_t>& ids, size_t reserve)
    {
        BatchDelete batch;
        CreateBatchDelete(batch, reserve);
        for (int32_t id : ids)
            AddToBatchDelete(batch, GetInstanceIDMap()->Find(id));
        CommitBatchDelete(batch);
    }
    // Counts the events that components log on destruction. With the thread running, the tests
    // read it only after the stop, when the queued frees are done.
    static size_t DestroyedCount()
    {
        size_t count = 0;
        for (const std::string& event : TestEvents())
            count += event == "c destroyed" ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(BatchDeleteTest, InstanceIDsGoInBatchesOfAtMost256WithOrWithoutTheThread)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "thread running" : "no thread");
        s_CommittedBatches.clear();
        TestEvents().clear();
        if (threaded)
            StartBatchDeleteThread();
        // 590 objects and 10 unknown IDs make 600 slots. The unknown ones end up at indices 0, 50,
        // ... 450, so the first two batches both contain null slots.
        std::vector<int32_t> ids = NewComponents(590);
        // Ten IDs that name nothing become null slots.
        for (int32_t i = 0; i < 10; ++i)
            ids.insert(ids.begin() + i * 50, 1000000 + 2 * i);
        ASSERT_EQ(600u, ids.size());

        BatchDeleteObjectsByInstanceID(ids.data(), ids.size());
        // Null slots count towards the size: 256 + 256 + 88 = 600, while only 590 destructions
        // follow.
        EXPECT_EQ((std::vector<size_t>{256, 256, 88}), s_CommittedBatches);
        // Unregistered on the caller before the memory goes.
        for (int32_t id : ids)
            EXPECT_FALSE(IsAlive(id));
        StopBatchDeleteThread();
        EXPECT_EQ(590u, DestroyedCount());
    }
}

TEST_F(BatchDeleteTest, PartialAndEmptyBatchesSkipTheirNullSlots)
{
    StartBatchDeleteThread();
    std::vector<int32_t> ids = NewComponents(3);

    // Three objects leave 7 of the 10 slots null; the next batch has nothing in its 5 slots and is
    // committed all the same.
    DeleteThroughBatch(ids, 10);
    DeleteThroughBatch({}, 5);

    StopBatchDeleteThread();
    EXPECT_EQ((std::vector<size_t>{10, 5}), s_CommittedBatches);
    EXPECT_EQ(3u, DestroyedCount());
}

TEST_F(BatchDeleteTest, FullBatchIsCommittedAndANewOneStarted)
{
    StartBatchDeleteThread();
    std::vector<int32_t> ids = NewComponents(300);
    DeleteThroughBatch(ids, ids.size());
    StopBatchDeleteThread();
    // The request for 300 is cut to 256. The 257th object starts another batch, again with 256
    // slots, of which the last 44 objects use only a part.
    EXPECT_EQ((std::vector<size_t>{256, 256}), s_CommittedBatches);
    EXPECT_EQ(300u, DestroyedCount());
}

TEST_F(BatchDeleteTest, BatchesLargerThanTheRingWaitForTheThread)
{
    // 5000 batches of 256 pointers are 10 MiB through the 1 MiB ring.
    StartBatchDeleteThread();
    for (int round = 0; round < 5000; ++round)
    {
        BatchDelete batch;
        CreateBatchDelete(batch, kMaxObjectsPerBatch);
        CommitBatchDelete(batch);
    }
    StopBatchDeleteThread();
    // The batches hold no objects, so the reserved slots alone load the ring; 5000 records mean
    // that every commit came through the waiting.
    EXPECT_EQ(5000u, s_CommittedBatches.size());
}
