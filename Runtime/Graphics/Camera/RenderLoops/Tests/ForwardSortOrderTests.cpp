// The forward loop's two draw orders: each step as a table of pairs, the opaque order's strict weak
// order over random sets (NaN distances among them), and the sorts against the orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Graphics/Camera/RenderLoops/ForwardSortOrder.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One side of a compared pair: the render object, its node and the item's flags.
struct Side
{
    RenderObjectData object;
    RenderNode node;
    uint32_t flags = kForwardItemFirstPass;

    Side()
    {
        object.renderQueue = 2000;
        node.m_LightmapIndices = 0xFFFFFFFFu;
    }
    Side& Layer(uint32_t key) { return object.sortingKey = key, *this; }
    Side& Queue(int16_t queue) { return object.renderQueue = queue, *this; }
    Side& SortKey(uint32_t key) { return object.sortKey = key, *this; }
    Side& Distance(float distance) { return object.sortDistance = distance, *this; }
    Side& Group(uint32_t word) { return object.groupWord = word, *this; }
    Side& SortingGroup(uint32_t word) { return object.sortingGroupWord = word, *this; }
    Side& Material(uint16_t index) { return object.materialIndex = index, *this; }
    Side& Lightmaps(uint32_t word) { return node.m_LightmapIndices = word, *this; }
    // What a canvas batch's node keeps of its draw order: the low 16 bits.
    Side& UIOrder(uint16_t order) { return node.m_SortingValue = int16_t(order), *this; }
    Side& Batched(int32_t groupKey, uint16_t firstSubMesh)
    {
        node.m_SubMeshCount = 1;
        node.m_BatchGroupKey = groupKey;
        node.m_SubMeshStart = firstSubMesh;
        return *this;
    }
    Side& Pass(uint32_t index, bool first)
    {
        flags = index | (first ? uint32_t(kForwardItemFirstPass) : 0u);
        return *this;
    }
};

// The pair as objects 0 and 1 on nodes 0 and 1 (or both on node 0).
struct Pair
{
    std::vector<RenderObjectData> objects;
    std::vector<RenderNode> nodes;
    ForwardDrawItem a, b;

    Pair(const Side& sideA, const Side& sideB, bool sameNode)
    {
        objects = {sideA.object, sideB.object};
        nodes = {sideA.node, sideB.node};
        objects[0].nodeIndex = 0;
        objects[1].nodeIndex = sameNode ? 0 : 1;
        a.objectIndex = 0;
        a.flags = sideA.flags;
        b.objectIndex = 1;
        b.flags = sideB.flags;
    }
    ForwardSortSource Source(bool coarse) const { return {objects.data(), nodes.data(), coarse}; }
};

struct Case
{
    const char* name;
    Side a;
    Side b;
    bool aFirst; // from the order's rules
    bool coarse = false;
    bool sameNode = false;
};

void CheckCases(const std::vector<Case>& cases, bool opaque)
{
    for (const Case& c : cases)
    {
        const Pair pair(c.a, c.b, c.sameNode);
        const ForwardSortSource source = pair.Source(c.coarse);
        auto less = opaque ? &CompareForwardOpaque : &CompareForwardTransparent;
        EXPECT_EQ(c.aFirst, less(source, pair.a, pair.b)) << c.name;
        if (c.aFirst)
        {
            EXPECT_FALSE(less(source, pair.b, pair.a)) << c.name << " (reversed)";
        }
    }
}

