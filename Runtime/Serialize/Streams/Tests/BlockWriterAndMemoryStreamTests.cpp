// The block writer over memory, and the memory sources.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Streams/CachedBlockWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Streams/Tests/BlockStreamTestSupport.h"

// Acquiring block 3 first makes the array cover blocks 0 to 3, 1024 bytes, with the block starting
// at 3 * 256 = 768. Finishing with 1000 drops the last 24 bytes and the spare capacity.
TEST(MemoryCacheWriter, GrowsByBlocksAndFinishesExactly)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    ASSERT_TRUE(sink.AcquireBlock(3, start, end));
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(end - start, 256);
    EXPECT_EQ(start, bytes.data() + 768);
    sink.ReleaseBlock(3);
    EXPECT_EQ(sink.GetPinCount(), 0);
    EXPECT_TRUE(sink.FinishWriting(1000));
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(bytes.capacity(), 1000u);

    // Recording starts here, so the one expected entry can only come from the call below.
    LogRecorder log;
    EXPECT_EQ(sink.GetAddressOfMemory(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "GetAddressOfMemory called on CacheWriterBase which does not support it");
}

TEST(CachedBlockWriter, AlignsWithZeroBytes)
{
    struct Case
    {
        size_t position;
        size_t zeros;
    };
    // 5 needs three zeros to reach 8, and 8 needs none. 255 and 254 are padded up to 256, so the
    // padding ends exactly on the block boundary.
    const Case cases[] = {{5, 3}, {8, 0}, {255, 1}, {254, 2}};
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        CachedBlockWriter writer;
        writer.Init(&sink);
        // Non-zero filler makes the padding distinguishable from the data before it.
        std::string ones(c.position, '\x01');
        writer.Write(ones.data(), ones.size());
        writer.Align4();
        EXPECT_EQ(writer.GetPosition(), c.position + c.zeros) << c.position;
        EXPECT_TRUE(writer.FinishWriting());
        ASSERT_EQ(bytes.size(), c.position + c.zeros);
        for (size_t i = c.position; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], 0) << c.position;
        EXPECT_EQ(sink.GetPinCount(), 0);
    }
}

// Writes and reads use different chunk sizes, so a mistake at a block boundary on one side is not
// mirrored by the other.
TEST(CachedBlockWriter, RoundTripAcrossBlocks)
{
    const std::string pattern = PatternBytes(3000);
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    CachedBlockWriter writer;
    writer.Init(&sink);
    // Chunks of every size cross the 256-byte blocks in every way.
    size_t written = 0;
    // Chunks of 1 to 76 bytes add up to 2926; the last one is trimmed from 77 to 74 to reach 3000.
    for (size_t chunk = 1; written < pattern.size(); ++chunk)
    {
        size_t n = std::min(chunk, pattern.size() - written);
        writer.Write(pattern.data() + written, n);
        written += n;
    }
    // A write of no bytes must leave the position alone, or the final size would differ.
    writer.Write(pattern.data(), 0);
    EXPECT_TRUE(writer.FinishWriting());
    ASSERT_EQ(bytes.size(), pattern.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), pattern);

    MemoryCacheReader source(bytes);
    CachedBlockReader reader;
    reader.Init(&source, 0, bytes.size());
    std::string back(pattern.size(), '\0');
    size_t done = 0;
    // Chunks of 7, 20, 33 and so on up to 254 cover 2610 bytes through Read. The next, 267 bytes,
    // goes through ReadLarge, and the remaining 123 through Read again.
    for (size_t chunk = 7; done < back.size(); chunk += 13)
    {
        size_t n = std::min(chunk, back.size() - done);
        if (n > 256)
            reader.ReadLarge(&back[done], n);
        else
            reader.Read(&back[done], n);
        done += n;
    }
    EXPECT_EQ(back, pattern);
    EXPECT_EQ(reader.End(), pattern.size());
    EXPECT_FALSE(reader.IsOutOfBounds());
    // End has released the reader's last block.
    EXPECT_EQ(source.GetPinCount(), 0);
}

TEST(MemoryCacherReadBlocks, ReadsThroughItsBlockTable)
{
    std::string a = PatternBytes(64);
    std::string b = PatternBytes(64).substr(0, 40);
    uint8_t* table[] = {reinterpret_cast<uint8_t*>(&a[0]), reinterpret_cast<uint8_t*>(&b[0])};
    // 64 bytes of the first string and 40 of the second make the length 104, so the second block
    // is a partial one.
    MemoryCacherReadBlocks source(table, 104, 64);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    EXPECT_TRUE(source.AcquireBlock(1, start, end));
    EXPECT_EQ(end - start, 40);
    EXPECT_TRUE(source.AcquireBlock(2, start, end));
    EXPECT_EQ(start, end) << "past the end: empty";
    EXPECT_EQ(source.GetAddressOfMemory(), table[0]);

    std::string out(20, '\0');
    // Bytes 54 to 73 take ten from the end of the first block and ten from the start of the
    // second.
    EXPECT_TRUE(source.ReadRange(&out[0], 54, 20));
    EXPECT_EQ(out, a.substr(54) + b.substr(0, 10));
    LogRecorder log;
    // 100 + 20 passes the length of 104; the range is refused with one log entry.
    EXPECT_FALSE(source.ReadRange(&out[0], 100, 20));
    EXPECT_EQ(log.Entries().size(), 1u);

    // The negative length is clamped to 0, so the table's first entry is not handed out either.
    MemoryCacherReadBlocks empty(table, -5, 64);
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_EQ(empty.GetAddressOfMemory(), nullptr);
}
