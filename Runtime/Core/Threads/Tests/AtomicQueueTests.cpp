/*
 * Checks the queue's hand-over rules from one thread, then its ordering under two producers and
 * two consumers. A dequeue gives back the former dummy node carrying the oldest payload, so the
 * tests compare values rather than addresses. Nodes a test gets back go through Keep and stay
 * allocated until TearDown, while nodes still inside belong to the queue and go with Destroy.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

namespace
{
class AtomicQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Queue = AtomicQueue::Create(kMemThread); }
    void TearDown() override
    {
        // The queue frees only what is still inside it and m_Owned holds only what came out, so
        // each node is freed once.
        AtomicQueue::Destroy(m_Queue, kMemThread);
        for (AtomicNode* node : m_Owned)
            ENGINE_FREE(kMemThread, node);
    }

    // Nodes are handed to the queue, so the test frees whatever it gets back.
    AtomicNode* NewNode(uintptr_t value)
    {
        // Raw memory without a constructor call: only the data words are filled in here, the link
        // is not.
        AtomicNode* node = static_cast<AtomicNode*>(ENGINE_MALLOC(kMemThread, sizeof(AtomicNode)));
        node->data[0] = reinterpret_cast<void*>(value);
        // The other two words follow from the first, so a test can tell that the whole payload
        // moved: 100 is stored as 100, 101, 102.
        node->data[1] = reinterpret_cast<void*>(value + 1);
        node->data[2] = reinterpret_cast<void*>(value + 2);
        return node;
    }
    // Null passes through unrecorded, so a Dequeue result can be wrapped directly and checked
    // afterwards.
    AtomicNode* Keep(AtomicNode* node)
    {
        if (node != nullptr)
            m_Owned.push_back(node);
        return node;
    }
    static uintptr_t Value(const AtomicNode* node) { return reinterpret_cast<uintptr_t>(node->data[0]); }

    AtomicQueue* m_Queue = nullptr;
    std::vector<AtomicNode*> m_Owned;
};
} // namespace

TEST_F(AtomicQueueTest, DequeueHandsOutTheOldDummyWhileTheEnqueuedNodeStaysInside)
{
    EXPECT_TRUE(m_Queue->IsEmpty());
    EXPECT_EQ(m_Queue->Dequeue(), nullptr);

    AtomicNode* enqueued = NewNode(100);
    m_Queue->Enqueue(enqueued);
    EXPECT_FALSE(m_Queue->IsEmpty());

    AtomicNode* returned = Keep(m_Queue->Dequeue());
    ASSERT_NE(returned, nullptr);
    // The payload was written into the enqueued node but comes back in another one, so a caller
    // must not expect its own node again.
    EXPECT_NE(returned, enqueued);
    EXPECT_EQ(Value(returned), 100u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(returned->data[1]), 101u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(returned->data[2]), 102u);
    EXPECT_TRUE(m_Queue->IsEmpty());
    // The enqueued node is the new dummy: Destroy frees it.
}

TEST_F(AtomicQueueTest, EnqueueAndEnqueueChainKeepFirstInFirstOutOrder)
{
    m_Queue->Enqueue(NewNode(1));
    AtomicNode* first = NewNode(2);
    AtomicNode* middle = NewNode(3);
    AtomicNode* last = NewNode(4);
    first->Link(middle);
    middle->Link(last);
    // The queue is given only the two ends, so the links between them must be complete before this
    // call.
    m_Queue->EnqueueChain(first, last);
    m_Queue->Enqueue(NewNode(5));

    for (uintptr_t expected = 1; expected <= 5; ++expected)
    {
        AtomicNode* node = Keep(m_Queue->Dequeue());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Value(node), expected);
    }
    EXPECT_EQ(m_Queue->Dequeue(), nullptr);
    EXPECT_EQ(m_Queue->GetMemoryLabel(), kMemThread);
}

// Two producers and two consumers. Every element arrives exactly once, and each
// consumer sees each producer's elements in the order they were enqueued.
TEST_F(AtomicQueueTest, ContendedProducersAndConsumersLoseAndReorderNothing)
{
    const int kProducers = 2;
    const int kConsumers = 2;
    const uintptr_t kPerProducer = 100000;
    std::vector<std::vector<AtomicNode*>> produced(kProducers);
    // The producer index sits in the upper 32 bits and a sequence number from 1 in the lower:
    // producer 1's first node holds 0x100000001.
    for (int p = 0; p < kProducers; ++p)
        for (uintptr_t i = 0; i < kPerProducer; ++i)
            produced[p].push_back(NewNode((static_cast<uintptr_t>(p) << 32) | (i + 1)));

    std::vector<std::vector<AtomicNode*>> consumed(kConsumers);
    // Starts at 200000 and drops once per dequeued node. Consumers retry on an empty queue and
    // leave only at 0.
    std::atomic<uintptr_t> remaining{kProducers * kPerProducer};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (AtomicNode* node : produced[p])
                    m_Queue->Enqueue(node);
            });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back(
            [&, c]
            {
                // Dequeued nodes may still be read by a racing consumer: keep them until the end.
                while (remaining.load() > 0)
                {
                    if (AtomicNode* node = m_Queue->Dequeue())
                    {
                        consumed[c].push_back(node);
                        remaining.fetch_sub(1);
                    }
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    uint64_t sum = 0, expectedSum = 0;
    for (uintptr_t i = 1; i <= kPerProducer; ++i)
        expectedSum += kProducers * i;
    for (int c = 0; c < kConsumers; ++c)
    {
        // Sequences start at 1, so 0 means nothing seen yet. Gaps are normal because the other
        // consumer takes those elements, but a repeat or a step back fails.
        uintptr_t lastSeen[kProducers] = {};
        for (AtomicNode* node : consumed[c])
        {
            uintptr_t value = Value(node);
            int producer = static_cast<int>(value >> 32);
            uintptr_t sequence = value & 0xFFFFFFFFu;
            ASSERT_LT(producer, kProducers);
            ASSERT_GT(sequence, lastSeen[producer]);
            lastSeen[producer] = sequence;
            sum += sequence;
            Keep(node);
        }
    }
    // Each sequence counts once per producer: 2 * (1 + ... + 100000) = 10000100000, which needs
    // the 64-bit sums.
    EXPECT_EQ(sum, expectedSum);
    EXPECT_TRUE(m_Queue->IsEmpty());
}
