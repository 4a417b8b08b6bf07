// Render textures: their side of the texture interface, the stored bytes and older files, the
// secondary ID's lifetime, and target activation with finding the texture behind the surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Checks render textures on a device that draws nothing, comparing descriptor values, stored
// bytes, freed IDs and active targets with numbers written out by hand. The fixture turns render
// textures on and empties the shared temporary pool before and after a test. Tests make their
// objects with Produce, change them through a descriptor and destroy them themselves. Activation
// results are read back from the device: its active surfaces, viewport and built-in state.
class TextureIDDevice : public GfxDeviceNull
{
public:
    // Overrides the base without calling it and records the IDs in call order. The destruction
    // test depends on that order when it tells the main ID from the secondary one.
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
        EnableRenderTextures();
    }
    void TearDown() override
    {
        // The pool is emptied while the base fixture is still up, so that nothing kept in it
        // carries over into the next test.
        GetTemporaryRenderTexturePool().Clear();
        TextureObjectTest<TextureIDDevice>::TearDown();
        ResetGraphicsCaps();
    }

    // Fields not set here are zero, backBuffer included, so a test that wants a back buffer
    // surface has to set that flag itself.
    static RenderSurfaceBase MakeSurface(bool color)
    {
        RenderSurfaceBase surface;
        // The cast to void* marks the raw byte fill as intended; GCC warns about memset on a class
        // type that is not trivial.
        std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
        surface.colorSurface = color ? 1 : 0;
        return surface;
    }

public:
    // These two belong to no render texture, which the surface lookup test relies on. As fixture
    // members they keep their addresses for the whole test.
    RenderSurfaceBase m_Color = MakeSurface(true);
    RenderSurfaceBase m_Depth = MakeSurface(false);
};

// Stored fields after the name, as the stored form lists them.
struct StoredFields
{
    // The order of these members matters: the test for files without a volume depth fills them
    // with one positional brace list, so moving or inserting a field shifts the meaning of its
    // values.
    int32_t width, height, antiAliasing, depthFormat, colorFormat;
    bool mipMap, generateMips, sRGB;
    int32_t dimension;
    // Not stored itself; it decides whether volumeDepth is.
    bool hasVolumeDepth;
    int32_t volumeDepth;
};

// The stored form written by hand, so that fields can be left out as older files do.
struct StoredRenderTexture
{
    core::string name = "rt";
    // Value-initialised, so numbers start at 0 and bools at false. The volume depth is therefore
    // left out unless a test asks for it.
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
        // Three one-byte bools come before this, so one byte of padding follows them. It is the
        // fourth byte, a 0, that StoredBytes expects after 1, 0, 1.
        transfer.Align();
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(f.dimension, "m_Dimension");
        // Skipping the call leaves the field out altogether; storing a 0 instead would be read
        // back as a real depth.
        if (f.hasVolumeDepth)
            transfer.Transfer(f.volumeDepth, "m_VolumeDepth");
    }
};

