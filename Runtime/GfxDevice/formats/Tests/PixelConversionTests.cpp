// Pixel conversion: the value rules of the integer and float routines, the
// two-step converters through ARGB32, the pairs that have no conversion, and the
// channel layouts the blitter reads formats by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/formats/PixelFormatDescriptor.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"

namespace
{
// Converts one pixel given as raw bytes; returns the destination bytes.
std::vector<uint8_t> ConvertPixel(int32_t from, int32_t to, const std::vector<uint8_t>& bytes)
{
    // Four spare bytes follow the pixel; the resize before the return cuts them off, so callers
    // compare the destination pixel alone.
    std::vector<uint8_t> out(GetBytesPerPixel(to) + 4, 0xCD);
    PixelConverter converter;
    // The converter is used without asking IsValid, so callers must pass only pairs that have a
    // conversion.
    MakePixelConverter(from, to, converter);
    // Value initialisation zeroes whichever fields are not set below.
    PixelRowArgs args{};
    args.destination = out.data();
    args.source = bytes.data();
    args.count = 1;
    converter.ConvertRow(args);
    out.resize(GetBytesPerPixel(to));
    return out;
}

std::vector<uint8_t> U16(uint16_t v)
{
    // Low byte first, the order in which 16-bit pixels lie in memory: 0xF800 becomes 0x00, 0xF8.
    return {uint8_t(v), uint8_t(v >> 8)};
}
} // namespace

