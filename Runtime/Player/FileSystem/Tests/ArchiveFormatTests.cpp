// Archive headers of every signature, the info block and the directory, and the
// refusal of archives whose counts, lengths or positions do not fit their bytes.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Player/FileSystem/Archive/ArchiveByteSource.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveFormat.h"
#include "Runtime/Player/FileSystem/Tests/ArchiveTestSupport.h"

namespace
{
std::vector<ArchiveWriterFile> SampleFiles()
{
    return {{"globalgamemanagers", PatternBytes(3000, 1), 4},
            {"level0", PatternBytes(70000, 2), 4},
            {"sharedassets0.assets", PatternBytes(5, 3), 4},
            {"Resources/readme.txt", "hello archive", 0}};
}

ArchiveHeaderResult Parse(const std::vector<uint8_t>& bytes, ArchiveLayout& layout)
{
    MemoryByteSource source(bytes.data(), bytes.size());
    return ReadArchiveLayout(source, 0, layout);
}

std::string ReadNode(MemoryArchive& archive, const ArchiveNode& node)
{
    return archive.Read(node.offset, node.size);
}

// Position of the first occurrence of the text in the bytes (the field after a string).
size_t After(const std::vector<uint8_t>& bytes, const std::string& text)
{
    for (size_t i = 0; i + text.size() < bytes.size(); ++i)
        if (memcmp(bytes.data() + i, text.c_str(), text.size() + 1) == 0)
            return i + text.size() + 1;
    return 0;
}
} // namespace

TEST(ArchiveFormat, EverySignatureReadsItsFiles)
{
    const std::vector<ArchiveWriterFile> files = SampleFiles();
    for (const ArchiveVariant& c : GetArchiveVariants())
    {
        SCOPED_TRACE(c.Name());
        const ArchiveWriterOptions options = c.ToOptions(16384);
        MemoryArchive archive(WriteArchive(files, options));
        ASSERT_EQ(archive.openResult, 0);
        const bool legacyWeb = std::string(c.signature) == "OrvixWeb" && c.formatVersion != 6;
        EXPECT_EQ(archive.reader->IsDirectoryKnown(), !legacyWeb);
        if (legacyWeb)
            archive.Read(0, 256); // the directory is learnt from the start of the stream
        ASSERT_TRUE(archive.reader->IsDirectoryKnown());
        ArchiveNodeList nodes = archive.reader->GetNodes();
        ASSERT_EQ(nodes.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            EXPECT_STREQ(nodes[i].path.c_str(), files[i].path.c_str());
            EXPECT_TRUE(ReadNode(archive, nodes[i]) == files[i].data) << files[i].path;
        }
        if (std::string(c.signature) == "OrvixWeb" && c.formatVersion == 6)
        {
            EXPECT_STREQ(archive.reader->GetHeader().signature.c_str(), "OrvixFS");
            EXPECT_EQ(archive.reader->GetHeader().GetHeaderLength(), 36u + 5 + 10);
        }
    }
}

