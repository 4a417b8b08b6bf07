// Texture2D pixel access: access messages once per texture, wrap rules of the
// bilinear read, index checks, SetPixels32 counts and ReadPixels clipping; the
// whole-mip RGBA32 read and the sprite shapes traced from it; per-texel fills.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/SpriteTextureRoutines.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureTexelFill.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
class PixelAccessTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    // A 4x1 RGBA32 texture whose texel x has red 10 * (x + 1).
    Texture2D* MakeRamp()
    {
        Texture2D* texture = Produce<Texture2D>();
        // EXPECT is used here because gtest's ASSERT macros return without a value and so can't
        // stand in a function that returns a pointer. A failed creation is reported, but the code
        // below still runs.
        EXPECT_TRUE(texture->InitTexture(4, 1, 4, 0, 1, -1, 0));
        uint8_t* p = texture->GetTextureData()->GetImage(0);
        for (int x = 0; x < 4; ++x)
        {
            // The bytes go straight into the CPU image at four bytes per texel, so texel 2 writes
            // red 30 at byte 8. The reads below expect these exact values.
            p[x * 4 + 0] = uint8_t(10 * (x + 1));
            p[x * 4 + 1] = p[x * 4 + 2] = 0;
            p[x * 4 + 3] = 255;
        }
        return texture;
    }
    // Counts the messages that contain the text, not its occurrences inside one message. The
    // once-per-texture checks need a number, because Contains gives the same answer for one
    // message and for three.
    static size_t Count(const LogCapture& log, const char* text)
    {
        size_t n = 0;
        for (const std::string& m : log.Messages())
            n += m.find(text) != std::string::npos;
        return n;
    }
};

// Takes the place of the device read behind ReadPixels and keeps the source column and width that
// arrive after clipping. The fields are static because the hook is a plain function with no object
// to write to, so they hold the values of the latest call.
struct ReadBack
{
    static inline int sourceX, width;
    static bool Read(uint8_t*, int, int, int, int sx, int, int w, int, int, int)
    {
        sourceX = sx;
        width = w;
        return true;
    }
};
} // namespace

