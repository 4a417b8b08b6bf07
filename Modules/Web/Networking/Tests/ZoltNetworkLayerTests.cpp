// The low-level networking layer's hooks with no layer present, and its single-producer,
// single-consumer queue: order, node reuse, a refused allocation, and two threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "Modules/Web/Networking/ZoltNetworkLayer.h"
#include "Modules/Web/Networking/ZoltQueue.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
TEST(ZoltNetworkLayerTest, HooksWithAnEmptySlotChangeAndLogNothing)
{
    LogRecorder log;
    // The slot is process-wide, so the test first makes sure that nothing has filled it.
    ASSERT_EQ(GetZoltNetworkLayerSlot(), nullptr);
    CleanupZoltNetworkLayer(nullptr);
    ZoltNetworkLayerApplicationSuspended(true);
    ZoltNetworkLayerApplicationSuspended(false);
    EXPECT_EQ(GetZoltNetworkLayerSlot(), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

// Turns a number into an element. The queue only stores and returns the pointer, so it need not
// point at anything. Values start at 1 because 0 would be null, which Pop returns for an empty
// queue.
void* Element(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

TEST(ZoltQueueTest, PopsInPushOrderAndReusesPassedNodes)
{
    ZoltQueue queue;
    EXPECT_EQ(queue.Pop(), nullptr);
    for (uintptr_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(queue.Push(Element(i)));
    EXPECT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetAllocatedNodeCount(), 4); // the dummy and three
    for (uintptr_t i = 1; i <= 3; ++i)
        EXPECT_EQ(queue.Pop(), Element(i));
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.GetCount(), 0);
    // The three nodes the consumer passed serve again.
    for (uintptr_t i = 4; i <= 6; ++i)
        ASSERT_TRUE(queue.Push(Element(i)));
    // After three pops the third node has become the dummy, which frees the first dummy and nodes
    // one and two for these pushes.
    EXPECT_EQ(queue.GetAllocatedNodeCount(), 4);
    for (uintptr_t i = 4; i <= 6; ++i)
        EXPECT_EQ(queue.Pop(), Element(i));
}

// The allocator is a plain function pointer without user data, so the switch that makes it fail
// lives outside the tests, and each test that sets it must clear it again.
bool s_FailAllocations = false;
void* AllocateUnlessFailing(size_t size)
{
    return s_FailAllocations ? nullptr : ZoltQueue::AllocateNode(size);
}

TEST(ZoltQueueTest, FailedNodeAllocationRefusesTheElementAndKeepsTheQueue)
{
    s_FailAllocations = false;
    ZoltQueue queue(&AllocateUnlessFailing);
    ASSERT_TRUE(queue.Push(Element(1)));
    ASSERT_TRUE(queue.Push(Element(2)));
    s_FailAllocations = true;
    // Nothing has been popped, so there is no node to reuse and this push has to allocate.
    EXPECT_FALSE(queue.Push(Element(3)));
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.GetAllocatedNodeCount(), 3);
    EXPECT_EQ(queue.Pop(), Element(1));
    EXPECT_EQ(queue.Pop(), Element(2));
    EXPECT_EQ(queue.Pop(), nullptr);
    s_FailAllocations = false;

    // Without even its first node the queue refuses everything.
    s_FailAllocations = true;
    // Here the allocation inside the constructor fails, which leaves head and tail null.
    ZoltQueue empty(&AllocateUnlessFailing);
    EXPECT_FALSE(empty.Push(Element(1)));
    EXPECT_EQ(empty.Pop(), nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
    s_FailAllocations = false;
}

TEST(ZoltQueueTest, OneProducerThreadAndOneConsumerThreadPassAMillionElementsInOrder)
{
    const uintptr_t kCount = 1000000;
    ZoltQueue queue;
    std::thread producer(
        [&queue]
        {
            // Push fails here only if a node allocation does, so the producer retries the same
            // element; skipping it would break the sequence.
            for (uintptr_t i = 1; i <= kCount; ++i)
                while (!queue.Push(Element(i)))
                    std::this_thread::yield();
        });
    uintptr_t expected = 1;
    bool inOrder = true;
    while (expected <= kCount)
    {
        void* element = queue.Pop();
        if (element == nullptr)
        {
            std::this_thread::yield();
            continue;
        }
        // One flag gathers the outcome instead of an expectation for each of the million elements.
        inOrder = inOrder && element == Element(expected);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.GetCount(), 0);
}
} // namespace
