// Render-texture creation against the device's abilities: the size fall-back and its limits,
// format, dimension and memoryless checks, depth textures, sample counts, the memory estimate, the
// setters' refusals, release of the active target and destruction under cameras.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Records the surfaces asked for; a size limit below the record's stands for a device refusing more.
class SurfaceRecordingDevice : public GfxDeviceNull
{
public:
    // Colour and depth requests share one list, so an index gives the order of creation: colour
    // first, then the resolve surface when there is one, then depth. The tests rely on that order
    // when they look at made[0] and made[1].
    struct Made
    {
        bool color;
        TextureID texture;
        int width, height, samples, format;
        uint32_t flags;
    };
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 int dimension, int format, uint32_t flags) override
    {
        // The request is noted before the null device sees it, with the arguments exactly as the
        // texture passed them. Volume depth and dimension are handed on but not kept.
        made.push_back({true, texture, width, height, samples, format, flags});
        return GfxDeviceNull::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format,
                                                       flags);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 int dimension, int format, uint32_t flags) override
    {
        made.push_back({false, texture, width, height, samples, format, flags});
        return GfxDeviceNull::CreateRenderDepthSurface(texture, width, height, samples, depth, dimension, format,
                                                       flags);
    }
    // Refused queries are counted too, because the counter goes up before the early return. That
    // lets a test put a bound on how often creation asks before it gives up.
    bool IsRenderTargetSizeSupported(int width, int height, int a, int b) override
    {
        ++sizeQueries;
        if (refuseEverything)
            return false;
        return GfxDeviceNull::IsRenderTargetSizeSupported(width, height, a, b);
    }
    // Fixed answers make the stored format predictable: the setter test asks for format 7 and
    // expects to read back 0, the value given here.
    int GetDefaultRenderTextureFormat() override { return 0; }
    int GetDefaultHDRRenderTextureFormat() override { return 2; }
    struct Copy
    {
        RenderSurfaceHandle color, depth;
        int x, y, width, height;
    };
    // The call is only recorded and does not reach the null device, so tests compare handles and
    // rectangles and no pixels move.
    void CopyBackbufferToRenderSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) override
    {
        copies.push_back({color, depth, x, y, width, height});
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolves.emplace_back(source, destination);
    }
    std::vector<Copy> copies;
    std::vector<std::pair<RenderSurfaceHandle, RenderSurfaceHandle>> resolves;
    std::vector<Made> made;
    int sizeQueries = 0;
    bool refuseEverything = false;
};

// Runs each test with the recording device and a render-texture limit of 2048. Textures made
// through Make belong to the fixture, which destroys them in TearDown before the base class takes
// down its own state; the graphics caps are reset last, so limits changed by a test do not reach
// the next one.
class RenderTextureCreationTest : public TextureObjectTest<SurfaceRecordingDevice>
{
protected:
    void RegisterExtraClasses() override { RegisterRenderTextureClass(); }
    void SetUp() override
    {
        TextureObjectTest<SurfaceRecordingDevice>::SetUp();
        // The size tests depend on this limit: 4096 needs one halving to fit, and the failure
        // message quotes 2048.
        EnableRenderTextures(2048);
    }
    void TearDown() override
    {
        for (RenderTexture* texture : m_Made)
            DestroyObjectImmediate(texture, false);
        TextureObjectTest<SurfaceRecordingDevice>::TearDown();
        ResetGraphicsCaps();
    }
    // The description goes in through SetDesc, which stores values without the checks of the
    // single setters, so tests can plant invalid ones. The texture is listed for TearDown, so a
    // test must not destroy it itself or it would be destroyed twice.
    RenderTexture* Make(const RenderTextureDesc& desc)
    {
        RenderTexture* texture = Produce<RenderTexture>();
        texture->SetDesc(desc);
        m_Made.push_back(texture);
        return texture;
    }
    // The defaults describe a texture that can be created: colour format 0, a 24-bit depth buffer
    // (2) and a plain 2D texture (2). The other dimensions used here are 3 for volumes, 4 for
    // cubes, 5 for 2D arrays and 6 for cube arrays, so a case only spells out what it changes.
    static RenderTextureDesc Desc(int width, int height, int format = 0, int depth = 2, int dimension = 2)
    {
        RenderTextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.colorFormat = format;
        desc.depthFormat = depth;
        desc.dimension = dimension;
        return desc;
    }
    std::vector<RenderTexture*> m_Made;
};
} // namespace

