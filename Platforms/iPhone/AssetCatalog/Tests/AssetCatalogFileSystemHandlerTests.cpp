// The asset-catalog handler over a scratch catalog folder: names after the root, reads and seeks
// at the asset's end, refusals, and names that could leave the catalog folder.
#include <cstdarg>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Platforms/iPhone/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Platforms/iPhone/AssetCatalog/DataAssetStore.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"

namespace
{
// Drives the handler directly against a real folder holding one 120-byte asset, with a second file
// placed beside the folder as bait for names that climb out. The fixture mounts the handler before
// a test builds its entries, because an entry has its handler as soon as it is constructed.
// Console output is diverted into the list below, which outlives a single test and is therefore
// emptied in each set-up. Tear-down puts back the console hook, the mount and the catalog folder.
std::vector<std::string> s_CatalogConsole;

bool CatalogConsoleHook(int, const char* format, va_list args)
{
    char buffer[512];
    // Cuts a message to 511 characters plus the terminator.
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_CatalogConsole.push_back(buffer);
    return false;
}

class AssetCatalogTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        MakeDirectory("catalog");
        std::string bytes;
        // Each byte equals its own offset, 0 to 119, so the first byte a read returns shows where
        // the read began.
        for (int i = 0; i < 120; ++i)
            bytes.push_back(static_cast<char>(i));
        WriteFile("catalog/levels", bytes);
        // Lies next to the catalog folder: "../outside" joined to that folder would reach it, so a
        // missing name check would show up as an asset that is present.
        WriteFile("outside", "secret");
        SetDataAssetCatalogFolder(core::string(At("catalog").c_str()));
        ResetPlatformServices();
        GetFileSystem().Mount(&m_Handler);
        s_CatalogConsole.clear();
        // Kept before the hook is replaced, so that tear-down can restore it.
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(CatalogConsoleHook);
    }
    void TearDown() override
    {
        SetConsoleHook(m_PreviousHook);
        GetFileSystem().Unmount(&m_Handler);
        // An empty folder brings back the bundle's default.
        SetDataAssetCatalogFolder(core::string());
        ResetPlatformServices();
        FileSystemTest::TearDown();
    }

    AssetCatalogFileSystemHandler m_Handler{"res:"};
    ConsoleHookFunc m_PreviousHook = nullptr;
};

TEST_F(AssetCatalogTest, PathsAfterTheRootNameTheAsset)
{
    struct Case
    {
        const char* path;
        // Decides three expectations at once: Exists, the size (120 or 0) and whether a read-only
        // Open succeeds.
        bool present;
    };
    const Case cases[] = {
        {"res:levels", true},
        {"res:/levels", true},
        {"res:///levels", true},
        {"res:", false},          // the root alone is the empty name
        {"res:missing", false},
        // Names that would step out of the catalog folder name nothing.
        {"res:../outside", false},
        {"res:/..", false},
        {"res:.", false},
        {"res:sub/levels", false},
    };
    for (const Case& c : cases)
    {
        FileEntry entry(c.path);
        // Holds for the absent names as well: the root alone decides which handler owns a path,
        // not whether the asset exists.
        EXPECT_EQ(entry.m_Handler, &m_Handler) << c.path;
        EXPECT_EQ(m_Handler.Exists(entry), c.present) << c.path;
        // Asked before Open, so the handler has to find the length from the path alone.
        EXPECT_EQ(m_Handler.Size(entry), c.present ? 120u : 0u) << c.path;
        const bool opened = m_Handler.Open(entry, kFileModeRead, 0);
        EXPECT_EQ(opened, c.present) << c.path;
        if (opened)
        {
            EXPECT_TRUE(m_Handler.Close(entry));
        }
    }
    EXPECT_TRUE(s_CatalogConsole.empty()) << "an unknown name is absent without a message";

    // A name is taken whole: one with a NUL inside does not stop at the NUL and find "levels".
    DataAsset* whole = CreateDataAsset("levels", 6);
    EXPECT_NE(whole, nullptr);
    ReleaseDataAsset(whole);
    // The 11 bytes are "levels", the NUL and ".bak". Treated as a C string, the name would end
    // after 6 bytes and match the real asset.
    EXPECT_EQ(CreateDataAsset("levels\0.bak", 11), nullptr);
}

