// Grab passes: how often the screen is copied for named and unnamed grabs, the clipping of the
// copied area, and what happens without a camera or without pool textures.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Textures are numbered handles of the size asked for; copies and bindings are recorded.
class RecordingGrabServices : public GrabPassServices
{
public:
    struct Copy
    {
        void* texture;
        GrabRect area;
    };

    bool HasCurrentCamera() override { return hasCamera; }
    GrabRect GetGrabRect() override { return rect; }
    void* GetTemporaryTexture(int width, int height) override
    {
        if (!poolHasTextures)
            return nullptr;
        sizes.push_back({width, height});
        // The handle is the list's new length, so the first texture is 1 and no valid handle is
        // null. GetTextureSize subtracts 1 to get back to the entry.
        return reinterpret_cast<void*>(sizes.size());
    }
    void ReleaseTemporaryTexture(void* texture) override { released.push_back(texture); }
    void GetTextureSize(void* texture, int& width, int& height) override
    {
        const auto& size = sizes[reinterpret_cast<size_t>(texture) - 1];
        width = size.first;
        height = size.second;
    }
    void CopyColorTarget(void* texture, const GrabRect& area) override { copies.push_back({texture, area}); }
    void BindTexture(int nameID, void* texture) override { bound.push_back({nameID, texture}); }

    bool hasCamera = true;
    bool poolHasTextures = true;
    GrabRect rect{0, 0, 64, 32};
    std::vector<std::pair<int, int>> sizes;
    std::vector<void*> released;
    std::vector<Copy> copies;
    std::vector<std::pair<int, void*>> bound;
};

class GrabPassTest : public ::testing::Test
{
protected:
    void SetUp() override { GrabPass::SetServices(&m_Services); }
    // GrabPass holds a pointer to a member of this fixture, so it has to be taken away before the
    // fixture is destroyed; the reset comes first, while the recorder is still installed.
    void TearDown() override
    {
        GrabPass::Reset();
        GrabPass::SetServices(nullptr);
    }

    PropertyNameRegistryTestScope m_Names;
    RecordingGrabServices m_Services;
};
} // namespace

TEST_F(GrabPassTest, NamedGrabsCopyOncePerCameraAndUnnamedOnesAtEveryUse)
{
    const int background = GetPropertyNameID("_Background");
    {
        GrabPassCache cache;
        EXPECT_EQ(cache.Prepare(background), 1);
        EXPECT_EQ(cache.Prepare(background), 1);
        cache.Apply(background);
        cache.Apply(background);
        // Two preparations and two uses of one name lead to a single copy.
        ASSERT_EQ(m_Services.copies.size(), 1u);
        ASSERT_EQ(m_Services.bound.size(), 3u); // at preparation and at both uses
        EXPECT_EQ(m_Services.bound[1].second, m_Services.bound[2].second);
        EXPECT_EQ(m_Services.bound[2].first, background);
    }
    m_Services.copies.clear();
    m_Services.bound.clear();
    {
        GrabPassCache cache;
        EXPECT_EQ(cache.Prepare(-1), 1);
        EXPECT_EQ(cache.Prepare(-1), 1);
        cache.Apply(-1);
        cache.Apply(-1);
        // The same four calls without a name copy once per use, giving two, and the texture is
        // bound under _GrabTexture instead.
        EXPECT_EQ(m_Services.copies.size(), 2u);
        ASSERT_FALSE(m_Services.bound.empty());
        EXPECT_EQ(m_Services.bound.back().first, GetPropertyNameID("_GrabTexture"));
    }
    // Sizes are not cleared between the two blocks, so this counts one texture for the named grab
    // and one for the unnamed pair.
    EXPECT_EQ(m_Services.sizes.size(), 2u);
    EXPECT_EQ(m_Services.sizes[0], std::make_pair(64, 32));
}

