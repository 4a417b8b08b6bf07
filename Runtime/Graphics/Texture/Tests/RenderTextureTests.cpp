// Render textures: their side of the texture interface, the stored bytes and older files, the
// secondary ID's lifetime, target activation, finding the texture behind the active surfaces, and
// the temporaries' release side with the per-eye pair.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
class TextureIDDevice : public GfxDeviceNull
{
public:
    void FreeTextureID(TextureID texture) override { freed.push_back(texture); }
    std::vector<TextureID> freed;
};

class RenderTextureTest : public TextureObjectTest<TextureIDDevice>
{
protected:
    void RegisterExtraClasses() override { RegisterRenderTextureClass(); }
    void SetUp() override
    {
        TextureObjectTest<TextureIDDevice>::SetUp();
        GetTemporaryRenderTexturePool().Clear();
    }
    void TearDown() override
    {
        GetTemporaryRenderTexturePool().Clear();
        TextureObjectTest<TextureIDDevice>::TearDown();
    }

    static RenderSurfaceBase MakeSurface(bool color)
    {
        RenderSurfaceBase surface;
        std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
        surface.colorSurface = color ? 1 : 0;
        return surface;
    }
    // Stands in for the render-targets layer: a texture gets a colour and a depth surface of the device.
    static void InstallSurfaceMaker()
    {
        GetTextureHooks().createRenderTextureSurfaces = [](RenderTexture& texture)
        {
            GfxDevice& device = GetGfxDevice();
            const RenderTextureDesc& d = texture.GetDesc();
            texture.SetSurfaceHandles(device.CreateRenderColorSurface(texture.GetTextureID(), d.width, d.height, 1, 1,
                                                                      d.dimension, d.colorFormat, 0),
                                      nullptr,
                                      device.CreateRenderDepthSurface(texture.GetTextureID(), d.width, d.height, 1, 1,
                                                                      d.dimension, d.depthFormat, 0));
            return true;
        };
    }

public:
    RenderSurfaceBase m_Color = MakeSurface(true);
    RenderSurfaceBase m_Depth = MakeSurface(false);
};

// Stored fields after the name, as the stored form lists them.
struct StoredFields
{
    int32_t width, height, antiAliasing, depthFormat, colorFormat;
    bool mipMap, generateMips, sRGB;
    int32_t dimension;
    bool hasVolumeDepth;
    int32_t volumeDepth;
};

// The stored form written by hand, so that fields can be left out as older files do.
struct StoredRenderTexture
{
    core::string name = "rt";
    StoredFields f{};
    GLTextureSettings settings;

    static const char* GetTypeString() { return "RenderTexture"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(f.width, "m_Width");
        transfer.Transfer(f.height, "m_Height");
        transfer.Transfer(f.antiAliasing, "m_AntiAliasing");
        transfer.Transfer(f.depthFormat, "m_DepthFormat");
        transfer.Transfer(f.colorFormat, "m_ColorFormat");
        transfer.Transfer(f.mipMap, "m_MipMap");
        transfer.Transfer(f.generateMips, "m_GenerateMips");
        transfer.Transfer(f.sRGB, "m_SRGB");
        transfer.Align();
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(f.dimension, "m_Dimension");
        if (f.hasVolumeDepth)
            transfer.Transfer(f.volumeDepth, "m_VolumeDepth");
    }
};

void AppendInt(ByteArray& bytes, int32_t value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}
} // namespace

