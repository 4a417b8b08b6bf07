// Texture copies, mip generation and plug-in texture updates of the Metal
// device, checked on the bytes the stand-in's blit encoder moved.
#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalBlitter.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"

namespace
{
// The values are bytes and wrap after 255: from start 1, element 254 is 255, element 255 is 0 and
// element 256 is 1 again.
std::vector<uint8_t> CopySequence(size_t n, uint8_t start)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}
std::vector<uint8_t> CopyReadLevel(MTLTexture& t, size_t level, size_t slice = 0)
{
    std::vector<uint8_t> bytes(MTLImageBytes(t.pixelFormat(), t.LevelWidth(level), t.LevelHeight(level)));
    // getBytes wants the length of a row. It is taken as the size of an image one texel high,
    // which for a block format has to mean a whole row of blocks. An RGBA8 level 8 wide gives 32.
    t.getBytes(bytes.data(), MTLImageBytes(t.pixelFormat(), t.LevelWidth(level), 1), 0,
               MTLRegionMake2D(0, 0, t.LevelWidth(level), t.LevelHeight(level)), level, slice);
    return bytes;
}
} // namespace

class GfxDeviceMetalTextureCopyTest : public MetalDeviceTest
{
protected:
    // Only for IDs that already have a texture: the native pointer is dereferenced without a
    // check.
    MTLTexture& Texture(TextureID id) { return *static_cast<MTLTexture*>(device->GetNativeTexturePointer(id)); }
    // A 2D texture of the format with every level filled from `start` on, or zero.
    void Upload2D(TextureID id, int format, int size, int mips, uint8_t start)
    {
        // The levels lie one after another in a single buffer, so their sizes are added up. RGBA32
        // at size 64 with 7 levels takes 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 = 21844 bytes.
        size_t bytes = 0;
        for (int m = 0; m < mips; ++m)
            bytes += size_t(GetTextureImageSize(std::max(size >> m, 1), std::max(size >> m, 1), format));
        // A start of 0 selects an all-zero fill, not a sequence beginning at 0. Copy destinations
        // use it so that bytes which arrive can be told from bytes left alone.
        const std::vector<uint8_t> data = start ? CopySequence(bytes, start) : std::vector<uint8_t>(bytes, 0);
        device->UploadTexture2D(id, 2, data.data(), bytes, size, size, GetGraphicsFormat(format, false), mips, 0, 0);
    }
};

TEST_F(GfxDeviceMetalTextureCopyTest, WholeCubemapCopiesEveryFaceAndLevel)
{
    // One face with both its levels, 64 + 16 = 80 bytes, which is also the step between faces.
    // With wrapping, the six faces begin at 1, 81, 161, 241, 65 and 145, so a mix-up of faces
    // would show.
    const size_t faceBytes = 4 * 4 * 4 + 2 * 2 * 4;
    const std::vector<uint8_t> faces = CopySequence(faceBytes * 6, 1);
    const std::vector<uint8_t> zeros(faceBytes * 6, 0);
    device->UploadTextureCube(30, faces.data(), faces.size(), int(faceBytes), 4,
                              GetGraphicsFormat(kTexFormatRGBA32, false), 2, 0);
    device->UploadTextureCube(31, zeros.data(), zeros.size(), int(faceBytes), 4,
                              GetGraphicsFormat(kTexFormatRGBA32, false), 2, 0);
    device->CopyTexture(30, 31);
    Finish();
    // One blit per face and level: 6 * 2.
    EXPECT_EQ(Mtl().GetCallCount("copyFromTexture:toTexture"), 12u);
    for (size_t face = 0; face < 6; ++face)
        for (size_t level = 0; level < 2; ++level)
            EXPECT_EQ(CopyReadLevel(Texture(31), level, face), CopyReadLevel(Texture(30), level, face))
                << face << " " << level;
}

