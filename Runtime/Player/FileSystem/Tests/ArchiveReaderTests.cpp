// Reads through the archive reader's block cache: ranges across blocks, shared
// decoding between threads, streamed windows, and the cache's life.
#include <gtest/gtest.h>
#include <string>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "Runtime/Player/FileSystem/Compression/LzmaDecompressor.h"
#include "Runtime/Player/FileSystem/Tests/ArchiveTestSupport.h"

namespace
{
std::vector<uint8_t> OneFileArchive(const std::string& data, uint32_t code, bool streamed, uint32_t blockSize)
{
    ArchiveWriterOptions options;
    options.blockCompression = code;
    options.streamedBlocks = streamed;
    options.blockSize = blockSize;
    return WriteArchive({{"file", data, 0}}, options);
}
} // namespace

TEST(ArchiveReader, ReadsRangesAcrossBlocks)
{
    const std::string data = PatternBytes(10 * 4096 + 100, 7);
    for (uint32_t code : {0u, 1u, 2u, 3u})
    {
        // Streamed blocks are stored or LZMA; LZ4 has no streaming decoder.
        for (bool streamed : {false, true})
        {
            if (streamed && code >= 2)
                continue;
            SCOPED_TRACE(std::to_string(code) + (streamed ? " streamed" : ""));
            MemoryArchive archive(OneFileArchive(data, code, streamed, 4096));
            ASSERT_EQ(archive.openResult, 0);
            bool ok = false;
            // Reading at the total size fails.
            archive.Read(data.size(), 1, &ok);
            EXPECT_FALSE(ok);
            // One read spanning three blocks.
            EXPECT_TRUE(archive.Read(4000, 4096 + 200, &ok) == data.substr(4000, 4296));
            EXPECT_TRUE(ok);
            // A read past the end is cut at the end.
            EXPECT_TRUE(archive.Read(data.size() - 10, 100, &ok) == data.substr(data.size() - 10));
            EXPECT_TRUE(archive.Read(0, data.size()) == data);
        }
    }
}

TEST(ArchiveReader, TwoThreadsDecodeOneBlockOnce)
{
    const std::string data = PatternBytes(1 << 20, 11);
    MemoryArchive archive(OneFileArchive(data, 1, false, 1 << 20));
    ASSERT_EQ(archive.openResult, 0);
    std::string first, second;
    std::thread a([&] { first = archive.Read(100, 1000); });
    std::thread b([&] { second = archive.Read(5000, 1000); });
    a.join();
    b.join();
    EXPECT_TRUE(first == data.substr(100, 1000));
    EXPECT_TRUE(second == data.substr(5000, 1000));
    EXPECT_EQ(archive.reader->GetWholeBlockDecodeCount(), 1);
    EXPECT_EQ(archive.reader->GetCacheEntryCount(), 1u);
}

TEST(ArchiveReader, EqualSizeCompressedBlockIsCopied)
{
    // Hand-made: a block flagged LZ4 whose stored and uncompressed sizes match
    // holds plain bytes (a decoder would reject them).
    const std::string data = "plain bytes, never compressed";
    ArchiveBytes info;
    for (int i = 0; i < 16; ++i)
        info.U8(0);
    info.U32(1);
    info.U32(uint32_t(data.size()));
    info.U32(uint32_t(data.size()));
    info.U16(2);
    info.U32(1);
    info.U64(0);
    info.U64(data.size());
    info.U32(0);
    info.String("f");
    ArchiveBytes out = FSHeader(uint32_t(info.bytes.size()), 0x40);
    out.Append(info.bytes);
    out.bytes.insert(out.bytes.end(), data.begin(), data.end());
    MemoryArchive archive(out.bytes);
    ASSERT_EQ(archive.openResult, 0);
    EXPECT_TRUE(archive.Read(0, data.size()) == data);
    EXPECT_EQ(archive.reader->GetWholeBlockDecodeCount(), 0);
}

TEST(ArchiveReader, StreamedBlockReadBackwardsRestarts)
{
    const std::string data = PatternBytes(300000, 13); // five 64 KiB windows
    MemoryArchive archive(OneFileArchive(data, 1, true, 1 << 20));
    ASSERT_EQ(archive.openResult, 0);
    EXPECT_TRUE(archive.Read(200000, 1000) == data.substr(200000, 1000));
    EXPECT_TRUE(archive.Read(201000, 1000) == data.substr(201000, 1000)); // continues the window
    EXPECT_EQ(archive.reader->GetCacheEntryCount(), 1u);
    EXPECT_TRUE(archive.Read(10, 1000) == data.substr(10, 1000)); // before the window: decoded again
    EXPECT_TRUE(archive.Read(250000, 50000) == data.substr(250000, 50000));
}

