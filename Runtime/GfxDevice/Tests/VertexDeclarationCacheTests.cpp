// One declaration per channel layout, lock-free reads after a merge, and
// destruction of each declaration exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
// Replaces the creation and destruction hooks with plain heap objects and keeps a tally, so tests
// can compare what was made with what was released.
class CountingCache : public VertexDeclarationCache
{
public:
    std::atomic<int> created{0};
    // A multiset keeps duplicates, so a declaration destroyed twice would raise the size. It has
    // no lock of its own; the tests call Clear from one thread.
    std::multiset<VertexDeclaration*> destroyed;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout&) override
    {
        ++created;
        return new VertexDeclaration();
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        destroyed.insert(declaration);
        delete declaration;
    }
};

// The braces zero the channels not set here, so equal arguments always build equal layouts.
VertexChannelsLayout Layout(uint8_t lastDimension, uint8_t firstOffset = 0)
{
    VertexChannelsLayout layout{};
    layout.channels[0] = {0, firstOffset, 0, 3};
    layout.channels[7].dimension = lastDimension;
    return layout;
}
} // namespace

TEST(VertexDeclarationCache, SameLayoutSameDeclarationCreatedOnce)
{
    CountingCache cache;
    VertexDeclaration* a = cache.GetVertexDeclaration(Layout(2));
    // A second temporary with the same content must find the first entry, so keys match by value
    // and not by address.
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(2)), a);
    EXPECT_EQ(cache.created.load(), 1);
    // Layouts that differ only in the last channel's dimension are different keys.
    EXPECT_NE(cache.GetVertexDeclaration(Layout(3)), a);
    EXPECT_EQ(cache.created.load(), 2);
    // Clear has to run while the CountingCache part still exists: during the base destructor,
    // virtual calls no longer reach these overrides.
    cache.Clear();
}

TEST(VertexDeclarationCache, MergedEntriesAreReadFromTheMergedMap)
{
    CountingCache cache;
    VertexDeclaration* a = cache.GetVertexDeclaration(Layout(1));
    // A new declaration waits in the pending set until MergePending moves it to the merged map.
    EXPECT_EQ(cache.GetPendingCount(), 1u);
    cache.MergePending();
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    EXPECT_EQ(cache.GetMergedCount(), 1u);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(1)), a);
    // Still 0 after the lookup, so a merged hit adds no second pending entry.
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    cache.Clear();
}

TEST(VertexDeclarationCache, RacingThreadsShareOneDeclarationPerLayout)
{
    CountingCache cache;
    constexpr int kThreads = 4, kLayouts = 16, kRounds = 200;
    // Sized up front, with one row per thread, so the threads write to separate elements and need
    // no lock.
    std::vector<std::vector<VertexDeclaration*>> seen(kThreads, std::vector<VertexDeclaration*>(kLayouts));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (int l = 0; l < kLayouts; ++l)
                    seen[t][l] = cache.GetVertexDeclaration(Layout(1, uint8_t(l)));
        });
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads times 200 rounds times 16 layouts make 12800 lookups, yet only 16 declarations may
    // be created.
    EXPECT_EQ(cache.created.load(), kLayouts);
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    cache.Clear();
}

TEST(VertexDeclarationCache, ClearDestroysEveryDeclarationOnce)
{
    CountingCache cache;
    std::set<VertexDeclaration*> made;
    made.insert(cache.GetVertexDeclaration(Layout(1)));
    made.insert(cache.GetVertexDeclaration(Layout(2)));
    // Splits the entries, two merged and one pending, so Clear has to release both groups.
    cache.MergePending();
    made.insert(cache.GetVertexDeclaration(Layout(3)));
    cache.Clear();
    // Size 3 together with equality to the made set rules out both a missed and a repeated
    // destruction.
    EXPECT_EQ(cache.destroyed.size(), 3u);
    EXPECT_EQ(std::set<VertexDeclaration*>(cache.destroyed.begin(), cache.destroyed.end()), made);
    EXPECT_EQ(cache.GetMergedCount(), 0u);
}
