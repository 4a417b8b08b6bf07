// The vector four-byte bilinear kernel and the blit's cache of blended rows
// against the scalar kernel: sampling positions as the blit computes them, odd
// widths, misaligned rows, and rows allocated to their exact size so that a read
// past the last column shows under the address sanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"
#include "Runtime/GfxDevice/formats/Tests/NoiseBytes.h"

namespace
{
// Compares kernel output byte for byte with two yardsticks: the scalar reference routines, and the
// blend formula worked out in the test itself. Axis holds a 16.16 start and step, and a comparison
// hands the same pair to both sides so that they sample the same positions. RunKernel covers one
// destination row, ReferenceBlit repeats the scalar kernel down a whole image, and ConvertAll
// supplies the format changes around it. The last test holds ImageView::BlitImage to that chain.
struct Axis
{
    uint32_t start, step;
};

// Bilinear sampling positions: centres when shrinking, end to end when enlarging.
Axis BilinearAxis(uint32_t sourceSize, uint32_t destinationSize)
{
    // 16.16 in 32 bits: both sizes must be at least 1, and a source of 65536 or more would lose
    // its top bits here.
    const uint32_t s = sourceSize << 16;
    if (destinationSize < sourceSize)
    {
        const uint32_t step = s / destinationSize;
        // Half a step reaches the centre of the first destination pixel, and 0x8000 turns that
        // into a distance from the first source pixel's centre. For 4 -> 2 the step is 0x20000 and
        // the start 0x8000, so the samples lie at 0.5 and 2.5, midway between two pixels. The step
        // is at least 0x10000 here, so the start cannot go below zero.
        return {(step >> 1) - 0x8000, step};
    }
    // The last sample aims at the last column: 2 -> 3 gives a step of 0x8000 and positions 0, 0.5
    // and 1. The division truncates, so the last position can fall just short but never beyond the
    // last column. The max keeps a one-pixel destination from dividing by zero.
    return {0, (s - 0x10000) / std::max(destinationSize - 1, 1u)};
}

// Runs a kernel over one destination row; the two source rows sit `offset` bytes
// into allocations that end exactly at their last pixel.
std::vector<uint8_t> RunKernel(PixelRoutine kernel, const std::vector<uint8_t>& top, const std::vector<uint8_t>& bottom,
                               uint32_t count, Axis axis, uint32_t yFraction, uint32_t offset)
{
    std::vector<uint8_t> row0(offset + top.size()), row1(offset + bottom.size());
    std::memcpy(row0.data() + offset, top.data(), top.size());
    std::memcpy(row1.data() + offset, bottom.data(), bottom.size());
    // The whole vector is returned, with the offset bytes before the pixels and the eight after
    // them still 0xA5. Comparing two results therefore also catches a kernel that writes outside
    // its row.
    std::vector<uint8_t> out(offset + size_t(count) * 4 + 8, 0xA5);
    PixelRowArgs args{};
    args.source = row0.data() + offset;
    args.source2 = row1.data() + offset;
    args.destination = out.data() + offset;
    args.count = count;
    args.xStart = axis.start;
    args.xStep = axis.step;
    args.yFraction = yFraction;
    kernel(args);
    return out;
}

// The whole bilinear blit of an ARGB32 image, row by row with the scalar kernel.
std::vector<uint8_t> ReferenceBlit(const std::vector<uint8_t>& source, uint32_t sw, uint32_t sh, uint32_t dw,
                                   uint32_t dh)
{
    PixelRoutine kernel = GetReferencePixelRoutine(kTexFormatARGB32, kTexFormatARGB32, kPixelRoutineBilinear);
    const Axis ax = BilinearAxis(sw, dw), ay = BilinearAxis(sh, dh);
    std::vector<uint8_t> out(size_t(dw) * dh * 4);
    uint32_t y = ay.start;
    for (uint32_t i = 0; i < dh; ++i, y += ay.step)
    {
        // The last row has no row below it and is blended with itself, which keeps source2 inside
        // the image. With 2 rows enlarged to 9 the step is 0x2000: output rows 0 to 7 blend rows 0
        // and 1, and output row 8 lands on 0x10000, so both pointers give row 1.
        const uint32_t row = std::min(y >> 16, sh - 1), next = row + 1 < sh ? row + 1 : row;
        PixelRowArgs args{};
        args.source = source.data() + size_t(row) * sw * 4;
        args.source2 = source.data() + size_t(next) * sw * 4;
        args.destination = out.data() + size_t(i) * dw * 4;
        args.count = dw;
        args.xStart = ax.start;
        args.xStep = ax.step;
        args.yFraction = y & 0xFFFF;
        kernel(args);
    }
    return out;
}

// Converts `count` pixels as one long row. Callers pass a whole image as width times height, which
// works because these test images have no padding between rows.
std::vector<uint8_t> ConvertAll(const std::vector<uint8_t>& pixels, uint32_t count, int32_t from, int32_t to)
{
    std::vector<uint8_t> out(size_t(count) * GetBytesPerPixel(to));
    PixelConverter twoSteps;
    // A pair without a direct routine goes through ARGB32, with both routines set on the same
    // converter.
    if (PixelRoutine direct = GetReferencePixelRoutine(from, to, kPixelRoutineConvert))
        twoSteps.Reset(direct, nullptr, false);
    else
        twoSteps.Reset(GetReferencePixelRoutine(from, kTexFormatARGB32, kPixelRoutineConvert),
                       GetReferencePixelRoutine(kTexFormatARGB32, to, kPixelRoutineConvert), true);
    PixelRowArgs args{};
    args.source = pixels.data();
    args.destination = out.data();
    args.count = count;
    twoSteps.ConvertRow(args);
    return out;
}
} // namespace