TEST_F(RenderTextureTest, ConstructorValuesAndTextureInterface)
{
    RenderTexture* rt = Produce<RenderTexture>();
    const RenderTextureDesc& d = rt->GetDesc();
    EXPECT_EQ(d.width, 256);
    EXPECT_EQ(d.height, 256);
    EXPECT_EQ(d.antiAliasing, 1);
    EXPECT_EQ(d.volumeDepth, 1);
    EXPECT_EQ(d.colorFormat, 0);
    EXPECT_EQ(d.depthFormat, 2);
    EXPECT_EQ(d.dimension, 2);
    EXPECT_EQ(rt->GetShadowSamplingMode(), 2);
    EXPECT_EQ(rt->GetStereoUsage(), 0);
    EXPECT_EQ(d.flags, 0x82u);
    EXPECT_FALSE(rt->HasMemorylessColor());
    EXPECT_NE(rt->GetSecondaryTextureID(), 0u);
    EXPECT_NE(rt->GetSecondaryTextureID(), rt->GetTextureID());
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(rt->IsReadable());

    struct Case
    {
        int32_t dimension;
        int32_t volumeDepth;
        int expectedImages;
    };
    // 2D, 3D, cube, 2D array, cube array.
    const Case cases[] = {{2, 4, 1}, {3, 4, 4}, {4, 4, 6}, {5, 3, 3}, {6, 2, 2}};
    for (const Case& c : cases)
    {
        RenderTextureDesc desc;
        desc.dimension = c.dimension;
        desc.volumeDepth = c.volumeDepth;
        rt->SetDesc(desc);
        EXPECT_EQ(rt->GetImageCount(), c.expectedImages) << c.dimension;
        EXPECT_EQ(rt->GetTextureDimension(), c.dimension);
    }
    for (int32_t format : {0, 1, 2, 3, 4})
    {
        RenderTextureDesc desc;
        desc.colorFormat = format;
        desc.memoryless = 1;
        rt->SetDesc(desc);
        EXPECT_EQ(rt->HasDepthFormat(), format == 1 || format == 3) << format;
        EXPECT_TRUE(rt->HasMemorylessColor());
    }
    DestroyObjectImmediate(rt, false);
}

// Depth format before colour format, the three bools from flag bits 0-2, then the sampler settings,
// dimension and volume depth.
TEST_F(RenderTextureTest, StoredBytes)
{
    RenderTexture* rt = Produce<RenderTexture>();
    rt->SetName("rt");
    RenderTextureDesc desc;
    desc.width = 64;
    desc.height = 32;
    desc.antiAliasing = 4;
    desc.colorFormat = 7;
    desc.depthFormat = 1;
    desc.flags = 0x80 | RenderTextureDesc::kFlagMipMap | RenderTextureDesc::kFlagSRGB;
    desc.dimension = 3;
    desc.volumeDepth = 5;
    rt->SetDesc(desc);

    ByteArray expected;
    AppendInt(expected, 2);
    for (uint8_t c : {uint8_t('r'), uint8_t('t'), uint8_t(0), uint8_t(0)})
        expected.push_back(c);
    for (int32_t v : {64, 32, 4, 1, 7})
        AppendInt(expected, v);
    for (uint8_t b : {1, 0, 1, 0})
        expected.push_back(b);
    const GLTextureSettings& s = rt->GetSettings();
    AppendInt(expected, s.m_FilterMode);
    AppendInt(expected, s.m_Aniso);
    int32_t bias = 0;
    std::memcpy(&bias, &s.m_MipBias, 4);
    AppendInt(expected, bias);
    for (int32_t v : {s.m_WrapU, s.m_WrapV, s.m_WrapW, 3, 5})
        AppendInt(expected, v);

    ByteArray bytes = WriteToBytes(*rt);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);

    // Read back into a texture whose other flag bits differ: only bits 0-2 change.
    RenderTexture* read = Produce<RenderTexture>();
    RenderTextureDesc other;
    other.flags = 0x40 | RenderTextureDesc::kFlagGenerateMips;
    read->SetDesc(other);
    ReadFromBytes(bytes, *read);
    EXPECT_EQ(read->GetDesc().flags, 0x40u | RenderTextureDesc::kFlagMipMap | RenderTextureDesc::kFlagSRGB);
    EXPECT_EQ(read->GetDesc().colorFormat, 7);
    EXPECT_EQ(read->GetDesc().depthFormat, 1);
    EXPECT_EQ(read->GetDesc().volumeDepth, 5);
    EXPECT_EQ(read->GetImageCount(), 5);
    DestroyObjectImmediate(read, false);
    DestroyObjectImmediate(rt, false);
}

