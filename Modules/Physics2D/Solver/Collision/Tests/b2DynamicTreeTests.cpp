// Dynamic tree: fat boxes, node-pool growth, balance, queries and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/Tests/b2CollisionTestHelpers.h"
#include "Modules/Physics2D/Solver/Collision/b2DynamicTree.h"

namespace
{
// Gathers the reported proxies in a set, so results compare without regard to traversal order and
// stopAfter counts distinct ids.
class CollectQuery : public b2TreeQueryCallback
{
public:
    bool QueryCallback(int32_t proxyId) override
    {
        found.insert(proxyId);
        // Returning false ends the query. With stopAfter = 3 the third id makes the size 3, and 3
        // < 3 fails.
        return static_cast<int32_t>(found.size()) < stopAfter;
    }
    std::set<int32_t> found;
    int32_t stopAfter = 1 << 30;
};

// Deterministic pseudo-random numbers for the stress sequence.
struct Lcg
{
    // The fixed seed repeats the same sequence on each run of a build, so a step number printed by
    // a failing check can be reached again.
    uint32_t state = 12345u;
    float Next(float lo, float hi)
    {
        // Relies on unsigned arithmetic wrapping modulo 2^32, which is well defined.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, and dividing by 2^24
        // gives a fraction below 1. A shifted value of 8388608 gives 0.5, so Next(-50, 50) returns
        // 0.
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
};

TEST(b2DynamicTreeTests, SmallMove_StaysInItsFatBox)
{
    b2DynamicTree tree;
    int32_t id = tree.CreateProxy(MakeAABB(0, 0, 1, 1), nullptr);
    const b2AABB& fat = tree.GetFatAABB(id);
    EXPECT_FLOAT_EQ(fat.lowerBound.x, -0.1f);
    EXPECT_FLOAT_EQ(fat.upperBound.y, 1.1f);

    // The moved box still fits inside (-0.1,-0.1) to (1.1,1.1), so the tree is left alone and the
    // call returns false. The next check proves it: a refitted box would reach beyond 1.1.
    EXPECT_FALSE(tree.MoveProxy(id, MakeAABB(0.05f, -0.05f, 1.05f, 0.95f), b2Vec2(0.05f, -0.05f)));
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.x, 1.1f);
}

TEST(b2DynamicTreeTests, MoveOutOfTheFatBox_StretchesInTheDirectionOfMotion)
{
    // The box makes the same move in each row and only the displacement differs, so that argument
    // alone picks the side to stretch. Left by 1 gives 1 - 0.1 - 2 = -1.1; up by 0.5 gives 1 + 0.1
    // + 1 = 2.1.
    const struct
    {
        b2Vec2 displacement;
        b2AABB expected;
    } cases[] = {
        // Right by 1: 0.1 + 2 x 1 beyond the new right side, 0.1 elsewhere.
        {b2Vec2(1, 0), MakeAABB(0.9f, -0.1f, 4.1f, 1.1f)},
        {b2Vec2(-1, 0), MakeAABB(-1.1f, -0.1f, 2.1f, 1.1f)},
        {b2Vec2(0, 0.5f), MakeAABB(0.9f, -0.1f, 2.1f, 2.1f)},
    };
    for (const auto& c : cases)
    {
        b2DynamicTree tree;
        int32_t id = tree.CreateProxy(MakeAABB(0, 0, 1, 1), nullptr);
        b2AABB moved = MakeAABB(1, 0, 2, 1);
        // The first fat box ends at x = 1.1 and the new box at 2, so the proxy has to be refitted.
        ASSERT_TRUE(tree.MoveProxy(id, moved, c.displacement));
        const b2AABB& fat = tree.GetFatAABB(id);
        EXPECT_FLOAT_EQ(fat.lowerBound.x, c.expected.lowerBound.x);
        EXPECT_FLOAT_EQ(fat.lowerBound.y, c.expected.lowerBound.y);
        EXPECT_FLOAT_EQ(fat.upperBound.x, c.expected.upperBound.x);
        EXPECT_FLOAT_EQ(fat.upperBound.y, c.expected.upperBound.y);
    }
}

TEST(b2DynamicTreeTests, NodePool_DoublesWhenItRunsOut)
{
    // A binary tree with n leaves uses 2n - 1 nodes. Eight proxies need 15 and fit in 16, the
    // ninth needs 17 and doubles the pool; 16 need 31, and 17 need 33, which takes it to 64.
    const struct
    {
        int32_t proxies;
        int32_t capacity;
    } cases[] = {{0, 16}, {1, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 64}};
    for (const auto& c : cases)
    {
        b2DynamicTree tree;
        // Sized up front, so the addresses handed to the tree stay valid.
        std::vector<int> data(c.proxies);
        for (int32_t i = 0; i < c.proxies; ++i)
            tree.CreateProxy(MakeAABB(i * 2.0f, 0, i * 2.0f + 1, 1), &data[i]);
        EXPECT_EQ(tree.GetNodeCapacity(), c.capacity) << c.proxies;
        EXPECT_EQ(tree.GetNodeCount(), c.proxies > 0 ? 2 * c.proxies - 1 : 0);
        EXPECT_TRUE(tree.Validate());
    }
}

TEST(b2DynamicTreeTests, UserDataAndIds_SurvivePoolGrowth)
{
    // Forty proxies need 79 nodes, so the pool grows from 16 through 32 and 64 to 128. Ids given
    // out before a growth must still name the same proxies afterwards.
    b2DynamicTree tree;
    std::vector<int> data(40);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 40; ++i)
        ids.push_back(tree.CreateProxy(MakeAABB(i * 2.0f, 0, i * 2.0f + 1, 1), &data[i]));
    for (int32_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ(tree.GetUserData(ids[i]), &data[i]);
        EXPECT_FLOAT_EQ(tree.GetFatAABB(ids[i]).lowerBound.x, i * 2.0f - 0.1f);
    }
}

