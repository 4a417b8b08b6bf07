// The light pre-pass path's rules that need no device: the layer stencil table and a light's
// exclusion bits, the order of the base and final passes, and the ambient colour it hands on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Camera/RenderLoops/DeferredLayerStencil.h"
#include "Runtime/Graphics/Camera/RenderLoops/LegacyDeferredLighting.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
uint32_t Layers(std::initializer_list<int> layers)
{
    uint32_t mask = 0;
    for (int layer : layers)
        mask |= 1u << layer;
    return mask;
}
} // namespace

// The first four layers of the mask, from layer 0 up, get stencil bits 3, 2, 1, 0; a fifth none.
TEST(DeferredLayerStencilTest, FirstFourLayersGetBitsThreeToZeroAndAFifthNone)
{
    LayerStencilTable table;
    BuildLayerStencilTable(Layers({2, 5, 9, 17, 30}), table);
    EXPECT_EQ(table.count, 4);
    EXPECT_EQ(table.layerMask, Layers({2, 5, 9, 17}));
    const struct
    {
        int layer;
        int bit;
    } expected[] = {{2, 3}, {5, 2}, {9, 1}, {17, 0}, {30, -1}, {0, -1}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.layer);
        EXPECT_EQ(table.stencilBit[e.layer], e.bit);
        EXPECT_EQ(GetLayerStencilBits(table, e.layer), e.bit < 0 ? 0u : 1u << e.bit);
    }
}

// A light that lights every layer excludes nothing; one that leaves layers out tests the bits of
// those that have one, and a layer without a bit (the fifth) is lit anyway.
TEST(DeferredLayerStencilTest, ExclusionBitsAreTheBitsOfTheLayersALightLeavesOut)
{
    LayerStencilTable table;
    BuildLayerStencilTable(Layers({2, 5, 9, 17, 30}), table);
    const struct
    {
        uint32_t cullingMask;
        uint32_t bits;
    } cases[] = {
        {0xFFFFFFFFu, 0u},   {~Layers({5}), 1u << 2}, {~Layers({2, 17}), (1u << 3) | (1u << 0)},
        {~Layers({30}), 0u}, {~Layers({4}), 0u}, // a layer the table does not hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLightStencilExclusionBits(c.cullingMask, table), c.bits) << std::hex << c.cullingMask;
}

// The layers not every light lights: lights with an empty mask do not count, none at all gives 0.
TEST(DeferredLayerStencilTest, UnlitLayersAreTheComplementOfTheLitOnes)
{
    ActiveLights lights;
    EXPECT_EQ(CollectUnlitLayers(lights), 0u);
    for (uint32_t mask : {~Layers({3}), 0u, ~Layers({5})})
        lights.lights.emplace_back()->cullingMask = mask;
    EXPECT_EQ(CollectUnlitLayers(lights), Layers({3, 5}));
}

namespace
{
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

bool Before(const SortSide& a, const SortSide& b, bool distanceSort)
{
    RenderNodeQueue queue(kMemTempAlloc);
    queue.ReserveNodes(2);
    queue.GetNode(queue.AddNode()) = a.node;
    queue.GetNode(queue.AddNode()) = b.node;
    RenderObjectData first = a.object, second = b.object;
    first.nodeIndex = 0;
    second.nodeIndex = 1;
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
             a.object.sortDistance = 1.0f, b.object.sortDistance = 4.0f; // 0x3F80..., 0x4080...
             a.object.sortKey = 9, b.object.sortKey = 1;
         },
         true},
        {"lightmap word ascending (dynamic index high)",
         [](SortSide& a, SortSide& b)
         {
             a.node.m_LightmapIndices = 0x0001FFFFu, b.node.m_LightmapIndices = 0x00020000u;
             a.object.sortKey = 9, b.object.sortKey = 1;
         },
         true},
        {"without distance sorting the distance's top byte does not count",
         [](SortSide& a, SortSide& b)
         {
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
        SortSide a, b;
        c.edit(a, b);
        EXPECT_TRUE(Before(a, b, c.distanceSort));
        EXPECT_FALSE(Before(b, a, c.distanceSort));
    }
    SortSide a, b;
    EXPECT_FALSE(Before(a, b, true)) << "equal sides: neither first";
}

// In a linear colour space the ambient colour goes from sRGB to linear (0.5 becomes about 0.214,
// ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.21404); alpha stays; values above 1 take a 2.2 power; in
// gamma space nothing changes.
TEST(LegacyDeferredAmbientTest, LinearColorSpaceConvertsTheAmbientFromSRGB)
{
    const ColorRGBA linear = PrePassAmbientColor(ColorRGBA(0.5f, 0.04f, 2.0f, 0.5f), true);
    EXPECT_NEAR(linear.r, 0.214041f, 1e-5f);
    EXPECT_NEAR(linear.g, 0.04f / 12.92f, 1e-7f);
    EXPECT_NEAR(linear.b, std::pow(2.0f, 2.2f), 1e-4f);
    EXPECT_EQ(linear.a, 0.5f);
    const ColorRGBA gamma = PrePassAmbientColor(ColorRGBA(0.5f, 0.04f, 2.0f, 0.5f), false);
    EXPECT_EQ(gamma.r, 0.5f);
    EXPECT_EQ(gamma.b, 2.0f);
}
