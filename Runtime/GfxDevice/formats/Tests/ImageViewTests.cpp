// Image views: validity, owned buffers, flipping (also bottom-up views) and
// clearing colour and alpha bits per format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/ImageBlit.h"
#include "Runtime/GfxDevice/formats/ImageView.h"

// Runs ImageView and OwnedImage over small hand-made buffers and compares the resulting bytes with
// values worked out in advance. A view is laid over memory the test owns, described by width,
// height, row bytes and format, while an OwnedImage allocates its own pixels and can be reshaped.
// Most tests walk a local table of cases and stream the case's numbers into the failure message,
// so a failing row can be found without a debugger. The blit tests go on to combine both kinds of
// image with scaling, flipping and format conversion.
TEST(ImageView, ValidityKeepsNumbersAndDropsPixels)
{
    uint8_t pixels[64] = {};
    struct Case
    {
        int32_t width, height, format;
        void* pixels;
        bool valid;
    };
    const Case cases[] = {
        {2, 2, kTexFormatARGB32, pixels, true},   {2, 2, 10, pixels, false},
        {0, 2, kTexFormatARGB32, pixels, false},  {2, -1, kTexFormatARGB32, pixels, false},
        {2, 2, kTexFormatARGB32, nullptr, false}, {2, 2, kTexFormatLuminance8Internal, pixels, false},
        {2, 2, kTexFormatYUV, pixels, true},       {2, 2, kTexFormatARGB1555Internal, pixels, true},
        {2, 2, kTexFormatAlpha16, pixels, false}, {2, 2, kTexFormatNone, pixels, false},
    };
    for (const Case& c : cases)
    {
        ImageView view(c.width, c.height, 8, c.format, c.pixels);
        EXPECT_EQ(c.valid, view.IsValid()) << c.format << " " << c.width << "x" << c.height;
        // Format and width are checked for the refused cases too: a view of width 0 or with an
        // unusable format still reports the numbers it was given, so callers must ask IsValid
        // rather than infer it from the getters.
        EXPECT_EQ(c.format, view.GetFormat());
        EXPECT_EQ(c.width, view.GetWidth());
    }
}

TEST(ImageView, OwnedImageRowsAndPadding)
{
    OwnedImage image(3, 2, kTexFormatRGB24);
    ASSERT_TRUE(image.IsValid());
    // Three pixels of three bytes give exactly 9, so rows of an owned image are packed and not
    // rounded up to a multiple of four.
    EXPECT_EQ(9, image.GetRowBytes());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(image.GetPixels()) % 16);
    // Two rows of 9 bytes end at index 18, where the padding begins. It belongs to the allocation
    // and must read as zero.
    for (uint32_t i = 0; i < GetImageAllocationPadding(); ++i)
        EXPECT_EQ(0, image.GetPixels()[18 + i]);
    OwnedImage invalid(0, 2, kTexFormatRGB24);
    EXPECT_FALSE(invalid.IsValid());
}

TEST(ImageView, FlipVertical)
{
    for (int32_t format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB32, kTexFormatRGBAHalf,
                           kTexFormatRGBAFloat, kTexFormatRGBFloat})
    {
        int32_t bpp = int32_t(GetBytesPerPixel(format));
        int32_t rowBytes = 2 * bpp + 3; // padded rows: the padding stays where it is
        // Even the largest format here, 16 bytes per pixel, gives 3 rows of 35 bytes, or 105 in
        // all. That is below 256, so the counter never wraps and each byte is unique; a row
        // landing in the wrong place cannot match by accident.
        std::vector<uint8_t> pixels(size_t(rowBytes) * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i);
        // The flip works in place, so the comparison needs a copy taken beforehand.
        std::vector<uint8_t> original = pixels;
        ImageView view(2, 3, rowBytes, format, pixels.data());
        view.FlipVertical();
        for (int32_t row = 0; row < 3; ++row)
        {
            // Rows 0, 1 and 2 come from rows 2, 1 and 0; with an odd height the middle row maps to
            // itself.
            int32_t from = 2 - row;
            EXPECT_EQ(0, std::memcmp(&pixels[row * rowBytes], &original[from * rowBytes], 2 * bpp)) << format;
            EXPECT_EQ(0, std::memcmp(&pixels[row * rowBytes + 2 * bpp], &original[row * rowBytes + 2 * bpp], 3));
        }
    }
    // One row: unchanged.
    uint8_t single[4] = {1, 2, 3, 4};
    ImageView one(1, 1, 4, kTexFormatARGB32, single);
    one.FlipVertical();
    EXPECT_EQ(1, single[0]);
}

