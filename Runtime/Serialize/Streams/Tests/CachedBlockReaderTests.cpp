// The block reader: block boundaries, direct reads of large ranges, range
// checks and sources that fail.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Streams/Tests/BlockStreamTestSupport.h"

namespace
{
std::string ReadBytes(CachedBlockReader& reader, size_t n)
{
    // The filler is neither zero nor left over from a read, so a test expecting zeros notices
    // bytes the reader did not write.
    std::string out(n, '\x7f');
    reader.Read(&out[0], n);
    return out;
}

// Counts only the range-check message, recognised by its text; other entries, such as the one for
// an unreadable block, are left out.
size_t CountCorruptionMessages(const LogRecorder& log)
{
    size_t count = 0;
    for (const LogRecorder::Entry& entry : log.Entries())
        count += entry.message.find("is corrupted! Remove it and launch orvix again!") != std::string::npos;
    return count;
}
} // namespace

TEST(CachedBlockReader, ValueAcrossABlockBoundary)
{
    TestBlockSource source(PatternBytes(1024), 256);
    CachedBlockReader reader;
    reader.Init(&source, 0, 1024);
    // Bytes 254 and 255 come from block 0, and 256 and 257 from block 1.
    reader.SetPosition(254);
    uint32_t value = 0;
    reader.Read(&value, 4);
    uint32_t expected = 0;
    memcpy(&expected, source.data.data() + 254, 4);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(reader.GetPosition(), 258u);
    EXPECT_EQ(source.pinned, 1) << "one block locked at a time";
    EXPECT_EQ(reader.End(), 258u);
    EXPECT_EQ(source.pinned, 0);
    EXPECT_FALSE(reader.IsOutOfBounds());
}

TEST(CachedBlockReader, ReadAtSkipAndAlign)
{
    TestBlockSource source(PatternBytes(1000), 256);
    CachedBlockReader reader;
    reader.Init(&source, 100, 800);
    EXPECT_EQ(reader.GetPosition(), 100u);
    EXPECT_EQ(reader.GetBytesLeft(), 800u);

    // 250 and 254 make the 8-byte value straddle the boundary at 256, 512 starts a block, and 892
    // ends exactly at the range end, 100 + 800 = 900, which is still inside.
    const uint64_t positions[] = {100, 250, 254, 512, 600, 892};
    for (uint64_t position : positions)
    {
        uint64_t value = 0;
        reader.ReadAt(&value, position);
        uint64_t expected = 0;
        memcpy(&expected, source.data.data() + position, 8);
        EXPECT_EQ(value, expected) << position;
        EXPECT_EQ(reader.GetPosition(), position + 8) << position;
    }
    reader.SetPosition(101);
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 104u);
    // A position that is already aligned must not move.
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 104u);
    reader.Skip(300);
    EXPECT_EQ(reader.GetPosition(), 404u);
    EXPECT_EQ(ReadBytes(reader, 3), source.data.substr(404, 3));
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(reader.End(), 407u);
    EXPECT_EQ(source.pinned, 0);
}

TEST(CachedBlockReader, ReadLargeBypassesTheCacheForWholeBlocks)
{
    TestBlockSource source(PatternBytes(2048), 256);
    CachedBlockReader reader;
    reader.Init(&source, 0, 2048);
    reader.SetPosition(100);
    // Taken after SetPosition, so locking the block that holds position 100 is not counted.
    const int acquiresBefore = source.acquires;
    // From 100 the head runs to 256, the direct read covers 256 to 1023, and the tail takes ten
    // bytes of block 4, ending at 1034.
    const size_t n = 3 * 256 + 10 + 156; // head 156, three whole blocks, tail 10
    std::string out(n, '\0');
    reader.ReadLarge(&out[0], n);
    EXPECT_EQ(out, source.data.substr(100, n));
    EXPECT_EQ(source.rangeReads, 1);
    EXPECT_EQ(source.rangeBytes, 3u * 256u);
    EXPECT_EQ(source.acquires - acquiresBefore, 1) << "only the tail's block is acquired";
    EXPECT_EQ(reader.GetPosition(), 100u + n);
    EXPECT_EQ(ReadBytes(reader, 4), source.data.substr(100 + n, 4));

    // Ending exactly on a block boundary leaves the next read to lock its block.
    reader.SetPosition(256);
    std::string whole(512, '\0');
    // 256 to 767 is exactly blocks 1 and 2, with neither head nor tail.
    reader.ReadLarge(&whole[0], 512);
    EXPECT_EQ(whole, source.data.substr(256, 512));
    EXPECT_EQ(ReadBytes(reader, 2), source.data.substr(768, 2));
    reader.End();
    EXPECT_EQ(source.pinned, 0);
}