TEST_F(GfxDeviceMetalTextureCopyTest, ElementCopiesTakeTheMipSizeButAtLeastABlock)
{
    // Mip 3 of 64x64 is 8x8 in both: a block of 4 does not widen it.
    const int formats[] = {kTexFormatRGBA32, kTexFormatETC2RGB};
    TextureID id = 40;
    for (int format : formats)
    {
        // Each format takes two fresh IDs, 41 and 42, then 43 and 44, so the second round never
        // meets textures of the first.
        const TextureID from = ++id, to = ++id;
        Upload2D(from, format, 64, 7, 3);
        Upload2D(to, format, 64, 7, 0);
        // Element 0, mip 3 on both sides; the closing 7s are the level counts the textures were
        // uploaded with. The copied size is 64 >> 3 = 8.
        device->CopyTextureElement(from, 0, 3, to, 0, 3, 7, 7);
        Finish();
        EXPECT_EQ(CopyReadLevel(Texture(to), 3), CopyReadLevel(Texture(from), 3)) << format;
        const std::vector<uint8_t> level2 = CopyReadLevel(Texture(to), 2);
        EXPECT_EQ(level2, std::vector<uint8_t>(level2.size(), 0)) << format; // other levels untouched
    }
}

TEST_F(GfxDeviceMetalTextureCopyTest, ElementCopiesOfVolumesTakeTheLevelsDepth)
{
    // 4x4x4 RGBA32 with three levels: 256 + 32 + 4 bytes.
    const int rgba = GetGraphicsFormat(kTexFormatRGBA32, false);
    const std::vector<uint8_t> volume = CopySequence(256 + 32 + 4, 1), zeros(volume.size(), 0);
    device->UploadTexture3D(45, volume.data(), volume.size(), 4, 4, 4, rgba, 3, 0);
    device->UploadTexture3D(46, zeros.data(), zeros.size(), 4, 4, 4, rgba, 3, 0);
    device->CopyTextureElement(45, 0, 1, 46, 0, 1, 3, 3);
    Finish();
    // Depth halves with the level as well: 2x2x2 texels of 4 bytes are 32. Copying a single slice
    // would leave the last 16 bytes zero.
    std::vector<uint8_t> level1(2 * 2 * 2 * 4);
    // CopyReadLevel reads a 2D region, so the volume is read here directly, with 8 bytes a row and
    // 16 a slice.
    Texture(46).getBytes(level1.data(), 8, 16, MTLRegion{{0, 0, 0}, {2, 2, 2}}, 1, 0);
    EXPECT_EQ(level1, std::vector<uint8_t>(volume.begin() + 256, volume.begin() + 256 + 32));
}

TEST_F(GfxDeviceMetalTextureCopyTest, RegionCopiesMoveOnlyTheRectangle)
{
    Upload2D(50, kTexFormatRGBA32, 8, 1, 1);
    Upload2D(51, kTexFormatRGBA32, 8, 1, 0);
    // Takes the 3x2 rectangle at (2, 1) to (4, 5), so it covers x 4 to 6 and y 5 to 6 of the
    // destination.
    device->CopyTextureRegion(50, 0, 0, 2, 1, 3, 2, 51, 0, 0, 4, 5, 1, 1);
    Finish();
    const std::vector<uint8_t> from = CopyReadLevel(Texture(50), 0), to = CopyReadLevel(Texture(51), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 4 && x < 7 && y >= 5 && y < 7;
            const size_t at = size_t(y * 8 + x) * 4;
            const std::vector<uint8_t> got(to.begin() + at, to.begin() + at + 4);
            if (inside)
            {
                // Undoes the shift of 2 across and 4 down: destination (4, 5) comes from (2, 1),
                // byte (1 * 8 + 2) * 4 = 40.
                const size_t source = size_t((y - 4) * 8 + (x - 2)) * 4;
                EXPECT_EQ(got, std::vector<uint8_t>(from.begin() + source, from.begin() + source + 4)) << x << "," << y;
            }
            else
                EXPECT_EQ(got, std::vector<uint8_t>(4, 0)) << x << "," << y;
        }
}