TEST(ImageView, FlipBottomUpView)
{
    uint8_t pixels[3] = {10, 20, 30};
    // The view starts at the last byte and steps by -1, so its row 0 is pixels[2] and its row 2 is
    // pixels[0]. Flipping has to follow the signed stride and stay inside the three bytes.
    ImageView bottomUp(1, 3, -1, kTexFormatAlpha8, pixels + 2);
    bottomUp.FlipVertical();
    EXPECT_EQ(30, pixels[0]);
    EXPECT_EQ(20, pixels[1]);
    EXPECT_EQ(10, pixels[2]);
}

TEST(ImageView, ClearColorAndAlphaBits)
{
    struct Case
    {
        int32_t format;
        uint32_t color;
        uint32_t flags;
        uint32_t before;
        uint32_t expected;
    };
    const uint32_t rgba = 0x204080FF; // R 0xFF, G 0x80, B 0x40, A 0x20
    // Colours are cut to the width of each channel and moved to the format's own order. For
    // RGB565, red 0xFF becomes 31, green 0x80 becomes 32 and blue 0x40 becomes 8, giving 0xF800 |
    // 0x0400 | 0x0008 = 0xFC08. In ARGB32 alpha is the lowest byte of the word, so clearing alpha
    // alone turns 0x11223344 into 0x11223320. Alpha 0x20 has its top bit clear, so the single
    // alpha bit of 1555 stays 0.
    const Case cases[] = {
        {kTexFormatRGB565, 0x004080FF, kImageClearColor, 0, 0xFC08},
        {kTexFormatARGB32, rgba, kImageClearAlpha, 0x11223344, 0x11223320},
        {kTexFormatARGB32, rgba, kImageClearColor, 0x11223344, 0x4080FF44},
        {kTexFormatAlpha8, rgba, kImageClearColor, 0x55, 0x55},
        {kTexFormatAlpha8, rgba, kImageClearAlpha, 0x55, 0x20},
        {kTexFormatARGB4444, rgba, kImageClearColor | kImageClearAlpha, 0, 0x2F84},
        {kTexFormatRGB24, rgba, kImageClearColor, 0, 0x4080FF},
        {kTexFormatBGRA32, rgba, kImageClearColor | kImageClearAlpha, 0, 0x20FF8040},
        {kTexFormatARGB1555Internal, rgba, kImageClearAlpha, 0x7FFF, 0x7FFF},
    };
    for (const Case& c : cases)
    {
        uint32_t bpp = GetBytesPerPixel(c.format);
        // Sized for four pixels of the widest format in the table, 4 bytes; narrower formats use
        // only the front of it.
        uint8_t pixels[2 * 2 * 4] = {};
        for (int i = 0; i < 4; ++i)
            std::memcpy(pixels + i * bpp, &c.before, bpp);
        ImageView view(2, 2, int32_t(2 * bpp), c.format, pixels);
        view.ClearImageIfValid(c.color, c.flags);
        for (int i = 0; i < 4; ++i)
        {
            // Starting from zero matters for formats under four bytes: memcpy fills just the low
            // bytes, and the rest must be 0 to equal the expected word.
            uint32_t got = 0;
            std::memcpy(&got, pixels + i * bpp, bpp);
            EXPECT_EQ(c.expected, got) << "format " << c.format << " flags " << c.flags;
        }
    }
}