TEST_F(GrabPassTest, CopiedAreaIsClippedToTheTarget)
{
    struct Case
    {
        GrabRect area;
        int textureWidth;
        int textureHeight;
        GrabRect expected;
    };
    // In turn: a start left of the target loses 10 columns, a start 5 below zero loses 5 rows, a
    // size above the texture's is cut to 64 by 32 while the position stays, and an area wholly
    // outside ends with width 0, not -100.
    const Case cases[] = {
        {{-10, 0, 100, 50}, 100, 50, {0, 0, 90, 50}},
        {{0, -5, 100, 50}, 100, 50, {0, 0, 100, 45}},
        {{10, 10, 100, 50}, 64, 32, {10, 10, 64, 32}},
        {{-200, 0, 100, 50}, 100, 50, {0, 0, 0, 50}},
    };
    for (const Case& c : cases)
    {
        const GrabRect clipped = ClipGrabRect(c.area, c.textureWidth, c.textureHeight);
        // The streamed origin shows which row failed.
        EXPECT_EQ(clipped.x, c.expected.x) << c.area.x;
        EXPECT_EQ(clipped.y, c.expected.y) << c.area.y;
        EXPECT_EQ(clipped.width, c.expected.width) << c.area.x;
        EXPECT_EQ(clipped.height, c.expected.height) << c.area.y;
    }

    // Grabbing at once: a rectangle from x -10, 100 wide, copies 90 columns from 0.
    m_Services.rect = GrabRect{-10, 0, 100, 50};
    GrabPass::GrabNow(-1);
    ASSERT_EQ(m_Services.copies.size(), 1u);
    EXPECT_EQ(m_Services.copies[0].area.x, 0);
    EXPECT_EQ(m_Services.copies[0].area.width, 90);
}

TEST_F(GrabPassTest, NothingIsGrabbedWithoutCameraOrPoolTextures)
{
    m_Services.hasCamera = false;
    GrabPass::GrabNow(-1);
    EXPECT_TRUE(m_Services.copies.empty());
    EXPECT_TRUE(m_Services.bound.empty());

    m_Services.poolHasTextures = false;
    GrabPassCache cache;
    EXPECT_EQ(cache.Prepare(-1), 0);
    // Applying after a failed preparation must neither copy nor bind anything.
    cache.Apply(-1);
    EXPECT_TRUE(m_Services.copies.empty());
    EXPECT_TRUE(m_Services.bound.empty());
}

TEST_F(GrabPassTest, ReleaseReturnsEveryGrabTextureOnce)
{
    GrabPass::GrabNow(-1);
    GrabPass::GrabNow(-1); // the earlier unnamed texture goes back first
    GrabPass::GrabNow(GetPropertyNameID("_A"));
    GrabPass::GrabNow(GetPropertyNameID("_A")); // reused, no new texture
    GrabPass::GrabNow(GetPropertyNameID("_B"));
    // The four textures are two unnamed ones, _A and _B; the second _A grab asks for none.
    EXPECT_EQ(m_Services.sizes.size(), 4u);
    // The one release so far is the first unnamed texture, replaced by the second grab.
    EXPECT_EQ(m_Services.released.size(), 1u);
    GrabPass::ReleaseAll();
    // The remaining three go back here, making four; the repeated call below must add nothing.
    EXPECT_EQ(m_Services.released.size(), 4u);
    GrabPass::ReleaseAll();
    EXPECT_EQ(m_Services.released.size(), 4u);
}

TEST_F(GrabPassTest, ApplyingAGrabPassGrabsThroughTheCacheWhenGiven)
{
    InstallGrabPassApplication();
    GfxDeviceNull device;
    PassContext context;
    ShaderPassView grab;
    grab.kind = 2;
    grab.grabTextureName = GetPropertyNameID("_Shared");
    RuntimeSubProgram* results[kStageSlotCount];
    // Without a cache: grabbed at once.
    EXPECT_EQ(ApplyShaderPass(device, grab, 0, nullptr, context, nullptr, nullptr, results, nullptr), -1);
    EXPECT_EQ(m_Services.copies.size(), 1u);
    // With a cache: the named grab prepared for this camera is copied at its first use only.
    GrabPassCache cache;
    // Clears the state left by the immediate grab, so the cached half starts afresh with the same
    // name.
    GrabPass::Reset();
    ASSERT_EQ(cache.Prepare(grab.grabTextureName), 1);
    ApplyShaderPass(device, grab, 0, nullptr, context, nullptr, &cache, results, nullptr);
    ApplyShaderPass(device, grab, 0, nullptr, context, nullptr, &cache, results, nullptr);
    // One copy from the immediate grab plus one from the first cached use; the second use adds
    // none.
    EXPECT_EQ(m_Services.copies.size(), 2u);
    // The installed function is shared beyond this test, so it is removed to leave later tests
    // unaffected.
    SetGrabPassFunction(nullptr);
}
