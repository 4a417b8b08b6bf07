// The vector conversion rows and the fused single-pass pairs against the scalar
// reference rows and the two-step converter through ARGB32: every width, tail and
// misaligned start must give the same bytes and write nothing past the row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/formats/PixelLayouts.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"
#include "Runtime/GfxDevice/formats/Tests/NoiseBytes.h"

namespace
{
// The integer list and the formats that only convert through ARGB32.
const int32_t kIntegerFormats[] = {kTexFormatLuminance8Internal,
                                   kTexFormatAlpha8,
                                   kTexFormatRGB565,
                                   kTexFormatRGB24,
                                   kTexFormatARGB1555Internal,
                                   kTexFormatARGB4444,
                                   kTexFormatARGB32,
                                   kTexFormatBGR24,
                                   kTexFormatABGR32Internal,
                                   kTexFormatRGBA4444,
                                   kTexFormatBGRA32,
                                   kTexFormatRGBA32,
                                   kTexFormatRG16,
                                   kTexFormatR8};

// Widths around the eight-pixel blocks of the vector rows, and a long odd row.
const uint32_t kWidths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 1027};
// Byte offsets of the rows from an aligned allocation.
const uint32_t kOffsets[] = {0, 1, 3};
const uint8_t kGuard = 0xA5;

// Every 16-bit value once, so 2-byte sources are checked exhaustively.
std::vector<uint8_t> AllWords()
{
    std::vector<uint8_t> v(65536 * 2);
    for (uint32_t i = 0; i < 65536; ++i)
    {
        v[2 * i] = uint8_t(i);
        v[2 * i + 1] = uint8_t(i >> 8);
    }
    return v;
}

// Runs a converter over `count` pixels of `source` starting `offset` bytes into
// a guarded destination; returns the destination with its guard bytes.
template <typename Run>
std::vector<uint8_t> RunRow(Run run, const std::vector<uint8_t>& source, uint32_t count, uint32_t offset,
                            uint32_t destinationBytes)
{
    std::vector<uint8_t> in(offset + source.size());
    std::memcpy(in.data() + offset, source.data(), source.size());
    std::vector<uint8_t> out(offset + size_t(count) * destinationBytes + 16, kGuard);
    PixelRowArgs args{};
    args.source = in.data() + offset;
    args.destination = out.data() + offset;
    args.count = count;
    run(args);
    return out;
}

void ExpectGuardsIntact(const std::vector<uint8_t>& out, uint32_t offset, size_t rowBytes)
{
    for (uint32_t i = 0; i < offset; ++i)
        ASSERT_EQ(kGuard, out[i]) << "wrote before the row";
    for (size_t i = offset + rowBytes; i < out.size(); ++i)
        ASSERT_EQ(kGuard, out[i]) << "wrote past the row";
}

// Every width and offset of the tables on noise, then (for 2-byte sources) every
// 16-bit value: `actual` must write exactly the bytes `expected` writes.
template <typename Expected, typename Actual>
void ExpectSameRows(Expected expected, Actual actual, int32_t from, int32_t to)
{
    const uint32_t fromBytes = GetBytesPerPixel(from), toBytes = GetBytesPerPixel(to);
    for (uint32_t width : kWidths)
        for (uint32_t offset : kOffsets)
        {
            SCOPED_TRACE(testing::Message() << from << " -> " << to << " width " << width << " offset " << offset);
            std::vector<uint8_t> source = NoiseBytes(size_t(width) * fromBytes, width * 31 + offset);
            auto want = RunRow(expected, source, width, offset, toBytes);
            auto got = RunRow(actual, source, width, offset, toBytes);
            ExpectGuardsIntact(got, offset, size_t(width) * toBytes);
            ASSERT_EQ(want, got);
        }
    if (fromBytes == 2)
    {
        const std::vector<uint8_t> words = AllWords();
        ASSERT_EQ(RunRow(expected, words, 65536, 1, toBytes), RunRow(actual, words, 65536, 1, toBytes))
            << from << " -> " << to << " over every 16-bit value";
    }
}
} // namespace

TEST(PixelConversion, VectorRowsMatchTheScalarRows)
{
    for (int32_t from : kIntegerFormats)
        for (int32_t to : kIntegerFormats)
        {
            PixelRoutine reference = GetReferencePixelRoutine(from, to, kPixelRoutineConvert);
            PixelRoutine routine = GetPixelRoutine(from, to, kPixelRoutineConvert);
            ASSERT_EQ(reference == nullptr, routine == nullptr) << from << " -> " << to;
            if (!routine)
                continue;
            ExpectSameRows(reference, routine, from, to);
            // Both widths of vector row, whichever one the lookup picked on this processor.
            const int s = pixel::IntegerIndex(from), d = pixel::IntegerIndex(to);
            if (PixelRoutine narrow = pixel::GetSse2ConvertRow(s, d))
                ExpectSameRows(reference, narrow, from, to);
            if (PixelRoutine wide = pixel::GetAvx2ConvertRow(s, d))
                ExpectSameRows(reference, wide, from, to);
        }
}

TEST(PixelConversion, FusedPairsMatchTheTwoStepsThroughARGB32)
{
    for (int32_t from : kIntegerFormats)
        for (int32_t to : kIntegerFormats)
        {
            PixelRoutine fused = GetFusedPixelRoutine(from, to);
            if (!fused)
                continue;
            // A fused routine only stands in for a converter that had to go through the hub.
            ASSERT_EQ(nullptr, GetReferencePixelRoutine(from, to, kPixelRoutineConvert)) << from << " -> " << to;
            PixelConverter twoSteps;
            twoSteps.Reset(GetReferencePixelRoutine(from, kTexFormatARGB32, kPixelRoutineConvert),
                           GetReferencePixelRoutine(kTexFormatARGB32, to, kPixelRoutineConvert), true);
            ASSERT_TRUE(twoSteps.IsValid());
            auto viaHub = [&](const PixelRowArgs& args) { twoSteps.ConvertRow(args); };
            ExpectSameRows(viaHub, fused, from, to);
        }
    // The byte-order pairs among the 32-bit formats are the ones worth a single pass.
    EXPECT_NE(nullptr, GetFusedPixelRoutine(kTexFormatRGBA32, kTexFormatBGRA32));
    EXPECT_NE(nullptr, GetFusedPixelRoutine(kTexFormatBGRA32, kTexFormatRGBA32));
    EXPECT_EQ(nullptr, GetFusedPixelRoutine(kTexFormatARGB1555Internal, kTexFormatBGR24));
}