TEST(ImageView, ClearingFloatImagesIsRefused)
{
    // The capture is set up before the clear, whose message it is later searched for.
    GfxLogCapture log;
    float pixels[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    ImageView view(1, 1, 16, kTexFormatRGBAFloat, pixels);
    view.ClearImageIfValid(0xFFFFFFFF, kImageClearColor | kImageClearAlpha);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
    EXPECT_EQ(0.25f, pixels[0]);
}

TEST(ImageView, SubViewClampsTheRectangle)
{
    uint8_t pixels[4 * 3 * 2] = {};
    // Rows are 8 bytes and pixels 2, so a sub-view at (x, y) starts at y * 8 + x * 2; (1, 1) gives
    // 10.
    const ImageView view(4, 3, 8, kTexFormatRGB565, pixels);
    struct Case
    {
        int32_t x, y, width, height;
        int32_t expectedWidth, expectedHeight;
        ptrdiff_t offset; // -1: no pixels
    };
    // The origin is clamped first and the size is then cut to what remains: at x 2, a width of 5
    // becomes 4 - 2 = 2. An origin on the right edge or a negative width leaves width 0 and no
    // pixels, while the height is still worked out on its own.
    const Case cases[] = {
        {-3, 0, 5, 3, 4, 3, 0}, // a negative x counts as 0 and does not shrink the width
        {1, 1, 2, 1, 2, 1, 8 + 2},
        {2, 0, 5, 9, 2, 3, 4},
        {0, -5, 4, 2, 4, 2, 0},
        {4, 0, 1, 1, 0, 1, -1},
        {0, 0, -2, 1, 0, 1, -1},
    };
    for (const Case& c : cases)
    {
        const ImageView sub = view.SubView(c.x, c.y, c.width, c.height);
        EXPECT_EQ(c.expectedWidth, sub.GetWidth()) << c.x << "," << c.y;
        EXPECT_EQ(c.expectedHeight, sub.GetHeight()) << c.x << "," << c.y;
        // A sub-view keeps the row bytes of its parent, since its rows lie inside the parent's
        // rows; this holds for the empty results as well.
        EXPECT_EQ(8, sub.GetRowBytes());
        EXPECT_EQ(c.offset < 0 ? nullptr : pixels + c.offset, sub.GetPixels()) << c.x << "," << c.y;
    }
    // Taking a sub-view of an invalid view gives an empty, invalid one that still carries the
    // format.
    const ImageView invalid = ImageView(4, 3, 8, kTexFormatDXT1, pixels).SubView(0, 0, 2, 2);
    EXPECT_EQ(0, invalid.GetWidth());
    EXPECT_EQ(kTexFormatDXT1, invalid.GetFormat());
    EXPECT_FALSE(invalid.IsValid());
}

TEST(ImageView, BlitFromOffsetsFlipsAndConverts)
{
    // 2x2 RGBA32 source with rows (1, 2) and (3, 4) in the red byte.
    uint8_t source[16] = {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255};
    const ImageView from(2, 2, 8, kTexFormatRGBA32, source);
    struct Case
    {
        int32_t x, y;
        bool flip;
        uint8_t expected[9]; // red of a 3x3 ARGB32 destination, first row first
    };
    // The flip turns the copied block over within its own place, so the offset means the same with
    // and without it. In the clipped case source column 0 falls at x -1 and source row 1 at y 3,
    // which leaves only the red value 2, at pixel 6.
    const Case cases[] = {
        {0, 0, false, {1, 2, 0, 3, 4, 0, 0, 0, 0}},
        {0, 0, true, {3, 4, 0, 1, 2, 0, 0, 0, 0}},
        {1, 1, false, {0, 0, 0, 0, 1, 2, 0, 3, 4}},
        {1, 1, true, {0, 0, 0, 0, 3, 4, 0, 1, 2}},
        {-1, 2, false, {0, 0, 0, 0, 0, 0, 2, 0, 0}}, // clipped at both edges
    };
    for (const Case& c : cases)
    {
        uint8_t destination[36] = {};
        ImageView to(3, 3, 12, kTexFormatARGB32, destination);
        to.BlitFrom(c.x, c.y, from, 0, kImageBlitNoScale, c.flip);
        // Red is byte 1 of an ARGB32 pixel, after alpha, whereas the RGBA32 source has it at byte
        // 0.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(c.expected[i], destination[i * 4 + 1]) << c.x << "," << c.y << " flip " << c.flip << " pixel " << i;
    }
    // BlitAt is the unscaled, unflipped copy at an offset.
    uint8_t destination[36] = {};
    ImageView to(3, 3, 12, kTexFormatRGBA32, destination);
    to.BlitAt(1, 0, from);
    // Source pixel (0, 0) lands on pixel 1 of the first row, byte 4; source pixel (1, 1) lands on
    // x 2 of the second row, byte 12 + 8.
    EXPECT_EQ(1, destination[4]);
    EXPECT_EQ(4, destination[12 + 8]);
}

TEST(ImageView, HighQualityWorkFormats)
{
    struct Case
    {
        int32_t source, destination, work;
    };
    // The 4-bit sources widen to 8 bits in their own channel order: ARGB4444 works in ARGB32,
    // RGBA4444 in RGBA32. RGB565 and RHalf, which have no alpha, work in RGB24 on the way to
    // RGB565. kTexFormatNone means that the pair has no format to resample in.
    const Case cases[] = {
        {kTexFormatRGBA32, kTexFormatAlpha8, kTexFormatAlpha8},       // the destination's own
        {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatRGBA32},        // RGB24 would lose alpha
        {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatRGBA32},       // the source's, alpha or not
        {kTexFormatARGB4444, kTexFormatRGB565, kTexFormatARGB32},
        {kTexFormatRGBA4444, kTexFormatRGB565, kTexFormatRGBA32},
        {kTexFormatRGB565, kTexFormatRGB565, kTexFormatRGB24},
        {kTexFormatRHalf, kTexFormatRGB565, kTexFormatRGB24},
        {kTexFormatRHalf, kTexFormatRFloat, kTexFormatNone},
        {kTexFormatRGBAHalf, kTexFormatRGBAFloat, kTexFormatRGBAFloat},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.work, ChooseResampleFormat(c.source, c.destination)) << c.source << " -> " << c.destination;
}

TEST(ImageView, HighQualityResamplingKeepsFlatImagesFlatAcrossFormats)
{
    // Any normalised filter maps a flat image to the same flat image; the conversions
    // on either side of the resampling must land every pixel on the colour.
    struct Case
    {
        int32_t source, destination;
        uint32_t color; // RGBA32 word of the flat colour, exact in both formats
    };
    const Case cases[] = {
        {kTexFormatRGB565, kTexFormatRGB565, 0xFF0000FF},
        {kTexFormatARGB4444, kTexFormatRGBA32, 0x88FF0011},
        {kTexFormatRGBA32, kTexFormatBGRA32, 0x80402010},
        {kTexFormatRGB24, kTexFormatARGB32, 0xFF402010},
    };
    for (const Case& c : cases)
    {
        OwnedImage source(8, 6, c.source);
        source.Fill(c.color, kImageClearColor | kImageClearAlpha);
        // Against the 8x6 source, 3 shrinks both axes and 13 enlarges both.
        for (int32_t size : {3, 13})
        {
            OwnedImage destination(size, size, c.destination);
            // No case uses colour 0, so a pixel the blit failed to write would differ from the
            // expected image.
            destination.Fill(0, kImageClearColor | kImageClearAlpha);
            destination.BlitFrom(0, 0, source, 0, kImageBlitHighQuality, false);
            // The expected image is filled directly in the destination format, so it does not
            // depend on the conversions under test.
            OwnedImage expected(size, size, c.destination);
            expected.Fill(c.color, kImageClearColor | kImageClearAlpha);
            EXPECT_EQ(0, std::memcmp(expected.GetPixels(), destination.GetPixels(),
                                     size_t(destination.GetRowBytes()) * size))
                << c.source << " -> " << c.destination << " size " << size;
        }
    }
}

TEST(ImageView, HighQualityFlipTurnsTheResultOver)
{
    // A vertical ramp keeps its direction unflipped and reverses it flipped.
    OwnedImage source(4, 8, kTexFormatAlpha8);
    for (int32_t y = 0; y < 8; ++y)
        std::memset(source.GetRow(y), 30 * y, 4);
    for (bool flip : {false, true})
    {
        OwnedImage destination(2, 4, kTexFormatAlpha8);
        destination.BlitFrom(0, 0, source, 0, kImageBlitHighQuality, flip);
        // Only the direction is compared, not exact values, so the check does not depend on the
        // filter's weights.
        const bool rising = destination.GetRow(3)[0] > destination.GetRow(0)[0];
        EXPECT_EQ(!flip, rising);
    }
    // Same size: a direct copy.
    OwnedImage copy(4, 8, kTexFormatAlpha8);
    copy.BlitFrom(0, 0, source, 0, kImageBlitHighQuality, false);
    EXPECT_EQ(0, std::memcmp(copy.GetPixels(), source.GetPixels(), 32));
}

TEST(OwnedImage, ReformatKeepsOrReplacesTheBuffer)
{
    OwnedImage image(8, 8, kTexFormatRGBA32);
    uint8_t* const first = image.GetPixels();
    image.Reformat(4, 4, kTexFormatRGBA32, false); // smaller without force keeps the buffer
    EXPECT_EQ(first, image.GetPixels());
    // The row bytes follow the new width, 4 pixels of 4 bytes, even though the kept buffer was
    // allocated for 8x8.
    EXPECT_EQ(16, image.GetRowBytes());
    image.Reformat(8, 8, kTexFormatRGBA32, false); // still fits
    EXPECT_EQ(first, image.GetPixels());
    image.Reformat(4, 4, kTexFormatRGBA32, true);
    ASSERT_TRUE(image.IsValid());
    for (uint32_t i = 0; i < GetImageAllocationPadding(); ++i)
        EXPECT_EQ(0, image.GetPixels()[64 + 4 + i]);
    // A format the image cannot hold leaves it invalid but with that format recorded. The next
    // call shows that the same object can be brought back to use, even without force.
    image.Reformat(4, 4, kTexFormatDXT5, true);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(kTexFormatDXT5, image.GetFormat());
    image.Reformat(2, 2, kTexFormatAlpha8, false);
    EXPECT_TRUE(image.IsValid());
}

TEST(OwnedImage, CopyConvertAndResize)
{
    uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const ImageView view(2, 1, 8, kTexFormatRGBA32, pixels);
    OwnedImage image;
    image.CopyFrom(view, false);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(0, std::memcmp(pixels, image.GetPixels(), 8));
    image.CopyFrom(image, true); // onto itself: nothing
    EXPECT_EQ(0, std::memcmp(pixels, image.GetPixels(), 8));

    uint8_t* const before = image.GetPixels();
    // Asking for the size and format the image already has must leave its buffer alone.
    image.Resize(2, 1, kTexFormatRGBA32, kImageBlitPoint);
    EXPECT_EQ(before, image.GetPixels());
    image.Resize(4, 1, kTexFormatARGB32, kImageBlitPoint);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(kTexFormatARGB32, image.GetFormat());
    // Doubling the width with point sampling repeats each pixel twice, and the change to ARGB32
    // moves alpha to the front: 1, 2, 3, 4 becomes 4, 1, 2, 3.
    const uint8_t expected[16] = {4, 1, 2, 3, 4, 1, 2, 3, 8, 5, 6, 7, 8, 5, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, image.GetPixels(), 16));

    // The pixels come from the view, whose memory the resizes did not touch, so the earlier
    // content of the image plays no part in the result.
    image.ConvertFrom(view, 2, 1, kTexFormatBGRA32, kImageBlitNoScale);
    const uint8_t bgra[8] = {3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(0, std::memcmp(bgra, image.GetPixels(), 8));
}