TEST(ArchiveReader, LastCloseEmptiesCache)
{
    const std::string data = PatternBytes(50000, 17);
    MemoryArchive archive(OneFileArchive(data, 2, false, 8192));
    ASSERT_EQ(archive.openResult, 0);
    archive.reader->OpenFile();
    archive.Read(0, data.size());
    EXPECT_GT(archive.reader->GetCacheEntryCount(), 0u);
    archive.reader->CloseFile();
    EXPECT_GT(archive.reader->GetCacheEntryCount(), 0u); // one user left
    archive.reader->CloseFile();
    EXPECT_EQ(archive.reader->GetCacheEntryCount(), 0u);
    EXPECT_FALSE(archive.reader->IsArchiveFileOpen());
    archive.reader->OpenFile(); // the holder's close balances this one
}

TEST(ArchiveReader, UnsupportedBlockCodeFailsEachRead)
{
    std::vector<uint8_t> bytes = OneFileArchive("abcdefgh", 0, false, 4096);
    // The block's flags word is the last two bytes before the node count.
    MemoryArchive probe(bytes);
    ASSERT_EQ(probe.openResult, 0);
    ArchiveBytes patch;
    patch.bytes = bytes;
    const size_t headerLength = probe.reader->GetHeader().GetHeaderLength();
    patch.bytes[headerLength + 16 + 4 + 8 + 1] = 4;
    patch.PutU32At(headerLength + 16 + 4 + 4, 3); // stored size differs so the block is decoded
    MemoryArchive archive(patch.bytes);
    ASSERT_EQ(archive.openResult, 0);
    ArchiveLogCapture log;
    bool ok = true;
    archive.Read(0, 4, &ok);
    EXPECT_FALSE(ok);
    archive.Read(0, 4, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("Decompressing this format (4) is not supported on this platform."), 2);
}

TEST(ArchiveReader, LzmaDictionaryIsBoundedByTheBlock)
{
    struct Case
    {
        uint32_t stated;
        uint64_t maxOutput;
        uint32_t expected;
    };
    const Case cases[] = {
        {1u << 20, 1u << 24, 1u << 20},    // already small enough
        {0xFFFFFFF0u, 300000, 300000},     // lowered to the block
        {0xFFFFFFF0u, 10, 4096},           // never below the format's minimum
        {1u << 16, 1u << 16, 1u << 16},
    };
    for (const Case& c : cases)
    {
        uint8_t properties[5] = {0x5D, uint8_t(c.stated), uint8_t(c.stated >> 8), uint8_t(c.stated >> 16),
                                 uint8_t(c.stated >> 24)};
        ClampLzmaDictionary(properties, c.maxOutput);
        const uint32_t result = uint32_t(properties[1]) | (uint32_t(properties[2]) << 8) |
                                (uint32_t(properties[3]) << 16) | (uint32_t(properties[4]) << 24);
        EXPECT_EQ(result, c.expected) << c.stated << " " << c.maxOutput;
        EXPECT_EQ(properties[0], 0x5D);
    }

    // A valid stream that states a 4 GiB dictionary still reads.
    const std::string data = PatternBytes(200000, 19);
    std::vector<uint8_t> bytes = OneFileArchive(data, 1, true, 1 << 20);
    MemoryArchive probe(bytes);
    ASSERT_EQ(probe.openResult, 0);
    const uint64_t dataOffset = probe.reader->GetHeader().GetHeaderLength() + probe.reader->GetHeader().compressedInfoSize;
    ASSERT_EQ(bytes[dataOffset], 0x5D);
    for (int i = 1; i <= 4; ++i)
        bytes[dataOffset + i] = 0xFF;
    MemoryArchive archive(bytes);
    ASSERT_EQ(archive.openResult, 0);
    EXPECT_TRUE(archive.Read(0, data.size()) == data);
}

// Inputs the fuzzer found slow or memory-hungry (legacy web streams stating a
// 1.9 GB dictionary, or a 1.7 GB block in 1.7 KB): they must open and read
// quickly. None holds the data it states, so nothing decodes from them: an open
// that succeeds lists no node, and every read fails and hands out no byte.
TEST(ArchiveReader, FuzzFindingsReadQuickly)
{
    const char* root = getenv("ENGINE_TEST_FIXTURES");
    ASSERT_NE(root, nullptr);
    for (const char* name :
         {"huge-lzma-dictionary-web.orvix3d", "huge-lzma-dictionary-web-2.orvix3d", "huge-block-lzma-web.orvix3d"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(root) + "/Runtime/Player/FileSystem/Tests/Fixtures/Archive/" + name;
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.good());
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        MemoryArchive archive(bytes);
        if (archive.openResult != 0)
            continue;
        EXPECT_TRUE(archive.reader->GetNodes().empty());
        bool ok = true;
        EXPECT_EQ(archive.Read(0, 1 << 18, &ok), "");
        EXPECT_FALSE(ok);
        for (const ArchiveNode& node : archive.reader->GetNodes())
        {
            EXPECT_EQ(archive.Read(node.offset, std::min<uint64_t>(node.size, 1 << 20), &ok), "");
            EXPECT_FALSE(ok);
        }
    }
}
