// The global file system: handler lookup and mounting, absolute paths, the
// current directory, and the core file utilities served through it.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "Runtime/Player/FileSystem/HandlerChain.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"

TEST_F(FileSystemTest, MountedHandlerClaimsItsPathsBeforeTheLocalFiles)
{
    PrefixTestHandler catalog("res:");
    catalog.files["res:/data.bin"] = "from catalog";
    // A local file of the same name must not be reached.
    MakeDirectory("res:");
    WriteFile("res:/data.bin", "from disk");
    // The call returns the former directory, so the comparison also shows that the scratch folder
    // was current already. That matters here: the relative text "res:/data.bin" then names the
    // file on disk just written.
    ASSERT_EQ(FileSystem::SetCurrentDirectory(m_Root.c_str()), core::string(m_Root.c_str()));

    FileSystem& fs = GetFileSystem();
    EXPECT_EQ(fs.FindHandler("res:/data.bin"), fs.GetRootHandler());
    // The file system keeps a pointer to the handler, which lives on the stack here, so it has to
    // be unmounted before the test returns.
    ASSERT_TRUE(fs.Mount(&catalog));
    EXPECT_FALSE(fs.Mount(&catalog)) << "mounting twice";
    EXPECT_FALSE(fs.Mount(nullptr));

    // An entry picks its handler when it is constructed, so it has to be built after the mount.
    FileEntry entry("res:/data.bin");
    EXPECT_EQ(entry.m_Handler, &catalog);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileModeRead, 0));
    char buffer[32] = {};
    uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(sizeof(buffer), buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "from catalog");
    EXPECT_TRUE(accessor.Close());

    // Other paths still reach the local handler.
    EXPECT_EQ(FileEntry(At("x").c_str()).m_Handler, fs.GetLocalHandler());

    EXPECT_TRUE(fs.Unmount(&catalog));
    EXPECT_FALSE(fs.Unmount(&catalog)) << "unmounting what is not mounted";
    // A new entry is needed to see the effect of unmounting, as the handler is chosen at
    // construction.
    EXPECT_EQ(FileEntry("res:/data.bin").m_Handler, fs.GetLocalHandler());
}

TEST_F(FileSystemTest, NewestMountedHandlerWins)
{
    PrefixTestHandler older("res:", "Older");
    // "res:/new/a" begins with both prefixes, so both handlers could claim it and the one mounted
    // last answers. "res:/old/a" matches just the shorter prefix.
    PrefixTestHandler newer("res:/new", "Newer");
    FileSystem& fs = GetFileSystem();
    ASSERT_TRUE(fs.Mount(&older));
    ASSERT_TRUE(fs.Mount(&newer));
    EXPECT_STREQ(fs.FindHandler("res:/new/a")->Name(), "Newer");
    EXPECT_STREQ(fs.FindHandler("res:/old/a")->Name(), "Older");
    fs.Unmount(&newer);
    fs.Unmount(&older);
}

TEST_F(FileSystemTest, AbsolutePaths)
{
    FileSystem& fs = GetFileSystem();
    EXPECT_STREQ(fs.ToAbsolute("/abs/path").c_str(), "/abs/path");
    // Relative paths are joined to the current directory, which is the scratch folder.
    EXPECT_STREQ(fs.ToAbsolute("rel/file").c_str(), At("rel/file").c_str());
    EXPECT_TRUE(fs.IsAbsolute("/x"));
    EXPECT_FALSE(fs.IsAbsolute("x"));
    EXPECT_STREQ(PathToAbsolute(core::string("a")).c_str(), At("a").c_str());

    // A mounted handler that calls its paths absolute keeps them as they are.
    PrefixTestHandler catalog("res:");
    ASSERT_TRUE(fs.Mount(&catalog));
    EXPECT_TRUE(fs.IsAbsolute("res:/a"));
    EXPECT_STREQ(fs.ToAbsolute("res:/a").c_str(), "res:/a");
    // The catalog does not claim "b", so a mounted handler leaves the resolving of ordinary
    // relative paths unchanged.
    EXPECT_STREQ(fs.ToAbsolute("b").c_str(), At("b").c_str());
    fs.Unmount(&catalog);
}