TEST(ForwardSortOrderTest, OpaqueStepsDecideInTheirOrder)
{
    const std::vector<Case> cases = {
        {"sorting key, unsigned", Side().Layer(1).SortKey(9), Side().Layer(0x80000000u), true},
        {"queue, signed", Side().Queue(-5).SortKey(9), Side().Queue(10), true},
        {"first passes first", Side().Pass(1, true).SortKey(9), Side().Pass(0, false), true},
        {"a static batch before an unbatched node", Side().Batched(0, 0).SortKey(9), Side(), true},
        {"batches: sort key", Side().Batched(5, 5).SortKey(1), Side().Batched(0, 0).SortKey(2), true},
        {"batches: group key", Side().Batched(1, 5), Side().Batched(2, 0), true},
        {"batches: first sub-mesh", Side().Batched(1, 2), Side().Batched(1, 3), true},
        {"batches: equal in every key", Side().Batched(1, 2), Side().Batched(1, 2), false},
        // 2 has the top byte 0x40, 8 the top byte 0x41.
        {"coarse bucket first", Side().Distance(2).Lightmaps(9), Side().Distance(8).Lightmaps(1), true, true},
        {"bucket ignored without coarse sorting", Side().Distance(2).Lightmaps(9), Side().Distance(8).Lightmaps(1),
         false},
        {"lightmap word, dynamic index in the high half", Side().Lightmaps(0x00010005u).SortKey(9),
         Side().Lightmaps(0x00020000u), true},
        {"sort key", Side().SortKey(1).Pass(1, true), Side().SortKey(2), true},
        {"pass index", Side().Pass(0, false).Group(0), Side().Pass(1, false).Group(9), true},
        {"higher group word first", Side().Group(7).Distance(-9), Side().Group(3).Distance(-1), true},
        {"nearer first without coarse sorting", Side().Distance(-1), Side().Distance(-4), true},
        {"a distance before NaN", Side().Distance(-1), Side().Distance(kNaN), true},
        {"NaN after a distance", Side().Distance(kNaN), Side().Distance(-1), false},
        {"higher UI draw order first", Side().UIOrder(5).Distance(-2), Side().UIOrder(3).Distance(-2), true},
        {"UI draw orders compare unsigned", Side().UIOrder(3), Side().UIOrder(0x8000), false},
        {"a nearer node before a higher UI draw order", Side().Distance(-1), Side().UIOrder(9).Distance(-4), true},
        {"NaN beside NaN: object index", Side().Distance(kNaN), Side().Distance(kNaN), true},
        {"-0 beside 0: object index", Side().Distance(-0.0f), Side().Distance(0.0f), true},
        {"equal in every key: lower object index", Side(), Side(), true},
    };
    CheckCases(cases, true);
}

TEST(ForwardSortOrderTest, TransparentStepsDecideInTheirOrder)
{
    const std::vector<Case> cases = {
        {"sorting key, unsigned", Side().Layer(1).Distance(5), Side().Layer(0x80000000u), true},
        {"queue", Side().Queue(2999).Distance(5), Side().Queue(3000), true},
        {"farther first", Side().Distance(-9), Side().Distance(-1).SortingGroup(0), true},
        {"a distance before NaN", Side().Distance(-1), Side().Distance(kNaN), true},
        {"NaN after a distance", Side().Distance(kNaN), Side().Distance(-1), false},
        {"lower sorting group", Side().SortingGroup(5).Pass(1, false), Side().SortingGroup(9), true},
        {"a sorting group before none", Side().SortingGroup(kNoSortingGroupWord), Side().SortingGroup(5), false},
        // Both none: the first-pass step after it decides, against the words' order.
        {"no sorting group and no sorting group are equal", Side().SortingGroup(kNoSortingGroupWord).Pass(0, false),
         Side().SortingGroup(0xFFFFFFFFu), false},
        {"lower UI draw order first", Side().UIOrder(2).Pass(1, false), Side().UIOrder(7), true},
        {"UI draw orders compare unsigned", Side().UIOrder(0x8000), Side().UIOrder(3), false},
        {"a sorting group before a lower UI draw order", Side().SortingGroup(5).UIOrder(9), Side().SortingGroup(6),
         true},
        {"one node: lower material index", Side().Material(1).SortKey(1), Side().Material(0).SortKey(2), false, false,
         true},
        {"two nodes: the sort key instead", Side().Material(1).SortKey(1), Side().Material(0).SortKey(2), true},
        {"first passes first", Side().Pass(1, true).SortKey(9), Side().Pass(0, false), true},
        {"a static batch first", Side().Batched(0, 0).SortKey(9), Side(), true},
        {"batches: group key", Side().Batched(1, 5), Side().Batched(2, 0), true},
        // Distances decide first; only 0 and -0 are level with different top bytes (0x00, 0x80).
        {"coarse bucket", Side().Distance(0.0f).Lightmaps(9), Side().Distance(-0.0f).Lightmaps(1), true, true},
        {"no bucket without coarse sorting", Side().Distance(0.0f).Lightmaps(9), Side().Distance(-0.0f).Lightmaps(1),
         false},
        {"lightmap word", Side().Lightmaps(3).SortKey(9), Side().Lightmaps(4), true},
        {"equal sort keys: pass index", Side().Pass(0, false), Side().Pass(1, false), true},
        {"equal sort keys and passes: object index", Side(), Side(), true},
        {"different sort keys: lower sort key", Side().SortKey(1).Pass(1, true), Side().SortKey(2).Pass(0, true), true},
    };
    CheckCases(cases, false);
}