TEST_F(RenderTextureTest, AFileWithoutVolumeDepthKeepsOne)
{
    StoredRenderTexture stored;
    stored.f = {16, 8, 1, 0, 0, false, true, false, 3, false, 0};
    RenderTexture* rt = Produce<RenderTexture>();
    ReadThroughTypeTree(stored, *rt, "RenderTexture");
    EXPECT_EQ(rt->GetDataWidth(), 16);
    EXPECT_EQ(rt->GetDataHeight(), 8);
    EXPECT_EQ(rt->GetTextureDimension(), 3);
    EXPECT_EQ(rt->GetDesc().volumeDepth, 1);
    EXPECT_EQ(rt->GetDesc().flags, 0x82u);
    DestroyObjectImmediate(rt, false);
}

// The secondary ID is freed by the destructor on the engine's device, created on the device or not.
TEST_F(RenderTextureTest, DestructionFreesTheSecondaryID)
{
    for (bool created : {false, true})
    {
        if (created)
            InstallSurfaceMaker();
        RenderTexture* rt = Produce<RenderTexture>();
        EXPECT_EQ(rt->EnsureCreated(), created);
        const TextureID main = rt->GetTextureID();
        const TextureID secondary = rt->GetSecondaryTextureID();
        device.freed.clear();
        DestroyObjectImmediate(rt, false);
        ASSERT_EQ(device.freed.size(), 2u) << created;
        EXPECT_EQ(device.freed[0], main);
        EXPECT_EQ(device.freed[1], secondary);
    }
}

TEST_F(RenderTextureTest, ActivatingTargets)
{
    RenderSurfaceBase backColor = MakeSurface(true);
    RenderSurfaceBase backDepth = MakeSurface(false);
    device.SetBackBufferColorDepthSurface(&backColor, &backDepth);
    RenderTexture* rt = Produce<RenderTexture>();

    // Null, and a texture the missing render-targets layer cannot make: the back buffer at mip 0.
    for (RenderTexture* target : {static_cast<RenderTexture*>(nullptr), rt})
    {
        RenderTexture::ActivateAsTarget(target, 3, 2, 1);
        EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
        EXPECT_EQ(device.GetActiveRenderDepthSurface(), device.GetBackBufferDepthSurface());
        EXPECT_EQ(device.GetBuiltinState().mipLevel, 0);
        EXPECT_EQ(device.GetBuiltinState().cubeFace, 2);
        EXPECT_EQ(device.GetBuiltinState().depthLayer, 1);
    }

    InstallSurfaceMaker();
    RenderTexture::ActivateAsTarget(rt, 2);
    EXPECT_TRUE(rt->IsCreated());
    ASSERT_NE(rt->GetColorSurfaceHandle(), nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), rt->GetColorSurfaceHandle());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), rt->GetDepthSurfaceHandle());
    EXPECT_EQ(device.GetBuiltinState().mipLevel, 0);
    EXPECT_EQ(device.GetBuiltinState().cubeFace, -1);
    RenderTextureDesc mips = rt->GetDesc();
    mips.flags |= RenderTextureDesc::kFlagMipMap;
    rt->SetDesc(mips);
    RenderTexture::ActivateAsTarget(rt, 2);
    EXPECT_EQ(device.GetBuiltinState().mipLevel, 2);

    // The render-targets layer takes over the setting when installed.
    static RenderTexture* s_Target = nullptr;
    static int s_Mip = -1;
    GetTextureHooks().setRenderTargetSurfaces =
        [](RenderSurfaceHandle, RenderSurfaceHandle, RenderTexture* texture, int mipLevel, int, int, uint32_t)
    {
        s_Target = texture;
        s_Mip = mipLevel;
    };
    RenderTexture::ActivateAsTarget(rt, 1);
    EXPECT_EQ(s_Target, rt);
    EXPECT_EQ(s_Mip, 1);
    DestroyObjectImmediate(rt, false);
}

