// The player data archive in front of the data folder: archived files shadow
// loose ones, writes reach loose files, listings and the read-only handler.
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Player/FileSystem/Archive/ArchiveFileSystem.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "Runtime/Player/FileSystem/Tests/ArchiveTestSupport.h"

namespace
{
class PlayerDataArchiveTest : public FileSystemTest
{
protected:
    void WriteArchiveFile(uint32_t blockCompression = 2)
    {
        WriteFile("data.orvix3d", ArchiveFileBytes(blockCompression));
    }
    static std::string ArchiveFileBytes(uint32_t blockCompression = 2)
    {
        ArchiveWriterOptions options;
        options.blockCompression = blockCompression;
        options.blockSize = 4096;
        const std::vector<ArchiveWriterFile> files = {
            {"Data/level0", PatternBytes(9000, 1), 0},
            {"Data/sub/deep.bin", "deep", 0},
            {"globalgamemanagers", "archived managers", 0},
            {"Resources", "", 1},
        };
        const std::vector<uint8_t> bytes = WriteArchive(files, options);
        return std::string(bytes.begin(), bytes.end());
    }
    bool Mount() { return MountPlayerDataArchive(GetFileSystem(), m_Root.c_str(), At("data.orvix3d").c_str()); }

    std::string ReadThroughFileSystem(const std::string& relative)
    {
        FileAccessor file;
        if (!file.OpenPath(At(relative).c_str(), kFileModeRead, 0))
            return "<cannot open>";
        std::string content(size_t(file.Size()), '\0');
        uint64_t got = 0;
        file.Read(content.size(), content.data(), &got);
        content.resize(got);
        return content;
    }
};

// Serves files from a map while mounted on the file system, and runs a callback
// once when a file is opened: that is where a reader opening its archive file
// stands inside its own lock, as when the handler chain opens it.
class ArchiveOpenHookHandler : public PrefixTestHandler
{
public:
    explicit ArchiveOpenHookHandler(const char* prefix) : PrefixTestHandler(prefix, "OpenHook")
    {
        GetFileSystem().Mount(this);
    }
    ~ArchiveOpenHookHandler() override { GetFileSystem().Unmount(this); }

    std::function<void()> onOpen;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override
    {
        if (onOpen)
        {
            std::function<void()> once = std::move(onOpen);
            onOpen = nullptr;
            once();
        }
        return PrefixTestHandler::Open(entry, mode, flags);
    }
};
} // namespace

TEST_F(PlayerDataArchiveTest, MissingArchiveLeavesLocalFiles)
{
    WriteFile("globalgamemanagers", "loose");
    ArchiveLogCapture log;
    EXPECT_FALSE(Mount());
    ASSERT_EQ(log.Console().size(), 1u);
    EXPECT_EQ(log.Console()[0],
              "Player data archive not found at `" + At("data.orvix3d") + "`, using local filesystem\n");
    EXPECT_EQ(GetFileSystem().GetArchiveHandler(), nullptr);
    EXPECT_EQ(ReadThroughFileSystem("globalgamemanagers"), "loose");
}

TEST_F(PlayerDataArchiveTest, ArchivedFilesShadowLooseOnes)
{
    WriteArchiveFile();
    WriteFile("globalgamemanagers", "loose managers");
    WriteFile("only-loose.txt", "on disk");
    ASSERT_TRUE(Mount());
    EXPECT_STREQ(GetFileSystem().GetRootHandler()->Name(), "Chain");
    EXPECT_EQ(ReadThroughFileSystem("globalgamemanagers"), "archived managers");
    EXPECT_EQ(ReadThroughFileSystem("only-loose.txt"), "on disk");
    EXPECT_TRUE(ReadThroughFileSystem("Data/level0") == PatternBytes(9000, 1));
    EXPECT_EQ(ReadThroughFileSystem("Data/sub/deep.bin"), "deep");
    FileEntry sized(At("Data/level0").c_str());
    EXPECT_EQ(sized.Size(), 9000u);
    FileEntry directory(At("Resources").c_str());
    EXPECT_TRUE(directory.IsDirectory());

    // Writing an archived name creates the loose file; the archive still wins for reads.
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath(At("globalgamemanagers").c_str(), kFileModeWrite, 0));
    uint64_t written = 0;
    ASSERT_TRUE(writer.Write(5, "fresh", &written));
    writer.Close();
    EXPECT_EQ(ReadFile("globalgamemanagers"), "fresh");
    EXPECT_EQ(ReadThroughFileSystem("globalgamemanagers"), "archived managers");

    // A second mount of the same archive fails and changes nothing.
    ArchiveFileSystem* archive = static_cast<ArchiveFileSystem*>(GetFileSystem().GetArchiveHandler());
    EXPECT_FALSE(archive->MountArchive(At("data.orvix3d").c_str(), nullptr));
    EXPECT_EQ(ReadThroughFileSystem("Data/sub/deep.bin"), "deep");
}