// Appends the four bytes in the machine's own order: on a little-endian processor 64 becomes 40 00
// 00 00.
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
    // Bit 7 plus bit 1, the generate-mips bit. The mipmap bit 0 and the sRGB bit 2 start clear.
    EXPECT_EQ(d.flags, 0x82u);
    EXPECT_FALSE(rt->HasMemorylessColor());
    // The secondary ID exists from construction on, before anything has been created on the
    // device.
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
    // Volume depth counts for 3D and for the arrays: a 2D texture of depth 4 still has one image,
    // and a cube has its six faces. A cube array of depth 2 gives 2, so its depth is not
    // multiplied by six.
    for (const Case& c : cases)
    {
        RenderTextureDesc desc;
        desc.dimension = c.dimension;
        desc.volumeDepth = c.volumeDepth;
        rt->SetDesc(desc);
        EXPECT_EQ(rt->GetImageCount(), c.expectedImages) << c.dimension;
        EXPECT_EQ(rt->GetTextureDimension(), c.dimension);
    }
    // Of these five formats, 1 and 3 count as depth formats. HasMemorylessColor holds for them as
    // well, so it does not depend on the colour format being a real colour.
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
    // The numbers from here to volumeDepth all differ, so two fields stored in swapped order would
    // change the bytes.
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
    // A string is its length, 2, then its characters, filled up with zeros to a multiple of four
    // bytes.
    AppendInt(expected, 2);
    for (uint8_t c : {uint8_t('r'), uint8_t('t'), uint8_t(0), uint8_t(0)})
        expected.push_back(c);
    for (int32_t v : {64, 32, 4, 1, 7})
        AppendInt(expected, v);
    // Mipmap on, generate mips off, sRGB on, then the padding byte. Bit 7, also set in the flags
    // above, is not stored.
    for (uint8_t b : {1, 0, 1, 0})
        expected.push_back(b);
    // Taken from the texture instead of being written out, so this checks the order of the
    // settings and not their default values.
    const GLTextureSettings& s = rt->GetSettings();
    AppendInt(expected, s.m_FilterMode);
    AppendInt(expected, s.m_Aniso);
    int32_t bias = 0;
    // Copied bit for bit, because passing a float to AppendInt would convert its value and turn
    // 0.5 into 0.
    std::memcpy(&bias, &s.m_MipBias, 4);
    AppendInt(expected, bias);
    for (int32_t v : {s.m_WrapU, s.m_WrapV, s.m_WrapW, 3, 5})
        AppendInt(expected, v);

    ByteArray bytes = WriteToBytes(*rt);
    // Must stop the test on a mismatch, or the memcmp below could read past the end of the shorter
    // array.
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);

    // Read back into a texture whose other flag bits differ: only bits 0-2 change.
    RenderTexture* read = Produce<RenderTexture>();
    RenderTextureDesc other;
    other.flags = 0x40 | RenderTextureDesc::kFlagGenerateMips;
    read->SetDesc(other);
    ReadFromBytes(bytes, *read);
    // From 0x42 to 0x45: bit 6 stays, the generate-mips bit is cleared, and the mipmap and sRGB
    // bits are set from the file. Bit 7 of the written texture does not arrive.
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
    // 16 by 8, one sample, both formats 0, only generate mips set, dimension 3 and no volume
    // depth.
    stored.f = {16, 8, 1, 0, 0, false, true, false, 3, false, 0};
    RenderTexture* rt = Produce<RenderTexture>();
    ReadThroughTypeTree(stored, *rt, "RenderTexture");
    EXPECT_EQ(rt->GetDataWidth(), 16);
    EXPECT_EQ(rt->GetDataHeight(), 8);
    EXPECT_EQ(rt->GetTextureDimension(), 3);
    // The constructor's 1 survives the read, so a 3D texture from such a file has one slice and
    // not none.
    EXPECT_EQ(rt->GetDesc().volumeDepth, 1);
    // 0x80 is left from the constructor and 0x02 comes from the stored generate-mips bool.
    EXPECT_EQ(rt->GetDesc().flags, 0x82u);
    DestroyObjectImmediate(rt, false);
}