TEST_F(RenderTextureTest, TheTextureBehindTheActiveSurfaces)
{
    static RenderTextureTest* s_Test = nullptr;
    static RenderTexture* s_Owner = nullptr;
    s_Test = this;
    s_Owner = Produce<RenderTexture>();
    // Without the render-targets layer nothing is found.
    RenderTargetSetup setup = MakeSingleTargetSetup(&m_Color, &m_Depth);
    SetRenderTargets(device, setup);
    EXPECT_EQ(GetRenderTextureFromSurface(0), nullptr);

    GetTextureHooks().findRenderTextureBySurface = [](RenderSurfaceHandle surface)
    { return surface == &s_Test->m_Depth ? s_Owner : nullptr; };
    // The colour surface answers first, even when it belongs to no texture.
    EXPECT_EQ(GetRenderTextureFromSurface(0), nullptr);
    SetRenderTargets(device, MakeSingleTargetSetup(nullptr, &m_Depth));
    EXPECT_EQ(GetRenderTextureFromSurface(0), s_Owner);
    EXPECT_EQ(RenderTexture::FindBySurface(nullptr), nullptr);
    DestroyObjectImmediate(s_Owner, false);
}

TEST_F(RenderTextureTest, ReleasingTemporaries)
{
    GfxLogCapture log;
    static std::vector<RenderTexture*> s_Made;
    static int s_Hints = 0;
    s_Made.clear();
    s_Hints = 0;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTextureDesc desc;
    desc.width = 32;
    // Without the render-targets layer there is no temporary to get.
    EXPECT_EQ(pool.GetTemporary(desc), nullptr);

    GetTextureHooks().getTemporaryRenderTexture = [](const RenderTextureDesc&)
    {
        s_Made.push_back(static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                                     RenderTexture::GetClassTypeRecord(), 0,
                                                                     kMemBaseObject, kCreateObjectDefault)));
        return s_Made.back();
    };
    GetTextureHooks().releaseRenderTextureSurfaceHints = [](RenderTexture&) { ++s_Hints; };
    RenderTexture* first = pool.GetTemporary(desc);
    RenderTexture* second = pool.GetTemporary(desc);
    EXPECT_EQ(pool.GetInUseCount(), 2u);
    pool.SetFrame(7);
    pool.Release(first);
    pool.SetFrame(9);
    pool.Release(second);
    pool.Release(nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(s_Hints, 2);
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    ASSERT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_EQ(pool.GetFreeList().front().instanceID, second->GetInstanceID());
    EXPECT_EQ(pool.GetFreeList().front().frame, 9u);
    EXPECT_EQ(pool.GetFreeList().back().frame, 7u);
    EXPECT_EQ(pool.GetFreeList().back().desc.width, 32);

    pool.Release(first);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_EQ(s_Hints, 2);
    for (RenderTexture* made : s_Made)
        DestroyObjectImmediate(made, false);
}

TEST_F(RenderTextureTest, StereoPairs)
{
    GfxLogCapture log;
    static std::vector<RenderTexture*> s_Made;
    s_Made.clear();
    GetTextureHooks().getTemporaryRenderTexture = [](const RenderTextureDesc&)
    {
        s_Made.push_back(static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                                     RenderTexture::GetClassTypeRecord(), 0,
                                                                     kMemBaseObject, kCreateObjectDefault)));
        return s_Made.back();
    };
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTextureDesc desc;
    {
        StereoRenderTexture pair;
        EXPECT_TRUE(pair.IsNull());
        pair.Allocate(desc);
        EXPECT_FALSE(pair.IsNull());
        EXPECT_EQ(pair.GetEye(1), pair.GetEye(0));
        EXPECT_EQ(pool.GetInUseCount(), 1u);
        pair.Allocate(desc);
        EXPECT_TRUE(log.Contains("StereoRenderTexture already allocated."));
        EXPECT_EQ(pool.GetInUseCount(), 1u);
        pair.Release();
        EXPECT_TRUE(pair.IsNull());
        EXPECT_EQ(pool.GetInUseCount(), 0u);
        log.Clear();
        pair.Release();
        EXPECT_TRUE(log.Contains("Can't release a temp StereoRenderTexture that is not allocated."));

        desc.stereoUsage = 1;
        pair.Allocate(desc);
        EXPECT_NE(pair.GetEye(1), pair.GetEye(0));
        EXPECT_EQ(pool.GetInUseCount(), 2u);
    }
    // The destructor gave both eyes back.
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    for (RenderTexture* made : s_Made)
        DestroyObjectImmediate(made, false);
}
