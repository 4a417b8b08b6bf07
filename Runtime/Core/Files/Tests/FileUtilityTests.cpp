// File utilities over the local file system and over a backend that fails on
// purpose: atomic whole-file writes, path limits, open retries.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/LocalFileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// The local file system with faults to order.
class FaultyFileSystem : public LocalFileSystem
{
public:
    int failOpens = 0;           // the next n opens fail
    // Any negative value means no limit. Open reads this, so a change affects streams opened later
    // and not those already open.
    int64_t failWriteAfter = -1; // writes stop after this many bytes
    bool failRename = false;
    int openAttempts = 0;

    FileStream* Open(const core::string& path, FilePermission permission, uint32_t flags) override
    {
        // Counted before the ordered failure, so refused attempts are included in the total.
        ++openAttempts;
        if (failOpens > 0)
        {
            --failOpens;
            return nullptr;
        }
        FileStream* inner = LocalFileSystem::Open(path, permission, flags);
        if (inner == nullptr || failWriteAfter < 0)
            return inner;
        // Each opened stream gets the full allowance for itself; the bytes are not counted across
        // files.
        return new ShortWriteStream(inner, uint64_t(failWriteAfter));
    }
    bool CloseFile(FileStream* stream) override
    {
        // Streams opened without a write limit were never wrapped, so the cast tells the two kinds
        // apart. The inner stream came from LocalFileSystem::Open and goes back to its CloseFile,
        // and the wrapper is deleted here because Open allocated it.
        if (ShortWriteStream* s = dynamic_cast<ShortWriteStream*>(stream))
        {
            bool ok = LocalFileSystem::CloseFile(s->inner);
            s->inner = nullptr;
            delete s;
            return ok;
        }
        return LocalFileSystem::CloseFile(stream);
    }
    bool Rename(const core::string& from, const core::string& to) override
    {
        return failRename ? false : LocalFileSystem::Rename(from, to);
    }

private:
    // Passes everything to the inner stream but lets through only a fixed number of bytes, as a
    // disk that fills up during a save would.
    struct ShortWriteStream : FileStream
    {
        ShortWriteStream(FileStream* s, uint64_t limit) : inner(s), remaining(limit) {}
        bool Read(uint64_t n, void* b, uint64_t* r) override { return inner->Read(n, b, r); }
        bool ReadAt(uint64_t p, uint64_t n, void* b, uint64_t* r) override { return inner->ReadAt(p, n, b, r); }
        bool Write(uint64_t n, const void* b, uint64_t* w) override
        {
            // With 4096 bytes remaining, a write of 100000 passes on 4096 and returns false, since
            // take differs from n. The next non-empty write passes on 0 bytes and fails too.
            uint64_t take = n < remaining ? n : remaining;
            bool ok = inner->Write(take, b, w);
            // Subtracts what the inner stream reports as written, so w must point to a valid
            // count.
            remaining -= *w;
            return ok && take == n;
        }
        bool WriteAt(uint64_t p, uint64_t n, const void* b, uint64_t* w) override
        {
            // Draws on the same allowance as Write, whatever position is written.
            uint64_t take = n < remaining ? n : remaining;
            bool ok = inner->WriteAt(p, take, b, w);
            remaining -= *w;
            return ok && take == n;
        }
        bool Sync() override { return inner->Sync(); }
        int64_t GetSize() override { return inner->GetSize(); }
        bool Close() override { return inner->Close(); }
        FileStream* inner;
        uint64_t remaining;
    };
};

// Gives each test its own new folder under /tmp and clears the process-wide settings afterwards,
// so tests do not see each other's files.
class FileUtilities : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvix-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = core::string(pattern);
    }
    void TearDown() override
    {
        // A faulty backend is a local of the test body and no longer exists when TearDown runs, so
        // the pointer to it is dropped before the deletion uses the file system.
        SetFileSystemBackend(nullptr);
        SetCurrentDirectory(core::string());
        DeletePathIfExists(m_Root, true);
    }
    core::string At(const char* relative) const { return PathJoin(m_Root, core::string(relative)); }
    std::string Read(const core::string& path) const
    {
        core::string text;
        // A failed read is recorded without ending the test; the caller goes on with whatever text
        // holds.
        EXPECT_TRUE(ReadStringFromFile(path, text)) << path.c_str();
        return std::string(text.c_str(), text.size());
    }
    // Counts the direct entries of the test folder, which is how the write tests notice a
    // temporary file left behind.
    size_t EntryCount() const
    {
        FolderContentNames names;
        GetFolderContentsAtPath(m_Root, kFolderContentsAsListed, names);
        return names.size();
    }

    core::string m_Root;
};
} // namespace

