// The local handler over a scratch folder: open modes, streams, paths, trees,
// links, locks, copies and the platform folders.
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utime.h>

#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"

namespace
{
class LocalFileSystemTest : public FileSystemTest
{
protected:
    LocalFileSystemiPhone& Local() { return *GetFileSystem().GetLocalHandler(); }
    FileEntry Entry(const std::string& relative) { return FileEntry(At(relative).c_str()); }

    // Lists a folder as paths relative to it, so "dir/inner" stands for a file one level down. The
    // set makes the order of the walk irrelevant, but it would also hide an item reported twice.
    std::set<std::string> List(const std::string& relative, bool recursive, uint32_t filter)
    {
        FileEntryInfoArray items;
        FileEntry entry = Entry(relative);
        EXPECT_TRUE(Local().Enumerate(entry, items, recursive, 0, filter));
        std::set<std::string> names;
        // At("") already ends in a slash, so the bare root is measured for an empty name; the
        // added 1 then skips exactly one separator in both cases.
        for (const FileEntryInfo& item : items)
            names.insert(std::string(item.path).substr((relative.empty() ? m_Root : At(relative)).size() + 1));
        return names;
    }
};
} // namespace

TEST_F(LocalFileSystemTest, OpenModes)
{
    struct Case
    {
        FileOpenMode mode;
        bool exists;
        bool opens;
        int32_t error;
        uint64_t position;   // right after opening
        const char* content; // after writing "Z"
    };
    // Write mode empties an existing file, so "abc" becomes "Z". Read-write keeps the content and
    // starts at 0, giving "Zbc", while append starts at 3 and gives "abcZ". A mode outside the
    // enumeration is refused without touching the file. "<missing>" is what ReadFile returns for
    // an absent file, so a failed read open must not create one.
    const Case cases[] = {
        {kFileModeRead, true, true, kFileErrorNone, 0, "abc"},
        {kFileModeRead, false, false, kFileErrorNotFound, 0, "<missing>"},
        {kFileModeWrite, true, true, kFileErrorNone, 0, "Z"},
        {kFileModeWrite, false, true, kFileErrorNone, 0, "Z"},
        {kFileModeReadWrite, true, true, kFileErrorNone, 0, "Zbc"},
        {kFileModeReadWrite, false, true, kFileErrorNone, 0, "Z"},
        {kFileModeAppend, true, true, kFileErrorNone, 3, "abcZ"},
        {kFileModeAppend, false, true, kFileErrorNone, 0, "Z"},
        {FileOpenMode(7), true, false, kFileErrorFailure, 0, "abc"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // A fresh name for each case keeps a file made by one case from existing in the next.
        std::string name = "mode" + std::to_string(index++);
        if (c.exists)
            WriteFile(name, "abc");
        FileAccessor accessor;
        EXPECT_EQ(accessor.OpenPath(At(name).c_str(), c.mode, 0), c.opens) << name;
        EXPECT_EQ(accessor.GetEntry().m_LastError, c.error) << name;
        if (c.opens)
        {
            EXPECT_EQ(accessor.Position(), c.position) << name;
            uint64_t written = 0;
            // The write is also tried in read mode, where it must fail and leave "abc" as it was.
            bool wrote = accessor.Write(1, "Z", &written);
            EXPECT_EQ(wrote, c.mode != kFileModeRead) << name;
            if (c.mode == kFileModeRead)
            {
                EXPECT_EQ(accessor.GetEntry().m_LastError, kFileErrorAccessDenied) << "stream error, " << name;
            }
            // Closing comes before the content check, so that a byte still held in a buffer has
            // reached the file.
            EXPECT_TRUE(accessor.Close()) << name;
        }
        EXPECT_EQ(ReadFile(name), c.content) << name;
    }
}

TEST_F(LocalFileSystemTest, ReadsSeeksAndSizes)
{
    WriteFile("data", "0123456789");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(At("data").c_str(), kFileModeRead, 0));
    char buffer[16] = {};
    uint64_t read = 0;

    // Two of the 16 bytes asked for are left from position 8. A short read counts as success.
    EXPECT_TRUE(accessor.ReadAt(8, 16, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "89");
    EXPECT_TRUE(accessor.ReadAt(100, 4, buffer, &read)) << "past the end: no bytes, no error";
    EXPECT_EQ(read, 0u);
    // One more than the largest signed 64-bit value cannot be expressed as a file offset, so it is
    // refused instead of turning negative.
    EXPECT_FALSE(accessor.ReadAt(uint64_t(INT64_MAX) + 1, 4, buffer, &read)) << "beyond any file offset";
    EXPECT_EQ(read, 0u);

    struct SeekCase
    {
        int64_t offset;
        FileOrigin origin;
        uint64_t position;
    };
    // The rows run in order on one open file: 3 from the start, 2 further to 5, then one back from
    // the end of 10 bytes to 9. An unknown origin counts from the start, which gives 4.
    const SeekCase seeks[] = {
        {3, kFileOriginBegin, 3}, {2, kFileOriginCurrent, 5}, {-1, kFileOriginEnd, 9}, {4, FileOrigin(9), 4}};
    for (const SeekCase& s : seeks)
    {
        EXPECT_TRUE(accessor.Seek(s.offset, s.origin));
        EXPECT_EQ(accessor.Position(), s.position) << "origin " << s.origin;
    }
    EXPECT_FALSE(accessor.Seek(-100, kFileOriginBegin));

    // Sets a known position again, so the reads below do not depend on where the refused seek left
    // it.
    EXPECT_TRUE(accessor.Seek(8, kFileOriginBegin));
    EXPECT_TRUE(accessor.Read(16, buffer, &read));
    EXPECT_EQ(read, 2u);
    // Unlike ReadAt past the end, Read returns false once no bytes are left. Callers have to look
    // at the last error to tell the end of the file from a failure.
    EXPECT_FALSE(accessor.Read(16, buffer, &read)) << "nothing left to read";
    EXPECT_EQ(accessor.GetEntry().m_LastError, kFileErrorNone) << "the end of a file is no error";

    EXPECT_EQ(accessor.Size(), 10u);
    EXPECT_TRUE(accessor.Close());
    EXPECT_TRUE(accessor.Close()) << "closing a closed file";
    EXPECT_FALSE(accessor.Read(1, buffer, &read));

    FileEntry entry = Entry("data");
    EXPECT_EQ(entry.Size(), 10u) << "a closed entry has a size too";
    // Works on an entry that is not open. Shrinking cuts the content to "0123", and growing back
    // to 6 adds two zero bytes instead of restoring the old ones.
    EXPECT_TRUE(Local().SetSize(entry, 4));
    EXPECT_EQ(ReadFile("data"), "0123");
    EXPECT_TRUE(Local().SetSize(entry, 6));
    // The length is given explicitly because a string built from the literal alone would stop at
    // the first zero byte.
    EXPECT_EQ(ReadFile("data"), std::string("0123\0\0", 6));
    EXPECT_EQ(Entry("missing").Size(), 0u);
}

TEST_F(LocalFileSystemTest, PathText)
{
    struct ParentCase
    {
        const char* path;
        bool found;
        const char* parent;
    };
    // Trailing slashes are ignored, so the parent of "/a/b//" is "/a", and backslashes come out as
    // slashes. "/a" has a parent that is empty text, whereas "name" has no separator and so no
    // parent: the return value separates the two.
    const ParentCase parents[] = {{"/a/b/c", true, "/a/b"}, {"/a/b//", true, "/a"}, {"a\\b\\c", true, "a/b"},
                                  {"name", false, ""},      {"/a", true, ""},       {"", false, ""}};
    for (const ParentCase& c : parents)
    {
        core::string parent;
        EXPECT_EQ(Local().GetParentDirectory(c.path, parent), c.found) << c.path;
        if (c.found)
        {
            EXPECT_STREQ(parent.c_str(), c.parent) << c.path;
        }
    }

    struct LastCase
    {
        const char* path;
        const char* last;
    };
    // A forward slash takes precedence: "x/y\\z" is split at the slash and keeps the backslash in
    // "y\\z". Backslashes separate when there is no slash, as in "a\\b". A path that ends in a
    // slash has an empty last component.
    const LastCase lasts[] = {{"/a/b.txt", "b.txt"}, {"a\\b", "b"}, {"x/y\\z", "y\\z"}, {"name", "name"}, {"a/", ""}};
    for (const LastCase& c : lasts)
        EXPECT_STREQ(Local().GetLastPathNameComponent(c.path), c.last) << c.path;

    EXPECT_FALSE(Local().IsAbsolute(nullptr));
    EXPECT_STREQ(Local().ToAbsolute("/x").c_str(), "/x");
    EXPECT_STREQ(Local().ToAbsolute("x/y").c_str(), At("x/y").c_str());
}

TEST_F(LocalFileSystemTest, HomeDirectoryExpansionAndFolders)
{
    const char* savedHome = getenv("HOME");
    // Copied at once, because the text behind the pointer from getenv may change when setenv runs.
    std::string saved = savedHome ? savedHome : "";
    MakeDirectory("home");
    // Made beforehand, so the handler has to create just the folders below it.
    MakeDirectory("home/.config");
    setenv("HOME", At("home").c_str(), 1);

    {
        LocalFileSystemPosix posix;
        EXPECT_STREQ(posix.ToAbsolute("~/docs").c_str(), At("home/docs").c_str());
        EXPECT_STREQ(posix.GetUserConfigFolder().c_str(), At("home/.config/orvix3d").c_str());
        // Asking for the folder also creates it on disk; the same holds for the caches folder
        // below.
        EXPECT_TRUE(IsDirectoryCreated(core::string(At("home/.config/orvix3d").c_str())));
        EXPECT_STREQ(posix.GetCachesFolder().c_str(), At("home/.config/orvix3d/Caches").c_str());
        EXPECT_TRUE(IsDirectoryCreated(core::string(At("home/.config/orvix3d/Caches").c_str())));
        // This handler knows no application path, so the data and managed folders come out
        // relative.
        EXPECT_STREQ(posix.GetApplicationPath().c_str(), "");
        EXPECT_STREQ(posix.GetDataFolder().c_str(), "Data");
        EXPECT_STREQ(posix.GetManagedFolder().c_str(), "Data/Managed");
    }
    {
        // The bundle path is global and is set before the handler is built. The folder itself is
        // never created, so the getters below work on text alone.
        SetBundlePath(At("App.app").c_str());
        LocalFileSystemiPhone device;
        EXPECT_STREQ(device.GetApplicationFolder().c_str(), At("App.app").c_str());
        EXPECT_STREQ(device.GetDataFolder().c_str(), At("App.app/Data").c_str());
        EXPECT_STREQ(device.GetManagedFolder().c_str(), At("App.app/Data/Managed").c_str());
        device.SetUserDirectories("/lib/dir", "/caches/dir");
        EXPECT_STREQ(device.GetLibraryFolder().c_str(), "/lib/dir");
        EXPECT_STREQ(device.GetCachesFolder().c_str(), "/caches/dir");
        // Clears the global again, so later tests do not see this bundle path.
        SetBundlePath(nullptr);
    }
    unsetenv("HOME");
    {
        LocalFileSystemPosix posix;
        // Without HOME the answer is an empty path, which callers must check before joining a name
        // to it.
        EXPECT_STREQ(posix.GetUserConfigFolder().c_str(), "");
    }
    // The environment is shared by the whole process. If HOME was not set at the start, leaving it
    // unset is the correct restore.
    if (savedHome)
        setenv("HOME", saved.c_str(), 1);
}

TEST_F(LocalFileSystemTest, CreateDeleteAndTheirLimits)
{
    FileEntry file = Entry("new");
    EXPECT_TRUE(file.CreateAsFile());
    // Creation is exclusive: an existing file makes it fail instead of being opened or emptied.
    EXPECT_FALSE(file.CreateAsFile()) << "exists already";
    EXPECT_TRUE(IsFileCreated(core::string(At("new").c_str())));
    EXPECT_FALSE(CreateDirectoryRecursive(core::string(At("new/sub/dir").c_str()))) << "a file is in the way";
    // A single create does not make missing parents; that is what the recursive helper is for.
    EXPECT_FALSE(Entry("missing/x").CreateAsDirectory());

    // A recursive delete removes a link, never what it points to.
    MakeDirectory("keep");
    WriteFile("keep/precious", "p");
    MakeDirectory("tree");
    MakeDirectory("tree/sub");
    WriteFile("tree/sub/f", "f");
    // The link leads out of the tree. A delete that followed it would destroy "keep/precious",
    // which is checked at the end.
    ASSERT_EQ(symlink(At("keep").c_str(), At("tree/link").c_str()), 0);
    FileEntry tree = Entry("tree");
    // The plain delete must fail without removing anything, so that the recursive one still finds
    // the whole tree.
    EXPECT_FALSE(tree.Delete(false)) << "not empty";
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(tree.Exists());
    EXPECT_EQ(ReadFile("keep/precious"), "p");

    FileEntry missing = Entry("missing");
    EXPECT_FALSE(missing.Delete(true));
    EXPECT_EQ(missing.m_LastError, kFileErrorNotFound);
}

TEST_F(LocalFileSystemTest, EnumerationFilters)
{
    // The names sit on the edges of the rules: "shout.TMP" differs from ".tmp" in case alone,
    // "DATA.TMP2" has a longer extension, and "cache.tmp" below is a folder with a temporary
    // file's name.
    for (const char* name : {".hidden", "CVS", "backup~", "data.tmp", "DATA.TMP2", "plain", "shout.TMP"})
        WriteFile(name, "");
    for (const char* name : {"dir", "cache.tmp", ".git"})
        MakeDirectory(name);
    WriteFile("dir/inner", "");
    WriteFile(".git/object", "");

    typedef std::set<std::string> Names;
    struct Case
    {
        uint32_t filter;
        Names expected;
    };
    const Names all = {".hidden",   "CVS", "backup~",   "data.tmp", "DATA.TMP2",   "plain",
                       "shout.TMP", "dir", "dir/inner", ".git",     ".git/object", "cache.tmp"};
    // A skipped folder is not walked, so ".git/object" vanishes along with ".git". Temporary names
    // match regardless of case and for files alone: "shout.TMP" goes, "DATA.TMP2" and the folder
    // "cache.tmp" stay. An item counts as hidden by its own name, so ".git/object" is a visible
    // file: it passes the hidden file filter and is dropped by the visible file one.
    const Case cases[] = {
        {0, all},
        {kEnumerateSkipIgnoredNames, {"data.tmp", "DATA.TMP2", "plain", "shout.TMP", "dir", "dir/inner", "cache.tmp"}},
        {kEnumerateSkipTemporaryFiles,
         {".hidden", "CVS", "backup~", "DATA.TMP2", "plain", "dir", "dir/inner", ".git", ".git/object", "cache.tmp"}},
        {kEnumerateSkipHiddenFiles,
         {"CVS", "backup~", "data.tmp", "DATA.TMP2", "plain", "shout.TMP", "dir", "dir/inner", ".git", ".git/object",
          "cache.tmp"}},
        {kEnumerateSkipHiddenDirectories,
         {".hidden", "CVS", "backup~", "data.tmp", "DATA.TMP2", "plain", "shout.TMP", "dir", "dir/inner", "cache.tmp"}},
        {kEnumerateSkipVisibleFiles, {".hidden", "dir", ".git", "cache.tmp"}},
        {kEnumerateSkipVisibleDirectories,
         {".hidden", "CVS", "backup~", "data.tmp", "DATA.TMP2", "plain", "shout.TMP", ".git", ".git/object"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(List("", true, c.filter), c.expected) << "filter " << c.filter;

    // The flat listing equals the recursive one for this filter, because the files inside the
    // folders are visible and dropped there anyway.
    EXPECT_EQ(List("", false, kEnumerateSkipVisibleFiles), (Names{".hidden", "dir", ".git", "cache.tmp"}));

    FileEntryInfoArray items;
    FileEntry entry = Entry("");
    ASSERT_TRUE(Local().Enumerate(entry, items, false, 0, 0));
    for (const FileEntryInfo& item : items)
    {
        std::string name = std::string(item.path).substr(m_Root.size() + 1);
        EXPECT_EQ(item.isHidden, name[0] == '.') << name;
        EXPECT_EQ(item.isDirectory, name == "dir" || name == "cache.tmp" || name == ".git") << name;
        // A time at or before the epoch would mean that the file's status had not been read.
        EXPECT_GT(item.modified.ticks, DateTime::kUnixEpochTicks) << name;
    }
    FileEntry missing = Entry("missing");
    EXPECT_FALSE(Local().Enumerate(missing, items, true, 0, 0));
}

TEST_F(LocalFileSystemTest, LinkCyclesEndWalks)
{
    MakeDirectory("top");
    WriteFile("top/f", "");
    // The target is relative to the link's own folder, so "top/up" leads to the scratch root,
    // which contains "top" again. Following it would go round as top/up/top/up.
    ASSERT_EQ(symlink("..", At("top/up").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", At("top/dangling").c_str()), 0);

    FileEntryInfoArray items;
    FileEntry top = Entry("top");
    ASSERT_TRUE(Local().Enumerate(top, items, true, 0, 0));
    // The items are "f", "up" and "dangling". The walk reports the link to a folder but does not
    // enter it.
    ASSERT_EQ(items.size(), 3u);
    for (const FileEntryInfo& item : items)
    {
        std::string name = std::string(item.path).substr(At("top").size() + 1);
        EXPECT_EQ(item.isSymbolicLink, name != "f") << name;
        // The kind comes from what the link points to: "up" counts as a directory and as a link at
        // once, while the dangling link has no target and is no directory.
        EXPECT_EQ(item.isDirectory, name == "up") << name;
        if (name == "dangling")
        {
            EXPECT_EQ(item.modified.ticks, 0) << "no status behind a dangling link";
        }
    }
    // The search for locks walks the tree separately from Enumerate, so it needs its own check
    // against the cycle.
    EXPECT_FALSE(top.IsLocked()) << "the walk ends despite the cycle";

    FileEntry link = Entry("top/up");
    EXPECT_TRUE(Local().IsSymLink(link));
    FileEntry real;
    ASSERT_TRUE(Local().GetRealPath(link, real));
    char resolved[PATH_MAX];
    // The scratch folder may itself lie behind a link, as temporary folders do on Apple systems,
    // so the expected path has to be resolved too.
    ASSERT_NE(realpath(m_Root.c_str(), resolved), nullptr);
    EXPECT_STREQ(real.GetPath(), resolved);
    FileEntry nowhere = Entry("top/dangling");
    EXPECT_FALSE(Local().GetRealPath(nowhere, real));
}

TEST_F(LocalFileSystemTest, LockedFilesInsideAFolder)
{
    MakeDirectory("locks");
    MakeDirectory("locks/deep");
    WriteFile("locks/deep/held", "");
    FileEntry folder = Entry("locks");
    EXPECT_FALSE(folder.IsLocked());
    FileEntry held = Entry("locks/deep/held");
    // With no accessor given, the entry keeps the open file and the lock until it is unlocked
    // below.
    ASSERT_TRUE(held.Lock(kFileLockExclusive, nullptr));
    // For a folder the question covers the files beneath it, here one two levels down.
    EXPECT_TRUE(folder.IsLocked());
    // The entry that holds the lock sees it too: the answer is about the file, not about who
    // locked it.
    EXPECT_TRUE(held.IsLocked());
    EXPECT_TRUE(Local().Lock(held, kFileLockUnlock));
    EXPECT_FALSE(folder.IsLocked());
    EXPECT_FALSE(Entry("locks/missing").IsLocked());
}

TEST_F(LocalFileSystemTest, CopyAndMove)
{
    std::string big(200000, '\0');
    // The term i / 251 shifts the pattern so that it does not repeat every 256 bytes: byte 0 is 0,
    // but byte 256 is 1792 + 1 = 1793, which is stored as 1. Blocks copied twice or in the wrong
    // order therefore show up.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    WriteFile("big", big);
    WriteFile("empty", "");
    // The target starts out longer than its source, so copying the empty file has to cut the old
    // content.
    WriteFile("target", "old content");

    struct Case
    {
        const char* source;
        const char* target;
        bool copies;
        std::string content;
    };
    // A missing source must fail before the target is created, hence "<missing>" for "never".
    const Case cases[] = {
        {"big", "big-copy", true, big}, {"empty", "target", true, ""}, {"missing", "never", false, "<missing>"}};
    for (const Case& c : cases)
    {
        FileEntry source = Entry(c.source);
        FileEntry target = Entry(c.target);
        EXPECT_EQ(Local().Copy(source, target), c.copies) << c.source;
        EXPECT_EQ(ReadFile(c.target), c.content) << c.source;
    }

    FileEntry from = Entry("big-copy");
    FileEntry to = Entry("moved");
    EXPECT_TRUE(Local().Move(from, to));
    EXPECT_EQ(ReadFile("moved"), big);
    // The first move took the source away, so repeating it fails, and the error is recorded in the
    // source entry.
    EXPECT_FALSE(Local().Move(from, to));
    EXPECT_EQ(from.m_LastError, kFileErrorNotFound);
}

TEST_F(LocalFileSystemTest, Attributes)
{
    WriteFile("file", "x");
    FileEntry file = Entry("file");
    EXPECT_FALSE(Local().IsReadOnly(file));
    EXPECT_TRUE(Local().SetReadOnly(file, true));
    EXPECT_TRUE(Local().IsReadOnly(file));
    EXPECT_TRUE(Local().SetReadOnly(file, false));
    EXPECT_FALSE(Local().IsReadOnly(file));
    FileEntry missing = Entry("missing");
    EXPECT_FALSE(Local().SetReadOnly(missing, true));

    // Both the access and the modification time are set far back, so the change made by Touch
    // cannot be missed.
    struct utimbuf old = {1000000000, 1000000000};
    ASSERT_EQ(utime(At("file").c_str(), &old), 0);
    EXPECT_EQ(Local().GetLastModified(file).ticks, DateTime::FromUnixSeconds(1000000000).ticks);
    EXPECT_TRUE(Local().Touch(file));
    // A fixed lower bound avoids comparing with the current clock, whose resolution may differ
    // from that of the file time.
    EXPECT_GT(Local().GetLastModified(file).ticks, DateTime::FromUnixSeconds(1600000000).ticks);
    EXPECT_EQ(Local().GetLastModified(missing).ticks, 0);
    EXPECT_FALSE(Local().Touch(missing));

    EXPECT_TRUE(Local().ExistsForFlags(file, 0));
    // The file exists, yet a nonzero flag makes the answer false.
    EXPECT_FALSE(Local().ExistsForFlags(file, 1));
    EXPECT_FALSE(Local().IsSymLink(file));

    // Bits 0x1 and 0x8 mark the file as excluded from backups.
    const char* name = GetExcludeFromBackupAttributeName();
    char value = 0;
    EXPECT_TRUE(file.SetFileAttributes(0x1, 0x1));
    ASSERT_EQ(getxattr(At("file").c_str(), name, &value, 1), 1);
    EXPECT_EQ(value, 1);
    // Bit 0x1 with a zero second argument succeeds but changes nothing, so the attribute is still
    // there with its one byte.
    EXPECT_TRUE(file.SetFileAttributes(0x1, 0x0)) << "nothing to do";
    EXPECT_EQ(getxattr(At("file").c_str(), name, &value, 1), 1);
    // Bit 0x8 with a zero second argument does remove the attribute; getxattr then returns -1.
    EXPECT_TRUE(file.SetFileAttributes(0x8, 0x0));
    EXPECT_EQ(getxattr(At("file").c_str(), name, &value, 1), -1);
    // A bit outside those two is accepted and still reports success.
    EXPECT_TRUE(file.SetFileAttributes(0x2, 0x2));
}

TEST_F(LocalFileSystemTest, AvailableDiskSpace)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(Local().GetAvailableDiskSpace(m_Root.c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    // The space is looked up through an existing path, so a missing folder gives a failure and not
    // the figure of its parent.
    EXPECT_FALSE(Local().GetAvailableDiskSpace(At("missing/dir").c_str(), bytes));
}
