// Broad phase: the move buffer and pair reporting.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/Tests/b2CollisionTestHelpers.h"
#include "Modules/Physics2D/Solver/Collision/b2BroadPhase.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"

namespace
{
// Proxies carry pointers to their own index, so reported pairs can be read back.
class PairRecorder : public b2PairCallback
{
public:
    void AddPair(void* a, void* b) override { pairs.emplace_back(*static_cast<int*>(a), *static_cast<int*>(b)); }
    std::vector<std::pair<int, int>> pairs;
};

class b2BroadPhaseTests : public ::testing::Test
{
protected:
    // The user data of each proxy is its own id (a deque keeps the addresses stable).
    int32_t Create(const b2AABB& box)
    {
        labels.push_back(-1);
        int32_t id = broadPhase.CreateProxy(box, &labels.back());
        labels.back() = id;
        return id;
    }

    std::deque<int> labels;
    b2BroadPhase broadPhase;
};

TEST_F(b2BroadPhaseTests, SmallMove_DoesNotEnterTheMoveBuffer)
{
    int32_t id = Create(MakeAABB(0, 0, 1, 1));
    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);

    broadPhase.MoveProxy(id, MakeAABB(0.05f, 0, 1.05f, 1), b2Vec2(0.05f, 0));
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);
    broadPhase.MoveProxy(id, MakeAABB(0.5f, 0, 1.5f, 1), b2Vec2(0.5f, 0));
    EXPECT_EQ(broadPhase.GetMoveCount(), 1);
    broadPhase.TouchProxy(id);
    EXPECT_EQ(broadPhase.GetMoveCount(), 2);
}

TEST_F(b2BroadPhaseTests, TwoMovedOverlappingProxies_GiveOnePairSmallerIdFirst)
{
    int32_t a = Create(MakeAABB(0, 0, 1, 1));
    int32_t b = Create(MakeAABB(0.5f, 0.5f, 1.5f, 1.5f));
    int32_t far = Create(MakeAABB(10, 10, 11, 11));
    EXPECT_EQ(broadPhase.GetProxyCount(), 3);

    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    ASSERT_EQ(recorder.pairs.size(), 1u);
    EXPECT_EQ(recorder.pairs[0], std::make_pair(std::min(a, b), std::max(a, b)));
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);
    EXPECT_TRUE(broadPhase.TestOverlap(a, b));
    EXPECT_FALSE(broadPhase.TestOverlap(a, far));

    // Nothing moved: no pairs.
    recorder.pairs.clear();
    broadPhase.UpdatePairs(&recorder);
    EXPECT_TRUE(recorder.pairs.empty());
}

TEST_F(b2BroadPhaseTests, Pairs_ArriveInAscendingOrder)
{
    // A row of overlapping boxes created in an order unrelated to their positions.
    const float xs[] = {3.0f, 0.0f, 4.5f, 1.5f, 6.0f, 0.7f};
    for (float x : xs)
        Create(MakeAABB(x, 0, x + 1.0f, 1));

    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    ASSERT_FALSE(recorder.pairs.empty());
    for (size_t i = 0; i < recorder.pairs.size(); ++i)
    {
        EXPECT_LT(recorder.pairs[i].first, recorder.pairs[i].second);
        if (i > 0)
        {
            EXPECT_LT(recorder.pairs[i - 1], recorder.pairs[i]);
        }
    }
}

TEST_F(b2BroadPhaseTests, DestroyedProxyInTheMoveBuffer_IsSkipped)
{
    int32_t a = Create(MakeAABB(0, 0, 1, 1));
    int32_t b = Create(MakeAABB(0.5f, 0, 1.5f, 1));
    broadPhase.DestroyProxy(b);
    ASSERT_EQ(broadPhase.GetMoveCount(), 2);
    EXPECT_EQ(broadPhase.GetMoveBuffer()[0], a);
    EXPECT_EQ(broadPhase.GetMoveBuffer()[1], b2BroadPhase::e_nullProxy);

    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    EXPECT_TRUE(recorder.pairs.empty());
    EXPECT_EQ(broadPhase.GetProxyCount(), 1);
    EXPECT_EQ(*static_cast<int*>(broadPhase.GetUserData(a)), a);
}