TEST_F(FileUtilities, DirectoriesAndFiles)
{
    EXPECT_TRUE(CreateDirectory(At("d")));
    EXPECT_TRUE(CreateDirectory(At("d"))); // exists as a directory
    EXPECT_TRUE(IsDirectoryCreated(At("d")));
    EXPECT_TRUE(EnsureDirectoryExists(At("x/y/z"), true));
    EXPECT_TRUE(IsDirectoryCreated(At("x/y/z")));
    // The parent "p" is missing and the flag is false, so nothing may be created on the way; the
    // call above made "x" and "x/y" itself.
    EXPECT_FALSE(EnsureDirectoryExists(At("p/q"), false));

    EXPECT_TRUE(CreateFileIfMissing(At("d/f")));
    EXPECT_TRUE(CreateFileIfMissing(At("d/f")));
    EXPECT_FALSE(CreateFileIfMissing(At("d"))); // a directory is in the way
    EXPECT_FALSE(CreateDirectory(At("d/f")));   // a file is in the way
    EXPECT_FALSE(CreateDirectoryRecursive(At("d/f/g")));
    EXPECT_TRUE(PathExists(At("d/f")));
    EXPECT_FALSE(PathExists(core::string()));

    // False also when there was nothing to delete, so the result alone does not tell a missing
    // path from a failed deletion.
    EXPECT_FALSE(DeletePathIfExists(At("missing"), false));
    EXPECT_FALSE(DeletePathIfExists(At("d"), false)); // not empty
    EXPECT_TRUE(DeletePathIfExists(At("d"), true));
    EXPECT_FALSE(PathExists(At("d")));
}

namespace
{
std::string s_Console;
// Appends the formatted text to s_Console so that a test can compare it. Text beyond 2047
// characters is cut by the buffer.
bool CaptureConsole(int, const char* format, va_list args)
{
    char buffer[2048];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Console += buffer;
    return false;
}
} // namespace

TEST_F(FileUtilities, CreateDirectoryFailureIsPrinted)
{
    // A plain file in the parent's place makes the creation fail with "Not a directory", for root
    // as well, which a permission error would not.
    CreateFileIfMissing(At("file"));
    ASSERT_TRUE(SetCurrentDirectory(m_Root));
    s_Console.clear();
    ConsoleHookFunc previous = GetConsoleHook();
    SetConsoleHook(&CaptureConsole);
    EXPECT_FALSE(CreateDirectory(core::string("file/sub")));
    // Restored before the checks, so that a failing one does not leave the capture installed for
    // later tests.
    SetConsoleHook(previous);
    // The call got the relative "file/sub", but the message is expected to name the full path.
    const std::string prefix = std::string("CreateDirectory '") + At("file/sub").c_str() + "' failed: ";
    EXPECT_EQ(s_Console.substr(0, prefix.size()), prefix);
    EXPECT_NE(s_Console.find("Not a directory"), std::string::npos);
    const std::string suffix = std::string(" (current dir: ") + m_Root.c_str() + ")\n";
    // Ends the test when the text is too short; otherwise the subtraction below would wrap around
    // and substr would throw.
    ASSERT_GE(s_Console.size(), suffix.size());
    EXPECT_EQ(s_Console.substr(s_Console.size() - suffix.size()), suffix);
}

TEST_F(FileUtilities, RecursiveDeleteDoesNotFollowLinks)
{
    ASSERT_TRUE(CreateDirectory(At("outside")));
    ASSERT_TRUE(CreateFileIfMissing(At("outside/keep")));
    ASSERT_TRUE(CreateDirectory(At("tree")));
    // The link sits inside the deleted tree and points outside it. A deletion that went through
    // the link would remove "outside/keep".
    ASSERT_EQ(symlink(At("outside").c_str(), At("tree/link").c_str()), 0);
    EXPECT_TRUE(DeletePathIfExists(At("tree"), true));
    EXPECT_TRUE(PathExists(At("outside/keep")));
}