TEST_F(GfxDeviceMetalTextureCopyTest, CopiesBetweenFormatsAreDrawnAndUnknownIDsDoNothing)
{
    // RGBA8 into RGBAHalf: no view can reinterpret the bytes, so even the region form draws the whole level.
    Upload2D(60, kTexFormatRGBA32, 4, 1, 1);
    Upload2D(61, kTexFormatRGBAHalf, 4, 1, 0);
    Mtl().ClearRecords();
    // The only one of these three calls that may leave a draw; the next two have an unknown ID on
    // one side, as destination and then as source.
    device->CopyTextureRegion(60, 0, 0, 1, 1, 2, 2, 61, 0, 0, 0, 0, 1, 1);
    device->CopyTexture(60, 999);
    device->CopyTexture(999, 61);
    Finish();
    EXPECT_EQ(Mtl().GetCallCount("copyFromTexture:toTexture"), 0u);
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].pipeline, device->GetCopyBlitter().GetPipeline());
    EXPECT_EQ(records[0].fragmentTextures[0], &Texture(60));
    // The blitter's pipeline must be built for the destination's format, because the draw is what
    // converts the texels.
    EXPECT_EQ(device->GetCopyBlitter().GetPipeline()->descriptor().colorAttachments[0].pixelFormat,
              Texture(61).pixelFormat());

    // A render texture of the same block layout but no format views: drawn as well, the region again ignored.
    const TextureID target = device->CreateTextureID();
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(target, 4, 4, 1, 1, 2, 0, 0);
    // Guards the premise: with equal formats no conversion would be needed, and the draw expected
    // below would prove nothing.
    ASSERT_NE(Texture(target).pixelFormat(), Texture(60).pixelFormat());
    Mtl().ClearRecords();
    device->CopyTextureRegion(60, 0, 0, 1, 1, 2, 2, target, 0, 0, 0, 0, 1, 1);
    Finish();
    ASSERT_EQ(Mtl().GetRecords().size(), 1u);
    EXPECT_EQ(Mtl().GetRecords()[0].fragmentTextures[0], &Texture(60));
    device->DestroyRenderSurface(surface);

    // Into a format nothing draws into, of the same block layout: a view carries the blit-encoder copy.
    Upload2D(62, kTexFormatETC2RGB, 8, 1, 9);
    // Both formats store 8 bytes per 4x4 block, so an 8x8 level is 32 bytes in each. The bytes
    // move unconverted, which is why the levels can be compared directly.
    Upload2D(63, kTexFormatEACR, 8, 1, 0);
    device->CopyTexture(62, 63);
    Finish();
    EXPECT_EQ(CopyReadLevel(Texture(63), 0), CopyReadLevel(Texture(62), 0));
    // Counted since the last ClearRecords, so it also shows that the copy into the render texture
    // used no blit.
    EXPECT_EQ(Mtl().GetCallCount("copyFromTexture:toTexture"), 1u);
}

TEST_F(GfxDeviceMetalTextureCopyTest, MipsAreGeneratedForMipmappedSurfacesOnly)
{
    // Level 0 of a 4x4 target: its top two rows hold `low` in every channel, the bottom two `high`.
    // A box filter gives rows of low and high at level 1 and their mean at level 2.
    struct Case
    {
        int format; // render texture format: 0 BGRA8, 2 RGBAHalf
        uint32_t flags;
        // Halves are listed low byte first: {0x00, 0x3C} is 0x3C00, which is 1. The mean stays
        // empty for the unmipmapped case, where it is not read.
        std::vector<uint8_t> low, high, mean; // one channel's bytes
    } cases[] = {
        {0, 2, {10}, {30}, {20}},
        {2, 2, {0x00, 0x3C}, {0x00, 0x42}, {0x00, 0x40}}, // halves 1, 3 and 2
        {0, 0, {10}, {30}, {}},                           // not mipmapped: nothing to generate
    };
    for (const Case& c : cases)
    {
        // Clears the call counts along with the draws; without that the last case, which expects
        // 0, would still see the earlier generate calls.
        Mtl().ClearRecords();
        RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, c.format, c.flags);
        MTLTexture& t = *static_cast<RenderSurfaceMetal*>(color)->texture;
        ASSERT_EQ(t.mipmapLevelCount(), c.flags ? 3u : 1u);
        // Repeats one channel's bytes for a number of channels, so the same code builds rows of
        // 1-byte and 2-byte channels. Equal channels also make their order irrelevant.
        auto repeat = [](const std::vector<uint8_t>& channel, size_t channels)
        {
            std::vector<uint8_t> out;
            for (size_t i = 0; i < channels; ++i)
                out.insert(out.end(), channel.begin(), channel.end());
            return out;
        };
        const std::vector<uint8_t> lowRow = repeat(c.low, 4 * 4), highRow = repeat(c.high, 4 * 4);
        std::vector<uint8_t> level0 = lowRow;
        // level0 already starts with one low row; these three complete it to low, low, high, high.
        for (const std::vector<uint8_t>* row : {&lowRow, &highRow, &highRow})
            level0.insert(level0.end(), row->begin(), row->end());
        t.replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, level0.data(), lowRow.size());
        device->GenerateMips(color);
        Finish();
        EXPECT_EQ(Mtl().GetCallCount("generateMipmapsForTexture"), c.flags ? 1u : 0u) << c.format;
        if (c.flags)
        {
            std::vector<uint8_t> level1 = repeat(c.low, 2 * 4);
            // Each 2x2 box of level 0 lies within equal rows, so level 1 keeps 10 and 30 unmixed.
            // Level 2 averages all of it: (10 + 10 + 30 + 30) / 4 = 20.
            const std::vector<uint8_t> highHalf = repeat(c.high, 2 * 4);
            level1.insert(level1.end(), highHalf.begin(), highHalf.end());
            EXPECT_EQ(CopyReadLevel(t, 1), level1) << c.format;
            EXPECT_EQ(CopyReadLevel(t, 2), repeat(c.mean, 4)) << c.format;
        }
        device->DestroyRenderSurface(color);
    }
}

