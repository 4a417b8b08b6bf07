// GI data files: naming and lookup, the readers' results and messages, the engine-read formats and the
// page-cached stream.
#include <cstring>

#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "Runtime/GI/Enlighten/OrvixGeoStream.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/Tests/GITestSupport.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "StandIns/GIKit/GeoBlocks.h"

namespace
{
// 0x0a as the first stored byte: its hex form begins with "0a".
const Hash128 kHash(0xEFCDAB896745230Aull, 0x1032547698BADCFEull);
// The bytes of kHash in little-endian memory order: 0x0A, the low byte of the first word, comes
// first and 0x10, the high byte of the second, comes last.
const char* const kHex = "0a23456789abcdeffedcba9876543210";

// The size is passed explicitly, so zero bytes are kept and file images can be put together by
// joining strings.
std::string RawBytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}
} // namespace

TEST(GIDataNaming, SubFolderRepeatsTheFirstTwoDigits)
{
    EXPECT_EQ(std::string(kHash.ToHexString().c_str()), kHex);
    EXPECT_EQ(std::string(GetGIDataRelativePath(kHash, "vis").c_str()), std::string("0a/") + kHex + ".vis");
}

// Three of the eight tags gain the variant suffix, and the other five keep the tag as their
// extension.
TEST(GIDataNaming, KitBlocksCarryTheDefaultVariantName)
{
    struct Case
    {
        const char* tag;
        const char* extension;
    } cases[] = {{"iws", "iws.neo"}, {"rsc", "rsc.neo"}, {"rpc", "rpc.neo"}, {"vis", "vis"},
                 {"caw", "caw"},     {"rgb", "rgb"},     {"ecm", "ecm"},     {"pos", "pos"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetGIDataExtension(c.tag).c_str(), c.extension) << c.tag;
    const char* variants[] = {"ref", "sse", "nil", "nil", "nil", "neo", "nil"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(Geo::GetDataVariantName(i), variants[i]) << i;
    // Variant -1 gives the same name as index 5, which is why the readers called with -1 below
    // look for files ending in \".neo\".
    EXPECT_STREQ(Geo::GetDataVariantName(-1), "neo");
}

// Writes one system's files and reads four of them back, each result being released in the way its
// type needs.
TEST_F(GIDataTest, SystemFilesWrittenByTheToolReadBack)
{
    GISystemFixture system = System(7, 0x77, 3);
    ASSERT_TRUE(WriteGISystemFiles(m_Folder, system));
    // Only the variant-named file exists for the kit blocks.
    EXPECT_EQ(ReadFile(std::string("GI/Scene/07/07") + std::string(30, '0') + ".iws.neo").substr(0, 4), "GIKB");
    EXPECT_EQ(ReadFile(std::string("GI/Scene/07/07") + std::string(30, '0') + ".iws"), "<missing>");

    GILogCapture log;
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadSystemCoreFile(core, m_Folder, system.systemHash, -1, false));
    EXPECT_EQ(core->guid, system.guid);
    EXPECT_EQ(core->width, 3);
    Enlighten::DeleteRadSystemCore(core);

    Geo::GeoRGBXTexture* rgbx = nullptr;
    ASSERT_TRUE(ReadRGBXTextureFile(rgbx, m_Folder, system.systemHash, -1, false));
    EXPECT_EQ(rgbx->GetWidth(), 3);
    // Index 8 is the third texel of the third row at width 3.
    EXPECT_EQ(rgbx->GetPixels()[8], system.rgbxTexel);
    rgbx->Release();

    GITexelImage* chart = nullptr;
    ASSERT_TRUE(ReadChartMapFile(chart, m_Folder, system.systemHash, -1, false));
    // The chart map has twice the system's width of 3.
    EXPECT_EQ(chart->width, 6);
    EXPECT_EQ(chart->height, 6);
    EXPECT_EQ(chart->pixels[4], 1u);
    GITexelImage::Release(chart);

    void* visibility = nullptr;
    ASSERT_TRUE(ReadVisibilityFile(visibility, m_Folder, system.systemHash, -1, false));
    // Visibility data comes back as raw memory aligned to 16 bytes, so it is returned with
    // AlignedFree and not through a kit delete function.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(visibility) % 16, 0u);
    Geo::AlignedFree(visibility, "VisibilityData");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GIDataTest, MissingFileFailsAndLogsUnlessQuiet)
{
    // A made-up address that is never dereferenced. Being neither null nor a real block, it shows
    // whether a failed read touched the caller's pointer.
    Enlighten::InputWorkspace* workspace = reinterpret_cast<Enlighten::InputWorkspace*>(uintptr_t(16));
    {
        GILogCapture log;
        // Quiet mode silences the message, but a missing file still returns false. A rejected
        // block behaves differently, as a later test shows.
        EXPECT_FALSE(ReadInputWorkspaceFile(workspace, m_Folder, kHash, -1, true));
        EXPECT_TRUE(log.Errors().empty());
    }
    GILogCapture log;
    EXPECT_FALSE(ReadInputWorkspaceFile(workspace, m_Folder, kHash, -1, false));
    // The out result is left as it was.
    EXPECT_EQ(workspace, reinterpret_cast<Enlighten::InputWorkspace*>(uintptr_t(16)));
    // Exactly one message is expected, naming both the relative and the absolute path.
    ASSERT_EQ(log.Errors().size(), 1u);
    std::string relative = std::string("0a/") + kHex + ".iws.neo";
    EXPECT_EQ(log.Errors()[0], "Failed opening GI file at relative path: '" + relative + "'. Absolute path: '" +
                                 m_Folder.c_str() + "/" + relative + "'.\n");
}

// Neither folder has the file, so the path in the error shows where the search ended. Only the
// \"archive:\" folder ends at Lightmaps; the other prefix ends in its own folder.
TEST_F(GIDataTest, ArchiveFolderFallsBackToLightmapsTwoLevelsUp)
{
    struct Case
    {
        const char* folder;
        const char* lastTried;
    } cases[] = {{"archive:/X/Y", "Lightmaps/"}, {"other:/X/Y", "other:/X/Y/"}};
    for (const Case& c : cases)
    {
        GILogCapture log;
        FileAccessor accessor;
        core::string relative = GetGIDataRelativePath(kHash, "vis");
        EXPECT_FALSE(OpenGIDataFile(accessor, c.folder, relative, false));
        ASSERT_EQ(log.Errors().size(), 1u);
        std::string expectedTail = std::string(c.lastTried) + relative.c_str() + "'.\n";
        const std::string message = log.Errors()[0];
        // The sizes are unsigned, so a message shorter than the tail would wrap the start position
        // passed to substr below.
        ASSERT_GE(message.size(), expectedTail.size());
        EXPECT_EQ(message.substr(message.size() - expectedTail.size()), expectedTail) << c.folder;
    }
}

TEST_F(GIDataTest, ArchiveFallbackFindsTheFileBesideTheArchive)
{
    // archive:/A/B has no file: the Lightmaps folder beside "archive:/" is asked next; a folder in the
    // local file system stands in for it here through the current directory.
    GISystemFixture system = System(9, 9);
    // An ordinary directory whose name ends in a colon, so the archive path resolves as a relative
    // path.
    MakeDirectory("archive:");
    ASSERT_TRUE(WriteGISystemFiles(core::string(At("archive:/Lightmaps").c_str()), system));
    void* visibility = nullptr;
    GILogCapture log;
    // The result is kept so that the memory can be freed before the check, and so that a failure
    // can print the logged error.
    bool read = ReadVisibilityFile(visibility, "archive:/A/B", system.systemHash, -1, false);
    if (read)
        Geo::AlignedFree(visibility, "VisibilityData");
    EXPECT_TRUE(read) << (log.Errors().empty() ? "" : log.Errors()[0]);
}

TEST_F(GIDataTest, RejectedBlocksFailLoudlyOrGiveNullQuietly)
{
    // A wrong magic, a wrong kind, a short payload and a size beyond the limits: each is rejected.
    Geo::GeoGuid guid{1, 2};
    // The fields follow one another without padding: 8 bytes of magic and kind, 16 of GUID, 8 of
    // size, 8 of count and payload. That makes the 40 bytes passed to RawBytes.
    struct Header
    {
        uint32_t magic, kind;
        uint64_t a, b;
        int32_t w, h;
        uint32_t count, payload;
    };
    Header good{Geo::kGeoBlockMagic, Geo::kGeoBlockSystemCore, guid.A, guid.B, 2, 2, 0, 8};
    Header badMagic = good;
    badMagic.magic = 0x12345678;
    Header badKind = good;
    badKind.kind = Geo::kGeoBlockProbeSetCore;
    Header huge = good;
    // 1048576 wide, with everything else unchanged, so the size limit is the only reason left to
    // refuse it.
    huge.w = 1 << 20;
    Header shortPayload = good;
    // Claims 4000 bytes of payload while the file will hold 2.
    shortPayload.payload = 4000;
    // The last case is a correct header cut off after 20 of its 40 bytes.
    std::string cases[] = {RawBytes(&badMagic, 40) + std::string(8, 'x'), RawBytes(&badKind, 40) + std::string(8, 'x'),
                           RawBytes(&huge, 40) + std::string(8, 'x'), RawBytes(&shortPayload, 40) + "xx",
                           RawBytes(&good, 20)};
    for (const std::string& bytes : cases)
    {
        ASSERT_TRUE(WriteGIDataFile(m_Folder, kHash, "rsc", bytes.data(), bytes.size()));
        Enlighten::RadSystemCore* core = nullptr;
        {
            GILogCapture log;
            // In quiet mode a rejected block counts as success with a null result, so callers have
            // to check the pointer as well as the return value.
            EXPECT_TRUE(ReadSystemCoreFile(core, m_Folder, kHash, -1, true));
            EXPECT_EQ(core, nullptr);
            EXPECT_TRUE(log.Errors().empty());
        }
        GILogCapture log;
        // The same file without quiet mode fails and logs one message.
        EXPECT_FALSE(ReadSystemCoreFile(core, m_Folder, kHash, -1, false));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0], std::string("Failed reading from: '0a/") + kHex + ".rsc.neo'.\n");
    }
    // The good header with its payload reads; another variant than the default is refused.
    std::string bytes = RawBytes(&good, 40) + std::string(8, 'x');
    ASSERT_TRUE(WriteGIDataFile(m_Folder, kHash, "rsc", bytes.data(), bytes.size()));
    Enlighten::RadSystemCore* core = nullptr;
    // Asking for variant 5 by number is the same as asking for the default.
    EXPECT_TRUE(ReadSystemCoreFile(core, m_Folder, kHash, 5, true));
    EXPECT_NE(core, nullptr);
    Enlighten::DeleteRadSystemCore(core);
    // Variant 0 is refused even though the file is good, and quiet mode again reports that as
    // success with null.
    EXPECT_TRUE(ReadSystemCoreFile(core, m_Folder, kHash, 0, true));
    EXPECT_EQ(core, nullptr);
}