TEST(b2DynamicTreeTests, InsertingAlongALine_KeepsTheTreeBalanced)
{
    b2DynamicTree tree;
    std::vector<int32_t> ids;
    // Inserting in sorted order is the hard case: without rebalancing the tree could degenerate
    // into a long chain. Checking after each insertion shows the first step that breaks the limit.
    for (int32_t i = 0; i < 512; ++i)
    {
        ids.push_back(tree.CreateProxy(MakeAABB(i * 1.0f, 0, i + 0.5f, 0.5f), nullptr));
        ASSERT_LE(tree.GetMaxBalance(), 1) << i;
    }
    EXPECT_TRUE(tree.Validate());
    // 512 leaves need at least 9 levels below the root, so the limit of 19 leaves room for about
    // twice the ideal height.
    EXPECT_LE(tree.GetHeight(), 2 * 9 + 1);

    // Removing every other proxy keeps it balanced too.
    for (size_t i = 0; i < ids.size(); i += 2)
    {
        tree.DestroyProxy(ids[i]);
        ASSERT_LE(tree.GetMaxBalance(), 1) << i;
    }
    EXPECT_TRUE(tree.Validate());
    EXPECT_EQ(tree.GetNodeCount(), 2 * 256 - 1);
}

TEST(b2DynamicTreeTests, RandomOperations_KeepTheStructureValidAndQueriesExact)
{
    b2DynamicTree tree;
    Lcg random;
    std::vector<int32_t> ids;
    std::vector<b2AABB> fat;
    for (int step = 0; step < 600; ++step)
    {
        float choice = random.Next(0, 1);
        // An empty list forces a creation, because the other two branches need a proxy to pick.
        if (choice < 0.45f || ids.empty())
        {
            float x = random.Next(-50, 50), y = random.Next(-50, 50);
            ids.push_back(
                tree.CreateProxy(MakeAABB(x, y, x + random.Next(0.1f, 3), y + random.Next(0.1f, 3)), nullptr));
        }
        else if (choice < 0.75f)
        {
            // The 0.01 keeps the truncated index below the size, even if the float result rounds
            // up to its upper limit.
            size_t k = static_cast<size_t>(random.Next(0, static_cast<float>(ids.size()) - 0.01f));
            // Works on a copy, and starts from the fat box instead of the original one. Shifting
            // it by a nonzero d pushes it out of its old bounds, so these moves exercise removal
            // and reinsertion.
            b2AABB box = tree.GetFatAABB(ids[k]);
            b2Vec2 d(random.Next(-2, 2), random.Next(-2, 2));
            box.lowerBound += d;
            box.upperBound += d;
            tree.MoveProxy(ids[k], box, d);
        }
        else
        {
            size_t k = static_cast<size_t>(random.Next(0, static_cast<float>(ids.size()) - 0.01f));
            tree.DestroyProxy(ids[k]);
            // The list must hold exactly the living proxies, since the query check below takes it
            // as the truth.
            ids.erase(ids.begin() + static_cast<long>(k));
        }
        ASSERT_TRUE(tree.Validate()) << step;
        ASSERT_LE(tree.GetMaxBalance(), 1) << step;
    }

    // Queries report exactly the leaves whose fat boxes overlap.
    for (int q = 0; q < 20; ++q)
    {
        float x = random.Next(-50, 50), y = random.Next(-50, 50);
        b2AABB query = MakeAABB(x, y, x + 10, y + 10);
        CollectQuery collect;
        tree.Query(&collect, query);
        std::set<int32_t> expected;
        // Tests each living proxy by brute force, against the fat box because the tree knows no
        // tighter one.
        for (int32_t id : ids)
        {
            if (b2TestOverlap(tree.GetFatAABB(id), query))
                expected.insert(id);
        }
        EXPECT_EQ(collect.found, expected);
    }
    EXPECT_GE(tree.GetAreaRatio(), 1.0f);
}