TEST_F(PlayerDataArchiveTest, UnreadableArchiveIsReported)
{
    WriteFile("data.orvix3d", std::string("NotAnArchive\0\0\0\0\6", 17));
    ArchiveLogCapture log;
    EXPECT_FALSE(Mount());
    EXPECT_TRUE(log.Contains("Unable to read header from archive file: " + At("data.orvix3d")));
    bool printed = false;
    for (const std::string& line : log.Console())
        printed |= line == "Failed to install Player data archive: " + At("data.orvix3d") + "!";
    EXPECT_TRUE(printed);
}

TEST_F(PlayerDataArchiveTest, ReadOnlyFilesSeekAndClose)
{
    WriteArchiveFile(1);
    ASSERT_TRUE(Mount());
    ArchiveFileSystem* archive = static_cast<ArchiveFileSystem*>(GetFileSystem().GetArchiveHandler());
    FileEntry entry(At("Data/level0").c_str());
    archive->AttachEntry(entry);
    EXPECT_FALSE(archive->Close(entry)); // never opened
    EXPECT_FALSE(archive->Open(entry, kFileModeReadWrite, 0));
    ASSERT_TRUE(archive->Open(entry, kFileModeRead, 0));
    EXPECT_FALSE(archive->Seek(entry, 9000, kFileOriginBegin));
    EXPECT_TRUE(archive->Seek(entry, 8000, kFileOriginBegin));
    EXPECT_TRUE(archive->Seek(entry, 500, kFileOriginCurrent));
    EXPECT_EQ(archive->Position(entry), 8500u);
    char buffer[1000];
    uint64_t got = 0;
    EXPECT_TRUE(archive->Read(entry, sizeof(buffer), buffer, &got));
    EXPECT_EQ(got, 500u); // cut at the file's end
    EXPECT_TRUE(std::string(buffer, 500) == PatternBytes(9000, 1).substr(8500));
    EXPECT_FALSE(archive->ReadAt(entry, 9001, 1, buffer, &got));
    EXPECT_FALSE(archive->WriteAt(entry, 0, 1, "x", &got));
    EXPECT_TRUE(archive->Close(entry));
}

// Listings join the archive's names to its folder: a name leading out of it never becomes a row.
TEST_F(PlayerDataArchiveTest, NamesLeadingOutOfTheArchiveAreRefused)
{
    const std::vector<uint8_t> bytes =
        WriteArchive({{"kept.txt", "kept", 0}, {"../outside.txt", "outside", 0}, {"/etc/passwd", "absolute", 0}}, {});
    WriteFile("data.orvix3d", std::string(bytes.begin(), bytes.end()));
    ArchiveLogCapture log;
    ASSERT_TRUE(Mount());
    EXPECT_EQ(ReadThroughFileSystem("kept.txt"), "kept");
    ArchiveFileSystem* archive = static_cast<ArchiveFileSystem*>(GetFileSystem().GetArchiveHandler());
    FileEntry root;
    FileEntryInfoArray items(kMemTempAlloc);
    ASSERT_TRUE(archive->Enumerate(root, items, true, 0, 0));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0].path, "kept.txt");
    const std::string prefix = "The archive '" + At("data.orvix3d") + "' holds a file named '";
    EXPECT_TRUE(log.Contains(prefix + "../outside.txt', which is refused (it leads out of its folder with \"..\")."));
    EXPECT_TRUE(log.Contains(prefix + "/etc/passwd', which is refused (it is an absolute path)."));
}