TEST(ImageBlit, VectorBilinearKernelMatchesTheScalarKernel)
{
    struct Widths
    {
        uint32_t source, destination;
    };
    // Exact halving (2n -> n) takes its own path when the vertical fraction is one half.
    const Widths widths[] = {{2, 1}, {10, 5}, {18, 9}, {1024, 512}, {9, 4},  {7, 3},      {1, 1},
                             {5, 5}, {2, 3},  {3, 17}, {5, 8},      {4, 13}, {512, 1024}, {1, 6}};
    // 0 and 0x7F share a top byte, as do 0x8000 and 0x80FF, so the list varies the low byte alone
    // as well as moving through top bytes 0, 1, 0x12, 0x7F, 0x80 and 0xFF.
    const uint32_t fractions[] = {0, 0x7F, 0x100, 0x1234, 0x7FFF, 0x8000, 0x80FF, 0xFFFF};
    for (int32_t format : {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatBGRA32, kTexFormatABGR32Internal})
    {
        PixelRoutine reference = GetReferencePixelRoutine(format, format, kPixelRoutineBilinear);
        PixelRoutine kernel = GetPixelRoutine(format, format, kPixelRoutineBilinear);
        // A fatal check, because RunKernel calls the pointer straight away.
        ASSERT_NE(nullptr, kernel);
        for (const Widths& w : widths)
            for (uint32_t fraction : fractions)
                for (uint32_t offset : {0u, 1u, 3u})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "format " << format << ": " << w.source << " -> " << w.destination << " fraction "
                                 << fraction << " offset " << offset);
                    const Axis axis = BilinearAxis(w.source, w.destination);
                    const std::vector<uint8_t> top = NoiseBytes(size_t(w.source) * 4, w.source + fraction);
                    const std::vector<uint8_t> bottom = NoiseBytes(size_t(w.source) * 4, w.destination + offset);
                    ASSERT_EQ(RunKernel(reference, top, bottom, w.destination, axis, fraction, offset),
                              RunKernel(kernel, top, bottom, w.destination, axis, fraction, offset));
                }
    }
}