// Small value ranges so that most comparisons reach the later steps.
struct RandomSet
{
    std::vector<RenderNode> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<ForwardDrawItem> items;

    // nodePerObject: every object on a node of its own.
    RandomSet(uint32_t seed, int objectCount, bool nodePerObject)
    {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return int(random() % uint32_t(n)); };
        const int nodeCount = nodePerObject ? objectCount : std::max(1, objectCount / 3);
        const uint32_t lightmaps[] = {0xFFFFFFFFu, 0xFFFF0001u, 0x00000002u, 0xFFFEFFFEu, 0x0003FFFFu};
        for (int i = 0; i < nodeCount; ++i)
        {
            RenderNode node;
            if (pick(3) == 0)
            {
                node.m_SubMeshCount = 1;
                node.m_BatchGroupKey = pick(2) - 1;
                node.m_SubMeshStart = uint16_t(pick(2));
            }
            node.m_LightmapIndices = lightmaps[pick(5)];
            nodes.push_back(node);
        }
        // A third of the nodes are canvas batches with a draw order (one past the signed range), from
        // a generator of their own so the other fields stay as they were.
        std::mt19937 orders(seed + 100u);
        const uint16_t uiOrders[] = {1, 2, 0x8000};
        for (RenderNode& node : nodes)
            if (orders() % 3 == 0)
                node.m_SortingValue = int16_t(uiOrders[orders() % 3]);
        const float distances[] = {0.0f, -0.0f, -1.0f, -1.5f, -300.0f, kNaN, -std::numeric_limits<float>::infinity()};
        for (int i = 0; i < objectCount; ++i)
        {
            RenderObjectData object;
            object.sortingKey = pick(4) == 0 ? 0xFFFFFFF0u : 1u;
            object.renderQueue = int16_t(pick(4) == 0 ? -1 : 2000);
            object.sortKey = uint32_t(pick(3)) << 20;
            object.groupWord = uint32_t(pick(2));
            object.sortDistance = distances[pick(7)];
            object.sortingGroupWord = pick(2) == 0 ? kNoSortingGroupWord + uint32_t(pick(3)) : uint32_t(pick(2));
            object.materialIndex = uint16_t(pick(2));
            object.nodeIndex = uint32_t(nodePerObject ? i : pick(nodeCount));
            objects.push_back(object);
            const int passes = 1 + pick(2);
            for (int p = 0; p < passes; ++p)
            {
                ForwardDrawItem item;
                item.objectIndex = uint32_t(i);
                item.flags = uint32_t(p) | (p == 0 ? uint32_t(kForwardItemFirstPass) : 0u);
                items.push_back(item);
            }
        }
    }
    ForwardSortSource Source(bool coarse) const { return {objects.data(), nodes.data(), coarse}; }
};

TEST(ForwardSortOrderTest, OpaqueIsAStrictWeakOrderOnRandomSets)
{
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        for (const bool coarse : {false, true})
        {
            const RandomSet set(seed, 24, false);
            const ForwardSortSource source = set.Source(coarse);
            const std::vector<ForwardDrawItem>& e = set.items;
            const size_t n = e.size();
            auto less = [&](size_t i, size_t j) { return CompareForwardOpaque(source, e[i], e[j]); };
            int failures = 0;
            for (size_t i = 0; i < n && failures < 5; ++i)
            {
                if (less(i, i))
                    ++failures, ADD_FAILURE() << "irreflexivity, seed " << seed << " item " << i;
                for (size_t j = 0; j < n; ++j)
                    for (size_t k = 0; k < n; ++k)
                    {
                        const bool ij = less(i, j), jk = less(j, k), ik = less(i, k);
                        if (ij && jk && !ik)
                            ++failures, ADD_FAILURE()
                                            << "transitivity, seed " << seed << ": " << i << "," << j << "," << k;
                        const bool eqIJ = !ij && !less(j, i), eqJK = !jk && !less(k, j), eqIK = !ik && !less(k, i);
                        if (eqIJ && eqJK && !eqIK)
                            ++failures, ADD_FAILURE()
                                            << "equivalence, seed " << seed << ": " << i << "," << j << "," << k;
                    }
            }
        }
    }
}