TEST(ArchiveFormat, LegacyNodeFlagsMarkSerializedFiles)
{
    const std::vector<ArchiveWriterFile> files = {
        {"folder.v1/level0", "a", 0}, {"x.assets", "b", 0}, {"s.sharedAssets", "c", 0},
        {"x.Assets", "d", 0},         {"readme.txt", "e", 0}};
    ArchiveWriterOptions options;
    options.signature = "OrvixRaw";
    options.formatVersion = 3;
    MemoryArchive archive(WriteArchive(files, options));
    ASSERT_EQ(archive.openResult, 0);
    ArchiveNodeList nodes = archive.reader->GetNodes();
    ASSERT_EQ(nodes.size(), 5u);
    const uint32_t expected[] = {4, 4, 4, 0, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(nodes[i].flags, expected[i]) << nodes[i].path.c_str();
}

TEST(ArchiveFormat, HeaderRefusals)
{
    const std::vector<ArchiveWriterFile> files = SampleFiles();
    ArchiveWriterOptions options;
    ArchiveLayout layout;

    options.formatVersion = 7;
    EXPECT_EQ(Parse(WriteArchive(files, options), layout), kArchiveHeaderInvalid);
    options.formatVersion = 6;

    options.withDirectory = false;
    EXPECT_EQ(Parse(WriteArchive(files, options), layout), kArchiveHeaderOk);
    EXPECT_TRUE(layout.nodes.empty());
    EXPECT_FALSE(layout.blocks.empty());
    options.withDirectory = true;

    std::vector<uint8_t> bytes = WriteArchive(files, options);
    bytes[0] = 'X';
    EXPECT_EQ(Parse(bytes, layout), kArchiveHeaderInvalid);

    // Flag 0x80 with an unknown total size.
    options.infoAtEnd = true;
    bytes = WriteArchive(files, options);
    const size_t totalAt = After(bytes, "3016.4.1f5");
    for (int i = 0; i < 8; ++i)
        bytes[totalAt + i] = 0;
    EXPECT_EQ(Parse(bytes, layout), kArchiveHeaderReadError);
    options.infoAtEnd = false;

    // Compressed info size above the uncompressed size.
    bytes = WriteArchive(files, options);
    bytes[totalAt + 8 + 3] += 1;
    bytes[totalAt + 12 + 3] -= 1;
    EXPECT_EQ(Parse(bytes, layout), kArchiveHeaderInvalid);

    // An unsupported code for the info block.
    bytes = WriteArchive(files, options);
    bytes[totalAt + 16 + 3] = 0x40 | 4;
    {
        ArchiveLogCapture log;
        EXPECT_EQ(Parse(bytes, layout), kArchiveHeaderInvalid);
        EXPECT_TRUE(log.Contains("(4)"));
    }
}

TEST(ArchiveFormat, InfoBlockOneByteOffIsReadError)
{
    // LZMA without an end mark decodes as far as asked (its final bytes decode to
    // more symbols), so there a wrong announced size shows only as a failed decode at best.
    for (uint32_t code : {2u, 3u})
    {
        for (int delta : {-1, 1})
        {
            SCOPED_TRACE(std::to_string(code) + " " + std::to_string(delta));
            ArchiveWriterOptions options;
            options.infoCompression = code;
            std::vector<uint8_t> bytes = WriteArchive(SampleFiles(), options);
            const size_t sizeAt = After(bytes, "3016.4.1f5") + 12;
            ArchiveBytes patch;
            patch.bytes = bytes;
            const uint32_t size = (uint32_t(bytes[sizeAt]) << 24) | (uint32_t(bytes[sizeAt + 1]) << 16) |
                                  (uint32_t(bytes[sizeAt + 2]) << 8) | bytes[sizeAt + 3];
            patch.PutU32At(sizeAt, uint32_t(int64_t(size) + delta));
            ArchiveLayout layout;
            EXPECT_EQ(Parse(patch.bytes, layout), kArchiveHeaderReadError);
        }
    }
}

// Counts and lengths from the header are checked against the bytes that hold
// them before anything is sized: every one of these must fail without a huge allocation.
TEST(ArchiveFormat, UnboundedCountsAreRefused)
{
    ArchiveLayout layout;
    const auto fsHeader = FSHeader;
    {
        ArchiveBytes out = fsHeader(20, 0x40);
        for (int i = 0; i < 16; ++i)
            out.U8(0);
        out.U32(0x7FFFFFFF); // blocks
        EXPECT_EQ(Parse(out.bytes, layout), kArchiveHeaderReadError);
    }
    {
        ArchiveBytes out = fsHeader(24, 0x40);
        for (int i = 0; i < 16; ++i)
            out.U8(0);
        out.U32(0);
        out.U32(0xFFFFFFFF); // nodes
        EXPECT_EQ(Parse(out.bytes, layout), kArchiveHeaderReadError);
    }
    {
        ArchiveBytes out = fsHeader(0xFFFFFFF0u, 0x40); // info larger than the file
        EXPECT_EQ(Parse(out.bytes, layout), kArchiveHeaderReadError);
    }
    {
        // LZ4 info claiming far more than its bytes could ever decode to.
        ArchiveBytes out = fsHeader(8, 0x42);
        out.PutU32At(out.bytes.size() - 8, 0xFFFFFFF0u);
        for (int i = 0; i < 8; ++i)
            out.U8(0);
        EXPECT_EQ(Parse(out.bytes, layout), kArchiveHeaderReadError);
    }
    {
        // A node that lies beyond the data.
        ArchiveBytes info;
        for (int i = 0; i < 16; ++i)
            info.U8(0);
        info.U32(1);
        info.U32(10);
        info.U32(10);
        info.U16(0);
        info.U32(1);
        info.U64(5);
        info.U64(6);
        info.U32(0);
        info.String("x");
        ArchiveBytes out = fsHeader(uint32_t(info.bytes.size()), 0x40);
        out.Append(info.bytes);
        for (int i = 0; i < 10; ++i)
            out.U8(0);
        EXPECT_EQ(Parse(out.bytes, layout), kArchiveHeaderInvalid);
    }
    {
        // Legacy: pair count far beyond the file; count above pair count.
        for (uint32_t count : {1u, 3u})
        {
            ArchiveBytes out;
            out.String("OrvixRaw");
            out.U32(3);
            out.String("a");
            out.String("b");
            out.U32(0);
            out.U32(100);
            out.U32(count);
            out.U32(count == 1 ? 0x10000000u : 2u);
            EXPECT_EQ(Parse(out.bytes, layout), kArchiveHeaderReadError);
        }
    }
    {
        // "OrvixArchive": block end positions that go backwards.
        std::vector<ArchiveWriterFile> files = {{"a", PatternBytes(40000, 1), 0}};
        ArchiveWriterOptions options;
        options.signature = "OrvixArchive";
        options.formatVersion = 5;
        options.blockSize = 16384;
        std::vector<uint8_t> bytes = WriteArchive(files, options);
        EXPECT_EQ(Parse(bytes, layout), kArchiveHeaderOk);
        ASSERT_EQ(layout.blocks.size(), 3u);
        size_t at = After(bytes, "a") + 4 + 8; // block count, first position, then the ends
        ArchiveBytes patch;
        patch.bytes = bytes;
        patch.PutU64At(at, 900);
        EXPECT_EQ(Parse(patch.bytes, layout), kArchiveHeaderInvalid);
        // A body position beyond the file.
        patch.bytes = bytes;
        patch.PutU64At(13, 0xFFFFFFFFFFull);
        EXPECT_EQ(Parse(patch.bytes, layout), kArchiveHeaderReadError);
    }
}