TEST(ImageBlit, BilinearPassesFollowTheKernelFormula)
{
    typedef void (*Blend)(const uint8_t*, const uint8_t*, uint8_t*, size_t, uint32_t);
    // Both functions share one signature, so the same loop tests them. The AVX2 one joins only
    // after the processor check, since running it elsewhere would hit unsupported instructions.
    std::vector<Blend> blends = {&pixel::BilinearBlendBytesSse2};
    if (ProcessorHasAvx2())
        blends.push_back(&pixel::BilinearBlendBytesAvx2);
    struct Sizes
    {
        uint32_t source, destination;
    };
    const Sizes sizes[] = {{1, 1}, {1, 9}, {2, 3}, {7, 3}, {9, 4}, {16, 8}, {17, 33}, {33, 17}, {300, 1000}};
    // Horizontal: h = (p[j] * (256 - wx) + p[j + 1] * wx) >> 8 per byte, wx the top byte of the fraction.
    for (const Sizes& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.source << " -> " << size.destination);
        const std::vector<uint8_t> row = NoiseBytes(size_t(size.source) * 4, size.source * 3 + size.destination);
        const Axis axis = BilinearAxis(size.source, size.destination);
        std::vector<uint8_t> expected(size_t(size.destination) * 4), actual(expected.size() + 4, 0xA5);
        for (uint32_t i = 0; i < size.destination; ++i)
        {
            // The position is multiplied out afresh for each pixel. For 7 -> 3 the start is 0xAAAA
            // and the step 0x25555: pixel 0 has j = 0 and wx = 0xAA, pixel 1 has x = 0x2FFFF, so j
            // = 2 and wx = 0xFF.
            const uint32_t x = axis.start + i * axis.step, j = x >> 16, wx = (x >> 8) & 0xFF;
            for (uint32_t k = 0; k < 4; ++k)
            {
                // On the last column, pixel j + 1 would lie past the end of `row`. The axis
                // reaches that column only with a zero fraction, as in 2 -> 3 where the last x is
                // 0x10000, so the right pixel has no weight and is not read.
                const uint32_t right = wx ? row[(j + 1) * 4 + k] : 0;
                expected[i * 4 + k] = uint8_t((row[j * 4 + k] * (256 - wx) + right * wx) >> 8);
            }
        }
        pixel::BilinearColumnsFourBytes(row.data(), actual.data(), size.destination, axis.start, axis.step);
        // The four guard bytes must be checked before the resize below cuts them off.
        EXPECT_EQ(std::vector<uint8_t>(4, 0xA5), std::vector<uint8_t>(actual.end() - 4, actual.end()));
        actual.resize(expected.size());
        EXPECT_EQ(expected, actual);
    }
    for (Blend blend : blends)
    {
        // Vertical: (h0 * (256 - wy) + h1 * wy) >> 8 per byte.
        for (size_t bytes : {size_t(1), size_t(15), size_t(16), size_t(31), size_t(32), size_t(33), size_t(4099)})
            for (uint32_t wy : {0u, 1u, 128u, 255u})
            {
                // The lengths straddle the vector widths. The AVX2 blend takes whole 32-byte
                // blocks and hands the rest to the SSE2 one: 31 bytes go there entirely, 33 leave
                // one byte and 4099 leave three. With wy = 0 its loop does not run and SSE2 gets
                // everything.
                const std::vector<uint8_t> h0 = NoiseBytes(bytes, uint32_t(bytes)), h1 = NoiseBytes(bytes, wy);
                std::vector<uint8_t> expected(bytes), actual(bytes + 1, 0xA5);
                for (size_t i = 0; i < bytes; ++i)
                    expected[i] = uint8_t((h0[i] * (256 - wy) + h1[i] * wy) >> 8);
                blend(h0.data(), h1.data(), actual.data(), bytes, wy);
                EXPECT_EQ(0xA5, actual.back()) << bytes << " bytes, wy " << wy;
                actual.pop_back();
                EXPECT_EQ(expected, actual) << bytes << " bytes, wy " << wy;
            }
    }
}