TEST(ForwardSortOrderTest, SortsFollowTheirOrders)
{
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        for (const bool coarse : {false, true})
        {
            const RandomSet shared(seed, 400, false);
            const ForwardSortSource opaqueSource = shared.Source(coarse);
            std::vector<ForwardDrawItem> opaque = shared.items;
            SortForwardOpaque(opaqueSource, opaque.data(), opaque.size());
            EXPECT_TRUE(std::is_sorted(opaque.begin(), opaque.end(),
                                       [&](const auto& a, const auto& b)
                                       { return CompareForwardOpaque(opaqueSource, a, b); }))
                << "opaque, seed " << seed;
            EXPECT_TRUE(std::is_permutation(opaque.begin(), opaque.end(), shared.items.begin(),
                                            [](const auto& a, const auto& b)
                                            { return a.objectIndex == b.objectIndex && a.flags == b.flags; }));

            // The transparent order chains only among objects of different nodes.
            const RandomSet own(seed, 400, true);
            const ForwardSortSource transparentSource = own.Source(coarse);
            std::vector<ForwardDrawItem> transparent = own.items;
            SortForwardTransparent(transparentSource, transparent.data(), transparent.size());
            EXPECT_TRUE(std::is_sorted(transparent.begin(), transparent.end(),
                                       [&](const auto& a, const auto& b)
                                       { return CompareForwardTransparent(transparentSource, a, b); }))
                << "transparent, seed " << seed;
        }
    }
}

// The keyed sort's order is the comparison's, with level items (statically batched ones level in
// their batch) in the order they came: the stable sort's. Items made object after object leave the
// object index out of the keys; shuffled ones keep it. Narrow fields fit the keys whole, so the
// keys alone give the order; the random sets' wide ones do not. Sets below and above the radix
// sort's size.
TEST(ForwardSortOrderTest, KeyedOpaqueSortGivesTheStableOrderWhetherItemsComeByObjectOrNot)
{
    for (const int objectCount : {60, 1500})
        for (const bool narrow : {false, true})
            for (const bool shuffled : {false, true})
                for (const bool coarse : {false, true})
                {
                    RandomSet set(uint32_t(objectCount) + (shuffled ? 1u : 0u), objectCount, false);
                    if (narrow)
                    {
                        std::mt19937 random(3);
                        for (RenderNode& node : set.nodes)
                            node.m_LightmapIndices = 0xFFFFFFFFu;
                        for (RenderObjectData& object : set.objects)
                        {
                            object.sortingKey = 1u + random() % 2;
                            object.renderQueue = 2000;
                            object.sortKey = (1u + random() % 2) << 20;
                            object.sortDistance = -1.0f;
                        }
                    }
                    const ForwardSortSource source = set.Source(coarse);
                    std::vector<ForwardDrawItem> items = set.items;
                    if (shuffled)
                        std::shuffle(items.begin(), items.end(), std::mt19937(7));
                    std::vector<ForwardDrawItem> expected = items;
                    std::stable_sort(expected.begin(), expected.end(),
                                     [&](const auto& a, const auto& b) { return CompareForwardOpaque(source, a, b); });
                    SortForwardOpaque(source, items.data(), items.size());
                    EXPECT_TRUE(std::equal(items.begin(), items.end(), expected.begin(), expected.end(),
                                           [](const auto& a, const auto& b)
                                           { return a.objectIndex == b.objectIndex && a.flags == b.flags; }))
                        << objectCount << " objects, narrow " << narrow << ", shuffled " << shuffled << ", coarse "
                        << coarse;
                }
}

// Fields spread over their whole ranges: far more than 64 bits differ, so the keyed sort meets
// items level in their keys and must finish them by the remaining fields.
TEST(ForwardSortOrderTest, KeyedOpaqueSortFollowsTheOrderWhenFieldsOverflowTheKey)
{
    std::mt19937 random(5);
    RandomSet set(5, 20000, false);
    const float distances[] = {-1.0f, -2.0f, -1.0e6f, kNaN};
    for (RenderNode& node : set.nodes)
    {
        node.m_LightmapIndices = random() % 4 == 0 ? 0xFFFFFFFFu : uint32_t(random());
        if (node.m_SubMeshCount != 0)
            node.m_BatchGroupKey = int32_t(random() % 3) - 1; // level keys among batches are common
    }
    for (RenderObjectData& object : set.objects)
    {
        object.sortingKey = random() % 2 == 0 ? 0x80008000u : uint32_t(random());
        object.sortKey = uint32_t(random() % 4) << 20 | (random() % 3 == 0 ? uint32_t(random()) & 0xFFFFFu : 0u);
        object.groupWord = random() % 2 == 0 ? 0u : uint32_t(random());
        object.sortDistance = random() % 2 == 0 ? distances[random() % 4] : -float(random() % 100000);
    }
    for (const bool coarse : {false, true})
    {
        const ForwardSortSource source = set.Source(coarse);
        std::vector<ForwardDrawItem> keyed = set.items;
        SortForwardOpaque(source, keyed.data(), keyed.size());
        EXPECT_TRUE(std::is_sorted(keyed.begin(), keyed.end(),
                                   [&](const auto& a, const auto& b) { return CompareForwardOpaque(source, a, b); }))
            << "coarse " << coarse;
    }
}

