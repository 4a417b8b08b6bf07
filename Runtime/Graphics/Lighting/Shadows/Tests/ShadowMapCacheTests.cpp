// The per-camera shadow map cache: lookups, the first entry of a light winning, and emptying it
// giving the maps back to the temporary render-texture pool.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"
#include "Runtime/Graphics/Lighting/Shadows/ShadowMapCache.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
class ShadowMapCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override
    {
        DestroyShadowMapCache(m_Cache);
        GetTemporaryRenderTexturePool().Clear();
        SetGfxDevice(nullptr);
    }
    // A render texture handed out by the pool.
    RenderTexture* Temporary()
    {
        RenderTexture* texture = m_Objects.Make<RenderTexture>();
        GetTemporaryRenderTexturePool().MarkInUse(*texture, RenderTextureDesc());
        return texture;
    }
    static CachedShadowMap Entry(RenderTexture* map, int32_t cascades)
    {
        CachedShadowMap entry;
        entry.shadowMap = map;
        entry.cascadeValue = cascades;
        entry.splitDistances[4] = float(cascades);
        return entry;
    }

    GfxDeviceNull m_Device;
    ShaderObjectTestScope m_Objects{&RegisterTextureClass, &RegisterRenderTextureClass};
    ShadowMapCache* m_Cache = CreateShadowMapCache();
};
} // namespace

TEST_F(ShadowMapCacheTest, FindsWhatWasAddedAndNothingElse)
{
    ASSERT_NE(m_Cache, nullptr);
    EXPECT_EQ(m_Cache->Find(5), nullptr);
    CachedShadowMap entry = Entry(nullptr, 2);
    entry.worldToShadow[1].SetIdentity();
    entry.splitSpheres[3] = Vector4f(1, 2, 3, 4);
    EXPECT_TRUE(m_Cache->Add(entry, 5));
    EXPECT_TRUE(m_Cache->Add(Entry(nullptr, 4), -7));
    const CachedShadowMap* found = m_Cache->Find(5);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->cascadeValue, 2);
    EXPECT_EQ(found->splitDistances[4], 2.0f);
    EXPECT_EQ(found->splitSpheres[3].w, 4.0f);
    EXPECT_EQ(found->worldToShadow[1].Get(3, 3), 1.0f);
    ASSERT_NE(m_Cache->Find(-7), nullptr);
    EXPECT_EQ(m_Cache->Find(-7)->cascadeValue, 4);
    EXPECT_EQ(m_Cache->Find(6), nullptr);
    EXPECT_EQ(m_Cache->Size(), 2u);
}

// The second map of a light is refused with a message; the caller gives it back, so neither map
// is lost: the kept one returns to the pool when the cache empties.
TEST_F(ShadowMapCacheTest, TheSameLightTwiceKeepsTheFirstAndReportsTheSecond)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* first = Temporary();
    RenderTexture* second = Temporary();
    EXPECT_TRUE(m_Cache->Add(Entry(first, 1), 9));
    {
        LightingLogCapture log;
        EXPECT_FALSE(m_Cache->Add(Entry(second, 3), 9));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], "A shadow map of light 9 is cached already; the new one is not kept.");
    }
    pool.Release(second);
    ASSERT_NE(m_Cache->Find(9), nullptr);
    EXPECT_EQ(m_Cache->Find(9)->shadowMap, first);
    EXPECT_EQ(m_Cache->Find(9)->cascadeValue, 1);
    EXPECT_EQ(m_Cache->Size(), 1u);

    m_Cache->Clear();
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
}

TEST_F(ShadowMapCacheTest, ClearingGivesEveryMapBack)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* a = Temporary();
    RenderTexture* b = Temporary();
    m_Cache->Add(Entry(a, 1), 1);
    m_Cache->Add(Entry(b, 1), 2);
    m_Cache->Add(Entry(nullptr, 1), 3);
    ASSERT_EQ(pool.GetInUseCount(), 2u);
    LightingLogCapture log;
    m_Cache->Clear();
    EXPECT_TRUE(m_Cache->IsEmpty());
    EXPECT_EQ(m_Cache->Find(1), nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_TRUE(log.errors.empty());

    // Entries without maps release nothing and leave the cache empty; clearing twice is harmless.
    m_Cache->Add(Entry(nullptr, 1), 4);
    m_Cache->Clear();
    m_Cache->Clear();
    EXPECT_TRUE(m_Cache->IsEmpty());
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_TRUE(log.errors.empty());
    DestroyShadowMapCache(nullptr);
}
