// Blitting: sampling positions of point and bilinear scaling, work formats,
// offsets, flips, float paths, refused pairs, and every format pair on random
// images with guard bytes around both images.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/ImageBlit.h"
#include "Runtime/GfxDevice/formats/ImageCopyConvert.h"

namespace
{
// Blits small images and compares the result with values worked out by hand. The views point at
// the tests' own arrays, so a blit's result is read directly from the array behind the destination
// view. Each view gets its width, height, row pitch in bytes and format, and the pitch has to fit
// the array. Where a blit should be refused, GfxLogCapture supplies the message and the prefilled
// destination shows that nothing was written. The format sweep has no expected pixels and checks
// only the bytes around the image.
std::vector<uint8_t> Row(std::initializer_list<int> values)
{
    std::vector<uint8_t> row;
    for (int v : values)
        row.push_back(uint8_t(v));
    return row;
}

// One row of one-byte pixels, so a single number serves as both width and pitch. The source is
// taken by value because the view needs a pointer to writable bytes.
std::vector<uint8_t> BlitAlphaRow(std::vector<uint8_t> source, int32_t width, int mode)
{
    std::vector<uint8_t> out(size_t(width), 0);
    ImageView s(int32_t(source.size()), 1, int32_t(source.size()), kTexFormatAlpha8, source.data());
    ImageView d(width, 1, width, kTexFormatAlpha8, out.data());
    d.BlitImage(s, mode);
    return out;
}
} // namespace

TEST(ImageBlit, SamplingPositions)
{
    // Each output pixel covers two source pixels. Point sampling takes the second of each pair, 20
    // and 40, where bilinear below averages them to 15 and 35.
    EXPECT_EQ(Row({20, 40}), BlitAlphaRow(Row({10, 20, 30, 40}), 2, kImageBlitPoint));
    EXPECT_EQ(Row({10, 15, 21}), BlitAlphaRow(Row({10, 21}), 3, kImageBlitBilinear)); // (10 + 21) / 2 truncated
    EXPECT_EQ(Row({15, 35}), BlitAlphaRow(Row({10, 20, 30, 40}), 2, kImageBlitBilinear));
    EXPECT_EQ(Row({10, 20}), BlitAlphaRow(Row({10, 20, 30, 40}), 2, kImageBlitNoScale));
    // Upscaling ends exactly on the last column.
    EXPECT_EQ(Row({0, 63, 127, 191, 255}), BlitAlphaRow(Row({0, 255}), 5, kImageBlitBilinear));
}