TEST_F(FileSystemTest, CurrentDirectoryRefusesPathsItCannotHold)
{
    LogRecorder log;
    std::string tooLong(kFileEntryPathSize, 'd');
    // The leading slash makes the path absolute, so its length is the one reason left to refuse
    // it.
    tooLong[0] = '/';
    // The former directory is returned even when the new one is refused, so the return value does
    // not tell whether the change happened.
    core::string previous = FileSystem::SetCurrentDirectory(tooLong.c_str());
    EXPECT_STREQ(previous.c_str(), m_Root.c_str());
    EXPECT_STREQ(FileSystem::GetCurrentDirectory().c_str(), m_Root.c_str()) << "kept, not cut";
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);

    std::string longest(kMaxFileEntryPathLength, 'd');
    longest[0] = '/';
    // No such folder was created, yet the path is accepted: the current directory is held as text
    // and not checked against the disk.
    FileSystem::SetCurrentDirectory(longest.c_str());
    EXPECT_EQ(FileSystem::GetCurrentDirectory().size(), kMaxFileEntryPathLength);
}

TEST_F(FileSystemTest, DeleteAndEnumerateThroughTheFileSystem)
{
    MakeDirectory("tree");
    MakeDirectory("tree/sub");
    WriteFile("tree/sub/f", "x");
    FileEntryInfoArray items;
    EXPECT_TRUE(GetFileSystem().Enumerate(At("tree").c_str(), items, true, 0));
    // The two items are "tree/sub" and "tree/sub/f"; the folder being listed is not among them.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(GetFileSystem().Enumerate(At("missing").c_str(), items, false, 0));

    EXPECT_TRUE(DeleteFileOrDirectory(core::string("tree")));
    // Asks the system directly, so the result does not depend on the code under test.
    EXPECT_EQ(access(At("tree").c_str(), F_OK), -1);
}

TEST_F(FileSystemTest, ArchiveHandlerIsAskedBeforeTheLocalFiles)
{
    FileSystem& fs = GetFileSystem();
    // The file system owns the archive handler and frees it under its label.
    PrefixTestHandler* archive = EngineNew<PrefixTestHandler>(kMemFile, "/", "Archive");
    // The key is the full path, because that is the text the open below passes on.
    archive->files[At("packed.txt")] = "packed";
    WriteFile("loose.txt", "loose");
    ASSERT_TRUE(fs.SetArchiveHandler(archive)); // owned by the file system from here
    // Once an archive handler is set, the root handler is a chain that asks the archive first and
    // falls back to the local files.
    EXPECT_STREQ(fs.GetRootHandler()->Name(), "Chain");
    // This one lives on the stack. The refusal must leave its ownership with the test, since the
    // file system would otherwise free memory that was never allocated.
    PrefixTestHandler other("/", "Other");
    EXPECT_FALSE(fs.SetArchiveHandler(&other));

    for (const char* name : {"packed.txt", "loose.txt"})
    {
        FileAccessor accessor;
        ASSERT_TRUE(accessor.OpenPath(At(name).c_str(), kFileModeRead, 0)) << name;
        char buffer[16] = {};
        uint64_t read = 0;
        EXPECT_TRUE(accessor.ReadAt(0, sizeof(buffer), buffer, &read));
        // Each file holds its own name without the four characters of ".txt": "packed.txt" has 10
        // characters, so the first 6, "packed", are expected.
        EXPECT_EQ(std::string(buffer, read), std::string(name, strlen(name) - 4)) << name;
    }
}

