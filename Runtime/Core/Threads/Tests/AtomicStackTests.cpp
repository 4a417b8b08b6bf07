/*
 * Checks the tagged compare-exchange and the stack built on nodes the caller owns, first step by
 * step and then under contention. The stack only links the nodes, which are locals of each test,
 * so a passing test has taken them all out again before TearDown destroys the stack. The tag is
 * tested along with the order because it tells two states with the same top node apart. The
 * threaded tests use counters and payload sums to find nodes that were lost or handed out twice.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
class AtomicStackTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Stack = AtomicStack::Create(); }
    void TearDown() override { AtomicStack::Destroy(m_Stack); }

    AtomicStack* m_Stack = nullptr;
};
} // namespace

TEST(AtomicTaggedPointerTest, CompareExchangeComparesTagAsWellAsPointer)
{
    int object = 0;
    AtomicTaggedPointer word = {&object, 7};

    // Same pointer, tag one behind: a comparison of the pointer alone would wrongly accept it.
    AtomicTaggedPointer staleTag = {&object, 6};
    EXPECT_FALSE(AtomicCompareExchangeTagged(&word, staleTag, AtomicTaggedPointer{nullptr, 8}));
    EXPECT_EQ(staleTag.pointer, &object);
    // The failed exchange wrote the current word into staleTag, so the identical call below now
    // expects tag 7 and succeeds.
    EXPECT_EQ(staleTag.tag, 7u);

    EXPECT_TRUE(AtomicCompareExchangeTagged(&word, staleTag, AtomicTaggedPointer{nullptr, 8}));
    AtomicTaggedPointer loaded = AtomicLoadTagged(&word);
    EXPECT_EQ(loaded.pointer, nullptr);
    EXPECT_EQ(loaded.tag, 8u);
}

TEST_F(AtomicStackTest, PushPopIsLastInFirstOutAndAdvancesTag)
{
    AtomicNode nodes[3];
    EXPECT_TRUE(m_Stack->IsEmpty());
    EXPECT_EQ(m_Stack->GetTag(), 0u);
    for (AtomicNode& node : nodes)
        m_Stack->Push(&node);
    EXPECT_FALSE(m_Stack->IsEmpty());
    EXPECT_EQ(m_Stack->Pop(), &nodes[2]);
    EXPECT_EQ(m_Stack->Pop(), &nodes[1]);
    EXPECT_EQ(m_Stack->Pop(), &nodes[0]);
    EXPECT_EQ(m_Stack->Pop(), nullptr);
    EXPECT_TRUE(m_Stack->IsEmpty());
    // Three pushes and three successful pops make 6, so the pop that found nothing must leave the
    // tag alone.
    EXPECT_EQ(m_Stack->GetTag(), 6u);
}

TEST_F(AtomicStackTest, PushAllAndPopAllMoveWholeChains)
{
    AtomicNode below, first, middle, last;
    m_Stack->Push(&below);
    first.Link(&middle);
    middle.Link(&last);
    // Only the ends are passed; the inner links must already exist. The last node is then linked
    // to the previous top, which is why the chain below continues from last to below.
    m_Stack->PushAll(&first, &last);

    AtomicNode* chain = m_Stack->PopAll();
    ASSERT_EQ(chain, &first);
    EXPECT_EQ(first.Next(), &middle);
    EXPECT_EQ(middle.Next(), &last);
    EXPECT_EQ(last.Next(), &below);
    EXPECT_EQ(below.Next(), nullptr);
    EXPECT_TRUE(m_Stack->IsEmpty());
}

TEST_F(AtomicStackTest, PopAllOnEmptyStackReturnsNullAndStillAdvancesTag)
{
    uint64_t before = m_Stack->GetTag();
    EXPECT_EQ(m_Stack->PopAll(), nullptr);
    // Unlike a Pop that finds nothing, taking the whole chain counts as a change even when there
    // was none.
    EXPECT_EQ(m_Stack->GetTag(), before + 1);
}

TEST_F(AtomicStackTest, ConcurrentPopsOfOneNodeGiveItToExactlyOneThread)
{
    const int kThreads = 4;
    const int kRounds = 2000;
    AtomicNode node;
    // The round starts at -1 so that no thread pops before the first push. The other two counters
    // run on over all rounds and are never reset.
    std::atomic<int> arrived{0}, round{-1}, winners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int r = 0; r < kRounds; ++r)
                {
                    while (round.load() < r)
                        std::this_thread::yield();
                    if (m_Stack->Pop() != nullptr)
                        winners.fetch_add(1);
                    // Counted after the winner, so once the main thread sees all arrivals the
                    // winner count for the round is final.
                    arrived.fetch_add(1);
                }
            });
    for (int r = 0; r < kRounds; ++r)
    {
        m_Stack->Push(&node);
        // Published after the push, so every thread that enters the round competes for a node that
        // is already there.
        round.store(r);
        // Round 0 is over at 4 arrivals, round 1 at 8. Waiting for all of them keeps a late pop
        // from taking the node of the next round.
        while (arrived.load() < kThreads * (r + 1))
            std::this_thread::yield();
        if (winners.load() != r + 1)
        {
            // Earlier rounds had one winner each, or the loop would have ended: a total of 7 in
            // round 5 means 7 - 5 = 2 winners.
            ADD_FAILURE() << "round " << r << " had " << winners.load() - r << " winners";
            break;
        }
    }
    round.store(kRounds); // lets the threads finish their rounds after a failure
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(m_Stack->IsEmpty());
}

// Nodes circulate between the stack and the threads; a lost update or an ABA
// relink would drop, duplicate or loop nodes, which the final walk catches.
TEST_F(AtomicStackTest, NodesSurviveContendedPushAndPop)
{
    const int kThreads = 4;
    const int kIterations = 100000;
    const int kNodes = 8;
    std::vector<AtomicNode> nodes(kNodes);
    uint64_t expectedSum = 0;
    for (int i = 0; i < kNodes; ++i)
    {
        // Payloads 1 to 8 add up to 36, so the final walk can check which nodes came back as well
        // as how many.
        nodes[i].data[0] = reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1));
        expectedSum += static_cast<uint64_t>(i + 1);
        m_Stack->Push(&nodes[i]);
    }

    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kIterations && !corrupted.load(std::memory_order_relaxed); ++i)
                {
                    if (t == 0 && i % 64 == 0)
                    {
                        // Whole-chain moves race with the single pops and pushes.
                        AtomicNode* chain = m_Stack->PopAll();
                        if (chain == nullptr)
                            continue;
                        AtomicNode* last = chain;
                        int length = 1;
                        // PopAll made the chain private to this thread, so its links can be walked
                        // plainly. The walk finds the end that PushAll needs and gives up at
                        // length 9, which eight nodes can reach only through a cycle.
                        while (last->Next() != nullptr && length <= kNodes)
                        {
                            last = last->Next();
                            ++length;
                        }
                        if (length > kNodes)
                            corrupted = true; // a cycle: stop instead of walking it forever
                        else
                            m_Stack->PushAll(chain, last);
                        continue;
                    }
                    AtomicNode* node = m_Stack->Pop();
                    // Null is normal here: thread 0 may be holding the whole chain at this moment.
                    if (node != nullptr)
                        m_Stack->Push(node);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_FALSE(corrupted.load());

    int count = 0;
    uint64_t sum = 0;
    while (AtomicNode* node = m_Stack->Pop())
    {
        ++count;
        sum += reinterpret_cast<uintptr_t>(node->data[0]);
        // Ends the walk at the ninth node, so a cycle cannot keep it going.
        ASSERT_LE(count, kNodes);
    }
    EXPECT_EQ(count, kNodes);
    EXPECT_EQ(sum, expectedSum);
}
