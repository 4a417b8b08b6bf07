// The node pool: reuse of freed nodes, memory given back when it empties, requests it does not serve,
// and a node container on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Containers/NodePool.h"

namespace
{
#if !ENGINE_SYSTEM_ALLOCATOR
// Drives a pool directly with TryAllocate and Deallocate, then through a hash map whose allocator
// refers to one. Node supplies the size and alignment for the direct requests. The tests hand back
// what they took before the pool goes out of scope. The direct tests are built only without
// ENGINE_SYSTEM_ALLOCATOR, while the map test is built either way and drops two of its pool
// checks.
struct Node
{
    void* link;
    int64_t payload[3];
};

TEST(NodePool, FreedNodeIsHandedOutAgain)
{
    NodePool pool(kMemTempAlloc);
    void* a = pool.TryAllocate(sizeof(Node), alignof(Node));
    void* b = pool.TryAllocate(sizeof(Node), alignof(Node));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    pool.Deallocate(a);
    EXPECT_EQ(a, pool.TryAllocate(sizeof(Node), alignof(Node)));
    EXPECT_EQ(2u, pool.GetLiveCount());
    pool.Deallocate(a);
    pool.Deallocate(b);
}

TEST(NodePool, EmptyingKeepsOnlyTheFirstBlock)
{
    NodePool pool(kMemTempAlloc);
    std::vector<void*> nodes;
    for (int i = 0; i < 5000; ++i)
    {
        void* node = pool.TryAllocate(sizeof(Node), alignof(Node));
        ASSERT_NE(nullptr, node);
        // Nodes never overlap and keep the type's alignment.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(node) % alignof(Node));
        static_cast<Node*>(node)->payload[2] = i;
        nodes.push_back(node);
    }
    // A separate pass, after all writes: a node overlapping a later one would by now hold the
    // wrong number.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(i, static_cast<Node*>(nodes[size_t(i)])->payload[2]);
    EXPECT_GT(pool.GetBlockCount(), 1);
    for (void* node : nodes)
        pool.Deallocate(node);
    EXPECT_EQ(0u, pool.GetLiveCount());
    EXPECT_EQ(1, pool.GetBlockCount());
    // Starting over hands out the first block's nodes from its start.
    void* again = pool.TryAllocate(sizeof(Node), alignof(Node));
    // The last node freed was nodes.back(), so getting the front one shows that emptying restarted
    // the block instead of reusing the latest free node.
    EXPECT_EQ(nodes.front(), again);
    pool.Deallocate(again);
}

TEST(NodePool, OnlyTheFirstSizeIsServed)
{
    struct Case
    {
        size_t size;
        size_t alignment;
        bool served;
    };
    // Order matters: the first row fixes the size, after which even the smaller request of 8 bytes
    // is refused.
    const Case cases[] = {
        {sizeof(Node), alignof(Node), true}, // sets the size
        {sizeof(Node), alignof(Node), true},
        {8, 8, false},
        {sizeof(Node) + 8, 8, false},
    };
    NodePool pool(kMemTempAlloc);
    std::vector<void*> served;
    for (const Case& c : cases)
    {
        void* node = pool.TryAllocate(c.size, c.alignment);
        EXPECT_EQ(c.served, node != nullptr) << c.size;
        EXPECT_EQ(c.served, pool.Owns(c.size)) << c.size;
        if (node != nullptr)
            served.push_back(node);
    }
    for (void* node : served)
        pool.Deallocate(node);

    // A new pool has no size yet, so only the alignment can cause this refusal, and the refused
    // request must not set the size.
    NodePool overAligned(kMemTempAlloc);
    EXPECT_EQ(nullptr, overAligned.TryAllocate(64, 64));
    EXPECT_FALSE(overAligned.Owns(64));
}

#endif

TEST(NodePoolAllocator, HashMapFilledAndEmptiedInBulk)
{
    // Declared before the map so that it outlives the map's nodes.
    NodePool pool(kMemTempAlloc);
    typedef std::unordered_map<int32_t, int64_t, std::hash<int32_t>, std::equal_to<int32_t>,
                               NodePoolAllocator<std::pair<const int32_t, int64_t>>>
        Map;
    Map map{Map::allocator_type(pool)};
    for (int round = 0; round < 2; ++round)
    {
        for (int32_t i = 0; i < 3000; ++i)
            map.emplace(i, int64_t(i) * 3);
#if !ENGINE_SYSTEM_ALLOCATOR
        // One live node per element: the map's bucket array is not counted here.
        EXPECT_EQ(3000u, pool.GetLiveCount());
#endif
        for (int32_t i = 0; i < 3000; i += 2)
            map.erase(i);
        for (int32_t i = 1; i < 3000; i += 2)
            ASSERT_EQ(int64_t(i) * 3, map.at(i));
        map.clear();
        EXPECT_EQ(0u, pool.GetLiveCount());
#if !ENGINE_SYSTEM_ALLOCATOR
        EXPECT_EQ(1, pool.GetBlockCount());
#endif
    }
}
} // namespace
