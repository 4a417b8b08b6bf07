// The forward loop's shadow bookkeeping over recording shadow services: receiver bounds and the
// shadow distance, lights kept or dropped by the cache and the caster culling, maps rendered or
// reused, the screen-space collection of a directional light with and without stereo, the texel
// offsets, the jobs' shadow values and what the end of the loop gives back.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// What the recording services saw.
struct Record
{
    std::vector<AABB> culled;
    int mapsRendered = 0;
    int collections = 0;
    int released = 0;
    RenderTexture* map = nullptr;         // what rendering a map answers
    RenderTexture* screenSpace = nullptr; // what a collection answers
};
Record s_Record;
int s_CullingToken = 0;

void* CullCasters(RenderLoopContext&, const ActiveLight&, const AABB& receivers)
{
    s_Record.culled.push_back(receivers);
    return &s_CullingToken;
}
void ReleaseCulling(void*)
{
    ++s_Record.released;
}
RenderTexture* RenderMap(RenderLoopContext&, const ActiveLight&, void*, CachedShadowMap& values)
{
    ++s_Record.mapsRendered;
    values.cascadeValue = 2;
    return s_Record.map;
}
RenderTexture* Collect(RenderLoopContext&, const ActiveLight&, const ShadowedLightEntry&, int32_t, PassContext&)
{
    ++s_Record.collections;
    return s_Record.screenSpace;
}

class ForwardShadowsTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterRenderTextureClass();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        s_Record = Record();
        ForwardShadowHooks hooks;
        hooks.cullShadowCasters = &CullCasters;
        hooks.releaseCullingData = &ReleaseCulling;
        hooks.renderShadowMap = &RenderMap;
        hooks.renderScreenSpaceShadowMap = &Collect;
        m_Previous = SetForwardShadowHooks(hooks);
        m_Shadows.cache = &m_Cache;
    }
    void TearDown() override
    {
        SetForwardShadowHooks(m_Previous);
        m_Cache.Clear();
        GetTemporaryRenderTexturePool().Clear();
        for (RenderTexture* texture : m_Textures)
            Destroy(texture);
        SetGfxDevice(nullptr);
        CameraTest::TearDown();
    }

    // A render texture of that size; a temporary is recorded as handed out by the pool.
    RenderTexture* Texture(int width, int height, bool temporary)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                                             RenderTexture::GetClassTypeRecord(), 0,
                                                                             kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        texture->SetWidth(width);
        texture->SetHeight(height);
        if (temporary)
            GetTemporaryRenderTexturePool().MarkInUse(*texture, texture->GetDesc());
        m_Textures.push_back(texture);
        return texture;
    }
    static bool InUse(const RenderTexture* texture)
    {
        return GetTemporaryRenderTexturePool().IsInUse(texture->GetInstanceID());
    }

    // A light of the type at the position, casting hard shadows, with a record of its own.
    ActiveLight& Light(int type, const Vector3f& position = Vector3f::zero, float range = 10.0f, int32_t id = 1)
    {
        ActiveLight& light = m_Lights[m_LightCount++];
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_Type = type;
        light.light->m_Shadows.m_Type = 1;
        light.light->m_LightInstanceID = id;
        light.type = type;
        light.position = position;
        light.range = range;
        return light;
    }

    GfxDeviceNull m_Device;
    std::vector<RenderTexture*> m_Textures;
    ForwardShadowHooks m_Previous;
    ShadowMapCache m_Cache;
    ForwardShadowData m_Shadows;
    RenderLoopContext m_Context;
    ActiveLight m_Lights[8];
    int m_LightCount = 0;
};

} // namespace