// The secondary ID is freed by the destructor on the engine's device, created on the device or not.
TEST_F(RenderTextureTest, DestructionFreesTheSecondaryID)
{
    for (bool created : {false, true})
    {
        RenderTexture* rt = Produce<RenderTexture>();
        if (created)
        {
            EXPECT_TRUE(rt->Create());
        }
        EXPECT_EQ(rt->IsCreated(), created);
        // Both IDs are read now because rt must not be touched once it is destroyed.
        const TextureID main = rt->GetTextureID();
        const TextureID secondary = rt->GetSecondaryTextureID();
        // Drops what the previous pass recorded, so the count of two below covers this destruction
        // alone.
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
    backColor.backBuffer = backDepth.backBuffer = 1;
    backColor.width = 320;
    backColor.height = 200;
    device.SetBackBufferColorDepthSurface(&backColor, &backDepth);

    // Null, and a texture that cannot be made: the back buffer at mip 0 with the screen's viewport.
    RenderTexture* broken = Produce<RenderTexture>();
    RenderTextureDesc zero;
    zero.width = 0;
    broken->SetDesc(zero);
    GfxLogCapture log;
    // The cast gives both elements one type; a bare nullptr beside a RenderTexture pointer would
    // not form a list.
    for (RenderTexture* target : {static_cast<RenderTexture*>(nullptr), broken})
    {
        // Mip 3 is asked for and dropped to 0, while face 2 and slice 1 reach the device state
        // unchanged.
        RenderTexture::ActivateAsTarget(target, 3, 2, 1);
        EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
        EXPECT_EQ(device.GetActiveRenderDepthSurface(), device.GetBackBufferDepthSurface());
        EXPECT_EQ(device.GetBuiltinState().mipLevel, 0);
        EXPECT_EQ(device.GetBuiltinState().cubeFace, 2);
        EXPECT_EQ(device.GetBuiltinState().depthLayer, 1);
        EXPECT_EQ(device.GetViewport(), RectInt(0, 0, 320, 200));
    }
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: width & height must be larger than 0"));
    // While a camera renders into the back buffer its rectangle is the viewport.
    GetTextureHooks().currentCameraViewport = [](RectInt& viewport)
    {
        // The hook stays set for the rest of this test, yet the render textures activated below
        // still get a viewport of their own size.
        viewport = RectInt(10, 20, 30, 40);
        return true;
    };
    RenderTexture::ActivateAsTarget(nullptr);
    EXPECT_EQ(device.GetViewport(), RectInt(10, 20, 30, 40));

    RenderTexture* rt = Produce<RenderTexture>();
    RenderTextureDesc desc;
    desc.width = 64;
    desc.height = 32;
    rt->SetRenderTextureDesc(desc);
    // Create is not called first: activation creates the texture on demand. Level 2 is ignored
    // because the descriptor has no mipmap bit, so the viewport stays 64 by 32.
    RenderTexture::ActivateAsTarget(rt, 2);
    EXPECT_TRUE(rt->IsCreated());
    ASSERT_NE(rt->GetColorSurfaceHandle(), nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), rt->GetColorSurfaceHandle());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), rt->GetDepthSurfaceHandle());
    EXPECT_EQ(device.GetBuiltinState().mipLevel, 0);
    EXPECT_EQ(device.GetBuiltinState().cubeFace, -1);
    EXPECT_EQ(device.GetViewport(), RectInt(0, 0, 64, 32));
    EXPECT_FALSE(device.GetBuiltinState().invertProjection);
    EXPECT_EQ(GetRenderTextureFromSurface(0), rt);
    DestroyObjectImmediate(rt, false);

    // With mips the level counts, clamped to the surface's chain, and halves the viewport.
    rt = Produce<RenderTexture>();
    desc.flags |= RenderTextureDesc::kFlagMipMap;
    rt->SetRenderTextureDesc(desc);
    // Level 2 of 64 by 32 is 64 / 4 = 16 by 32 / 4 = 8.
    RenderTexture::ActivateAsTarget(rt, 2);
    EXPECT_EQ(device.GetBuiltinState().mipLevel, 2);
    EXPECT_EQ(device.GetViewport(), RectInt(0, 0, 16, 8));
    // The chain runs 64, 32, 16, 8, 4, 2, 1, so its last level is 6 and 12 is brought down to
    // that. The height would reach 0 there and is held at 1.
    RenderTexture::ActivateAsTarget(rt, 12);
    EXPECT_EQ(device.GetBuiltinState().mipLevel, 6);
    EXPECT_EQ(device.GetViewport(), RectInt(0, 0, 1, 1));
    DestroyObjectImmediate(rt, false);

    // Devices whose textures start at the other corner flip the projection for flip-allowed targets.
    GetTextureDeviceCaps().hasTextureOrigin = false;
    rt = Produce<RenderTexture>();
    rt->SetRenderTextureDesc(RenderTextureDesc());
    RenderTexture::ActivateAsTarget(rt);
    EXPECT_TRUE(device.GetBuiltinState().invertProjection);
    // Going back to the back buffer clears the flip, so it follows the current target and does not
    // stick.
    RenderTexture::ActivateAsTarget(nullptr);
    EXPECT_FALSE(device.GetBuiltinState().invertProjection);
    DestroyObjectImmediate(rt, false);
    DestroyObjectImmediate(broken, false);
}

TEST_F(RenderTextureTest, TheTextureBehindTheActiveSurfaces)
{
    RenderTexture* owner = Produce<RenderTexture>();
    // The surface handles used below come from this creation, so the test stops if it fails.
    ASSERT_TRUE(owner->Create());
    // Surfaces no texture made are nobody's.
    SetRenderTargets(device, MakeSingleTargetSetup(&m_Color, &m_Depth));
    EXPECT_EQ(GetRenderTextureFromSurface(0), nullptr);
    // The colour surface answers first; without one, the depth surface.
    SetRenderTargets(device, MakeSingleTargetSetup(nullptr, owner->GetDepthSurfaceHandle()));
    EXPECT_EQ(GetRenderTextureFromSurface(0), owner);
    EXPECT_EQ(RenderTexture::FindBySurface(owner->GetColorSurfaceHandle()), owner);
    EXPECT_EQ(RenderTexture::FindBySurface(nullptr), nullptr);
    // The object outlives its surfaces here; a lookup of a foreign surface must still find
    // nothing.
    owner->Release();
    EXPECT_EQ(RenderTexture::FindBySurface(&m_Depth), nullptr);
    DestroyObjectImmediate(owner, false);
}