namespace
{
struct PluginUpdateLog
{
    std::vector<int> events;
    GfxTextureUpdateParams seen{};
    std::vector<uint8_t> pixels;
    bool provide = true;
};
// The callback receives only an event and the parameters, so it reaches the log through this
// pointer. It must be set before an update is issued.
PluginUpdateLog* g_PluginUpdate = nullptr;

void PluginTextureUpdate(int event, void* data)
{
    GfxTextureUpdateParams* params = static_cast<GfxTextureUpdateParams*>(data);
    g_PluginUpdate->events.push_back(event);
    if (event != kGfxPluginTextureUpdateBegin)
        return;
    // Copied before texData is filled in, so `seen` keeps exactly what the device passed to the
    // plug-in.
    g_PluginUpdate->seen = *params;
    if (g_PluginUpdate->provide)
        params->texData = g_PluginUpdate->pixels.data();
}
} // namespace

TEST_F(GfxDeviceMetalTextureCopyTest, PluginTextureUpdatesUploadWhatThePluginHandsBack)
{
    PluginUpdateLog log;
    g_PluginUpdate = &log;
    Upload2D(70, kTexFormatRGBA32, 4, 1, 0);
    log.pixels = CopySequence(4 * 4 * 4, 1);
    // Only the texture ID is given. Format, size and bytes per pixel start at zero, and the checks
    // below expect the device to have filled them in by the first event.
    GfxTextureUpdateParams params{nullptr, 0, 70, 0, 0, 0, 0};
    device->IssuePluginCustomTextureUpdate(PluginTextureUpdate, &params);
    EXPECT_EQ(log.events, std::vector<int>({7, 8}));
    EXPECT_EQ(log.seen.format, uint32_t(kTexFormatRGBA32));
    EXPECT_EQ(log.seen.width, 4u);
    EXPECT_EQ(log.seen.height, 4u);
    EXPECT_EQ(log.seen.bpp, 4u);
    EXPECT_EQ(log.seen.texData, nullptr);
    EXPECT_EQ(CopyReadLevel(Texture(70), 0), log.pixels);

    // No pixels handed back: both events, the texture unchanged; an unknown ID: no events at all.
    log = PluginUpdateLog();
    // The reset above assigns in place, so g_PluginUpdate still points at this log. It also put
    // `provide` back to true, so the flag must be cleared after it.
    log.provide = false;
    device->IssuePluginCustomTextureUpdate(PluginTextureUpdate, &params);
    EXPECT_EQ(log.events, std::vector<int>({7, 8}));
    // Compared with a fresh sequence, as the reset emptied log.pixels.
    EXPECT_EQ(CopyReadLevel(Texture(70), 0), CopySequence(4 * 4 * 4, 1));
    params.textureID = 999;
    log.events.clear();
    device->IssuePluginCustomTextureUpdate(PluginTextureUpdate, &params);
    EXPECT_TRUE(log.events.empty());
    // The log is a local variable, so the global pointer must not outlast it.
    g_PluginUpdate = nullptr;
}