// A point or spot light is kept only while its range reaches back to the shadow distance: from a
// camera at the origin looking down -z with shadow distance 20, a light of range 5 at depth 24
// starts at 19 and is kept; at depth 26 it starts at 21, past the distance. Directional lights
// have no position to test.
TEST_F(ForwardShadowsTest, ALightWhoseRangeEndsBeforeTheShadowDistanceGetsNoEntry)
{
    const struct
    {
        const char* what;
        int type;
        float depth;
        bool kept;
    } cases[] = {
        {"point in reach", kLightPoint, 24.0f, true},
        {"point past the distance", kLightPoint, 26.0f, false},
        {"spot past the distance", kLightSpot, 26.0f, false},
        {"spot at the distance plus range", kLightSpot, 25.0f, true},
        {"directional far away", kLightDirectional, 1000.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ForwardShadowData shadows;
        const ActiveLight& light = Light(c.type, Vector3f(0.0f, 0.0f, -c.depth), 5.0f);
        CollectShadowReceiverBounds(shadows, AABB(Vector3f::zero, Vector3f(1, 1, 1)), light, Matrix4x4f::identity,
                                    20.0f);
        EXPECT_EQ(c.kept ? 1u : 0u, shadows.others.size());
    }
}

// Bounds of the receivers of one light are merged into one entry; the main light's into the main
// entry. Preparation grows them by 0.01 on every side before the casters are culled.
TEST_F(ForwardShadowsTest, ReceiverBoundsMergePerLightAndGrowForCulling)
{
    ActiveLight& main = Light(kLightDirectional, Vector3f::zero, 0.0f, 1);
    ActiveLight& spot = Light(kLightSpot, Vector3f(0, 0, -5), 10.0f, 2);
    m_Shadows.main.light = &main;
    CollectShadowReceiverBounds(m_Shadows, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), main, Matrix4x4f::identity, 50);
    CollectShadowReceiverBounds(m_Shadows, AABB(Vector3f(4, 0, 0), Vector3f(1, 1, 1)), spot, Matrix4x4f::identity, 50);
    CollectShadowReceiverBounds(m_Shadows, AABB(Vector3f(0, 4, 0), Vector3f(1, 1, 1)), spot, Matrix4x4f::identity, 50);
    ASSERT_EQ(1u, m_Shadows.others.size());
    EXPECT_EQ(Vector3f(-1, -1, -1), m_Shadows.others[0].receiverMin);
    EXPECT_EQ(Vector3f(5, 5, 1), m_Shadows.others[0].receiverMax);

    EXPECT_EQ(&main, PrepareShadowedLights(m_Shadows, m_Context));
    ASSERT_EQ(2u, s_Record.culled.size());
    EXPECT_NEAR(-1.01f, s_Record.culled[0].GetMin().x, 1e-6f);
    EXPECT_NEAR(1.01f, s_Record.culled[0].GetMax().y, 1e-6f);
    EXPECT_NEAR(-1.01f, s_Record.culled[1].GetMin().z, 1e-6f);
    EXPECT_NEAR(5.01f, s_Record.culled[1].GetMax().y, 1e-6f);
}

// A main light with neither a cached map nor casters is dropped; one with a cached map keeps it
// without culling.
TEST_F(ForwardShadowsTest, AMainLightWithoutMapOrCastersIsDropped)
{
    ActiveLight& main = Light(kLightDirectional);
    m_Shadows.main.light = &main;
    m_Shadows.main.MergeBounds(AABB(Vector3f::zero, Vector3f(1, 1, 1)));
    ForwardShadowHooks hooks = GetForwardShadowHooks();
    hooks.cullShadowCasters = nullptr;
    SetForwardShadowHooks(hooks);
    EXPECT_EQ(nullptr, PrepareShadowedLights(m_Shadows, m_Context));
    EXPECT_FALSE(m_Shadows.HasShadowedLights());

    CachedShadowMap cached;
    cached.shadowMap = Texture(256, 256, true);
    ASSERT_TRUE(m_Cache.Add(cached, 1));
    m_Shadows.main.light = &main;
    m_Shadows.main.MergeBounds(AABB(Vector3f::zero, Vector3f(1, 1, 1)));
    EXPECT_EQ(&main, PrepareShadowedLights(m_Shadows, m_Context));
    EXPECT_EQ(cached.shadowMap, m_Shadows.main.shadowMap);
    EXPECT_EQ(nullptr, m_Shadows.main.cullingData);
}

// A map rendered now goes into the cache (a directional one as its screen-space collection, the
// map itself back to the pool); from the cache, without stereo, nothing renders and nothing is
// collected again. With a stereo camera the collection is repeated and its texture, owned by the
// loop, goes back to the pool at the end. Without cascaded shadow maps nothing is collected.
TEST_F(ForwardShadowsTest, ACachedDirectionalMapIsCollectedAgainOnlyForStereo)
{
    PassContext passContext;
    ActiveLight& sun = Light(kLightDirectional);
    auto prepare = [&](ForwardShadowData& shadows, bool stereo)
    {
        shadows.cache = &m_Cache;
        shadows.stereo = stereo;
        shadows.main.light = &sun;
        shadows.main.MergeBounds(AABB(Vector3f::zero, Vector3f(1, 1, 1)));
        PrepareShadowedLights(shadows, m_Context);
    };

    RenderTexture* map = Texture(512, 512, true);
    RenderTexture* collected = Texture(64, 64, true);
    s_Record.map = map;
    s_Record.screenSpace = collected;
    {
        ForwardShadowData first;
        prepare(first, false);
        RenderForwardShadows(first, m_Context, passContext, true);
        EXPECT_EQ(1, s_Record.mapsRendered);
        EXPECT_EQ(1, s_Record.collections);
        EXPECT_EQ(collected, first.main.shadowMap);
        ASSERT_NE(nullptr, m_Cache.Find(1));
        EXPECT_EQ(collected, m_Cache.Find(1)->shadowMap);
        EXPECT_EQ(2, m_Cache.Find(1)->cascadeValue);
        EXPECT_FALSE(InUse(map)); // replaced by its collection
        ReleaseForwardShadows(first);
        EXPECT_EQ(1, s_Record.released);
        EXPECT_TRUE(InUse(collected)); // the cache's now
    }
    for (bool stereo : {false, true})
    {
        SCOPED_TRACE(stereo);
        s_Record.mapsRendered = 0;
        s_Record.collections = 0;
        RenderTexture* again = Texture(64, 64, true);
        s_Record.screenSpace = again;
        ForwardShadowData shadows;
        prepare(shadows, stereo);
        RenderForwardShadows(shadows, m_Context, passContext, true);
        EXPECT_EQ(0, s_Record.mapsRendered);
        EXPECT_EQ(stereo ? 1 : 0, s_Record.collections);
        EXPECT_EQ(stereo ? again : collected, shadows.main.shadowMap);
        EXPECT_EQ(stereo, shadows.main.ownsTexture);
        ReleaseForwardShadows(shadows);
        EXPECT_EQ(!stereo, InUse(again)); // the stereo collection went back
        EXPECT_TRUE(InUse(collected));
    }
    s_Record.collections = 0;
    ForwardShadowData plain;
    prepare(plain, true);
    RenderForwardShadows(plain, m_Context, passContext, false);
    EXPECT_EQ(0, s_Record.collections);
    EXPECT_EQ(collected, plain.main.shadowMap);
    ReleaseForwardShadows(plain);
}