TEST_F(FileSystemTest, CoreFileUtilitiesGoThroughTheFileSystem)
{
    PrefixTestHandler catalog("res:");
    catalog.files["res:/cfg.txt"] = "value=1";
    ASSERT_TRUE(GetFileSystem().Mount(&catalog));

    EXPECT_TRUE(PathExists(core::string("res:/cfg.txt")));
    core::string text;
    EXPECT_TRUE(ReadStringFromFile(core::string("res:/cfg.txt"), text));
    EXPECT_STREQ(text.c_str(), "value=1");
    File file;
    ASSERT_TRUE(file.Open(core::string("res:/cfg.txt"), kFileRead));
    char buffer[8] = {};
    // Reads one byte at position 6 of "value=1", which is the character after the equals sign.
    EXPECT_EQ(file.Read(uint64_t(6), buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '1');
    EXPECT_TRUE(file.Close());
    // The catalog goes away with the test, so it is unmounted after the file served from it has
    // been closed.
    GetFileSystem().Unmount(&catalog);

    // Local files: relative to the current directory, written whole and read back.
    EXPECT_TRUE(WriteBytesToFile("abc", 3, core::string("whole.bin")));
    // The helper reads from the scratch folder, which shows where the relative name ended up.
    EXPECT_EQ(ReadFile("whole.bin"), "abc");
    EXPECT_TRUE(CreateDirectoryRecursive(core::string("a/b/c")));
    EXPECT_TRUE(IsDirectoryCreated(core::string("a/b")));
    EXPECT_EQ(GetFileLength(core::string("whole.bin")), 3u);
    EXPECT_TRUE(IsFileCreated(core::string("whole.bin")));
    EXPECT_FALSE(IsFileCreated(core::string("a")));
    FolderContentNames names;
    // The flag decides the form of the names: "a/b" and not "b" or a full path. The deeper "a/b/c"
    // is absent because the listing covers one level.
    GetFolderContentsAtPath(core::string("a"), kFolderContentsRelativeToCurrentDirectory, names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names.begin()->c_str(), "a/b");
}

TEST_F(FileSystemTest, DestroyingHandsTheCoreUtilitiesBack)
{
    // Kept for comparing addresses; it must not be used to call anything while the file system is
    // destroyed.
    FileSystemBackend& mine = GetFileSystemBackend();
    DestroyFileSystem();
    EXPECT_NE(&GetFileSystemBackend(), &mine);
    // The backend that takes over still knows the current directory, so relative paths keep their
    // meaning across the switch.
    EXPECT_STREQ(GetFileSystemBackend().GetCurrentDirectory().c_str(), m_Root.c_str());
    EXPECT_EQ(GetFileSystemPtr(), nullptr);
    EXPECT_TRUE(PathExists(core::string(m_Root.c_str())));

    // Puts a file system back in place, as the test found it.
    CreateFileSystem();
    EXPECT_EQ(&GetFileSystemBackend(), &mine);
}

TEST_F(FileSystemTest, ChainAsksTheNewestHandlerFirst)
{
    // The two versions differ in length, 6 bytes here and 8 in the archive, so the size alone
    // tells which handler answered.
    WriteFile("both", "local!");
    WriteFile("local-only", "abc");
    PrefixTestHandler archive("/", "Archive");
    archive.files[At("both")] = "archived";
    archive.files[At("archive-only")] = "a";

    HandlerChain chain;
    // Order matters: handlers added later are asked first, so the archive has to follow the local
    // files to take precedence.
    chain.AddHandler(GetFileSystem().GetLocalHandler());
    chain.AddHandler(&archive);
    struct Case
    {
        const char* name;
        bool exists;
        uint64_t size;
    };
    const Case cases[] = {{"both", true, 8}, {"local-only", true, 3}, {"archive-only", true, 1}, {"none", false, 0}};
    for (const Case& c : cases)
    {
        FileEntry entry(At(c.name).c_str());
        // The constructor attached the entry to the global file system's handler; this moves it to
        // the chain under test.
        chain.AttachEntry(entry);
        EXPECT_EQ(entry.m_Handler, &chain);
        EXPECT_EQ(chain.Exists(entry), c.exists) << c.name;
        EXPECT_EQ(chain.Size(entry), c.size) << c.name;
        EXPECT_FALSE(chain.IsDirectory(entry)) << c.name;
    }
    FileEntry none(At("none").c_str());
    // When no handler knows the path, the chain reports a zero time instead of an error.
    EXPECT_EQ(chain.GetLastModified(none).ticks, 0);
    EXPECT_FALSE(chain.Touch(none));
    EXPECT_TRUE(chain.Claims("/anything"));
    EXPECT_STREQ(chain.ToAbsolute("rel").c_str(), At("rel").c_str()) << "the local handler's answer differs";

    FileEntryInfoArray items;
    FileEntry root(m_Root.c_str());
    EXPECT_TRUE(chain.Enumerate(root, items, false, 0, 0)) << "the archive cannot list, the local files can";
    // Just the two files on disk are counted; "archive-only" exists in the archive alone and does
    // not appear.
    EXPECT_EQ(items.size(), 2u);
}