TEST(ImageBlit, BilinearRowsAndPackedFields)
{
    // 2x2 RGB565 into 3x3, worked in RGB565 with 5-bit weights: the centre is
    // the average of the four fields.
    uint16_t source[4] = {0x0000, uint16_t(31 << 11), uint16_t(63 << 5), 31};
    uint16_t out[9] = {};
    ImageView s(2, 2, 4, kTexFormatRGB565, source);
    ImageView d(3, 3, 6, kTexFormatRGB565, out);
    d.BlitImage(s, kImageBlitBilinear);
    // When enlarging, the first and last samples fall exactly on source pixels, so the four
    // corners come through unchanged.
    EXPECT_EQ(source[0], out[0]);
    EXPECT_EQ(source[1], out[2]);
    EXPECT_EQ(source[2], out[6]);
    EXPECT_EQ(source[3], out[8]);
    uint16_t centre = out[4];
    EXPECT_EQ(7u, uint32_t(centre >> 11));         // 31 * 16/32 = 15 then * 16/32 = 7
    EXPECT_EQ(15u, uint32_t((centre >> 5) & 63));  // (63 * 16 >> 5) = 31, then 31 * 16 >> 5 = 15
    EXPECT_EQ(7u, uint32_t(centre & 31));

    // ARGB1555 has no kernel: it works in ARGB32 through two converters.
    uint16_t ones[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t bigger[9] = {};
    ImageView s1555(2, 2, 4, kTexFormatARGB1555Internal, ones);
    ImageView d1555(3, 3, 6, kTexFormatARGB1555Internal, bigger);
    d1555.BlitImage(s1555, kImageBlitBilinear);
    for (uint16_t v : bigger)
        EXPECT_EQ(0xFFFF, v);
}

TEST(ImageBlit, ScaledConversionAndNoScaleCopy)
{
    // RGB565 into a larger ARGB32 image: bytes A, R, G, B.
    uint16_t red[2] = {0xF800, 0xF800};
    uint8_t out[4 * 4] = {};
    ImageView s(2, 1, 4, kTexFormatRGB565, red);
    ImageView d(4, 1, 16, kTexFormatARGB32, out);
    d.BlitImage(s, kImageBlitBilinear);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Row({255, 255, 0, 0}), std::vector<uint8_t>(out + i * 4, out + i * 4 + 4));

    // Mode 0 from 100x100 into 50x80 copies the top-left part.
    std::vector<uint8_t> big(100 * 100), small(50 * 80);
    // Multiplying by 7 makes neighbouring columns differ, and neighbouring rows too (700 mod 256 =
    // 188), so a copy with the wrong pitch or start would show.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    ImageView bs(100, 100, 100, kTexFormatAlpha8, big.data());
    ImageView ss(50, 80, 50, kTexFormatAlpha8, small.data());
    ss.BlitImage(bs, kImageBlitNoScale);
    // Column 49 of row 79 is the last pixel of the small image; the two sides index it with their
    // own pitches, 100 and 50.
    EXPECT_EQ(big[79 * 100 + 49], small[79 * 50 + 49]);
    EXPECT_EQ(big[10 * 100], small[10 * 50]);
}

TEST(ImageBlit, OffsetsAndFlips)
{
    std::vector<uint8_t> source(20 * 2), destination(8 * 3, 0);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    ImageView s(20, 2, 20, kTexFormatAlpha8, source.data());
    ImageView d(8, 3, 8, kTexFormatAlpha8, destination.data());
    // The offset is where the source's top-left corner lands. At x = -10 the first ten columns are
    // cut off, so row 1 starts with source value 10, and the last pixel of row 2 is source row 1,
    // column 17: 20 + 17 = 37. Row 0 stays untouched.
    BlitImageAtOffset(s, d, -10, 1);
    EXPECT_EQ(0, destination[0]);
    EXPECT_EQ(10, destination[8]);
    EXPECT_EQ(37, destination[16 + 7]);
    std::fill(destination.begin(), destination.end(), 0);
    BlitImageAtOffset(s, d, 8, 0); // entirely outside
    EXPECT_EQ(std::vector<uint8_t>(24, 0), destination);

    // The source has two rows, so destination row 0 receives source row 1, which starts at 20, and
    // row 1 receives source row 0.
    BlitImageFlipped(s, d, kImageBlitNoScale);
    EXPECT_EQ(20, destination[0]);
    EXPECT_EQ(0, destination[8]);
    std::fill(destination.begin(), destination.end(), 0);
    // Flipping swaps the source rows, while the offset still counts from the top of the
    // destination: source row 1 lands in row 1 and source row 0 in row 2.
    BlitImageAtOffsetFlipped(s, d, 2, 1);
    EXPECT_EQ(20, destination[8 + 2]);
    EXPECT_EQ(0, destination[16 + 2]);
}

