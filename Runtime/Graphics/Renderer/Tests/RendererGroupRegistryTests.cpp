// The renderer group registry without any group: its frame step, its entries and the renderer hook.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/RendererGroupRegistry.h"

namespace
{
// A renderer of two sorting slots whose group IDs are kept by slot.
class TwoSlotRenderer : public BaseRenderer
{
public:
    TwoSlotRenderer() : BaseRenderer(kRendererTypeSprite) {}
    int32_t AddToRendererRegistry() override { return -1; }
    int32_t GetSceneHandle() const override { return -1; }
    void SetSceneHandle(int32_t) override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
    int32_t GetSortingGroupCount() const override { return 2; }
    uint32_t GetSortingGroupID(int32_t index) const override { return ids[index]; }
    void SetSortingGroupID(uint32_t id, int32_t index) override { ids[index] = id; }
    // The starting IDs differ from the no-group value 0xFFFFF, so a slot that is skipped would
    // show.
    uint32_t ids[2] = {5, 6};
};

class RendererGroupRegistryTest : public ::testing::Test
{
protected:
    // Each test gets its own empty registry; nothing here adds a group.
    void SetUp() override { RendererGroupRegistry::Create(); }
    void TearDown() override { RendererGroupRegistry::Destroy(); }
};

TEST_F(RendererGroupRegistryTest, WithoutGroupsTheFrameStepReturnsAndNoEntryIsCopied)
{
    RendererGroupRegistry& registry = *GetRendererGroupRegistry();
    // Runs the step through the free function, then directly on the registry.
    RendererGroupRegistryLateUpdate();
    registry.LateUpdate();
    EXPECT_EQ(registry.GetGroupCount(), 0);
    dynamic_array<RendererGroupEntry> entries(kMemDynamicArray);
    // Three entries are put in first, so an empty result proves that the copy replaces the old
    // content and does not append to it.
    entries.resize_initialized(3, RendererGroupEntry());
    registry.CopyEntries(entries);
    EXPECT_TRUE(entries.empty());
}

TEST_F(RendererGroupRegistryTest, ARendererWithoutGroupGetsNoGroupInEverySlot)
{
    TwoSlotRenderer renderer;
    EXPECT_EQ(FindRendererGroup(nullptr), nullptr);
    GetRendererGroupRegistry()->RefreshRenderer(renderer, nullptr);
    EXPECT_EQ(renderer.ids[0], 0xFFFFFu);
    EXPECT_EQ(renderer.ids[1], 0xFFFFFu);
}

// The input holds the order in its high 16 bits and the layer in its low 16. The key swaps them
// and adds 0x8000 to each, so that signed values compare correctly as unsigned ones: order -1 is
// 0xFFFF and becomes 0x7FFF, just below the 0x8000 of order 0.
TEST(RendererGroupSortKeyTest, OrdersLikeARenderersOwnKey)
{
    // Layer 0, order 0 gives the renderers' default key; negative orders sort before it.
    EXPECT_EQ(MakeRendererGroupSortKey(0), kRendererDefaultSortKey);
    EXPECT_EQ(MakeRendererGroupSortKey(0xFFFF0000u), 0x80007FFFu); // order -1
    EXPECT_EQ(MakeRendererGroupSortKey(0x00010002u), 0x80028001u); // layer 2, order 1
    // The layer outweighs the order: layer 1, order 5 gives 0x80018005, below 0x80028001, although
    // the packed inputs compare the other way round.
    EXPECT_LT(MakeRendererGroupSortKey(0x00050001u), MakeRendererGroupSortKey(0x00010002u));
}

TEST(RendererGroupRegistryLifetimeTest, TheStepDoesNothingWithoutTheRegistry)
{
    // Uses no fixture, and stops here if a registry is still alive, since the call below would
    // then prove nothing.
    ASSERT_EQ(GetRendererGroupRegistry(), nullptr);
    RendererGroupRegistryLateUpdate();
}
} // namespace