// Sets how the pair search finds pairs for the life of a scope.
class PairSearchScope
{
public:
    explicit PairSearchScope(b2BroadPhase::PairSearch search) : m_Previous(b2BroadPhase::SetPairSearch(search)) {}
    ~PairSearchScope() { b2BroadPhase::SetPairSearch(m_Previous); }
    PairSearchScope(const PairSearchScope&) = delete;
    PairSearchScope& operator=(const PairSearchScope&) = delete;

private:
    b2BroadPhase::PairSearch m_Previous;
};

struct PairSearchMode
{
    const char* name;
    b2BroadPhase::PairSearch search;
};
const PairSearchMode kPairSearchModes[] = {
    {"queries", b2BroadPhase::e_pairSearchQueries},
    {"walk", b2BroadPhase::e_pairSearchWalk},
    {"auto", b2BroadPhase::e_pairSearchAuto},
};

// Pairs follow from their definition: two proxies whose fat boxes overlap, at least one of
// them in the move buffer, each pair once. Pairs of two buffered proxies are found from
// both sides, which must not repeat them nor lose them. The same for a query per moved
// proxy and for the walk over the tree.
TEST(b2BroadPhasePairs, PairsOfBufferedAndStillProxies_AreEachReportedOnce)
{
    for (const PairSearchMode& mode : kPairSearchModes)
    {
        SCOPED_TRACE(mode.name);
        const PairSearchScope searchScope(mode.search);
        struct Case
        {
            const char* name;
            std::vector<int> moved;   // places moved by more than the margin
            std::vector<int> touched; // places buffered without moving (some twice)
        };
        const Case cases[] = {
            {"nothing buffered", {}, {}},
            {"one moved", {4}, {}},
            {"every other moved", {0, 2, 4, 6, 8, 10}, {}},
            {"all moved", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
            {"touched twice beside a moved one", {5}, {4, 4, 6}},
            {"moved and touched", {1, 2}, {2, 3}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            b2BroadPhase broadPhase;
            std::deque<int> labels;

            // Two rows of boxes, each overlapping its neighbours in the row and the one across.
            std::vector<int32_t> ids;
            for (int i = 0; i < 12; ++i)
            {
                const float x = 0.8f * static_cast<float>(i % 6);
                const float y = 0.8f * static_cast<float>(i / 6);
                labels.push_back(-1);
                ids.push_back(broadPhase.CreateProxy(MakeAABB(x, y, x + 1.0f, y + 1.0f), &labels.back()));
                labels.back() = ids.back();
            }
            PairRecorder first;
            broadPhase.UpdatePairs(&first);

            std::vector<bool> buffered(ids.size(), false);
            for (int place : c.moved)
            {
                const float x = 0.8f * static_cast<float>(place % 6) + 0.3f;
                const float y = 0.8f * static_cast<float>(place / 6);
                broadPhase.MoveProxy(ids[place], MakeAABB(x, y, x + 1.0f, y + 1.0f), b2Vec2(0.3f, 0.0f));
                buffered[place] = true;
            }
            for (int place : c.touched)
            {
                broadPhase.TouchProxy(ids[place]);
                buffered[place] = true;
            }

            std::vector<std::pair<int, int>> expected;
            for (size_t i = 0; i < ids.size(); ++i)
            {
                for (size_t j = 0; j < ids.size(); ++j)
                {
                    const int32_t a = ids[i];
                    const int32_t b = ids[j];
                    if (a < b && (buffered[i] || buffered[j]) &&
                        b2TestOverlap(broadPhase.GetFatAABB(a), broadPhase.GetFatAABB(b)))
                        expected.emplace_back(a, b);
                }
            }
            std::sort(expected.begin(), expected.end());

            PairRecorder recorder;
            broadPhase.UpdatePairs(&recorder);
            EXPECT_EQ(recorder.pairs, expected);
        }
    }
}

// From a few hundred buffered proxies on, the pair search runs as jobs: the pairs are the
// ones their fat boxes define, in the same order, with and without workers, and with a
// query per moved proxy or the walk over the tree (split into jobs when there are workers).
TEST(b2BroadPhasePairs, ManyBufferedProxies_GiveTheSamePairsOnAnyNumberOfWorkers)
{
    auto run = [](int workers, b2BroadPhase::PairSearch search) {
        JobWorkersTestScope jobs(workers);
        const PairSearchScope searchScope(search);
        b2BroadPhase broadPhase;
        std::deque<int> labels;
        std::vector<int32_t> ids;
        // A jittered grid of 40 x 30 overlapping boxes, some of them created twice in one place.
        for (int i = 0; i < 1200; ++i)
        {
            const float x = 0.9f * static_cast<float>(i % 40) + 0.05f * static_cast<float>((i * 7) % 5);
            const float y = 0.9f * static_cast<float>(i / 40) + 0.05f * static_cast<float>((i * 3) % 4);
            labels.push_back(-1);
            ids.push_back(broadPhase.CreateProxy(MakeAABB(x, y, x + 1.0f, y + 1.0f), &labels.back()));
            labels.back() = ids.back();
        }
        PairRecorder recorder;
        broadPhase.UpdatePairs(&recorder);

        // Then every third one moves and every fifth is touched: buffered and still ones mixed.
        PairRecorder moved;
        for (size_t i = 0; i < ids.size(); i += 3)
        {
            const b2AABB box = broadPhase.GetFatAABB(ids[i]);
            b2AABB shifted = box;
            shifted.lowerBound.x += 0.5f;
            shifted.upperBound.x += 0.5f;
            broadPhase.MoveProxy(ids[i], shifted, b2Vec2(0.5f, 0.0f));
        }
        for (size_t i = 0; i < ids.size(); i += 5)
            broadPhase.TouchProxy(ids[i]);
        std::vector<bool> buffered(ids.size(), false);
        for (int32_t k = 0; k < broadPhase.GetMoveCount(); ++k)
        {
            const int32_t id = broadPhase.GetMoveBuffer()[k];
            for (size_t i = 0; i < ids.size(); ++i)
                buffered[i] = buffered[i] || ids[i] == id;
        }
        std::vector<std::pair<int, int>> expected;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            for (size_t j = 0; j < ids.size(); ++j)
            {
                if (ids[i] < ids[j] && (buffered[i] || buffered[j]) &&
                    b2TestOverlap(broadPhase.GetFatAABB(ids[i]), broadPhase.GetFatAABB(ids[j])))
                    expected.emplace_back(ids[i], ids[j]);
            }
        }
        std::sort(expected.begin(), expected.end());
        broadPhase.UpdatePairs(&moved);
        EXPECT_EQ(moved.pairs, expected);
        return std::make_pair(recorder.pairs, moved.pairs);
    };

    const auto reference = run(0, b2BroadPhase::e_pairSearchQueries);
    ASSERT_GT(reference.first.size(), 1000u);
    EXPECT_TRUE(run(0, b2BroadPhase::e_pairSearchWalk) == reference);
    for (int workers : {1, 3})
    {
        for (const PairSearchMode& mode : kPairSearchModes)
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << mode.name);
            EXPECT_TRUE(run(workers, mode.search) == reference);
        }
    }
}

TEST_F(b2BroadPhaseTests, ManyMovesAndPairs_GrowTheBuffers)
{
    for (int i = 0; i < 40; ++i)
        Create(MakeAABB(0, 0, 1, 1)); // all overlap
    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    EXPECT_EQ(recorder.pairs.size(), 40u * 39u / 2u);

    broadPhase.ClearMoveBuffer();
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);
}
} // namespace