TEST(PixelConversion, IntegerRules)
{
    struct Case
    {
        const char* name;
        int32_t from, to;
        // Raw bytes in memory order, so one struct serves formats of any pixel size.
        std::vector<uint8_t> in, expected;
    };
    // Widening repeats the top bits of a channel in the new low bits, and narrowing drops low
    // bits. In 0x0821 each channel is 1: five bits give (1 << 3) | (1 >> 2) = 8 and six bits give
    // (1 << 2) | (1 >> 4) = 4. Towards 1555, blue 0x7F becomes 0x7F >> 3 = 15. White turns into
    // luminance 254, not 255. A missing alpha is filled with 255, but colour channels the source
    // lacks become 0, as blue does for RG16.
    const Case cases[] = {
        {"565 red", kTexFormatRGB565, kTexFormatARGB32, U16(0xF800), {255, 255, 0, 0}},
        {"565 ones", kTexFormatRGB565, kTexFormatARGB32, U16(0x0821), {255, 8, 4, 8}},
        {"4444", kTexFormatARGB4444, kTexFormatARGB32, U16(0x8421), {0x88, 0x44, 0x22, 0x11}},
        {"to 1555", kTexFormatARGB32, kTexFormatARGB1555Internal, {0x80, 0xFF, 0x00, 0x7F}, U16(0xFC0F)},
        {"white to luminance", kTexFormatARGB32, kTexFormatLuminance8Internal, {255, 255, 255, 255}, {254}},
        {"luminance to 565", kTexFormatLuminance8Internal, kTexFormatRGB565, {100}, U16((12 << 11) | (25 << 5) | 12)},
        {"alpha to argb", kTexFormatAlpha8, kTexFormatARGB32, {0x42}, {0x42, 0, 0, 0}},
        {"rgb24 gets max alpha", kTexFormatRGB24, kTexFormatARGB32, {1, 2, 3}, {255, 1, 2, 3}},
        {"argb to bgra reverses", kTexFormatARGB32, kTexFormatBGRA32, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {"rgba to abgr reverses", kTexFormatRGBA32, kTexFormatABGR32Internal, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {"argb to rgba rotates", kTexFormatARGB32, kTexFormatRGBA32, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {"4444 to 565 widens", kTexFormatARGB4444, kTexFormatRGB565, U16(0x0F9F),
         U16(uint16_t((0x1F << 11) | (((9 << 2) | (9 >> 2)) << 5) | 0x1F))},
        {"565 to 4444 narrows", kTexFormatRGB565, kTexFormatARGB4444, U16(0xFFFF), U16(0xFFFF)},
        {"1555 to bgr24 via hub", kTexFormatARGB1555Internal, kTexFormatBGR24, U16(0x7C00), {0, 0, 255}},
        {"rg16 via hub", kTexFormatRG16, kTexFormatRGBA32, U16(0x1234), {0x12, 0x34, 0, 255}},
        {"r8 via hub", kTexFormatR8, kTexFormatRGB24, {77}, {77, 0, 0}},
        {"to r8", kTexFormatBGRA32, kTexFormatR8, {1, 2, 3, 4}, {3}},
        // Pairs without a direct routine that convert in one fused pass.
        {"rgba to bgra swaps r and b", kTexFormatRGBA32, kTexFormatBGRA32, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {"bgra to rgba swaps r and b", kTexFormatBGRA32, kTexFormatRGBA32, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {"abgr to bgra", kTexFormatABGR32Internal, kTexFormatBGRA32, {4, 3, 2, 1}, {3, 2, 1, 4}},
        {"bgra to 565", kTexFormatBGRA32, kTexFormatRGB565, {0x1F, 0x0F, 0xF8, 0x00}, {0x63, 0xF8}},
        {"565 red to rgba", kTexFormatRGB565, kTexFormatRGBA32, U16(0xF800), {255, 0, 0, 255}},
        {"4444 to rgba", kTexFormatARGB4444, kTexFormatRGBA32, U16(0x8421), {0x44, 0x22, 0x11, 0x88}},
        {"1555 to rgba4444", kTexFormatARGB1555Internal, kTexFormatRGBA4444, U16(0x801F), U16(0x00FF)},
        {"rg16 to bgra", kTexFormatRG16, kTexFormatBGRA32, U16(0x1234), {0, 0x34, 0x12, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertPixel(c.from, c.to, c.in)) << c.name;
}

TEST(PixelConversion, FloatRules)
{
    // Both helpers copy the bit patterns unchanged, so the expected results are compared bit for
    // bit and not within a tolerance.
    auto floats = [](std::vector<float> v) {
        std::vector<uint8_t> b(v.size() * 4);
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    };
    auto halves = [](std::vector<uint16_t> v) {
        std::vector<uint8_t> b(v.size() * 2);
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    };
    struct Case
    {
        const char* name;
        int32_t from, to;
        std::vector<uint8_t> in, expected;
    };
    const float nan = std::nanf("");
    // Towards bytes, values are clamped to 0..1 and rounded: 0.5 is 127.5 and becomes 128, -1 and
    // NaN become 0, and 7 becomes 255. From bytes, the factor is 0.003921569, so 255 need not give
    // exactly 1.0f and the expected float is written as the same product. Channels a float source
    // lacks become one, unlike the integer rule, where missing colours become 0. Between float
    // formats nothing is clamped: 2.0 and -2.0 pass through. As halves, 0x3C00 is 1, 0x3800 is 0.5
    // and 0xC000 is -2.
    const Case cases[] = {
        {"rg float to argb", kTexFormatRGFloat, kTexFormatARGB32, floats({0.5f, -1.0f}), {255, 128, 0, 255}},
        {"nan and above one", kTexFormatRGBAFloat, kTexFormatARGB32, floats({nan, 7.0f, 0.2f, 1.0f}),
         {255, 0, 255, 51}},
        {"argb to half", kTexFormatARGB32, kTexFormatRGBAHalf, {255, 255, 0, 51},
         halves({0x3C00, 0x0000, FloatToHalf(51 * 0.003921569f), 0x3C00})},
        {"argb to argb float", kTexFormatARGB32, kTexFormatARGBFloat, {255, 0, 0, 0},
         floats({255 * 0.003921569f, 0, 0, 0})},
        {"r float widens with ones", kTexFormatRFloat, kTexFormatRGBAFloat, floats({2.0f}),
         floats({2.0f, 1.0f, 1.0f, 1.0f})},
        {"rgba float drops b and a", kTexFormatRGBAFloat, kTexFormatRGFloat, floats({1, 2, 3, 4}), floats({1, 2})},
        {"argb float order", kTexFormatARGBFloat, kTexFormatRGBAFloat, floats({4, 1, 2, 3}), floats({1, 2, 3, 4})},
        {"half to float", kTexFormatRHalf, kTexFormatRGBFloat, halves({0x3800}), floats({0.5f, 1.0f, 1.0f})},
        {"float to half", kTexFormatRGFloat, kTexFormatRGHalf, floats({-2.0f, 0.25f}), halves({0xC000, 0x3400})},
        {"half missing becomes one", kTexFormatRHalf, kTexFormatRGBAHalf, halves({0x1234}),
         halves({0x1234, 0x3C00, 0x3C00, 0x3C00})},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(GetBytesPerPixel(c.to), 0xCD);
        // The image is one pixel, so the length of the vector is also its row bytes. The cast is
        // needed because the view takes a writable pointer; the source is only read here.
        ImageView source(1, 1, int32_t(c.in.size()), c.from, const_cast<uint8_t*>(c.in.data()));
        ImageView destination(1, 1, int32_t(out.size()), c.to, out.data());
        bool done;
        // Each entry point covers one combination of lists, so the test has to choose by both
        // formats. The last branch takes integer to float; a pair of two integer formats would end
        // up there as well, so none may be added to this table.
        if (IsFloatListFormat(c.from) && IsFloatListFormat(c.to))
            done = ConvertFloatToFloatImage(source, destination);
        else if (IsFloatListFormat(c.from))
            done = ConvertFloatToIntegerImage(source, destination);
        else
            done = ConvertIntegerToFloatImage(source, destination);
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(c.expected, out) << c.name;
    }
}

TEST(PixelConversion, FloatThroughHubToOtherIntegerFormats)
{
    float rg[2] = {1.0f, 0.0f};
    uint8_t out[2] = {};
    ImageView source(1, 1, 8, kTexFormatRGFloat, rg);
    ImageView destination(1, 1, 2, kTexFormatRGB565, out);
    // Red 1.0 becomes 31 << 11 = 0xF800, green 0 adds nothing, and the absent blue counts as one
    // and becomes 31, which makes 0xF81F.
    ASSERT_TRUE(ConvertFloatToIntegerImage(source, destination));
    uint16_t v;
    // Copying into a uint16_t reads the two bytes as one word without relying on the alignment of
    // the byte array.
    std::memcpy(&v, out, 2);
    EXPECT_EQ(0xF81F, v); // B is 255: the source has no blue
}

TEST(PixelConversion, FormatsWithoutConversionHaveNoConverter)
{
    // Each refused format is tried as source and as destination, since a converter is looked up
    // per ordered pair.
    for (int32_t other : {kTexFormatARGB32, kTexFormatRGB565, kTexFormatRG16, kTexFormatR8})
        for (int32_t refused : {kTexFormatYUV, kTexFormatRGB9E5})
        {
            // New converters for each pair, so that a result cannot be left over from the pair
            // before.
            PixelConverter a, b;
            MakePixelConverter(refused, other, a);
            MakePixelConverter(other, refused, b);
            EXPECT_FALSE(a.IsValid()) << refused << " " << other;
            EXPECT_FALSE(b.IsValid()) << other << " " << refused;
        }
    uint8_t in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    ImageView source(1, 1, 4, kTexFormatRGB9E5, in);
    ImageView destination(1, 1, 16, kTexFormatRGBAFloat, out);
    EXPECT_FALSE(ConvertIntegerToFloatImage(source, destination));
    // The first byte still holds its starting value 9, so the refusal came without writing to it.
    EXPECT_EQ(9, out[0]);
}

TEST(PixelConversion, IndirectScratchRowGrowsAndImagesConvertByRows)
{
    // A 1555 image with padded rows, through ARGB32, into BGR24: two passes per row.
    const int w = 5, h = 3;
    // A source row is 5 * 2 = 10 bytes of pixels and 6 of padding. Stepping by the pixel bytes
    // alone would read the wrong rows from the second one on.
    std::vector<uint8_t> source(size_t(w * 2 + 6) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Red steps by 6 up to 24 and green by 10 up to 20, so both fit in five bits and each
            // position has its own value. For x 2, y 1 the word is 0x8000 | 0x3000 | 0x0140 |
            // 0x001F = 0xB15F.
            uint16_t v = uint16_t(0x8000 | ((x * 6) << 10) | ((y * 10) << 5) | 31);
            std::memcpy(&source[y * (w * 2 + 6) + x * 2], &v, 2);
        }
    std::vector<uint8_t> destination(size_t(w * 3) * h, 0xEE);
    ImageView s(w, h, w * 2 + 6, kTexFormatARGB1555Internal, source.data());
    // The view is 4 pixels wide but keeps the row bytes of 5, so the last column lies in the
    // buffer and outside the view.
    ImageView d(w - 1, h, w * 3, kTexFormatBGR24, destination.data()); // narrower: one column stays
    PixelConverter converter;
    MakePixelConverter(kTexFormatARGB1555Internal, kTexFormatBGR24, converter);
    // One converter serves all three rows. The widths differ, 5 against 4, and the smaller one
    // must decide how many pixels are written.
    ConvertImageRows(d, s, converter);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w - 1; ++x)
        {
            const uint8_t* p = &destination[y * w * 3 + x * 3];
            uint32_t r5 = uint32_t(x * 6), g5 = uint32_t(y * 10);
            EXPECT_EQ(255, p[0]);
            // Five bits widen to eight as in the single-pixel rules: g5 = 20 gives 160 | 5 = 165,
            // and r5 = 24 gives 192 | 6 = 198.
            EXPECT_EQ((g5 << 3) | (g5 >> 2), p[1]);
            EXPECT_EQ((r5 << 3) | (r5 >> 2), p[2]);
        }
        // Each row must leave the first byte after its fourth pixel at the 0xEE it was filled
        // with.
        EXPECT_EQ(0xEE, destination[y * w * 3 + (w - 1) * 3]);
    }
}

TEST(PixelFormatDescriptor, ChannelLayoutsOfTheBlitterFormats)
{
    struct Case
    {
        int32_t format;
        uint8_t integer, isFloat, half;
        int32_t bytes;
        // Each channel is bits, shift and mask. For integer formats the mask is the run of bits
        // moved up by the shift: green of RGB565 has 6 bits at 5, so 0x3F << 5 = 0x7E0. For float
        // and half formats the shift is instead the position of the channel in the pixel and the
        // mask is 1 << position, with bits fixed at 1: red of ARGBFloat is second, hence {1, 1,
        // 2}.
        PixelFormatChannel alpha, red, green, blue;
    };
    // A channel the format lacks is all zeros, so bits == 0 tells it apart from a present channel
    // whose shift is 0.
    const PixelFormatChannel none = {0, 0, 0};
    // The fallback covers Luminance8 as well, so its descriptor says 4 bytes while its pixels
    // convert as 1 byte; the descriptor's size must not be used to step through such an image.
    // Even a number that is no format, -7, gets the RGBA32 layout and not an error.
    const Case cases[] = {
        {kTexFormatAlpha8, 1, 0, 0, 1, {8, 0, 0xFF}, none, none, none},
        {kTexFormatARGB4444, 1, 0, 0, 2, {4, 12, 0xF000}, {4, 8, 0xF00}, {4, 4, 0xF0}, {4, 0, 0xF}},
        {kTexFormatARGB32, 1, 0, 0, 4, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}, {8, 24, int32_t(0xFF000000)}},
        {kTexFormatRGB565, 1, 0, 0, 2, none, {5, 11, 0xF800}, {6, 5, 0x7E0}, {5, 0, 0x1F}},
        {kTexFormatBGRA32, 1, 0, 0, 4, {8, 24, int32_t(0xFF000000)}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF}},
        {kTexFormatARGBFloat, 0, 1, 0, 16, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 8}},
        {kTexFormatRGHalf, 0, 0, 1, 4, none, {1, 0, 1}, {1, 1, 2}, none},
        {kTexFormatRGBAHalf, 0, 0, 1, 8, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatRGBFloat, 0, 1, 0, 12, none, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatYUV, 1, 0, 0, 2, none, {8, 8, 0xFF00}, {8, 0, 0xFF}, none},
        {kTexFormatRG16, 1, 0, 0, 2, none, {8, 8, 0xFF00}, {8, 0, 0xFF}, none},
        {kTexFormatR8, 1, 0, 0, 1, none, {8, 0, 0xFF}, none, none},
        {kTexFormatABGR32Internal, 1, 0, 0, 4, {8, 0, 0xFF}, {8, 24, int32_t(0xFF000000)}, {8, 16, 0xFF0000},
         {8, 8, 0xFF00}},
        {kTexFormatARGB1555Internal, 1, 0, 0, 2, {1, 15, 0x8000}, {5, 10, 0x7C00}, {5, 5, 0x3E0}, {5, 0, 0x1F}},
        // Every other format, RGBA32 among them, reads as RGBA32.
        {kTexFormatRGBA32, 1, 0, 0, 4, {8, 24, int32_t(0xFF000000)}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}},
        {kTexFormatDXT1, 1, 0, 0, 4, {8, 24, int32_t(0xFF000000)}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}},
        {kTexFormatLuminance8Internal, 1, 0, 0, 4, {8, 24, int32_t(0xFF000000)}, {8, 0, 0xFF}, {8, 8, 0xFF00},
         {8, 16, 0xFF0000}},
        {-7, 1, 0, 0, 4, {8, 24, int32_t(0xFF000000)}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}},
    };
    // Comparing member by member keeps any padding bytes in the struct out of the result.
    auto same = [](const PixelFormatChannel& a, const PixelFormatChannel& b) {
        return a.bits == b.bits && a.shift == b.shift && a.mask == b.mask;
    };
    for (const Case& c : cases)
    {
        const PixelFormatDescriptor& d = GetPixelFormatDescriptor(c.format);
        EXPECT_EQ(c.integer, d.isInteger) << c.format;
        EXPECT_EQ(c.isFloat, d.isFloat) << c.format;
        EXPECT_EQ(c.half, d.isHalf) << c.format;
        EXPECT_EQ(c.bytes, d.bytesPerPixel) << c.format;
        EXPECT_TRUE(same(c.alpha, d.alpha)) << c.format;
        EXPECT_TRUE(same(c.red, d.red)) << c.format;
        EXPECT_TRUE(same(c.green, d.green)) << c.format;
        EXPECT_TRUE(same(c.blue, d.blue)) << c.format;
    }
}