// A plain `>` on the distance made NaN equal to every number; std::sort then walked past the
// range's start. Many NaN among few other values, sorted with the comparison itself.
TEST(ForwardSortOrderTest, NaNDistancesSortLastAndStayInRange)
{
    RandomSet set(99, 3000, false);
    for (size_t i = 0; i < set.objects.size(); ++i)
        set.objects[i].sortDistance = i % 3 == 0 ? kNaN : float(i % 5);
    const ForwardSortSource source = set.Source(false);
    std::vector<ForwardDrawItem> items = set.items;
    std::sort(items.begin(), items.end(),
              [&](const auto& a, const auto& b) { return CompareForwardOpaque(source, a, b); });
    std::vector<ForwardDrawItem> keyed = set.items;
    SortForwardOpaque(source, keyed.data(), keyed.size());
    for (const std::vector<ForwardDrawItem>* sorted : {&items, &keyed})
        for (size_t i = 1; i < sorted->size(); ++i)
        {
            const RenderObjectData& a = set.objects[(*sorted)[i - 1].objectIndex];
            const RenderObjectData& b = set.objects[(*sorted)[i].objectIndex];
            const bool sameUpToDistance = a.sortingKey == b.sortingKey && a.renderQueue == b.renderQueue &&
                                          a.nodeIndex == b.nodeIndex && a.sortKey == b.sortKey &&
                                          a.groupWord == b.groupWord && (*sorted)[i - 1].flags == (*sorted)[i].flags &&
                                          set.nodes[a.nodeIndex].m_SubMeshCount == 0;
            if (sameUpToDistance)
            {
                EXPECT_FALSE(std::isnan(a.sortDistance) && !std::isnan(b.sortDistance)) << i;
            }
        }
}
} // namespace

// Fields whose values cluster in a narrow range away from zero, or either side of a high bit (the
// sorting layers below and above the default one, order in layer in the low half): each goes into
// the key as its offset from its smallest value, so the keys hold every field and no item is left
// level with another. The sorted items must still follow the order.
TEST(ForwardSortOrderTest, KeyedOpaqueSortFollowsTheOrderForClusteredFields)
{
    struct FieldSet
    {
        const char* name;
        std::vector<uint32_t> sortingKeys;
        std::vector<uint32_t> sortKeys;
        std::vector<float> distances;
    };
    const std::vector<FieldSet> sets = {
        {"layers either side of the default",
         {0x7FFF8000u, 0x80008000u, 0x80018000u, 0x80028000u},
         {1u << 20},
         {-1.0f}},
        {"order in layer in the low half",
         {0x7FFF8000u, 0x7FFF8001u, 0x80007FFFu, 0x80008000u, 0x80008003u},
         {1u << 20, 2u << 20},
         {-1.0f, -2.0f}},
        {"sort keys and distances near their tops",
         {0x80008000u},
         {0xFFF00000u, 0xFFE00000u, 0xFFF00007u, 0x7FF00000u},
         {-1.0e30f, -1.0e29f, 1.0f, -0.0f}},
    };
    for (const FieldSet& fields : sets)
    {
        std::mt19937 random(11);
        RandomSet set(11, 2000, true);
        for (RenderNode& node : set.nodes)
        {
            node.m_SubMeshCount = 0;
            node.m_LightmapIndices = 0xFFFFFFFFu;
        }
        for (RenderObjectData& object : set.objects)
        {
            object.sortingKey = fields.sortingKeys[random() % fields.sortingKeys.size()];
            object.sortKey = fields.sortKeys[random() % fields.sortKeys.size()];
            object.sortDistance = fields.distances[random() % fields.distances.size()];
        }
        for (const bool coarse : {false, true})
        {
            const ForwardSortSource source = set.Source(coarse);
            std::vector<ForwardDrawItem> keyed = set.items;
            SortForwardOpaque(source, keyed.data(), keyed.size());
            EXPECT_TRUE(std::is_sorted(keyed.begin(), keyed.end(),
                                       [&](const auto& a, const auto& b)
                                       { return CompareForwardOpaque(source, a, b); }))
                << fields.name << ", coarse " << coarse;
            // The same items: sorted by object and pass, the two lists match.
            auto byObject = [](const ForwardDrawItem& a, const ForwardDrawItem& b)
            { return a.objectIndex != b.objectIndex ? a.objectIndex < b.objectIndex : a.flags < b.flags; };
            std::vector<ForwardDrawItem> original = set.items;
            std::sort(keyed.begin(), keyed.end(), byObject);
            std::sort(original.begin(), original.end(), byObject);
            EXPECT_TRUE(std::equal(keyed.begin(), keyed.end(), original.begin(), original.end(),
                                   [](const auto& a, const auto& b)
                                   { return a.objectIndex == b.objectIndex && a.flags == b.flags; }))
                << fields.name;
        }
    }
}