TEST(ImageBlit, FloatPaths)
{
    GfxLogCapture log;
    // 0x3C00 is 1.0 as a half float. The destination starts at 5.0 so that a refused blit can be
    // told from a completed one.
    std::vector<uint16_t> halves(4 * 4, 0x3C00);
    std::vector<float> floats(4 * 9, 5.0f);
    ImageView s(2, 2, 16, kTexFormatRGBAHalf, halves.data());
    ImageView d(3, 3, 48, kTexFormatRGBAFloat, floats.data());
    d.BlitImage(s, kImageBlitBilinear);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(5.0f, floats[0]);
    log.Clear();
    // A 2x2 view of the same buffer, still with the 48-byte pitch. Without scaling the half to
    // float conversion is accepted, so nothing is logged and the 5.0 gives way to 1.0.
    ImageView same(2, 2, 48, kTexFormatRGBAFloat, floats.data());
    same.BlitImage(s, kImageBlitBilinear);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(1.0f, floats[0]);

    // Float bilinear upscaling of a row: the ends are exact, the middle the mean.
    float row[2] = {1.0f, 3.0f}, wide[3] = {};
    ImageView rs(2, 1, 8, kTexFormatRFloat, row);
    ImageView rd(3, 1, 12, kTexFormatRFloat, wide);
    rd.BlitImage(rs, kImageBlitPoint); // floats are always filtered
    EXPECT_EQ(1.0f, wide[0]);
    EXPECT_EQ(2.0f, wide[1]);
    EXPECT_EQ(3.0f, wide[2]);

    // Integer into a scaled float image, and float into a scaled integer image.
    uint8_t argb[2 * 4] = {255, 255, 0, 0, 255, 255, 0, 0};
    float rgba[4 * 4] = {};
    ImageView is(2, 1, 8, kTexFormatARGB32, argb);
    ImageView fd(4, 1, 64, kTexFormatRGBAFloat, rgba);
    fd.BlitImage(is, kImageBlitBilinear);
    EXPECT_EQ(1.0f, rgba[3 * 4 + 0]);
    EXPECT_EQ(0.0f, rgba[3 * 4 + 1]);
    uint16_t back[3] = {};
    // The float image filled just above is now the source, so this step relies on the previous
    // blit. Pure red must survive the scaling from 4 to 3 and the packing to 5 bits: 31 << 11 =
    // 0xF800.
    ImageView bd(3, 1, 6, kTexFormatRGB565, back);
    bd.BlitImage(fd, kImageBlitBilinear);
    EXPECT_EQ(0xF800, back[1]);
}

TEST(ImageBlit, RefusedFormatsAndSizes)
{
    GfxLogCapture log;
    uint8_t in[4 * 4] = {1, 2, 3, 4}, out[4 * 4];
    std::memset(out, 0x5A, sizeof(out));
    for (int32_t refused : {kTexFormatYUV, kTexFormatRGB9E5})
        for (int mode : {kImageBlitNoScale, kImageBlitBilinear})
        {
            log.Clear();
            ImageView s(2, 2, 8, refused, in);
            // A width of 1 forces scaling in bilinear mode, while equal sizes in mode 0 ask for a
            // plain conversion, so both routes have to refuse the format.
            ImageView d(mode == kImageBlitNoScale ? 2 : 1, 2, 8, kTexFormatARGB32, out);
            d.BlitImage(s, mode);
            EXPECT_TRUE(log.Contains("is not supported")) << refused << " mode " << mode;
            // The same format as a destination. Its proof is the check after the loops, that every
            // byte of `out` is still 0x5A.
            ImageView back(2, 2, 8, refused, out);
            back.BlitImage(ImageView(2, 2, 8, kTexFormatRGBA32, in), mode);
        }
    for (uint8_t b : out)
        EXPECT_EQ(0x5A, b);

    // Positions are 16.16: a 32768-wide image cannot be scaled.
    log.Clear();
    std::vector<uint8_t> wide(32768, 1);
    uint8_t two[2] = {0, 0};
    // 32768 << 16 is 0x80000000, which no longer fits a signed 32-bit position. The unscaled copy
    // further down needs no positions, so it accepts the same image.
    ImageView ws(32768, 1, 32768, kTexFormatAlpha8, wide.data());
    ImageView wd(2, 1, 2, kTexFormatAlpha8, two);
    wd.BlitImage(ws, kImageBlitBilinear);
    EXPECT_TRUE(log.Contains("below 32768"));
    EXPECT_EQ(0, two[0]);
    wd.BlitImage(ws, kImageBlitNoScale);
    EXPECT_EQ(1, two[0]);
}