TEST_F(GIDataTest, ChartMapSizes)
{
    // Empty images succeed; sizes the file cannot hold fail before any memory is taken, also where
    // width x height x 4 overflows 32 bits.
    struct Case
    {
        // 65536 x 65536 x 4 and 0x40000000 x 4 x 4 are both 2 to the power 34, which is 0 in 32
        // bits. A check done in 32 bits would take them for empty images.
        int32_t width, height;
        size_t texelsInFile;
        bool succeeds;
        // Compared only for the cases that succeed. A 5 x -1 image keeps its width of 5 although
        // it has no texels.
        int32_t readWidth;
    } cases[] = {
        {0, 5, 0, true, 0},          {5, -1, 0, true, 5},         {2, 3, 6, true, 2},
        {2, 3, 5, false, 0},         {65536, 65536, 4, false, 0}, {0x40000000, 4, 4, false, 0},
        {0x7FFFFFFF, 0x7FFFFFFF, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        // The format is two 32-bit sizes followed by 4 bytes per texel, so 2 x 3 needs 24 bytes
        // after the sizes and the failing 2 x 3 case has only 20.
        std::string bytes = RawBytes(&c.width, 4) + RawBytes(&c.height, 4) + std::string(c.texelsInFile * 4, '\1');
        ASSERT_TRUE(WriteGIDataFile(m_Folder, kHash, "ecm", bytes.data(), bytes.size()));
        GILogCapture log;
        GITexelImage* image = nullptr;
        EXPECT_EQ(ReadChartMapFile(image, m_Folder, kHash, -1, false), c.succeeds) << c.width << "x" << c.height;
        if (c.succeeds)
        {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width, c.readWidth);
            // An image without texels is still an object, but its pixel pointer is null.
            EXPECT_EQ(image->pixels == nullptr, c.texelsInFile == 0);
            GITexelImage::Release(image);
        }
        else
        {
            EXPECT_EQ(image, nullptr);
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0], std::string("Failed reading from: '0a/") + kHex + ".ecm'.\n");
        }
    }
}