TEST(ImageBlit, BilinearExtremesAndPublishedAverages)
{
    // Halving averages pixel pairs, then the two rows, truncating each time:
    // (0 + 255) >> 1 = 127, (127 + 127) >> 1 = 127; (254 + 255) >> 1 = 254.
    const std::vector<uint8_t> top = {0, 255, 254, 1, 255, 0, 255, 1, 8, 8, 8, 8, 9, 9, 9, 9};
    const std::vector<uint8_t> bottom = top;
    PixelRoutine kernel = GetPixelRoutine(kTexFormatARGB32, kTexFormatARGB32, kPixelRoutineBilinear);
    // These are the values BilinearAxis(4, 2) gives: samples midway between pixels 0 and 1, then
    // between 2 and 3. The second pair shows the truncation again, (8 + 9) >> 1 = 8.
    const std::vector<uint8_t> out = RunKernel(kernel, top, bottom, 2, {0x8000, 0x20000}, 0x8000, 0);
    EXPECT_EQ(std::vector<uint8_t>({127, 127, 254, 1, 8, 8, 8, 8}), std::vector<uint8_t>(out.begin(), out.begin() + 8));
    // Enlarging 2 pixels to 3: the middle one is the truncated average, the ends are the pixels.
    const std::vector<uint8_t> pair = {10, 0, 255, 200, 21, 255, 0, 201};
    // Start 0 and step 0x8000 put the middle sample at half weight: (10 + 21) >> 1 = 15 and (200 +
    // 201) >> 1 = 200. A vertical fraction of 0 leaves the top row as it is.
    const std::vector<uint8_t> wide = RunKernel(kernel, pair, pair, 3, {0, 0x8000}, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>({10, 0, 255, 200, 15, 127, 127, 200, 21, 255, 0, 201}),
              std::vector<uint8_t>(wide.begin(), wide.begin() + 12));
}

// Rebuilds by hand what the blit should give: convert the source to the work format, run the
// scalar kernel row by row, convert to the destination format. Most cases enlarge both ways, but
// 9x3 -> 4x8 narrows while it grows taller, 4x2 -> 4x7 keeps its width, and 8x8 -> 5x4 shrinks
// both ways.
TEST(ImageBlit, EnlargingThroughCachedRowsMatchesTheScalarKernel)
{
    struct Case
    {
        int32_t from, to;
        uint32_t sw, sh, dw, dh;
    };
    // Enlarging vertically keeps blended rows; the converted cases add a source or
    // a destination converter around the ARGB32 work rows.
    const Case cases[] = {
        {kTexFormatARGB32, kTexFormatARGB32, 3, 2, 17, 9},  {kTexFormatARGB32, kTexFormatARGB32, 5, 4, 8, 13},
        {kTexFormatARGB32, kTexFormatARGB32, 1, 1, 4, 3},   {kTexFormatARGB32, kTexFormatARGB32, 4, 2, 4, 7},
        {kTexFormatARGB32, kTexFormatARGB32, 9, 3, 4, 8},   {kTexFormatARGB32, kTexFormatARGB32, 33, 17, 64, 64},
        {kTexFormatRGB565, kTexFormatARGB32, 6, 5, 11, 12}, {kTexFormatARGB32, kTexFormatRGBA32, 7, 3, 9, 10},
        {kTexFormatRGBA32, kTexFormatRGBA32, 3, 3, 10, 10}, {kTexFormatARGB32, kTexFormatARGB32, 8, 8, 5, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " " << c.sw << "x" << c.sh << " -> " << c.dw
                                        << "x" << c.dh);
        const std::vector<uint8_t> source = NoiseBytes(size_t(c.sw) * c.sh * GetBytesPerPixel(c.from), c.sw * 7 + c.dh);
        // The same-format four-byte kernels are one kernel, so RGBA32 works as ARGB32 would.
        const int32_t work = c.from == c.to ? c.from : kTexFormatARGB32;
        // Only the RGB565 case converts here, 6 * 5 = 30 pixels. The ARGB32 to RGBA32 case
        // converts after the scaling instead, 9 * 10 = 90 pixels.
        const std::vector<uint8_t> workSource =
            work == c.from ? source : ConvertAll(source, c.sw * c.sh, c.from, kTexFormatARGB32);
        std::vector<uint8_t> expected = ReferenceBlit(workSource, c.sw, c.sh, c.dw, c.dh);
        if (work != c.to)
            expected = ConvertAll(expected, c.dw * c.dh, work, c.to);
        std::vector<uint8_t> actual(expected.size(), 0xA5);
        // The view takes a non-const pointer, hence the cast; `s` serves only as the source of the
        // blit.
        ImageView s(int32_t(c.sw), int32_t(c.sh), int32_t(c.sw * GetBytesPerPixel(c.from)), c.from,
                    const_cast<uint8_t*>(source.data()));
        ImageView d(int32_t(c.dw), int32_t(c.dh), int32_t(c.dw * GetBytesPerPixel(c.to)), c.to, actual.data());
        d.BlitImage(s, kImageBlitBilinear);
        EXPECT_EQ(expected, actual);
    }
}