namespace
{
// A chain of directories below `parent` whose full path is longer than PATH_MAX:
// every call by path fails there, for root as well, so its deletion by path fails.
void MakeOverlongChain(const core::string& parent)
{
    // Each level is made relative to a descriptor of the one above, because a full path this long
    // would be refused by the calls that build it.
    int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string name(250, 'd');
    // Each pass adds 251 characters, the name and its "/". From a parent of 28 characters and a
    // PATH_MAX of 4096, 17 passes reach 28 + 17 * 251 = 4295.
    for (size_t length = parent.size(); length <= PATH_MAX; length += name.size() + 1)
    {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Closed before the check, so a failed openat does not leak the parent's descriptor when
        // the assertion returns.
        close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    close(openat(fd, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    close(fd);
}

// Removes a tree through descriptors, which no path length limits.
void RemoveBelow(int parentFd, const char* name)
{
    // O_DIRECTORY refuses plain files and O_NOFOLLOW refuses links, so both fail to open and are
    // unlinked by name, and the target of a link is never entered.
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        unlinkat(parentFd, name, 0);
        return;
    }
    // The names are collected before anything is removed, because deleting entries while readdir
    // walks the same folder can disturb the listing.
    std::vector<std::string> children;
    // From here the DIR owns fd, so closedir closes it and there is no separate close. The
    // recursion uses dirfd, which is valid only until then.
    DIR* dir = fdopendir(fd);
    while (struct dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            children.push_back(entry->d_name);
    for (const std::string& child : children)
        RemoveBelow(dirfd(dir), child.c_str());
    closedir(dir);
    unlinkat(parentFd, name, AT_REMOVEDIR);
}
} // namespace

TEST_F(FileUtilities, RecursiveDeleteRemovesWhatItCanAndReportsTheChildThatStayed)
{
    ASSERT_TRUE(CreateDirectory(At("tree")));
    // Several siblings, so that whatever order the directory lists them in, some
    // come after the child that cannot go.
    const char* siblings[] = {"tree/a", "tree/b", "tree/c", "tree/e", "tree/f", "tree/g", "tree/h", "tree/i"};
    for (const char* sibling : siblings)
        ASSERT_TRUE(CreateFileIfMissing(At(sibling)));
    MakeOverlongChain(At("tree"));

    // Called directly on a local object, so that the error number is read from the same object
    // that did the deletion.
    LocalFileSystem local;
    EXPECT_FALSE(local.Delete(At("tree"), true));
    // The error must be that of the child that could not go, not a later one about "tree" not
    // being empty.
    EXPECT_EQ(local.GetLastErrorNumber(), ENAMETOOLONG);
    EXPECT_TRUE(PathExists(At("tree")));
    for (const char* sibling : siblings)
        EXPECT_FALSE(PathExists(At(sibling))) << sibling;

    // TearDown deletes by path, which the chain defeats, so the tree has to be removed through
    // descriptors here.
    int rootFd = open(m_Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd, 0);
    RemoveBelow(rootFd, "tree");
    close(rootFd);
    EXPECT_FALSE(PathExists(At("tree")));
}

TEST_F(FileUtilities, RelativePathsUseTheCurrentDirectory)
{
    ASSERT_TRUE(SetCurrentDirectory(m_Root));
    EXPECT_TRUE(WriteBytesToFile("abc", 3, core::string("rel.txt")));
    EXPECT_EQ(Read(At("rel.txt")), "abc");
    EXPECT_TRUE(IsAbsoluteFilePath(m_Root));
    EXPECT_FALSE(IsAbsoluteFilePath(core::string("rel.txt")));
}

TEST_F(FileUtilities, OverlongCurrentDirectoryIsRefusedNotCut)
{
    ASSERT_TRUE(SetCurrentDirectory(m_Root));
    // The leading "/" counts, so this is exactly the maximum length and tooLong is one character
    // over it.
    std::string longest = "/" + std::string(kMaxCurrentDirectoryLength - 1, 'a');
    std::string tooLong = longest + "b";
    {
        LogRecorder log;
        EXPECT_FALSE(SetCurrentDirectory(core::string(tooLong.c_str())));
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    // A refused call must leave the earlier directory in place, neither cleared nor replaced by a
    // shortened path.
    EXPECT_STREQ(GetCurrentDirectory().c_str(), m_Root.c_str());
    // The folder was never created, so the limit concerns the length and the call does not ask for
    // an existing directory.
    EXPECT_TRUE(SetCurrentDirectory(core::string(longest.c_str())));
    EXPECT_EQ(GetCurrentDirectory().size(), kMaxCurrentDirectoryLength);
}

TEST_F(FileUtilities, ReadWholeFilesAndRanges)
{
    ASSERT_TRUE(WriteBytesToFile("0123456789", 10, At("digits")));
    EXPECT_EQ(Read(At("digits")), "0123456789");

    char buffer[4] = {};
    EXPECT_TRUE(ReadBytesFromFile(At("digits"), buffer, 3, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // Offset 8 of 10 leaves two bytes for a request of four; a partial range counts as failure,
    // unlike File::Read, which returns a short count.
    EXPECT_FALSE(ReadBytesFromFile(At("digits"), buffer, 8, 4)); // only 2 bytes there

    core::string text("stale");
    EXPECT_FALSE(ReadStringFromFile(At("missing"), text));
    EXPECT_FALSE(ReadStringFromFile(m_Root, text)); // a directory

    ASSERT_TRUE(WriteBytesToFile("", 0, At("empty")));
    EXPECT_EQ(Read(At("empty")), "");
}

TEST_F(FileUtilities, WriteReplacesTheWholeFile)
{
    // The old content is longer than the new on purpose: writing over it in place would leave its
    // tail behind "new".
    ASSERT_TRUE(WriteBytesToFile("a much longer old content", 25, At("f")));
    ASSERT_TRUE(WriteBytesToFile("new", 3, At("f")));
    EXPECT_EQ(Read(At("f")), "new");
    EXPECT_EQ(EntryCount(), 1u); // no temporary file left behind
}

TEST_F(FileUtilities, FailedWritesKeepTheOldContent)
{
    ASSERT_TRUE(WriteBytesToFile("old content", 11, At("f")));
    FaultyFileSystem faulty;
    SetFileSystemBackend(&faulty);
    const std::string big(100000, 'n');

    faulty.failOpens = 3;
    EXPECT_FALSE(WriteBytesToFile(big.data(), big.size(), At("f")));
    // Clears whatever part of the three failures the write did not use up, so the next step fails
    // for its own reason.
    faulty.failOpens = 0;

    // The file opens normally but takes only 4096 of the 100000 bytes, so the failure comes in the
    // middle of the content.
    faulty.failWriteAfter = 4096;
    {
        LogRecorder log;
        EXPECT_FALSE(WriteBytesToFile(big.data(), big.size(), At("f")));
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    faulty.failWriteAfter = -1;

    // Here all bytes are written and only the final step fails, so the finished temporary has to
    // be removed.
    faulty.failRename = true;
    {
        LogRecorder log;
        EXPECT_FALSE(WriteBytesToFile(big.data(), big.size(), At("f")));
    }
    faulty.failRename = false;

    EXPECT_EQ(Read(At("f")), "old content");
    // One entry after three kinds of failure shows that none of them left a temporary beside "f".
    EXPECT_EQ(EntryCount(), 1u);

    EXPECT_TRUE(WriteBytesToFile(big.data(), big.size(), At("f")));
    EXPECT_EQ(Read(At("f")), big);
}

TEST_F(FileUtilities, FolderContentsInThreeForms)
{
    ASSERT_TRUE(CreateDirectory(At("list")));
    ASSERT_TRUE(CreateFileIfMissing(At("list/a")));
    ASSERT_TRUE(CreateDirectory(At("list/b")));
    ASSERT_TRUE(CreateFileIfMissing(At("list/b/inner")));

    FolderContentNames listed, relativeToBase, relativeToCurrent;
    EXPECT_TRUE(GetFolderContentsAtPath(At("list"), kFolderContentsAsListed, listed));
    // "list/b/inner" must not appear, since only direct entries are listed. The comparison also
    // fixes the order.
    EXPECT_EQ(listed, (FolderContentNames{At("list/a"), At("list/b")}));
    EXPECT_TRUE(GetFolderContentsAtPath(At("list"), kFolderContentsRelativeToBase, relativeToBase, At("list")));
    EXPECT_EQ(relativeToBase, (FolderContentNames{core::string("a"), core::string("b")}));
    ASSERT_TRUE(SetCurrentDirectory(m_Root));
    EXPECT_TRUE(
        GetFolderContentsAtPath(core::string("list"), kFolderContentsRelativeToCurrentDirectory, relativeToCurrent));
    EXPECT_EQ(relativeToCurrent, (FolderContentNames{core::string("list/a"), core::string("list/b")}));
}

TEST_F(FileUtilities, LockedFilesAndDirectories)
{
    ASSERT_TRUE(CreateDirectory(At("locks")));
    ASSERT_TRUE(WriteBytesToFile("x", 1, At("locks/f")));
    EXPECT_FALSE(IsFileLocked(At("locks/f")));
    EXPECT_FALSE(IsFileLocked(At("locks")));

    int fd = open(At("locks/f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so the check's own open of the file meets
    // a conflict even within this process.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsFileLocked(At("locks/f")));
    EXPECT_TRUE(IsFileLocked(At("locks")));
    close(fd);
    EXPECT_FALSE(IsFileLocked(At("locks/f")));

    // A file that cannot be opened (here: no descriptor left) cannot be shown free.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free number. If 0 to 2 are in use it gives 3, and a limit of 3 then
    // allows only numbers that are already taken, so the next open fails.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    struct rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    // The result is kept and the limit restored before it is checked, so that reporting a failure
    // can open files again.
    const bool lockedWithoutDescriptors = IsFileLocked(At("locks/f"));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(lockedWithoutDescriptors);

    EXPECT_TRUE(SetFileFlags(At("locks/f"), 9, 1));
    EXPECT_FALSE(SetFileFlags(At("missing"), 9, 1));
}

TEST_F(FileUtilities, FileReadsAndWritesAtItsPosition)
{
    File file;
    ASSERT_TRUE(file.Open(At("stream"), kFileWrite));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.GetFileLength(), 11);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(At("stream"), kFileRead));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // Asks for 16 with 6 left: the short count is the normal end of a file and not an error.
    EXPECT_EQ(file.Read(buffer, 16), 6u);
    EXPECT_EQ(std::string(buffer, 6), " world");
    // The cast selects the overload that takes a position first. Reading 3 bytes at 6 also moves
    // the file's own position to 9.
    EXPECT_EQ(file.Read(uint64_t(6), buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "wor");
    EXPECT_EQ(file.GetPosition(), 9u);
    EXPECT_FALSE(file.Write("x", 1)); // opened for reading

    // The object still has "stream" open here, and the failed open must leave it closed rather
    // than on the old file.
    EXPECT_FALSE(file.Open(At("missing"), kFileRead));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileUtilities, OpenRetriesOnlyWhenAsked)
{
    ASSERT_TRUE(WriteBytesToFile("x", 1, At("retry")));
    FaultyFileSystem faulty;
    SetFileSystemBackend(&faulty);

    File file;
    faulty.failOpens = 2;
    EXPECT_FALSE(file.Open(At("retry"), kFileRead));
    EXPECT_EQ(faulty.openAttempts, 1);

    faulty.openAttempts = 0;
    // Set again because the single attempt above used up only one of the two failures.
    faulty.failOpens = 2;
    EXPECT_TRUE(file.Open(At("retry"), kFileRead, kFileOpenRetry)); // opens on the third attempt
    EXPECT_EQ(faulty.openAttempts, 3);
    file.Close();

    faulty.openAttempts = 0;
    // Must not be smaller than kOpenAttemptsWithRetry, or an attempt after the ordered failures
    // would succeed and the open would return true.
    faulty.failOpens = 10;
    EXPECT_FALSE(file.Open(At("retry"), kFileRead, kFileOpenRetry));
    EXPECT_EQ(faulty.openAttempts, File::kOpenAttemptsWithRetry);
}