TEST(b2DynamicTreeTests, Query_StopsWhenTheCallbackSaysSo)
{
    b2DynamicTree tree;
    for (int32_t i = 0; i < 10; ++i)
        tree.CreateProxy(MakeAABB(0, 0, 1, 1), nullptr);
    CollectQuery collect;
    // All ten boxes overlap the query, so a traversal that ignored the answer would collect 10.
    collect.stopAfter = 3;
    tree.Query(&collect, MakeAABB(0, 0, 1, 1));
    EXPECT_EQ(collect.found.size(), 3u);
}

class RayRecorder : public b2TreeRayCastCallback
{
public:
    // Keeps a reference to the tree, which must outlive the recorder.
    explicit RayRecorder(const b2DynamicTree& tree, bool clip) : m_Tree(tree), m_Clip(clip) {}

    // The return value becomes the new maximum fraction: handing back input.maxFraction changes
    // nothing, a smaller value shortens the ray and 0 ends the cast. The reach check looks at x
    // only, which is enough for a ray along +x.
    float RayCastCallback(const b2RayCastInput& input, int32_t proxyId) override
    {
        visited.push_back(proxyId);
        // Every visited box reaches the ray within the current maximum fraction.
        float reach = input.p1.x + input.maxFraction * (input.p2.x - input.p1.x);
        EXPECT_LE(m_Tree.GetFatAABB(proxyId).lowerBound.x, reach);
        if (!m_Clip)
            return input.maxFraction;
        // Every answer shortens the ray to x = 2.4.
        return 0.2f;
    }

    std::vector<int32_t> visited;

private:
    const b2DynamicTree& m_Tree;
    bool m_Clip;
};

