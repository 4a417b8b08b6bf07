// Streamed texture ranges: paths outside the data folder and ranges past the
// stored size or the file are refused.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture/StreamedTextureRange.h"

// Two tables drive IsStreamedTextureRangeValid. One varies the path around a range that fits, the
// other varies the numbers under a good path, so a refusal points to the part being varied.
TEST(StreamedTextureRange, PathsMustStayInsideTheDataFolder)
{
    const struct
    {
        const char* path;
        // The archive flag lets a path pass that does not start with the data folder. For the
        // others, dots are resolved before comparing, so leaving sub again is fine, and a shared
        // prefix is not enough: /app/DataOther is refused.
        bool archive, valid;
    } cases[] = {
        {"/app/Data/sharedassets0.resource", false, true},
        {"/app/Data/./sub/../sharedassets0.resource", false, true},
        {"/app/Data/../../etc/passwd", false, false},
        {"/etc/passwd", false, false},
        {"/app/DataOther/file.resource", false, false},
        {"/app/Data", false, false},
        {"Data/relative.resource", false, false},
        {"/../../x", false, false},
        {"archive:/CAB-1234/CAB-1234.resS", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        StreamedTextureRange range;
        range.absolutePath = c.path;
        range.readSize = range.storedSize = 16;
        range.fileSize = 64;
        const char* reason = nullptr;
        EXPECT_EQ(IsStreamedTextureRangeValid(range, "/app/Data", c.archive, reason), c.valid);
    }
}

TEST(StreamedTextureRange, RangeMustFitTheStoredSizeAndTheFile)
{
    const struct
    {
        // All 64 bits wide for the last case: 0xFFFFFFF0 + 0x20 is 0x100000010, 16 bytes past the
        // end, but in 32 bits it would wrap to 0x10 and seem to fit.
        uint64_t offset, readSize, storedSize, fileSize;
        bool valid;
    } cases[] = {
        {0, 64, 64, 64, true},
        {32, 32, 32, 64, true},
        {65, 0, 0, 64, false},                        // offset past the end
        {48, 32, 32, 64, false},                      // range past the end
        {0, 64, 48, 64, false},                       // stored size below the mip chain
        {0xFFFFFFF0ull, 0x20, 0x20, 0x100000000ull, false}, // no 32-bit wrap-around
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.readSize);
        StreamedTextureRange range;
        range.absolutePath = "/app/Data/a.resource";
        range.offset = c.offset;
        range.readSize = c.readSize;
        range.storedSize = c.storedSize;
        range.fileSize = c.fileSize;
        const char* reason = nullptr;
        EXPECT_EQ(IsStreamedTextureRangeValid(range, "/app/Data", false, reason), c.valid);
        // A refusal must give a reason, and an accepted range must leave the pointer null.
        EXPECT_EQ(reason == nullptr, c.valid);
    }
}
