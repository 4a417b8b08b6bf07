// The light pre-pass path's rules that need no device: the order of the base and final passes and
// the ambient colour it hands on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Camera/RenderLoops/LegacyDeferredLighting.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
// One side of a comparison. Both sides start with the same queue and lightmap word, so they tie
// until a case edits them, and the edited fields alone decide the order.
struct SortSide
{
    RenderObjectData object;
    RenderNode node;
    SortSide()
    {
        object.renderQueue = 2000;
        node.m_LightmapIndices = 0xFFFFFFFFu;
    }
};

// Puts the two nodes in a small queue and asks the comparison about them. The sort reads some keys
// from the object and others from the node it finds through nodeIndex, so both halves of a side
// have to be supplied.
bool Before(const SortSide& a, const SortSide& b, bool distanceSort)
{
    RenderNodeQueue queue(kMemTempAlloc);
    queue.ReserveNodes(2);
    // The first node added gets index 0 and the second index 1; the nodeIndex values set below
    // rely on that order.
    queue.GetNode(queue.AddNode()) = a.node;
    queue.GetNode(queue.AddNode()) = b.node;
    RenderObjectData first = a.object, second = b.object;
    first.nodeIndex = 0;
    second.nodeIndex = 1;
    // The result is taken before the nodes are blanked, because the comparison reads their keys
    // from the queue.
    const bool result = ComparePrePassObjects(first, second, queue, distanceSort);
    // The nodes are copies: their materials and callbacks are not the queue's to release.
    queue.GetNode(0) = RenderNode();
    queue.GetNode(1) = RenderNode();
    return result;
}
} // namespace

// Each rule of the order as a pair whose first side comes first, and not the other way round.
TEST(LegacyDeferredOrderTest, EachRuleOrdersItsPair)
{
    // The edits capture nothing, which lets the lambdas convert to plain function pointers. Where
    // a rule has to beat a later one, the edit also sets the later key the wrong way round.
    struct Case
    {
        const char* rule;
        void (*edit)(SortSide& a, SortSide& b);
        bool distanceSort;
    } cases[] = {
        {"sorting key ascending", [](SortSide& a, SortSide& b) { a.object.sortingKey = 1, b.object.sortingKey = 2; },
         true},
        {"render queue ascending",
         [](SortSide& a, SortSide& b) { a.object.renderQueue = -5, b.object.renderQueue = 3; }, true},
        {"a statically batched node first",
         [](SortSide& a, SortSide& b)
         {
             // A non-zero sub-mesh count is what marks the node as batched here. The sort keys, 9
             // against 1, would put the second side first if they were compared before batching.
             a.node.m_SubMeshCount = 1;
             a.object.sortKey = 9, b.object.sortKey = 1;
         },
         true},
        {"both batched: sort key",
         [](SortSide& a, SortSide& b)
         {
             a.node.m_SubMeshCount = b.node.m_SubMeshCount = 1;
             a.object.sortKey = 1, b.object.sortKey = 2;
         },
         true},
        {"both batched: batch group key signed",
         [](SortSide& a, SortSide& b)
         {
             a.node.m_SubMeshCount = b.node.m_SubMeshCount = 1;
             // Compared as unsigned, -1 would be the largest value and the first side would come
             // last.
             a.node.m_BatchGroupKey = -1, b.node.m_BatchGroupKey = 1;
         },
         true},
        {"both batched: first sub-mesh",
         [](SortSide& a, SortSide& b)
         {
             a.node.m_SubMeshCount = b.node.m_SubMeshCount = 1;
             a.node.m_SubMeshStart = 1, b.node.m_SubMeshStart = 2;
         },
         true},
        {"distance sorting: top byte of the distance's bits",
         [](SortSide& a, SortSide& b)
         {
             // The top bytes are 0x3F and 0x40, so the smaller one goes first despite its larger
             // sort key. The later case with 1.5 and 1.25 has 0x3F on both sides, ties here and
             // reaches the full distance, which is compared in descending order.
             a.object.sortDistance = 1.0f, b.object.sortDistance = 4.0f; // 0x3F80..., 0x4080...
             a.object.sortKey = 9, b.object.sortKey = 1;
         },
         true},
        {"lightmap word ascending (dynamic index high)",
         [](SortSide& a, SortSide& b)
         {
             // The high halves are 1 and 2, the low halves 0xFFFF and 0. Comparing the low half
             // first would reverse the pair.
             a.node.m_LightmapIndices = 0x0001FFFFu, b.node.m_LightmapIndices = 0x00020000u;
             a.object.sortKey = 9, b.object.sortKey = 1;
         },
         true},
        {"without distance sorting the distance's top byte does not count",
         [](SortSide& a, SortSide& b)
         {
             // The top bytes, 0x40 against 0x3F, would put the second side first if they counted,
             // so the sort key must be what decides.
             a.object.sortDistance = 4.0f, b.object.sortDistance = 1.0f;
             a.object.sortKey = 1, b.object.sortKey = 2;
         },
         false},
        {"sort key ascending", [](SortSide& a, SortSide& b) { a.object.sortKey = 1, b.object.sortKey = 2; }, true},
        {"group word descending", [](SortSide& a, SortSide& b) { a.object.groupWord = 7, b.object.groupWord = 3; },
         true},
        {"sort distance descending (nearer first)",
         [](SortSide& a, SortSide& b) { a.object.sortDistance = 1.5f, b.object.sortDistance = 1.25f; }, true},
        {"draw order descending",
         [](SortSide& a, SortSide& b) { a.node.m_SortingValue = 4, b.node.m_SortingValue = 2; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        // Fresh sides for each case, so that no edit carries over into the next rule.
        SortSide a, b;
        c.edit(a, b);
        EXPECT_TRUE(Before(a, b, c.distanceSort));
        // A sort needs a strict order: if both directions answered true, its result would be
        // undefined.
        EXPECT_FALSE(Before(b, a, c.distanceSort));
    }
    SortSide a, b;
    // The two nodes still sit at different indices in the queue, so this also shows that the index
    // is not used to break a tie.
    EXPECT_FALSE(Before(a, b, true)) << "equal sides: neither first";
}

// In a linear colour space the ambient colour goes from sRGB to linear (0.5 becomes about 0.214,
// ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.21404); alpha stays; values above 1 take a 2.2 power; in
// gamma space nothing changes.
TEST(LegacyDeferredAmbientTest, LinearColorSpaceConvertsTheAmbientFromSRGB)
{
    // Each colour channel takes a different branch of the conversion: 0.5 the power curve, 0.04
    // the straight part near black (0.04 / 12.92 is about 0.0031), and 2.0 the plain power for
    // values above 1 (about 4.59).
    const ColorRGBA linear = PrePassAmbientColor(ColorRGBA(0.5f, 0.04f, 2.0f, 0.5f), true);
    EXPECT_NEAR(linear.r, 0.214041f, 1e-5f);
    EXPECT_NEAR(linear.g, 0.04f / 12.92f, 1e-7f);
    EXPECT_NEAR(linear.b, std::pow(2.0f, 2.2f), 1e-4f);
    EXPECT_EQ(linear.a, 0.5f);
    // Compared exactly, since in gamma space the values have to pass through without any
    // arithmetic that could round them.
    const ColorRGBA gamma = PrePassAmbientColor(ColorRGBA(0.5f, 0.04f, 2.0f, 0.5f), false);
    EXPECT_EQ(gamma.r, 0.5f);
    EXPECT_EQ(gamma.b, 2.0f);
}