// The range and the source's length are separate limits, each with its own message. Once either is
// broken the reader stays failed, whatever position is set later.
TEST(CachedBlockReader, OutOfRangeReadsYieldZerosFromThenOn)
{
    struct Case
    {
        const char* what;
        uint64_t start, size; // the reader's range
        uint64_t position;    // where the offending read starts
        size_t n;
        size_t messages;
    };
    // The source holds 512 bytes. 298 + 4 = 302 breaks only the range of 300, and 510 + 4 = 514
    // breaks only the source when the range is 1000, but both when it is 512, hence two messages.
    const Case cases[] = {
        {"past the range end", 0, 300, 298, 4, 1},
        {"past the source's end", 0, 1000, 510, 4, 1},
        {"past both ends", 0, 512, 510, 4, 2},
        {"before the range start", 100, 100, 50, 1, 1},
    };
    for (const Case& c : cases)
    {
        TestBlockSource source(PatternBytes(512), 256);
        LogRecorder log;
        CachedBlockReader reader;
        reader.Init(&source, c.start, c.size);
        reader.SetPosition(c.position);
        std::string out = ReadBytes(reader, c.n);
        EXPECT_EQ(out, std::string(c.n, '\0')) << c.what;
        EXPECT_TRUE(reader.IsOutOfBounds()) << c.what;
        EXPECT_EQ(CountCorruptionMessages(log), c.messages) << c.what;
        EXPECT_EQ(log.Entries().back().type, kLogTypeAssert) << c.what;

        // Later reads, even of bytes inside the range, give zeros and say nothing more.
        reader.SetPosition(c.start);
        EXPECT_EQ(ReadBytes(reader, 1), std::string(1, '\0')) << c.what;
        uint32_t value = 1;
        reader.ReadAt(&value, c.start);
        EXPECT_EQ(value, 0u) << c.what;
        // 300 bytes exceed one 256-byte block, and the filler shows that ReadLarge overwrites the
        // whole buffer with zeros even after a failure.
        std::string large(300, 'x');
        reader.ReadLarge(&large[0], large.size());
        EXPECT_EQ(large, std::string(300, '\0')) << c.what;
        reader.End();
        EXPECT_EQ(CountCorruptionMessages(log), c.messages) << c.what;
        EXPECT_EQ(source.pinned, 0) << c.what;
    }
}

TEST(CachedBlockReader, HugeCountsAndPositionsFailCleanly)
{
    TestBlockSource source(PatternBytes(600), 256);
    LogRecorder log;
    CachedBlockReader reader;
    reader.Init(&source, 0, UINT64_MAX); // the range end saturates
    // Ends far past the 600 bytes of the source without wrapping, so no later sum can bring the
    // position back into range.
    reader.Skip(UINT64_MAX - 5);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(reader.GetBytesLeft(), 0u);

    CachedBlockReader beyond;
    beyond.Init(&source, 1000, 10);
    EXPECT_TRUE(beyond.IsOutOfBounds()) << "a range that starts past the source";
    EXPECT_EQ(ReadBytes(beyond, 2), std::string(2, '\0'));
    uint16_t value = 7;
    // Position 2^62 would be block 2^54, which does not fit the int32_t block number, so it must
    // be rejected rather than cut down to a valid block.
    beyond.ReadAt(&value, uint64_t(1) << 62);
    EXPECT_EQ(value, 0u);
    // End was called on neither reader, so failing must itself have given back any locked block.
    EXPECT_EQ(source.pinned, 0);
}

TEST(CachedBlockReader, FailedOrShortBlocksAreNeverServed)
{
    for (bool shortBlock : {false, true})
    {
        TestBlockSource source(PatternBytes(1024), 256);
        (shortBlock ? source.shortBlocks : source.failingBlocks).insert(1);
        LogRecorder log;
        CachedBlockReader reader;
        reader.Init(&source, 0, 1024);
        reader.SetPosition(250);
        // Bytes 250 to 255 lie in block 0 and the other six at the start of block 1. The short
        // block lacks only its last byte, yet none of it may be used.
        std::string out = ReadBytes(reader, 12);
        EXPECT_EQ(out.substr(0, 6), source.data.substr(250, 6)) << "block 0 is fine";
        EXPECT_EQ(out.substr(6), std::string(6, '\0')) << "block 1 failed";
        EXPECT_TRUE(reader.IsOutOfBounds());
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_NE(log.Entries()[0].message.find("could not be read"), std::string::npos);
        EXPECT_EQ(ReadBytes(reader, 4), std::string(4, '\0'));
        reader.End();
        // The two cases differ in the source: a failed acquire pins nothing, while a short block
        // is pinned and has to be released by the reader.
        EXPECT_EQ(source.pinned, 0) << (shortBlock ? "short" : "failed");
    }
}

TEST(CachedBlockReader, FailedDirectRangeRead)
{
    TestBlockSource source(PatternBytes(2048), 256);
    CachedBlockReader reader;
    reader.Init(&source, 0, 2048);
    // The reader still believes in 2048 bytes, so its own range check passes and the failure comes
    // from the source's ReadRange.
    source.data.resize(600); // the source shrank after the reader sized its range
    LogRecorder log;
    std::string out(1024, 'x');
    reader.ReadLarge(&out[0], out.size());
    EXPECT_TRUE(reader.IsOutOfBounds());
    // Even the first 600 bytes, which the source still has, come back as zeros: a failed large
    // read leaves no partial result.
    EXPECT_EQ(out, std::string(1024, '\0'));
}
