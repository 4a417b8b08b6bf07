// Whole-image conversion: compressed sources decode, plain ones go image by image
// through the installed copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/GraphicsFormatConversion.h"

namespace
{
struct CopyCall
{
    int sourceRowBytes, sourceFormat, destinationRowBytes, destinationFormat;
    const uint8_t* source;
    uint8_t* destination;
};
std::vector<CopyCall> g_Calls;

bool RecordingCopy(const uint8_t* source, int, int, int sourceRowBytes, int sourceFormat, uint8_t* destination,
                   int destinationRowBytes, int destinationFormat)
{
    g_Calls.push_back({sourceRowBytes, sourceFormat, destinationRowBytes, destinationFormat, source, destination});
    return true;
}

TEST(ConvertImageGraphicsFormat, PlainImagesAdvanceByTheirOwnSizes)
{
    g_Calls.clear();
    SetImageCopyConvertFunc(&RecordingCopy);
    // Two 3x2 RGB8 UNorm images (row 9 bytes) into RGBA8 UNorm with default rows (12 bytes).
    std::vector<uint8_t> source(2 * 18), destination(2 * 24);
    ASSERT_TRUE(
        ConvertImageGraphicsFormatDefaultRowBytes(7, source.data(), source.size(), 8, destination.data(), 3, 2, 2));
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0].sourceRowBytes, 9);
    EXPECT_EQ(g_Calls[0].sourceFormat, 3);
    EXPECT_EQ(g_Calls[0].destinationRowBytes, 12);
    EXPECT_EQ(g_Calls[0].destinationFormat, 4);
    EXPECT_EQ(g_Calls[1].source, source.data() + 18);
    EXPECT_EQ(g_Calls[1].destination, destination.data() + 24);
    // A source too short for the second image stops before reading it.
    g_Calls.clear();
    EXPECT_FALSE(ConvertImageGraphicsFormatDefaultRowBytes(7, source.data(), 20, 8, destination.data(), 3, 2, 2));
    EXPECT_EQ(g_Calls.size(), 1u);
    SetImageCopyConvertFunc(nullptr);
    GfxLogCapture log;
    EXPECT_FALSE(
        ConvertImageGraphicsFormatDefaultRowBytes(7, source.data(), source.size(), 8, destination.data(), 3, 2, 1));
    EXPECT_FALSE(log.Messages().empty());
}

TEST(ConvertImageGraphicsFormat, CompressedSourcesDecodeWholeImages)
{
    // One ETC2 RGB block (graphics format 119): individual mode, red nibbles A and 5.
    uint8_t block[8] = {0xA5, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
    ASSERT_TRUE(ConvertImageGraphicsFormat(119, block, sizeof(block), 8, out.data(), 16, 4, 4, 1));
    EXPECT_EQ(out[0], 0xAA + 2);
    EXPECT_EQ(out[3], 255);
    // DXT has no decoder here.
    EXPECT_FALSE(ConvertImageGraphicsFormat(94, block, sizeof(block), 8, out.data(), 16, 4, 4, 1));
}
} // namespace
