// The deferred geometry pass's order of render objects: each step of the order as a table of
// pairs, the strict weak order checked over random sets (NaN distances among them), and sorting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Graphics/Camera/RenderLoops/GeometryPassOrder.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Node 0 is not batched, node 1 and 2 are in static batches, node 3 is unbatched on another lightmap.
const GeometryPassNodeKeys kNodes[] = {
    {5, 0, 0, 0},
    {5, 2, 1, 4},
    {5, 1, 1, 9},
    {6, 0, 0, 0},
};

RenderObjectData Entry(uint32_t node, uint32_t sortKey = 0, uint32_t group = 0, float distance = 0.0f)
{
    RenderObjectData entry;
    entry.renderQueue = 2000;
    entry.nodeIndex = node;
    entry.sortKey = sortKey;
    entry.groupWord = group;
    entry.sortDistance = distance;
    return entry;
}

TEST(GeometryPassOrderTest, EachStepDecidesWhenItsValuesDiffer)
{
    struct Case
    {
        const char* name;
        bool frontToBack;
        RenderObjectData a;
        RenderObjectData b;
        bool aFirst; // expected from the order's rules
    };
    RenderObjectData layered = Entry(0);
    layered.sortingKey = 0x80000000u; // unsigned: after every smaller key
    RenderObjectData earlyQueue = Entry(3, 99);
    earlyQueue.renderQueue = -5; // signed
    const Case cases[] = {
        {"first key, unsigned", false, Entry(0, 9), layered, true},
        {"queue, signed", false, earlyQueue, Entry(0), true},
        {"a static batch before an unbatched node", false, Entry(1, 9), Entry(0, 1), true},
        {"an unbatched node after a static batch", false, Entry(0, 1), Entry(2, 9), false},
        // 2 has the top byte 0x40, 8 the top byte 0x41.
        {"bucket when front to back", true, Entry(3, 0, 0, 2.0f), Entry(0, 5, 0, 8.0f), true},
        {"bucket ignored otherwise", false, Entry(3, 0, 0, 2.0f), Entry(0, 5, 0, 8.0f), false},
        {"one bucket: lightmap decides", true, Entry(3, 0, 0, 2.0f), Entry(0, 5, 0, 3.0f), false},
        {"lightmap before material", false, Entry(0, 8), Entry(3, 1), true},
        {"equal material: larger group first", false, Entry(0, 4, 7), Entry(0, 4, 3), true},
        {"equal group: larger distance first", false, Entry(0, 4, 3, 2.0f), Entry(0, 4, 3, 1.0f), true},
        {"different material: smaller key, group ignored", false, Entry(0, 3, 0), Entry(0, 4, 9), true},
        {"equal in every key", false, Entry(0, 4, 3, 1.0f), Entry(0, 4, 3, 1.0f), false},
        {"batches, equal material: batch index", false, Entry(2, 4), Entry(1, 4), true},
        {"the same batched node: neither first", false, Entry(1, 4), Entry(1, 4), false},
        {"batches, different material: material key", false, Entry(1, 3), Entry(2, 4), true},
        {"a number before NaN", false, Entry(0, 4, 3, -1.0f), Entry(0, 4, 3, kNaN), true},
        {"NaN after a number", false, Entry(0, 4, 3, kNaN), Entry(0, 4, 3, -1.0f), false},
        {"NaN beside NaN", false, Entry(0, 4, 3, kNaN), Entry(0, 4, 3, kNaN), false},
    };
    for (const Case& c : cases)
    {
        GeometryPassSortSettings settings{c.frontToBack, kNodes};
        EXPECT_EQ(c.aFirst, CompareGeometryPassOrder(settings, c.a, c.b)) << c.name;
    }
    // Batched nodes in one batch: the smaller first sub-mesh first.
    const GeometryPassNodeKeys sameBatch[] = {{0, 3, 1, 2}, {0, 3, 1, 1}};
    GeometryPassSortSettings settings{false, sameBatch};
    EXPECT_TRUE(CompareGeometryPassOrder(settings, Entry(1, 4), Entry(0, 4)));
    EXPECT_FALSE(CompareGeometryPassOrder(settings, Entry(0, 4), Entry(1, 4)));
}

// Small value ranges, so that most comparisons reach the later steps and ties are common.
struct RandomSet
{
    std::vector<GeometryPassNodeKeys> nodes;
    std::vector<RenderObjectData> entries;
    RandomSet(uint32_t seed, int nodeCount, int entryCount)
    {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return int(random() % uint32_t(n)); };
        for (int i = 0; i < nodeCount; ++i)
        {
            const bool batched = pick(3) == 0;
            nodes.push_back({uint32_t(pick(2)), batched ? uint32_t(pick(2)) : 0u, uint16_t(batched ? 1 + pick(2) : 0),
                             uint16_t(pick(2))});
        }
        const float distances[] = {0.0f, -0.0f, 1.0f, 1.5f, 2.5f, kNaN, -std::numeric_limits<float>::infinity()};
        for (int i = 0; i < entryCount; ++i)
        {
            RenderObjectData entry;
            entry.sortingKey = pick(4) == 0 ? 0xFFFFFFF0u : 1u;
            entry.renderQueue = int16_t(pick(4) == 0 ? -1 : 2000);
            entry.sortKey = uint32_t(pick(3));
            entry.groupWord = uint32_t(pick(2));
            entry.sortDistance = distances[pick(7)];
            entry.nodeIndex = uint32_t(pick(nodeCount));
            entries.push_back(entry);
        }
    }
};