TEST_F(RenderTextureCreationTest, SizesAboveTheLimitHalveOnlyWhenPowersOfTwo)
{
    GfxLogCapture log;
    RenderTexture* big = Make(Desc(4096, 4096));
    // 4096 is a power of two, so one halving gives 2048, which fits. The reduction is silent, and
    // the data size reports the reduced values, so callers must read it back instead of trusting
    // what they asked for.
    EXPECT_TRUE(big->Create());
    EXPECT_EQ(big->GetDataWidth(), 2048);
    EXPECT_EQ(big->GetDataHeight(), 2048);
    EXPECT_TRUE(log.Messages().empty());

    // 4000 is also above 2048 but is not a power of two, so it is refused outright even though
    // half of it would fit.
    RenderTexture* odd = Make(Desc(4000, 4000));
    EXPECT_FALSE(odd->Create());
    EXPECT_FALSE(odd->IsCreated());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: requested size is too large."));
}

// A device refusing every size (even 4x4) ends the halving with an error instead of asking forever;
// so does a maximum below 4.
TEST_F(RenderTextureCreationTest, ADeviceRefusingFourByFourFails)
{
    GfxLogCapture log;
    device.refuseEverything = true;
    RenderTexture* rt = Make(Desc(64, 64));
    EXPECT_FALSE(rt->Create());
    // Halving from 64 passes through 32, 16, 8 and 4, which is five sizes. The bound of 10 leaves
    // room for an extra query without accepting a search that goes on below 4.
    EXPECT_LT(device.sizeQueries, 10);
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: maxRenderTextureSize(2048) is too small"));
    EXPECT_TRUE(device.made.empty());

    // The device has to accept sizes again here, so that the second failure comes from the maximum
    // of 2 alone. The message quotes the maximum in force at the time.
    device.refuseEverything = false;
    GetGraphicsCaps().maxRenderTextureSize = 2;
    log.Clear();
    EXPECT_FALSE(Make(Desc(64, 64))->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: maxRenderTextureSize(2) is too small"));
}

// Stored values that no setter checked (the descriptor is copied before its setters report) fail
// at creation instead of indexing the device's per-format tables.
TEST_F(RenderTextureCreationTest, OutOfRangeDescriptionsFail)
{
    struct Case
    {
        RenderTextureDesc desc;
        const char* message;
    };
    // Each description breaks one rule and leaves the rest valid, so the message shows which check
    // fired. 64x32 is a power of two on both sides but not square, while 48x48 is square but not a
    // power of two. In the last case format 1 and the cube dimension are each accepted elsewhere
    // in these tests; it is the pair that is refused.
    const Case cases[] = {
        {Desc(64, 64, 28), "RenderTexture.Create failed: format unsupported - 28."},
        {Desc(64, 64, -1), "RenderTexture.Create failed: format unsupported - -1."},
        {Desc(64, 64, 0, 3), "RenderTexture.Create failed: depth format unsupported - 3."},
        {Desc(64, 64, 0, -2), "RenderTexture.Create failed: depth format unsupported - -2."},
        {Desc(64, 64, 0, 2, 7), "RenderTexture.Create failed: dimension unsupported - 7."},
        {Desc(64, 64, 0, 2, 1), "RenderTexture.Create failed: dimension unsupported - 1."},
        {Desc(0, 64), "RenderTexture.Create failed: width & height must be larger than 0"},
        {Desc(64, 32, 0, 2, 4),
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {Desc(48, 48, 0, 2, 4),
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {Desc(64, 64, 1, 2, 4), "RenderTexture.Create failed: cubemap not supported."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps a message of an earlier case from satisfying this one.
        GfxLogCapture log;
        RenderTexture* rt = Make(c.desc);
        EXPECT_FALSE(rt->Create()) << c.message;
        EXPECT_FALSE(rt->IsCreated());
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // Checked once for all cases: validation comes before the first surface request, so a failed
    // creation has nothing to give back to the device.
    EXPECT_TRUE(device.made.empty());
}

TEST_F(RenderTextureCreationTest, DeviceAbilitiesRefuse)
{
    struct Case
    {
        RenderTextureDesc desc;
        // A plain function pointer is enough because the lambdas capture nothing and change only
        // global caps. Each one takes away the single ability its description needs.
        void (*limit)();
        const char* message;
    };
    // Random write is switched on in general and then denied for format 5 only. Without the
    // general bit the refusal would not have to come from the per-format table, which is what this
    // case is about.
    RenderTextureDesc randomWrite = Desc(64, 64, 5);
    randomWrite.flags |= RenderTextureDesc::kFlagRandomWrite;
    const Case cases[] = {
        {Desc(64, 64, 6), [] { GetGraphicsCaps().supportsRenderTextureFormat[6] = 0; },
         "RenderTexture.Create failed: format unsupported - 6."},
        {randomWrite,
         []
         {
             GetGraphicsCaps().shaderCaps |= kShaderCapsRandomWrite;
             GetTextureDeviceCaps().randomWriteFormat[5] = false;
         },
         "RenderTexture.Create failed: format unsupported for random writes - 5."},
        {Desc(100, 64), [] { GetTextureDeviceCaps().npotSupport = 0; },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {Desc(64, 64, 0, 2, 4), [] { GetTextureDeviceCaps().hasRenderToCubemap = false; },
         "RenderTexture.Create failed: cubemap not supported."},
        {Desc(64, 64, 0, 2, 6), [] { GetTextureDeviceCaps().hasCubeArrayTextures = false; },
         "RenderTexture.Create failed: CubeArray textures are not supported."},
        {Desc(64, 64, 0, 2, 5), [] { GetTextureDeviceCaps().has2DArrayTextures = false; },
         "RenderTexture.Create failed: 2DArray textures are not supported."},
        {Desc(64, 64, 0, 2, 3), [] { GetTextureDeviceCaps().hasRenderTo3DSlices = false; },
         "RenderTexture.Create failed: volume texture not supported."},
    };
    for (const Case& c : cases)
    {
        // The order matters: the caps are reset, render textures are enabled again, and only then
        // is the one ability removed. Otherwise a limit from the previous case could cause the
        // refusal, or the reset would undo the limit under test.
        ResetTextureDeviceCaps();
        EnableRenderTextures(2048);
        c.limit();
        GfxLogCapture log;
        EXPECT_FALSE(Make(c.desc)->Create()) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // The bit sits in the graphics caps, which the loop's reset of the texture caps is not relied
    // on to clear.
    GetGraphicsCaps().shaderCaps &= ~kShaderCapsRandomWrite;
}

TEST_F(RenderTextureCreationTest, DepthTexturesAndSampleCounts)
{
    // A depth texture without a depth buffer gets a 16-bit one; its colour surface is no texture and
    // the depth surface carries the texture's ID.
    GfxLogCapture log;
    RenderTexture* depth = Make(Desc(64, 64, 1, 0));
    ASSERT_TRUE(depth->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                             "Changing to a 16 bit depth buffer."));
    // Creation writes the repaired depth format back into the texture's own description, so later
    // readers see 1 and not the 0 that was asked for. The device is given the same value below.
    EXPECT_EQ(depth->GetDesc().depthFormat, 1);
    ASSERT_EQ(device.made.size(), 2u);
    EXPECT_EQ(device.made[0].texture, 0u);
    EXPECT_NE(device.made[0].flags & 0x40u, 0u);
    EXPECT_EQ(device.made[1].texture, depth->GetTextureID());
    EXPECT_EQ(device.made[1].format, 1);

    // 8 samples where the masks allow 4: 4, with a single-sample resolve surface carrying the ID;
    // 40 is clamped to 32 first, which the masks lower to 8.
    GetTextureDeviceCaps().colorSampleMaskLinear[0] = (1u << 2) | (1u << 4) | (1u << 8) | (1ull << 32);
    GetTextureDeviceCaps().depthSampleMask[2] = (1u << 2) | (1u << 4);
    struct Case
    {
        int asked;
        int made;
    };
    // A count has to be allowed by both masks, which share only 2 and 4, and the result is the
    // largest shared count not above the request. So 8 gives 4, 40 gives 4 although colour alone
    // would allow 32, and 3 gives 2. One sample needs no mask bit.
    for (const Case c : {Case{8, 4}, Case{40, 4}, Case{3, 2}, Case{1, 1}})
    {
        // The depth texture above and the earlier cases left their entries in the list, and the
        // indices below count from this texture's first surface.
        device.made.clear();
        RenderTextureDesc desc = Desc(64, 64);
        desc.antiAliasing = c.asked;
        RenderTexture* rt = Make(desc);
        ASSERT_TRUE(rt->Create()) << c.asked;
        // A multisampled texture has colour, resolve and depth surfaces; a single-sampled one has
        // no resolve surface.
        const size_t expectedSurfaces = c.made > 1 ? 3u : 2u;
        ASSERT_EQ(device.made.size(), expectedSurfaces) << c.asked;
        EXPECT_EQ(device.made[0].samples, c.made) << c.asked;
        if (c.made > 1)
        {
            // The multisampled surface gets no texture ID. The ID belongs to the single-sample
            // surface, which holds the resolved image that can be sampled as an ordinary texture.
            EXPECT_EQ(device.made[0].texture, 0u);
            EXPECT_EQ(device.made[1].samples, 1);
            EXPECT_EQ(device.made[1].texture, rt->GetTextureID());
            EXPECT_NE(rt->GetResolvedColorSurfaceHandle(), nullptr);
        }
        else
            EXPECT_EQ(device.made[0].texture, rt->GetTextureID());
    }
}

TEST_F(RenderTextureCreationTest, MemoryEstimateAndTotal)
{
    // 256x256 cube of format 0, 24-bit depth, one sample: 256*256*4*6 + 256*256*4.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(256, 256, 1, 0, 2, 4, false), 1835008);
    // Native depth textures count no colour bytes; a third more with mips; volume depth for arrays.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(64, 64, 1, 1, 1, 2, false), 64 * 64 * 2);
    // The mip share is an integer division: 16384 bytes plus 16384 / 3 = 5461 gives 21845.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(64, 64, 1, 0, 0, 2, true), 64 * 64 * 4 + 64 * 64 * 4 / 3);
    EXPECT_EQ(RenderTexture::EstimateMemorySize(16, 16, 3, 11, 0, 5, false), 16 * 16 * 16 * 3);
    // A colour format outside the known range counts as zero bytes, so an estimate can be asked
    // for before the description has been checked.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(16, 16, 1, 40, 0, 2, false), 0);
    // Sizes read from a file: a negative one counts nothing, a product past the count's range
    // stays at its largest value (it wrapped, and overflowed, before: the fuzzer's find).
    const int64_t largest = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(RenderTexture::EstimateMemorySize(-4096, 16, 1, 0, 2, 2, false), 0);
    EXPECT_EQ(RenderTexture::EstimateMemorySize(16, 16, -3, 0, 0, 5, false), 0);
    // Three sides of about 2^31 multiply to about 2^93, far beyond what 63 bits hold, so the
    // result has to stop at the largest value at some step of the product.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(INT32_MAX, INT32_MAX, INT32_MAX, 0, 2, 5, true), largest);

    // The total is shared by all render textures, so the test compares differences and makes no
    // assumption about what else is alive.
    const int64_t before = RenderTexture::GetTotalMemory();
    RenderTexture* cube = Make(Desc(256, 256, 0, 2, 4));
    ASSERT_TRUE(cube->Create());
    EXPECT_EQ(cube->GetGPUMemorySize(), 1835008);
    EXPECT_EQ(RenderTexture::GetTotalMemory() - before, 1835008);
    // Release must take off exactly what Create added. If the two used different sizes, the total
    // would drift with every create and release.
    cube->Release();
    EXPECT_EQ(cube->GetGPUMemorySize(), 0);
    EXPECT_EQ(RenderTexture::GetTotalMemory(), before);
}

TEST_F(RenderTextureCreationTest, SettersRefuseChangesOnceCreated)
{
    RenderTexture* rt = Make(Desc(64, 64));
    // Before creation: stored, with their derived effects.
    rt->SetColorFormat(7);
    EXPECT_EQ(rt->GetDesc().colorFormat, 0);
    rt->SetColorFormat(3);
    // Choosing format 3 also changes the sampling settings: anisotropy goes to 0. Going back to
    // format 0 on the next line keeps the later checks on a plain colour texture.
    EXPECT_EQ(rt->GetSettings().m_Aniso, 0);
    rt->SetColorFormat(0);
    GfxLogCapture log;
    // None of these four values is accepted. Each setter reports an error and keeps the old value,
    // which the checks further down confirm field by field.
    rt->SetColorFormat(28);
    rt->SetDepthFormat(3);
    rt->SetAntiAliasing(0);
    rt->SetDimension(9);
    EXPECT_TRUE(log.Contains("Invalid RenderTextureFormat!"));
    EXPECT_TRUE(log.Contains("Invalid DepthBufferFormat!"));
    EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be at least 1)"));
    EXPECT_TRUE(log.Contains("Setting unsupported RenderTexture dimension 9 (only 2D, Cube, 3D, 2DArray, CubeArray are "
                             "supported)"));
    EXPECT_EQ(rt->GetDesc().colorFormat, 0);
    EXPECT_EQ(rt->GetDesc().depthFormat, 2);
    EXPECT_EQ(rt->GetDesc().antiAliasing, 1);
    EXPECT_EQ(rt->GetDesc().dimension, 2);
    // A descriptor with format 9 keeps 9 until creation.
    RenderTextureDesc hdr = Desc(32, 32, 9);
    // The texture starts from a default description because Make uses SetDesc; the public setter
    // has to be the call that brings in format 9.
    RenderTexture* hdrTexture = Make(RenderTextureDesc());
    hdrTexture->SetRenderTextureDesc(hdr);
    EXPECT_EQ(hdrTexture->GetDesc().colorFormat, 9);

    ASSERT_TRUE(rt->Create());
    log.Clear();
    // Width refuses even the current value; anti-aliasing only a change.
    rt->SetWidth(64);
    rt->SetAntiAliasing(1);
    EXPECT_TRUE(log.Contains("Setting width of already created render texture is not supported!"));
    EXPECT_EQ(log.Messages().size(), 1u);
    // Once surfaces exist, the description must go on matching them, so these changes are reported
    // and dropped. The size is still 64x64 afterwards, even after a whole 8x8 description was
    // offered.
    rt->SetHeight(16);
    rt->SetAntiAliasing(2);
    rt->SetRenderTextureDesc(Desc(8, 8));
    EXPECT_TRUE(log.Contains("Setting height of already created render texture is not supported!"));
    EXPECT_TRUE(log.Contains("Setting anti-aliasing of already created render texture is not supported!"));
    EXPECT_TRUE(log.Contains("Setting render texture desc of already created render texture is not supported!"));
    EXPECT_EQ(rt->GetDataWidth(), 64);
    EXPECT_EQ(rt->GetDataHeight(), 64);
}

TEST_F(RenderTextureCreationTest, ReleasingTheActiveTargetFallsBackToTheBackBuffer)
{
    RenderSurfaceBase backColor{};
    RenderSurfaceBase backDepth{};
    backColor.colorSurface = 1;
    backColor.backBuffer = backDepth.backBuffer = 1;
    device.SetBackBufferColorDepthSurface(&backColor, &backDepth);
    RenderTexture* rt = Make(Desc(64, 64));
    // The texture has not been created yet; activating it makes its surfaces, as the lookup from
    // surface 0 back to the texture shows.
    RenderTexture::ActivateAsTarget(rt);
    ASSERT_EQ(GetRenderTextureFromSurface(0), rt);
    GfxLogCapture log;
    rt->Release();
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_FALSE(rt->IsCreated());
    // The device must not keep a released surface as its target, so release switches to the back
    // buffer.
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    // Released while not active: no message.
    log.Clear();
    // Release frees the surfaces but leaves the object usable, so the same texture can be created
    // again.
    ASSERT_TRUE(rt->Create());
    rt->Release();
    EXPECT_TRUE(log.Messages().empty());
}

// Copies from the active target: the surfaces are made first, a multisampled texture receives the
// copy in its resolve surface, and the rectangle is clipped at 0 and at the texture's size.
TEST_F(RenderTextureCreationTest, CopyFromActiveClipsTheRectangle)
{
    struct Case
    {
        RectInt asked;
        RectInt copied; // width 0: nothing reaches the device
    };
    // In the second case the left edge moves from -5 to 0 and the width drops from 20 to 15; the
    // top moves from -3 to 0 and the height from 10 to 7. In the last case the right edge is at
    // -100 + 50 = -50, so nothing is left to copy.
    const Case cases[] = {
        {{4, 2, 16, 8}, {4, 2, 16, 8}},
        {{-5, -3, 20, 10}, {0, 0, 15, 7}},
        // Each side is limited to the texture's, not to what is left of it past the corner.
        {{10, 4, 100, 100}, {10, 4, 64, 32}},
        {{-100, 0, 50, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        RenderTexture* rt = Make(Desc(64, 32));
        RectInt clamped = c.asked;
        rt->ClampCopyRect(clamped);
        // Only a rectangle with something left is compared. For an empty one the exact clamped
        // values are left open, and what counts is that no copy is issued.
        if (c.copied.width > 0)
        {
            EXPECT_EQ(clamped, c.copied) << c.asked.x << "," << c.asked.y;
        }
        device.copies.clear();
        const int64_t before = RenderTexture::GetCopyCount();
        rt->CopyFromActive(c.asked.x, c.asked.y, c.asked.width, c.asked.height);
        // The copy creates the texture when needed, and it does so even when the clipped rectangle
        // turns out empty.
        EXPECT_TRUE(rt->IsCreated());
        if (c.copied.width == 0)
        {
            EXPECT_TRUE(device.copies.empty());
            // The counter covers copies that reached the device, so a fully clipped request leaves
            // it alone.
            EXPECT_EQ(RenderTexture::GetCopyCount(), before);
            continue;
        }
        ASSERT_EQ(device.copies.size(), 1u);
        const SurfaceRecordingDevice::Copy& copy = device.copies[0];
        EXPECT_EQ(copy.color, rt->GetColorSurfaceHandle());
        EXPECT_EQ(copy.depth, rt->GetDepthSurfaceHandle());
        EXPECT_EQ(RectInt(copy.x, copy.y, copy.width, copy.height), c.copied);
        EXPECT_EQ(RenderTexture::GetCopyCount(), before + 1);
    }

    GetTextureDeviceCaps().colorSampleMaskLinear[0] = (1u << 2) | (1u << 4);
    GetTextureDeviceCaps().depthSampleMask[2] = (1u << 2) | (1u << 4);
    RenderTextureDesc desc = Desc(64, 64);
    desc.antiAliasing = 4;
    RenderTexture* msaa = Make(desc);
    device.copies.clear();
    msaa->CopyFromActive(0, 0, 8, 8);
    ASSERT_EQ(device.copies.size(), 1u);
    ASSERT_NE(msaa->GetResolvedColorSurfaceHandle(), nullptr);
    EXPECT_EQ(device.copies[0].color, msaa->GetResolvedColorSurfaceHandle());

    // One that cannot be made copies nothing.
    GfxLogCapture log;
    device.copies.clear();
    Make(Desc(0, 0))->CopyFromActive(0, 0, 8, 8);
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(RenderTextureCreationTest, ResolveIntoNeedsTheOthersColorSurface)
{
    RenderTexture* source = Make(Desc(64, 64));
    RenderTexture* other = Make(Desc(64, 64));
    ASSERT_TRUE(source->Create());
    // The destination has no surfaces yet, and resolving does not create them, in contrast to
    // CopyFromActive. The call simply does nothing, so callers must create the destination first.
    source->ResolveInto(*other);
    EXPECT_TRUE(device.resolves.empty());
    ASSERT_TRUE(other->Create());
    source->ResolveInto(*other);
    ASSERT_EQ(device.resolves.size(), 1u);
    EXPECT_EQ(device.resolves[0].first, source->GetColorSurfaceHandle());
    EXPECT_EQ(device.resolves[0].second, other->GetColorSurfaceHandle());
}

// The property replaces whatever tiling the sheet held with the whole texture.
TEST_F(RenderTextureCreationTest, RenderTexturePropertyBindsTheWholeTexture)
{
    RenderTexture* rt = Make(Desc(64, 64));
    ASSERT_TRUE(rt->Create());
    ShaderPropertySheet sheet;
    FastTexturePropertyName names(GetPropertyNameID("_GrabTexture"));
    // Values other than the identity are stored first; otherwise the check at the end would pass
    // even if the property setter left the tiling alone.
    sheet.SetTextureScaleOffset(names, Vector2f(2.0f, 3.0f), Vector2f(0.5f, 0.25f));
    SetRenderTextureProperty(rt, "_GrabTexture", sheet);
    const ShaderTextureProperty* record = sheet.GetTexture(GetPropertyNameID("_GrabTexture"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->textureID, int32_t(rt->GetTextureID()));
    // Tiling is kept as a separate vector under the texture's name plus _ST, with the scale in x
    // and y and the offset in z and w. The whole texture is therefore (1, 1, 0, 0).
    const int index = sheet.FindPropertyIndex(GetPropertyNameID("_GrabTexture_ST"), kShaderPropVector);
    ASSERT_GE(index, 0);
    const Vector4f st = sheet.GetVector(index);
    EXPECT_EQ(st.x, 1.0f);
    EXPECT_EQ(st.y, 1.0f);
    EXPECT_EQ(st.z, 0.0f);
    EXPECT_EQ(st.w, 0.0f);
}

// The camera layer hears of every surface and texture going, so no camera keeps drawing into it.
TEST_F(RenderTextureCreationTest, DestructionTellsTheCameraLayer)
{
    // Static locals can be used by lambdas that capture nothing. They outlive the test body, so
    // they are emptied before use in case the test runs more than once in a process.
    static std::vector<RenderSurfaceHandle> s_Surfaces;
    static std::vector<RenderTexture*> s_Textures;
    static std::vector<RenderTexture*> s_Owners;
    s_Surfaces.clear();
    s_Textures.clear();
    s_Owners.clear();
    GetTextureHooks().checkReleasedRenderBuffer = [](RenderSurfaceHandle surface, RenderTexture* owner)
    {
        s_Surfaces.push_back(surface);
        s_Owners.push_back(owner);
    };
    GetTextureHooks().checkReleasedTargetTexture = [](RenderTexture& texture) { s_Textures.push_back(&texture); };
    // Produce is used instead of Make because this test destroys the texture itself, and the
    // fixture would otherwise destroy it a second time.
    RenderTexture* rt = Produce<RenderTexture>();
    rt->SetDesc(Desc(64, 64));
    ASSERT_TRUE(rt->Create());
    // The handles are read while the texture is alive. After the destruction, they and rt are only
    // compared as pointers and must not be dereferenced.
    const RenderSurfaceHandle color = rt->GetColorSurfaceHandle();
    const RenderSurfaceHandle depth = rt->GetDepthSurfaceHandle();
    DestroyObjectImmediate(rt, false);
    ASSERT_EQ(s_Surfaces.size(), 2u);
    EXPECT_EQ(s_Surfaces[0], color);
    EXPECT_EQ(s_Surfaces[1], depth);
    EXPECT_EQ(s_Owners, (std::vector<RenderTexture*>{rt, rt}));
    ASSERT_EQ(s_Textures.size(), 1u);
    EXPECT_EQ(s_Textures[0], rt);
}

TEST_F(RenderTextureCreationTest, LoadedTexturesAreListedAndReleasedTogether)
{
    const int before = RenderTexture::GetLoadedCount();
    RenderTexture* a = Make(Desc(0, 0));
    RenderTexture* b = Make(Desc(64, 64, 0, 2, 4));
    // A cube of 64x32 stands for stored data that breaks the square rule. Creating it as it is
    // would fail, and so would the 0x0 texture above.
    b->SetDesc(Desc(64, 32, 0, 2, 4));
    a->AwakeAfterLoad(0);
    b->AwakeAfterLoad(0);
    EXPECT_EQ(RenderTexture::GetLoadedCount(), before + 2);
    // The load step repairs sizes and makes cubes square.
    EXPECT_EQ(a->GetDataWidth(), 1);
    EXPECT_EQ(b->GetDataHeight(), 64);
    // Creation succeeds only because the load step repaired both descriptions: 0 became 1, and the
    // cube's height of 32 became 64.
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(b->Create());
    // Only the surfaces go. Both objects stay valid, as the checks below and the fixture's
    // TearDown need them.
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
}