// The ramp has four texels, so u times 4 gives the texel position with no half-texel shift. Mode 0
// repeats: u 1.0 is position 4 and returns to texel 0 with red 10, and u -0.25 is position -1 and
// lands on texel 3 with red 40. Mode 1 clamps: u 1.0 stays on texel 3. At u 0.125 the position is
// 0.5, so reds 10 and 20 blend to 15.
TEST_F(PixelAccessTest, BilinearReadsWrapOrClampAtTheEdges)
{
    Texture2D* texture = MakeRamp();
    const struct
    {
        int wrap;
        float u;
        float red;
    } cases[] = {
        {0, 1.0f, 10}, {1, 1.0f, 40}, {0, -0.25f, 40}, {0, 0.0f, 10}, {0, 0.125f, 15}, // halfway between texels 0 and 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " u " << c.u);
        texture->GetSettingsForWrite().m_WrapU = c.wrap;
        // The read returns channels from 0 to 1, so multiplying by 255 brings red back to the byte
        // scale of the ramp. The small tolerance absorbs float rounding.
        EXPECT_NEAR(texture->GetPixelBilinear(0, c.u, 0.0f).r * 255.0f, c.red, 0.01f);
    }
    LogCapture log;
    // The ramp has one image, so index 1 is out of range. The returned red of 1.0 can't come from
    // a texel, since the brightest ramp value is 40 of 255.
    EXPECT_EQ(texture->GetPixelBilinear(1, 0, 0).r, 1.0f);
    EXPECT_TRUE(log.Contains("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
}

TEST_F(PixelAccessTest, AccessMessagesAreLoggedOncePerTexture)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Rock");
    texture->SetReadable(false);
    {
        LogCapture log;
        std::vector<ColorRGBA> out(4);
        EXPECT_TRUE(texture->GetPixels(0, 0, 0, 0, 0, out.data(), 0)); // empty block: no check at all
        EXPECT_TRUE(log.Messages().empty());
        // Every refused read must still return false, although the message is logged for the first
        // one alone. Callers therefore have to rely on the return value and not on the log.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, out.data(), 0));
        EXPECT_EQ(Count(log, "Texture 'Rock' is not readable, the texture memory can not be accessed from scripts."),
                  1u);
    }
    // The texture is readable again but was never given an image, so the reads reach a different
    // check. Its message must still appear, which shows that the earlier one does not silence it.
    texture->SetReadable(true);
    LogCapture log;
    EXPECT_EQ(texture->GetPixelBilinear(0, 0, 0).g, 1.0f);
    texture->GetPixelBilinear(0, 0, 0);
    EXPECT_EQ(Count(log, "Texture 'Rock' has no data"), 1u);
    // The second texture carries the same name, so its message text is identical. The count rising
    // to 2 shows that repeats are held back per texture object and not per text.
    Texture2D* other = Produce<Texture2D>();
    other->SetName("Rock");
    other->GetPixelBilinear(0, 0, 0);
    EXPECT_EQ(Count(log, "Texture 'Rock' has no data"), 2u);
}

TEST_F(PixelAccessTest, IndexChecksAndRoundTripOfAMip)
{
    Texture2D* texture = Produce<Texture2D>();
    // A 4x4 chain has the levels 4x4, 2x2 and 1x1, numbered 0 to 2. That makes 3 the first invalid
    // level used below.
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, kTextureCreateMipChain, 1, -1, 0));
    std::vector<ColorRGBA> colors(4, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    // The argument orders differ: SetPixels takes the colour count after the block size and then
    // the mip, while GetPixels32 takes the mip right after the block size. Here four colours fill
    // the whole 2x2 level 1.
    texture->SetPixels(0, 0, 2, 2, 4, colors.data(), 1, 0);
    std::vector<uint32_t> read(4, 0);
    ASSERT_TRUE(texture->GetPixels32(0, 0, 2, 2, 1, read.data(), 0));
    // Red sits in the lowest byte and alpha in the highest, so opaque red packs to 0xFF0000FF.
    // Index 3 is the last texel of the block, which a write that stopped early would leave at 0.
    EXPECT_EQ(read[3], 0xFF0000FFu);
    LogCapture log;
    EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 3, read.data(), 0));
    EXPECT_TRUE(log.Contains("Invalid mip level"));
    EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 0, read.data(), 1));
    EXPECT_TRUE(log.Contains("GetPixels called on an undefined image (valid values are 0 - 0"));
    texture->SetPixels(0, 0, 1, 1, 1, colors.data(), 0, 2);
    EXPECT_TRUE(log.Contains("SetPixels called on an undefined image (valid values are 0 - 0"));
}

TEST_F(PixelAccessTest, SetPixels32NeedsOneColourPerPixelAndCopiesSharedData)
{
    Texture2D* texture = Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
    std::vector<uint32_t> colors(16, 0x11223344u);
    {
        LogCapture log;
        // A 4x4 level needs 16 colours. With 15 the call must refuse before writing anything, so
        // the first byte still holds the 0xCD that new pixels are filled with.
        texture->SetPixels32(0, colors.data(), 15);
        EXPECT_TRUE(log.Contains("SetPixels32 called with invalid number of pixels in the array"));
        EXPECT_EQ(texture->GetTextureData()->m_Data[0], 0xCD);
    }
    SharedTextureData* inFlight = texture->GetTextureData();
    // The extra reference makes the data shared, as it is while an upload still reads it. The
    // pointer has to be taken before the write, because afterwards the texture points at its own
    // copy.
    inFlight->AddRef();
    texture->SetPixels32(0, colors.data(), 16);
    EXPECT_EQ(inFlight->m_Data[0], 0xCD); // the upload's copy is left alone
    // The lowest byte of 0x11223344 comes first in memory on a little-endian machine, so the first
    // channel reads 0x44.
    EXPECT_EQ(texture->GetTextureData()->m_Data[0], 0x44);
    inFlight->Release();
}