TEST_F(PlayerDataArchiveTest, EnumeratesTheTable)
{
    WriteArchiveFile();
    ASSERT_TRUE(Mount());
    ArchiveFileSystem* archive = static_cast<ArchiveFileSystem*>(GetFileSystem().GetArchiveHandler());
    auto list = [&](const std::string& path, bool recursive, bool* ok)
    {
        FileEntry entry;
        CopyEntryPath(entry.m_Path, path.c_str(), path.size());
        FileEntryInfoArray items(kMemTempAlloc);
        *ok = archive->Enumerate(entry, items, recursive, 0, 0);
        std::vector<std::string> paths;
        for (const FileEntryInfo& item : items)
            paths.push_back(item.path + std::string(item.isDirectory ? "/" : ""));
        return paths;
    };
    bool ok = false;
    EXPECT_EQ(list(m_Root, false, &ok), (std::vector<std::string>{At("Resources") + "/", At("globalgamemanagers")}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(list("", true, &ok),
              (std::vector<std::string>{"Data/level0", "Data/sub/deep.bin", "Resources/", "globalgamemanagers"}));
    list(At("Data"), false, &ok); // "Data" itself is not a row
    EXPECT_FALSE(ok);
    EXPECT_EQ(list(At("Resources"), true, &ok), std::vector<std::string>{});
    EXPECT_TRUE(ok);
}

// One thread opens a file inside the archive, which reopens the archive file
// under the reader's lock; meanwhile another thread asks the archive handler
// about the archive file and a file inside it, as the handler chain does. The
// first thread waits for the second inside the reader's lock, so the handler
// must not hold its own lock across the reader's: that order deadlocks.
TEST_F(PlayerDataArchiveTest, OpeningInsideTheArchiveNeverHoldsTheHandlerAcrossTheReader)
{
    ArchiveOpenHookHandler standIn("hook:/");
    standIn.files["hook:/data.orvix3d"] = ArchiveFileBytes();
    ArchiveFileSystem archive(m_Root.c_str());
    ASSERT_TRUE(archive.MountArchive("hook:/data.orvix3d", nullptr));

    bool hookRan = false;
    std::future<std::pair<bool, bool>> other;
    standIn.onOpen = [&]
    {
        hookRan = true;
        other =
            std::async(std::launch::async,
                       [&]
                       {
                           FileEntry archiveFile("hook:/data.orvix3d");
                           archive.AttachEntry(archiveFile);
                           FileEntry inside(At("Data/sub/deep.bin").c_str());
                           archive.AttachEntry(inside);
                           return std::make_pair(archive.Open(archiveFile, kFileModeRead, 0), archive.Exists(inside));
                       });
        // Bounded so a deadlock fails the test instead of hanging it; once this
        // returns, the other thread can finish either way.
        if (other.wait_for(std::chrono::seconds(30)) == std::future_status::timeout)
            ADD_FAILURE() << "the archive handler's lock was held while the reader opened its file";
    };

    FileEntry entry(At("globalgamemanagers").c_str());
    archive.AttachEntry(entry);
    ASSERT_TRUE(archive.Open(entry, kFileModeRead, 0));
    EXPECT_TRUE(hookRan);
    ASSERT_TRUE(other.valid());
    const std::pair<bool, bool> answers = other.get();
    EXPECT_FALSE(answers.first); // the archive file is not inside itself
    EXPECT_TRUE(answers.second);
    char buffer[32];
    uint64_t got = 0;
    EXPECT_TRUE(archive.Read(entry, sizeof(buffer), buffer, &got));
    EXPECT_EQ(std::string(buffer, size_t(got)), "archived managers");
    EXPECT_TRUE(archive.Close(entry));
}