// Three records need 48 bytes, so a file with two (32 bytes) fails. The count 0xFFFFFFFF would
// need 68719476720 bytes against the 16 present, and must fail before the array is resized.
TEST_F(GIDataTest, ProbePositionCountsBeyondTheFileFail)
{
    struct Case
    {
        uint32_t count;
        size_t recordsInFile;
        bool succeeds;
    } cases[] = {{0, 0, true}, {3, 3, true}, {3, 2, false}, {0xFFFFFFFFu, 1, false}};
    for (const Case& c : cases)
    {
        std::string bytes = RawBytes(&c.count, 4) + std::string(c.recordsInFile * 16, '\2');
        ASSERT_TRUE(WriteGIDataFile(m_Folder, kHash, "pos", bytes.data(), bytes.size()));
        GILogCapture log;
        ProbeSetPositions* positions = nullptr;
        EXPECT_EQ(ReadProbeSetPositionsFile(positions, m_Folder, kHash, -1, false), c.succeeds) << c.count;
        if (c.succeeds)
        {
            ASSERT_NE(positions, nullptr);
            EXPECT_EQ(positions->positions.size(), c.count);
            // Only a successful read hands over an array to free.
            ProbeSetPositions::Destroy(positions);
        }
        else
        {
            EXPECT_EQ(log.Errors().size(), 1u);
        }
    }
}