TEST(GeometryPassOrderTest, IsAStrictWeakOrderOnRandomSets)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        for (const bool frontToBack : {false, true})
        {
            const RandomSet set(seed, 8, 36);
            const GeometryPassSortSettings settings{frontToBack, set.nodes.data()};
            const std::vector<RenderObjectData>& e = set.entries;
            const size_t n = e.size();
            auto less = [&](size_t i, size_t j) { return CompareGeometryPassOrder(settings, e[i], e[j]); };
            auto equivalent = [&](size_t i, size_t j) { return !less(i, j) && !less(j, i); };
            int failures = 0;
            for (size_t i = 0; i < n && failures < 5; ++i)
            {
                if (less(i, i))
                    ++failures, ADD_FAILURE() << "irreflexivity, seed " << seed << " entry " << i;
                for (size_t j = 0; j < n; ++j)
                {
                    if (less(i, j) && less(j, i))
                        ++failures, ADD_FAILURE() << "asymmetry, seed " << seed << ": " << i << ", " << j;
                    for (size_t k = 0; k < n; ++k)
                    {
                        if (less(i, j) && less(j, k) && !less(i, k))
                            ++failures, ADD_FAILURE()
                                            << "transitivity, seed " << seed << ": " << i << "," << j << "," << k;
                        if (equivalent(i, j) && equivalent(j, k) && !equivalent(i, k))
                            ++failures, ADD_FAILURE()
                                            << "equivalence, seed " << seed << ": " << i << "," << j << "," << k;
                    }
                }
            }
        }
    }
}

TEST(GeometryPassOrderTest, SortingWithNaNDistancesIsOrderedAndPutsNaNLastAmongEquals)
{
    const RandomSet set(42, 64, 5000);
    const GeometryPassSortSettings settings{true, set.nodes.data()};
    std::vector<RenderObjectData> sorted = set.entries;
    std::sort(sorted.begin(), sorted.end(), GeometryPassOrderLess{settings});
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), GeometryPassOrderLess{settings}));
    // Within a run that differs only in distance, every NaN follows every number.
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        const RenderObjectData& a = sorted[i - 1];
        const RenderObjectData& b = sorted[i];
        const bool sameButDistance =
            a.sortingKey == b.sortingKey && a.renderQueue == b.renderQueue && a.nodeIndex == b.nodeIndex &&
            GetSortDistanceBucket(a.sortDistance) == GetSortDistanceBucket(b.sortDistance) && a.sortKey == b.sortKey &&
            a.groupWord == b.groupWord && set.nodes[size_t(a.nodeIndex)].staticBatchKey == 0;
        if (sameButDistance)
        {
            EXPECT_FALSE(std::isnan(a.sortDistance) && !std::isnan(b.sortDistance)) << i;
        }
    }
}

// Values spread over whole words, so that the order's fields need far more than 64 bits and the key
// sort must finish its ties by the fields themselves; few distinct values, so ties are many.
RandomSet WideSet(uint32_t seed, int nodeCount, int entryCount)
{
    RandomSet set(seed, nodeCount, entryCount);
    std::mt19937 random(seed * 31u);
    auto pickOf = [&](std::initializer_list<uint32_t> values) { return *(values.begin() + random() % values.size()); };
    for (GeometryPassNodeKeys& node : set.nodes)
    {
        node.lightmapIndices = pickOf({0u, 0x7FFFFFFFu, 0xFFFFFFFFu});
        if (node.staticBatchKey != 0)
        {
            node.staticBatchIndex = pickOf({0u, 0xFFFFFFFFu});
            node.staticBatchOrder = uint16_t(pickOf({0u, 1u, 0xFFFFu}));
        }
    }
    const float distances[] = {kNaN,
                               -kNaN,
                               1e30f,
                               -1e30f,
                               3.0f,
                               0.0f,
                               -0.0f,
                               std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min()};
    for (RenderObjectData& entry : set.entries)
    {
        entry.sortingKey = pickOf({0u, 0xFFFFFFF0u, 0x80000000u});
        entry.renderQueue = int16_t(pickOf({uint32_t(uint16_t(-32768)), 2000u, 32767u}));
        entry.sortKey = pickOf({1u, 0x80000000u, 0xFFFFFFFFu});
        entry.groupWord = pickOf({0u, 0xFFFFFFFFu});
        entry.sortDistance = distances[random() % 9];
    }
    return set;
}

// The key sort gives exactly the comparison's order as std::stable_sort leaves it (objects the order
// holds level keep their given order): on random sets with NaN distances, signed zeros and many
// ties, whose fields fit the keys or far exceed them, in both distance modes.
TEST(GeometryPassOrderTest, TheKeySortEqualsTheComparisonSortOnRandomSets)
{
    for (uint32_t seed = 1; seed <= 8; ++seed)
        for (const bool wide : {false, true})
            for (const int count : {2, 37, 3000})
                for (const bool frontToBack : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << (wide ? " wide" : " narrow") << ", " << count
                                                    << " objects, front to back " << frontToBack);
                    RandomSet set = wide ? WideSet(seed, 16, count) : RandomSet(seed, 16, count);
                    // The sub-mesh index is not read by the order: it names each object here.
                    for (size_t i = 0; i < set.entries.size(); ++i)
                        set.entries[i].subMeshIndex = uint16_t(i);
                    const GeometryPassSortSettings settings{frontToBack, set.nodes.data()};
                    std::vector<RenderObjectData> expected = set.entries;
                    std::stable_sort(expected.begin(), expected.end(), GeometryPassOrderLess{settings});
                    std::vector<RenderObjectData> sorted = set.entries;
                    SortGeometryPassOrder(settings, sorted.data(), sorted.size());
                    ASSERT_EQ(sorted.size(), expected.size());
                    for (size_t i = 0; i < sorted.size(); ++i)
                        ASSERT_EQ(sorted[i].subMeshIndex, expected[i].subMeshIndex) << "position " << i;
                }
}
} // namespace