TEST(b2DynamicTreeTests, RayCast_VisitsCrossedLeavesAndShrinksAfterAHit)
{
    b2DynamicTree tree;
    std::vector<int32_t> onRay;
    for (int32_t i = 1; i <= 10; ++i)
        onRay.push_back(tree.CreateProxy(MakeAABB(i * 1.0f, -0.3f, i + 0.5f, 0.3f), nullptr));
    for (int32_t i = 1; i <= 10; ++i)
        tree.CreateProxy(MakeAABB(i * 1.0f, 5.0f, i + 0.5f, 6.0f), nullptr); // off the ray

    b2RayCastInput input;
    input.p1.Set(0, 0);
    input.p2.Set(12, 0);
    input.maxFraction = 1.0f;

    RayRecorder all(tree, false);
    tree.RayCast(&all, input);
    EXPECT_EQ(std::set<int32_t>(all.visited.begin(), all.visited.end()), std::set<int32_t>(onRay.begin(), onRay.end()));

    // The first leaf visited may be any of the ten, even the farthest. After it the ray ends at
    // 0.2 x 12 = 2.4, where only two boxes remain in reach, so at most 1 + 2 = 3 visits are
    // possible.
    RayRecorder clipped(tree, true);
    tree.RayCast(&clipped, input);
    // After the first answer only the boxes starting at x 0.9 and 1.9 still reach the ray.
    EXPECT_LE(clipped.visited.size(), 3u);

    // A callback answering 0 ends the cast at once.
    class StopAtOnce : public b2TreeRayCastCallback
    {
    public:
        float RayCastCallback(const b2RayCastInput&, int32_t) override
        {
            ++calls;
            return 0.0f;
        }
        int calls = 0;
    } stop;
    tree.RayCast(&stop, input);
    EXPECT_EQ(stop.calls, 1);

    // Non-finite rays are refused.
    input.p2.Set(NAN, 0);
    RayRecorder none(tree, false);
    tree.RayCast(&none, input);
    EXPECT_TRUE(none.visited.empty());
}

TEST(b2DynamicTreeTests, InvalidBoxes_AreKeptOutOfTheTree)
{
    b2DynamicTree tree;
    int32_t good = tree.CreateProxy(MakeAABB(0, 0, 1, 1), nullptr);

    ::testing::internal::CaptureStdout();
    int32_t bad = tree.CreateProxy(MakeAABB(NAN, 0, 1, 1), nullptr);
    // These corners are finite, so only the order of lower and upper bound gives the box away.
    int32_t inverted = tree.CreateProxy(MakeAABB(2, 2, 1, 1), nullptr);
    bool moved = tree.MoveProxy(good, MakeAABB(0, 0, INFINITY, 1), b2Vec2(1, 0));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("invalid bounding box"), std::string::npos);
    EXPECT_FALSE(moved);

    // An invalid box still yields a usable id; the proxy exists but is not linked into the tree,
    // so queries cannot reach it.
    EXPECT_TRUE(tree.IsProxy(bad));
    EXPECT_FALSE(tree.IsProxyInTree(bad));
    EXPECT_FALSE(tree.IsProxyInTree(inverted));
    // The refused move must leave the proxy in the tree with its former box.
    EXPECT_TRUE(tree.IsProxyInTree(good));
    EXPECT_TRUE(tree.Validate());

    CollectQuery everything;
    tree.Query(&everything, MakeAABB(-1000, -1000, 1000, 1000));
    EXPECT_EQ(everything.found, std::set<int32_t>({good}));

    // A NaN query box finds nothing rather than everything.
    CollectQuery nanQuery;
    // Comparisons with NaN are false, so an overlap test that only looks for a positive gap would
    // accept each box.
    tree.Query(&nanQuery, MakeAABB(NAN, NAN, NAN, NAN));
    EXPECT_TRUE(nanQuery.found.empty());

    // A valid move brings the held-out proxy in; destroying works either way.
    EXPECT_TRUE(tree.MoveProxy(bad, MakeAABB(5, 5, 6, 6), b2Vec2(0, 0)));
    EXPECT_TRUE(tree.IsProxyInTree(bad));
    // At this point one proxy is still held out and the other two are linked, so both ways of
    // destroying are covered.
    tree.DestroyProxy(inverted);
    tree.DestroyProxy(bad);
    tree.DestroyProxy(good);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    EXPECT_TRUE(tree.Validate());

    ::testing::internal::CaptureStdout();
    // Output is captured only to keep it out of the test log. What matters is that a stale or
    // negative id leaves the node count alone.
    tree.DestroyProxy(good); // already gone
    tree.DestroyProxy(-1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(tree.GetNodeCount(), 0);
}
} // namespace