TEST(ImageBlit, EveryFormatPairStaysInsideBothImages)
{
    const int32_t formats[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 62, 63, 1000, 1002};
    const size_t kGuard = 64;
    // A fixed seed makes the generator give the same sequence of numbers on every run.
    std::mt19937 random(1234);
    GfxLogCapture log; // refused pairs log; nothing else matters here
    for (int32_t from : formats)
        for (int32_t to : formats)
            for (int mode : {kImageBlitNoScale, kImageBlitPoint, kImageBlitBilinear})
            {
                int32_t sw = 1 + int32_t(random() % 9), sh = 1 + int32_t(random() % 7);
                int32_t dw = 1 + int32_t(random() % 9), dh = 1 + int32_t(random() % 7);
                // Up to two spare bytes per row give pitches that are not a multiple of the pixel
                // size, so code that assumes aligned or tightly packed rows is exercised.
                int32_t srb = sw * int32_t(GetBytesPerPixel(from)) + int32_t(random() % 3);
                int32_t drb = dw * int32_t(GetBytesPerPixel(to)) + int32_t(random() % 3);
                // Exact-size buffers: ASan reports any access outside them.
                std::vector<uint8_t> source(size_t(srb) * sh);
                for (uint8_t& b : source)
                    b = uint8_t(random());
                std::vector<uint8_t> destination(size_t(drb) * dh + 2 * kGuard, 0xA5);
                ImageView s(sw, sh, srb, from, source.data());
                ImageView d(dw, dh, drb, to, destination.data() + kGuard);
                d.BlitImage(s, mode);
                // About half of the cases add a flipped blit at offsets from -2 to 2, which makes
                // clipping work at all four edges of the destination.
                bool flipped = random() & 1;
                if (flipped)
                    BlitImageAtOffsetFlipped(s, d, int32_t(random() % 5) - 2, int32_t(random() % 5) - 2);
                // Walks both guards at once, one from the front of the buffer and the other
                // backwards from its end.
                for (size_t i = 0; i < kGuard; ++i)
                {
                    ASSERT_EQ(0xA5, destination[i]) << from << " to " << to << " mode " << mode;
                    ASSERT_EQ(0xA5, destination[destination.size() - 1 - i]) << from << " to " << to;
                }
                // Row padding between rows is outside the image too.
                for (int32_t y = 0; y < dh; ++y)
                    for (int32_t p = dw * int32_t(GetBytesPerPixel(to)); p < drb; ++p)
                        ASSERT_EQ(0xA5, destination[kGuard + size_t(y) * drb + p]) << from << " to " << to;
            }
}

TEST(ImageBlit, CopyConvertForTheTextureLayer)
{
    // RGB24 to RGBA32: the channels kept, alpha opaque, rows at their own pitches.
    const uint8_t rgb[2 * 8] = {10, 20, 30, 40, 50, 60, 0, 0, 70, 80, 90, 100, 110, 120, 0, 0};
    uint8_t rgba[2 * 2 * 4] = {};
    ASSERT_TRUE(CopyConvertImageWithBlitter(rgb, 2, 2, 8, kTexFormatRGB24, rgba, 8, kTexFormatRGBA32));
    const uint8_t expected[16] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    EXPECT_EQ(std::memcmp(rgba, expected, sizeof(expected)), 0);
    // Images the blitter cannot take are refused, not reported as converted.
    EXPECT_FALSE(CopyConvertImageWithBlitter(nullptr, 2, 2, 8, kTexFormatRGB24, rgba, 8, kTexFormatRGBA32));
    EXPECT_FALSE(CopyConvertImageWithBlitter(rgb, 0, 2, 8, kTexFormatRGB24, rgba, 8, kTexFormatRGBA32));
}