class GIDataStreamTest : public GIDataTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the file helpers used below depend on its setup.
        GIDataTest::SetUp();
        // i * 13 alone repeats every 256 bytes. Adding i >> 8 shifts each block, so data taken
        // from a wrong page, 4096 bytes away, differs by 16 and is noticed.
        for (int i = 0; i < 10000; ++i)
            m_Bytes.push_back(char(i * 13 + (i >> 8)));
        WriteFile("stream.bin", m_Bytes);
        m_Accessor = new FileAccessor();
        ASSERT_TRUE(m_Accessor->OpenPath(At("stream.bin").c_str(), kFileModeRead, 0));
    }
    void TearDown() override
    {
        // The accessor goes before the base class takes down what it was opened on.
        delete m_Accessor;
        GIDataTest::TearDown();
    }
    std::string m_Bytes;
    // Made once the test's file system exists.
    FileAccessor* m_Accessor = nullptr;
};

// The first read runs from 100 to 5100 and crosses the page end at 4096, so it goes straight to
// the caller's buffer. The 8 bytes from 5100 to 5108 fit in the page starting at 4096, which is
// then loaded whole.
TEST_F(GIDataStreamTest, LargeReadsBypassThePageAndSmallOnesUseIt)
{
    OrvixGeoStream stream(*m_Accessor);
    char buffer[5000];
    ASSERT_TRUE(stream.Seek(100));
    EXPECT_EQ(stream.Read(buffer, 1, 5000), 5000u);
    EXPECT_EQ(std::string(buffer, 5000), m_Bytes.substr(100, 5000));
    EXPECT_TRUE(stream.WasReadUnbuffered());
    EXPECT_EQ(stream.Tell(), 5100);

    EXPECT_EQ(stream.Read(buffer, 4, 2), 2u);
    EXPECT_EQ(std::string(buffer, 8), m_Bytes.substr(5100, 8));
    EXPECT_EQ(stream.PageStart(), 4096);
    EXPECT_EQ(stream.PageLength(), 4096);
    EXPECT_TRUE(stream.IsOk());
}

// With 10000 bytes in the file, 8 bytes at 9990 end at 9998 and succeed, while 8 at 9995 would end
// at 10003 and fail. Seeking to 10000 is allowed, but reading there is not.
TEST_F(GIDataStreamTest, ReadsPastTheEndAndBadPositionsClearOk)
{
    struct Case
    {
        int64_t seek;
        bool seekSucceeds;
        size_t size;
        size_t returned;
    } cases[] = {{9990, true, 8, 1}, {9995, true, 8, 0}, {9000, true, 2000, 0}, {10000, true, 1, 0},
                 {10001, false, 1, 0}, {-1, false, 1, 0}};
    for (const Case& c : cases)
    {
        // A new stream for each case, because nothing sets the ok flag back to true once it is
        // cleared.
        OrvixGeoStream stream(*m_Accessor);
        EXPECT_EQ(stream.Seek(c.seek), c.seekSucceeds) << c.seek;
        char buffer[2000];
        if (c.seekSucceeds)
        {
            EXPECT_EQ(stream.Read(buffer, c.size, 1), c.returned) << c.seek;
        }
        // In every case the stream stays ok exactly when the one element was read.
        EXPECT_EQ(stream.IsOk(), c.returned == 1) << c.seek;
    }
}

// \"abc\" waits in the page. The 9000 bytes don't fit, so the page is flushed and they are written
// directly at position 3. \"xyz\" then starts a new page at 9003.
TEST_F(GIDataTest, WritesLandInPagesAndStraightThrough)
{
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(At("written.bin").c_str(), kFileModeWrite, 0));
    std::string big(9000, 'b');
    {
        OrvixGeoStream stream(file);
        EXPECT_EQ(stream.Write("abc", 1, 3), 3u);
        EXPECT_EQ(stream.Write(big.data(), 1, big.size()), big.size());
        // One element of 3 bytes, so the result is 1 and not 3.
        EXPECT_EQ(stream.Write("xyz", 3, 1), 1u);
        // Needed for \"xyz\" to reach the file, since destroying the stream does not write its
        // page.
        EXPECT_TRUE(stream.Flush());
        EXPECT_TRUE(stream.IsOk());
    }
    // Closed before the contents are read back by path.
    file.Close();
    EXPECT_EQ(ReadFile("written.bin"), "abc" + big + "xyz");
}