// A sort with a hint gives the stable order whatever the hint holds, and leaves the order it gave
// in the hint. Each case sorts once to fill the hint, then changes the items' fields or the hint
// before the second sort: an order that no longer holds, or is no order of these items, must not
// be taken. Statically batched items level in their batch keep the order they came in.
TEST(ForwardSortOrderTest, OpaqueSortWithAHintGivesTheStableOrder)
{
    struct HintCase
    {
        const char* name;
        std::function<void(RandomSet&, ForwardSortHint&)> change;
    };
    // Two neighbours of the sorted order that the order leaves level (then in index order).
    auto swapLevelNeighbours = [](RandomSet& set, ForwardSortHint& hint)
    {
        const ForwardSortSource source = set.Source(false);
        for (size_t i = 1; i < hint.order.size(); ++i)
        {
            const ForwardDrawItem& a = set.items[hint.order[i - 1]];
            const ForwardDrawItem& b = set.items[hint.order[i]];
            if (!CompareForwardOpaque(source, a, b) && !CompareForwardOpaque(source, b, a))
            {
                std::swap(hint.order[i - 1], hint.order[i]);
                return;
            }
        }
        ADD_FAILURE() << "no level neighbours";
    };
    const std::vector<HintCase> cases = {
        {"nothing changed", [](RandomSet&, ForwardSortHint&) {}},
        {"objects moved to another sorting layer",
         [](RandomSet& set, ForwardSortHint&)
         {
             for (size_t i = 0; i < set.objects.size(); i += 37)
                 set.objects[i].sortingKey ^= 0x7FFFFFF0u;
         }},
        {"distances turned round",
         [](RandomSet& set, ForwardSortHint&)
         {
             for (RenderObjectData& object : set.objects)
                 object.sortDistance = -object.sortDistance - 1.0f;
         }},
        {"level items swapped in the hint", swapLevelNeighbours},
        {"a hint one item short", [](RandomSet&, ForwardSortHint& hint) { hint.order.pop_back(); }},
        {"an index past the items",
         [](RandomSet& set, ForwardSortHint& hint) { hint.order[50] = uint32_t(set.items.size() + 3); }},
        {"an index twice", [](RandomSet&, ForwardSortHint& hint) { hint.order[10] = hint.order[200]; }},
    };
    for (const HintCase& test : cases)
        for (const bool coarse : {false, true})
        {
            RandomSet set(21, 400, false);
            ForwardSortHint hint(kMemTempAlloc);
            std::vector<ForwardDrawItem> first = set.items;
            SortForwardOpaque(set.Source(coarse), first.data(), first.size(), &hint);
            ASSERT_EQ(hint.order.size(), set.items.size()) << test.name;
            test.change(set, hint);

            const ForwardSortSource source = set.Source(coarse);
            std::vector<ForwardDrawItem> expected = set.items;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const auto& a, const auto& b) { return CompareForwardOpaque(source, a, b); });
            std::vector<ForwardDrawItem> items = set.items;
            SortForwardOpaque(source, items.data(), items.size(), &hint);
            auto same = [](const ForwardDrawItem& a, const ForwardDrawItem& b)
            { return a.objectIndex == b.objectIndex && a.flags == b.flags; };
            EXPECT_TRUE(std::equal(items.begin(), items.end(), expected.begin(), expected.end(), same))
                << test.name << ", coarse " << coarse;
            ASSERT_EQ(hint.order.size(), items.size()) << test.name;
            for (size_t i = 0; i < items.size(); ++i)
                ASSERT_TRUE(hint.order[i] < set.items.size() && same(set.items[hint.order[i]], items[i]))
                    << test.name << ", position " << i;
        }
}