TEST_F(PixelAccessTest, ReadPixelsClipsToTheTextureAndChecksItsArguments)
{
    GetTextureHooks().readPixelsIntoImage = &ReadBack::Read;
    Texture2D* texture = Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 4, 4, 0, 1, -1, 0));
    // The source spans columns -10 to 89. Cutting the part left of zero leaves 90 columns, and the
    // 64-wide texture reduces that to 64. A width of 54 would mean the ten cut columns had been
    // taken off the destination too.
    texture->ReadPixels(0, -10, 0, 100, 4, 0, 0, 0);
    EXPECT_EQ(ReadBack::sourceX, 0);
    EXPECT_EQ(ReadBack::width, 64);

    const struct
    {
        // Destination column 64 is the first one outside a 64-wide texture, and -1 is the nearest
        // one on the other side. The last case passes valid arguments and fails on the format of
        // the target alone.
        int image, width, destinationX, format;
        const char* message;
    } cases[] = {
        {0, 4, -1, 4, "Trying to read pixels out of bounds"},
        {0, 4, 64, 4, "Trying to read pixels out of bounds"},
        {0, -4, 0, 4, "Negative read pixels rectangle width|height"},
        {1, 4, 0, 4, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {0, 4, 0, 7, "Unsupported texture format for ReadPixels"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        Texture2D* target = Produce<Texture2D>();
        ASSERT_TRUE(target->InitTexture(64, 4, c.format, 0, 1, -1, 0));
        LogCapture log;
        target->ReadPixels(c.image, 0, 0, c.width, 4, c.destinationX, 0, 0);
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST_F(PixelAccessTest, WholeMipReadsAsRGBA32)
{
    Texture2D* ramp = MakeRamp();
    // The fill value makes untouched entries recognisable, so a failed read can be told from one
    // that wrote zeros.
    std::vector<uint32_t> out(4, 0xDEADBEEF);
    {
        LogCapture log;
        EXPECT_FALSE(ramp->GetPixels32(0, out.data(), 3));
        EXPECT_TRUE(log.Contains("GetPixels32 failed: insufficent pixel buffer size (3), must be at least 4 x 1"));
    }
    EXPECT_FALSE(ramp->GetPixels32(1, out.data(), 4)); // past the mip chain
    ASSERT_TRUE(ramp->GetPixels32(0, out.data(), 4));
    // Texel 2 has red 30 in the low byte and alpha 255 in the high byte, with green and blue at
    // zero between them.
    EXPECT_EQ(0xFF000000u | 30u, out[2]);

    // A compressed format without a decoder leaves the buffer alone; ETC2 decodes.
    Texture2D* dxt = Produce<Texture2D>();
    ASSERT_TRUE(dxt->InitTexture(64, 64, kTexFormatDXT5, 0, 1, 1, 0));
    std::vector<uint32_t> big(64 * 64, 0xDEADBEEF);
    EXPECT_FALSE(dxt->GetPixels32(0, big.data(), 64 * 64));
    EXPECT_EQ(0xDEADBEEFu, big[0]);
    Texture2D* etc = Produce<Texture2D>();
    ASSERT_TRUE(etc->InitTexture(8, 8, kTexFormatETC2RGBA8, 0, 1, 1, 0));
    // Alpha blocks with base 255 and multiplier 0 decode to opaque alpha everywhere.
    uint8_t* blocks = etc->GetTextureData()->GetImage(0);
    // An 8x8 image in this format is four 4x4 blocks of 16 bytes, and the alpha half comes first
    // in a block. Byte 0 is therefore the alpha base, and the cleared bytes after it give the zero
    // multiplier.
    for (int b = 0; b < 4; ++b)
    {
        std::memset(blocks + b * 16, 0, 16);
        blocks[b * 16] = 255;
    }
    ASSERT_TRUE(etc->GetPixels32(0, big.data(), 64));
    // The shift leaves just the alpha of the last texel. Before the decode that entry held 0xDE
    // there, so 0xFF proves that the read reached the end of the image.
    EXPECT_EQ(0xFFu, big[63] >> 24);
}

TEST_F(PixelAccessTest, SpriteCropOutlinesAndMeshBoundaries)
{
    const struct
    {
        // The right edge is rounded up before the check. An edge at 4.5 becomes 5, one past the
        // width of 4, and is pulled back to 4; an edge at 5.5 becomes 6 and is rejected. A
        // negative left edge gets no such allowance.
        Rectf rect;
        bool invalid;
        int x1, y1;
    } crops[] = {
        {Rectf(0, 0, 4, 4), false, 4, 4},
        {Rectf(0.5f, 0, 4, 4), false, 4, 4}, // one pixel past: clamped
        {Rectf(1.5f, 0, 4, 4), true, 0, 0},  // two past: rejected
        {Rectf(-0.5f, 0, 2, 2), true, 0, 0},
    };
    for (const auto& c : crops)
    {
        int x0, y0, x1, y1;
        // The function returns true for a rejected rectangle, the reverse of a success flag. The
        // corners are compared just for accepted rectangles.
        EXPECT_EQ(c.invalid, ComputeSpriteCropRect(4, 4, c.rect, x0, y0, x1, y1)) << c.rect.x;
        if (!c.invalid)
        {
            EXPECT_EQ(c.x1, x1);
            EXPECT_EQ(c.y1, y1);
        }
    }

    // Two triangles of a quad: a four-point boundary. A triangle naming a vertex
    // past the positions is skipped instead of read.
    const Vector3f quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The first two triangles share the edge from 0 to 2, which is inside the quad and drops out
    // of the outline, leaving the four sides. The third names vertex 40 where four positions
    // exist.
    const uint16_t indices[9] = {0, 1, 2, 0, 2, 3, 0, 3, 40};
    dynamic_array<Vector2f> path;
    ExtractMeshOutline(indices, 9, quad, 4, sizeof(Vector3f), path);
    ASSERT_EQ(4u, path.size());
    EXPECT_EQ(Vector2f(0, 0), path[0]);

    EXPECT_EQ(nullptr, CreateMaskInteractionStencilState(3));
    SetGfxDevice(&device);
    EXPECT_NE(nullptr, CreateMaskInteractionStencilState(1));

    // An opaque square inside a clear 8x8 texture traces one outline; without pixels
    // the generation reports.
    Texture2D* opaque = Produce<Texture2D>();
    ASSERT_TRUE(opaque->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
    uint8_t* square = opaque->GetTextureData()->GetImage(0);
    std::memset(square, 0, 8 * 8 * 4);
    // Rows and columns 2 to 5 become opaque, with the first row starting at byte (2 * 8 + 2) * 4 =
    // 72. The clear border around the square lets the outline close inside the texture.
    for (int y = 2; y < 6; ++y)
        std::memset(square + (y * 8 + 2) * 4, 0xFF, 4 * 4);
    SpriteOutlineSettings settings;
    settings.rect = Rectf(0, 0, 8, 8);
    settings.pivot = Vector2f(4, 4);
    settings.mode = 1; // the generator's tight mode
    settings.holeFlags = 1;
    settings.tolerance = 1.0f; // detail 0: every traced point kept
    OutlinePathArray paths;
    SpriteOutlineMesh mesh;
    Rectf bounds;
    GenerateSpriteOutline(opaque->GetInstanceID(), settings, &paths, &mesh, &bounds, nullptr);
    ASSERT_EQ(1u, paths.size());
    // Four corners are the least that can enclose the square. The exact number is left open
    // because the tolerance keeps all traced points.
    EXPECT_GE(paths[0].GetPointCount(), 4);
    EXPECT_FALSE(mesh.indices.empty());
    // The texture object and its ID stay valid while its pixels go away, so the second call finds
    // the texture but has nothing to trace.
    opaque->DeleteGPUTexturesAndData();
    LogCapture log;
    OutlinePathArray none;
    GenerateSpriteOutline(opaque->GetInstanceID(), settings, &none, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                             "to make the texture readable?"));
}

namespace
{
// Holds the byte distance from the start of the image instead of the address, so it can be
// compared directly with index times step.
struct TexelVisit
{
    ptrdiff_t offset;
    int x, y, width, height;
};

struct TexelVisits
{
    const uint8_t* start = nullptr;
    std::vector<TexelVisit> visits;
    static void Record(Texture2D& texture, uint8_t* texel, int x, int y, int width, int height, void* context)
    {
        TexelVisits& self = *static_cast<TexelVisits*>(context);
        // The start is taken on the first visit because by then the fill has switched to the
        // texture's own copy. An address taken before the fill could belong to the shared image
        // and make the offsets meaningless.
        if (self.start == nullptr)
            self.start = texture.GetTextureData()->GetImage(0);
        self.visits.push_back({texel - self.start, x, y, width, height});
        // The mark encodes the position: texel (1, 1) gets 11. The largest mark on a 4x4 image is
        // 33, so it fits a byte and no two texels share one.
        texel[0] = uint8_t(x + 10 * y);
    }
};
} // namespace

// Each texel one texel size after the previous, x fastest; the 16-bit walk steps by the texel size
// rounded down to even; formats without whole-byte texels and textures without data are refused.
TEST_F(PixelAccessTest, PerTexelFillsVisitMipZeroInRowOrder)
{
    const struct
    {
        int format;
        bool sixteen;
        bool accepted;
        // RGB24 has three bytes per texel, so the 32-bit walk steps by 3 and the 16-bit walk by 2.
        // Alpha8 would round down to a step of zero and is refused. The step of refused formats is
        // never used.
        int step;
    } cases[] = {
        {kTexFormatRGBA32, false, true, 4}, {kTexFormatRGB24, false, true, 3},  {kTexFormatRGB565, true, true, 2},
        {kTexFormatRGB24, true, true, 2},   {kTexFormatAlpha8, true, false, 0}, {kTexFormatDXT1, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << (c.sixteen ? " 16" : " 32"));
        Texture2D* texture = Produce<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(4, 4, c.format, 0, 1, -1, 0));
        TexelVisits visits;
        LogCapture log;
        const bool done = c.sixteen ? ForEachTexel16(*texture, &TexelVisits::Record, &visits)
                                    : ForEachTexel32(*texture, &TexelVisits::Record, &visits);
        EXPECT_EQ(done, c.accepted);
        if (!c.accepted)
        {
            EXPECT_TRUE(visits.visits.empty());
            EXPECT_EQ(log.Messages().size(), 1u);
            continue;
        }
        ASSERT_EQ(visits.visits.size(), 16u);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(visits.visits[i].offset, ptrdiff_t(i) * c.step);
            EXPECT_EQ(visits.visits[i].x, i % 4);
            EXPECT_EQ(visits.visits[i].y, i / 4);
            EXPECT_EQ(visits.visits[i].width, 4);
            EXPECT_EQ(visits.visits[i].height, 4);
        }
        // Visit 5 on a 4-wide image is texel (1, 1), so its mark is 11. Reading it back through
        // the texture shows that the callback was handed the real pixels and not a temporary.
        EXPECT_EQ(texture->GetTextureData()->GetImage(0)[5 * c.step], 11);
    }
}

// The fill writes the texture's own copy: an image shared with another holder is copied first.
TEST_F(PixelAccessTest, PerTexelFillsCopySharedImagesFirst)
{
    Texture2D* texture = MakeRamp();
    SharedTextureData* shared = texture->GetTextureData();
    shared->AddRef();
    TexelVisits visits;
    ASSERT_TRUE(ForEachTexel32(*texture, &TexelVisits::Record, &visits));
    EXPECT_NE(texture->GetTextureData(), shared);
    EXPECT_EQ(shared->GetImage(0)[0], 10);
    // Byte 4 is the red of texel (1, 0), whose mark 1 replaced the ramp's 20. The shared image
    // above keeps its first red of 10, where the fill wrote 0 into the copy.
    EXPECT_EQ(texture->GetTextureData()->GetImage(0)[4], 1);
    shared->Release();

    Texture2D* empty = Produce<Texture2D>();
    LogCapture log;
    EXPECT_FALSE(ForEachTexel16(*empty, &TexelVisits::Record, &visits));
}