// The jobs' shadow values of an entry with a 1024 x 512 map: its matrices, the texel offsets and
// the shadow keywords of its light.
TEST_F(ForwardShadowsTest, AppliedShadowsWriteTheMatricesAndTexelOffsets)
{
    PassContext passContext;
    ActiveLight& spot = Light(kLightSpot);
    ShadowedLightEntry entry;
    entry.light = &spot;
    entry.shadowMap = Texture(1024, 512, false);
    entry.values.worldToShadow[0].SetScale(Vector3f(2, 2, 2));
    EXPECT_TRUE(ApplyLightShadows(m_Shadows, &entry, m_Device, passContext, false));
    const GfxDeviceState& builtins = m_Device.GetBuiltinState();
    EXPECT_EQ(2.0f, builtins.matrices[6].Get(0, 0)); // orvix_WorldToShadow0
    const float u = 0.5f / 1024.0f, v = 0.5f / 512.0f;
    EXPECT_EQ(Vector4f(-u, -v, 0, 0), builtins.vectors[47]); // _ShadowOffsets0 ..
    EXPECT_EQ(Vector4f(u, -v, 0, 0), builtins.vectors[48]);
    EXPECT_EQ(Vector4f(-u, v, 0, 0), builtins.vectors[49]);
    EXPECT_EQ(Vector4f(u, v, 0, 0), builtins.vectors[50]);
    PassContext unshadowed;
    EXPECT_NE(unshadowed.keywords, passContext.keywords);
}

// The four texel offsets for a 1024 x 512 map: u = 0.5 / 1024, v = 0.5 / 512.
TEST(ForwardShadowOffsetsTest, TexelOffsetsAreTheFourHalfTexelCorners)
{
    Vector4f offsets[4];
    GetShadowTexelOffsets(1024, 512, offsets);
    const float u = 0.5f / 1024.0f, v = 0.5f / 512.0f;
    EXPECT_EQ(Vector4f(-u, -v, 0, 0), offsets[0]);
    EXPECT_EQ(Vector4f(u, -v, 0, 0), offsets[1]);
    EXPECT_EQ(Vector4f(-u, v, 0, 0), offsets[2]);
    EXPECT_EQ(Vector4f(u, v, 0, 0), offsets[3]);
}

// An entry without a texture sets nothing and clears the shadow keywords: the pass draws unshadowed.
TEST_F(ForwardShadowsTest, AnEntryWithoutTextureAppliesNoShadows)
{
    GfxDeviceNull& device = m_Device;
    PassContext passContext;
    ActiveLight& spot = Light(kLightSpot);
    ShadowedLightEntry entry;
    entry.light = &spot;
    passContext.SetShadowKeywords(kLightSpot, 1, 0, 0, 0);
    device.GetBuiltinState().builtinsDirty = 0;
    EXPECT_FALSE(SetShadowMapValues(m_Shadows, entry, device, passContext, nullptr));
    EXPECT_EQ(0, device.GetBuiltinState().builtinsDirty);
    EXPECT_FALSE(ApplyLightShadows(m_Shadows, &entry, device, passContext, false));
    EXPECT_FALSE(ApplyLightShadows(m_Shadows, nullptr, device, passContext, false));
    PassContext cleared;
    EXPECT_EQ(cleared.keywords, passContext.keywords);
}