TEST_F(AssetCatalogTest, ReadsStopAtTheEndAndMoveThePosition)
{
    FileEntry entry("res:levels");
    ASSERT_TRUE(m_Handler.Open(entry, kFileModeRead, 0));
    uint8_t buffer[100] = {};
    // A value no read here can produce, so the check below proves that the count was written.
    uint64_t count = 999;
    // From 90 only 30 of the 120 bytes remain: offsets 90 to 119 fill buffer[0] to buffer[29], and
    // the position ends at 90 + 30 = 120.
    ASSERT_TRUE(m_Handler.ReadAt(entry, 90, 100, buffer, &count));
    EXPECT_EQ(count, 30u);
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(buffer[29], 119);
    EXPECT_EQ(m_Handler.Position(entry), 120u);

    ASSERT_TRUE(m_Handler.ReadAt(entry, 130, 100, buffer, &count));
    EXPECT_EQ(count, 0u) << "past the end: nothing, but success";
    // A positioned read may leave the position past the end, while Seek refuses any target above
    // the length.
    EXPECT_EQ(m_Handler.Position(entry), 130u);

    ASSERT_TRUE(m_Handler.Seek(entry, 10, kFileOriginBegin));
    ASSERT_TRUE(m_Handler.Read(entry, 5, buffer, nullptr)) << "the count's place is optional";
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(m_Handler.Position(entry), 15u);
    EXPECT_EQ(m_Handler.Size(entry), 120u);
    EXPECT_TRUE(m_Handler.Close(entry));
    // With the handle cleared, the calls that follow have no open record: Close, Read and Seek
    // fail and Position answers 0.
    EXPECT_EQ(entry.m_NativeHandle, nullptr);
    EXPECT_FALSE(m_Handler.Close(entry)) << "the second close finds no record";
    EXPECT_FALSE(m_Handler.Read(entry, 5, buffer, &count));
    EXPECT_FALSE(m_Handler.Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(m_Handler.Position(entry), 0u);
}

TEST_F(AssetCatalogTest, SeeksCountBackFromTheEnd)
{
    struct Case
    {
        int64_t start;
        int64_t offset;
        // A plain integer, cast at the call, so the table can also hold the origin values 0 and 4.
        int32_t origin;
        bool succeeds;
        // Where the entry must stand afterwards; for a refused seek this is the start, unchanged.
        uint64_t position;
    };
    // With length 120, an offset from the end is subtracted: 10 gives 110, -1 gives 121 and is
    // refused. From the current position it is added: 50 + 20 = 70, while 50 + 71 = 121 is
    // refused. Origins 0 and 4 land on 0 despite the offset of 30.
    const Case cases[] = {
        {50, 0, kFileOriginEnd, true, 120},
        {50, 10, kFileOriginEnd, true, 110},
        {50, -1, kFileOriginEnd, false, 50}, // one past the end
        {50, 121, kFileOriginEnd, false, 50}, // before the start wraps above the length
        {50, 20, kFileOriginCurrent, true, 70},
        {50, 71, kFileOriginCurrent, false, 50},
        {50, 120, kFileOriginBegin, true, 120},
        {50, 121, kFileOriginBegin, false, 50},
        {50, 30, 0, true, 0},
        {50, 30, 4, true, 0},
    };
    FileEntry entry("res:levels");
    ASSERT_TRUE(m_Handler.Open(entry, kFileModeRead, 0));
    for (const Case& c : cases)
    {
        // Puts every case back at its own start, so the outcome of one row cannot influence the
        // next.
        ASSERT_TRUE(m_Handler.Seek(entry, c.start, kFileOriginBegin));
        EXPECT_EQ(m_Handler.Seek(entry, c.offset, static_cast<FileOrigin>(c.origin)), c.succeeds)
            << c.offset << " from " << c.origin;
        EXPECT_EQ(m_Handler.Position(entry), c.position) << c.offset << " from " << c.origin;
    }
    m_Handler.Close(entry);
}

TEST_F(AssetCatalogTest, ChangesAndMetadataAreRefused)
{
    FileEntry entry("res:levels");
    for (int32_t mode : {kFileModeWrite, kFileModeReadWrite, kFileModeAppend})
    {
        EXPECT_FALSE(m_Handler.Open(entry, static_cast<FileOpenMode>(mode), 0)) << mode;
        EXPECT_EQ(entry.m_NativeHandle, nullptr);
    }
    // Opened for reading first, so the refusals below are not merely those of an entry without an
    // open record.
    ASSERT_TRUE(m_Handler.Open(entry, kFileModeRead, 0));
    uint64_t count = 0;
    EXPECT_FALSE(m_Handler.Write(entry, 1, "x", &count));
    EXPECT_FALSE(m_Handler.WriteAt(entry, 0, 1, "x", &count));
    EXPECT_FALSE(m_Handler.SetSize(entry, 0));
    m_Handler.Close(entry);

    // Refused quietly.
    entry.m_LastError = kFileErrorNone;
    EXPECT_FALSE(m_Handler.IsDirectory(entry));
    EXPECT_FALSE(m_Handler.CreateAsFile(entry));
    EXPECT_FALSE(m_Handler.CreateAsDirectory(entry));
    EXPECT_FALSE(m_Handler.Delete(entry, false));
    // Succeeds although the plain Delete above fails; Lock likewise reports success. Neither may
    // leave an error behind, as the check on m_LastError below confirms.
    EXPECT_TRUE(m_Handler.DeleteRecursive(entry));
    EXPECT_TRUE(m_Handler.Lock(entry, kFileLockShared));
    FileEntryInfoArray items;
    EXPECT_FALSE(m_Handler.Enumerate(entry, items, true, 0, 0));
    EXPECT_EQ(entry.m_LastError, kFileErrorNone);

    // Refused as not supported.
    EXPECT_FALSE(m_Handler.IsReadOnly(entry));
    EXPECT_EQ(entry.m_LastError, kFileErrorNotSupported);
    // Cleared again so that the next check shows Touch setting the error itself.
    entry.m_LastError = kFileErrorNone;
    EXPECT_FALSE(m_Handler.Touch(entry));
    EXPECT_EQ(entry.m_LastError, kFileErrorNotSupported);

    EXPECT_STREQ(m_Handler.Name(), "AssetCatalog");
    EXPECT_TRUE(m_Handler.IsAbsolute("res:x"));
    EXPECT_FALSE(m_Handler.IsAbsolute("/res:x"));
    // One slash separates root and name, whether or not the given path already begins with one.
    EXPECT_EQ(std::string(m_Handler.ToAbsolute("levels").c_str()), "res:/levels");
    EXPECT_EQ(std::string(m_Handler.ToAbsolute("/levels").c_str()), "res:/levels");
}

TEST_F(AssetCatalogTest, SystemsWithoutDataAssetsSayWhyOnEveryLookup)
{
    // Any version before 9.0 would do, since that is where data assets begin.
    SetSystemVersion("8.4");
    FileEntry entry("res:/levels");
    EXPECT_FALSE(m_Handler.Open(entry, kFileModeRead, 0));
    EXPECT_EQ(m_Handler.Size(entry), 0u);
    EXPECT_FALSE(m_Handler.Exists(entry));
    // Open, Size and Exists each look the asset up and log once, making three messages. The path
    // they print is the bare name, without the root and its slash.
    ASSERT_EQ(s_CatalogConsole.size(), 3u);
    EXPECT_EQ(s_CatalogConsole[0], "Asset catalog file system is since iOS9 (path: \"levels\")");
    s_CatalogConsole.clear();
    EXPECT_FALSE(m_Handler.Open(entry, kFileModeWrite, 0));
    EXPECT_TRUE(s_CatalogConsole.empty()) << "a write mode fails before any lookup";
}
} // namespace
