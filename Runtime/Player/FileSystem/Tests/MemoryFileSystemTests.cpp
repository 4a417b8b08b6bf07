// Memory-file data, open memory files and the "mem:" handler's table.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFile.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFileData.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFileSystem.h"

namespace
{
// The string starts out filled with '?' and is then cut to the count Read returns, so a short read
// shows as a shorter string and a byte that was counted but not delivered shows as '?'.
std::string ReadAll(MemoryFileData& data)
{
    std::string bytes(size_t(data.Size()), '?');
    bytes.resize(size_t(data.Read(0, bytes.size(), bytes.data())));
    return bytes;
}

// The tests derive their offsets from this block size of 8192: position 8191 is the last byte of
// the first block and 8192 the first of the second. Each caller ends its use with Release.
MultiBlocksMemoryFileData* NewBlocks()
{
    return EngineNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
}
} // namespace

TEST(MemoryFileData, MultiBlockHolesReadAsZeros)
{
    MultiBlocksMemoryFileData* data = NewBlocks();
    // Position 8192 lies in the second block, so two slots are needed but only the second gets
    // memory. The first stays a hole that counts toward the size, 8192 + 1 = 8193, and reads as
    // zeros.
    EXPECT_EQ(data->Write(8192, 1, "x"), 1u);
    EXPECT_EQ(data->GetBlockSlotCount(), 2u);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 1u);
    EXPECT_EQ(data->Size(), 8193u);
    EXPECT_EQ(ReadAll(*data), std::string(8192, '\0') + "x");

    // A write across a block boundary, then contiguous access of more than one block.
    EXPECT_EQ(data->Write(8190, 4, "abcd"), 4u);
    // The four bytes split as "ab" at 8190 and 8191 in the first block and "cd" at 8192 and 8193
    // in the second, replacing the earlier "x". The locked pointer must show them side by side at
    // offset 8190, and the same pointer goes back to UnlockContiguous.
    void* bytes = nullptr;
    ASSERT_TRUE(data->LockContiguous(&bytes));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(bytes) + 8190, 4), "abcd");
    data->UnlockContiguous(bytes);

    // Ten bytes fit in one block, so shrinking must also drop the second slot, not just lower the
    // size.
    data->SetSize(10);
    EXPECT_EQ(data->GetBlockSlotCount(), 1u);
    EXPECT_EQ(data->Size(), 10u);
    data->Release();
}

// Writes whose end cannot be represented, or whose block slots cannot be held,
// are refused instead of wrapping around or indexing past the slots.
TEST(MemoryFileData, OverflowingWritesAreRefused)
{
    MultiBlocksMemoryFileData* blocks = NewBlocks();
    // The end would be 2^64 - 2 + 4, which wraps to 2 in 64 bits. A check on the wrapped end alone
    // would take this for a tiny write at the start.
    EXPECT_EQ(blocks->Write(UINT64_MAX - 1, 4, "abcd"), 0u);
    EXPECT_EQ(blocks->Size(), 0u);
    SingleBlockMemoryFileData* single = EngineNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 4, false);
    EXPECT_EQ(single->Write(UINT64_MAX - 1, 4, "abcd"), 0u);
    EXPECT_EQ(single->Size(), 0u);

    MemoryFile file(kMemFile, blocks, kFileModeReadWrite);
    // The count starts at 7 so that the test can tell a refusal that stores 0 from one that leaves
    // the caller's variable alone. Here the end wraps to 5.
    uint64_t written = 7;
    EXPECT_FALSE(file.WriteAt(UINT64_MAX - 2, 8, "abcdefgh", &written));
    EXPECT_EQ(written, 0u);
    blocks->Release();
    single->Release();
}

TEST(MemoryFileData, BorrowedBufferKeepsItsCapacity)
{
    char buffer[16] = {};
    SingleBlockMemoryFileData* data = EngineNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, buffer, 16, false);
    // A borrowed buffer cannot grow through Write: of 20 bytes the 16 that fit are stored and
    // counted, and a write starting at 16 stores none.
    EXPECT_EQ(data->Write(0, 20, "0123456789abcdefghij"), 16u);
    EXPECT_EQ(std::string(buffer, 16), "0123456789abcdef");
    EXPECT_EQ(data->Write(16, 2, "zz"), 0u);
    // Growing the size moves the bytes into owned memory; the caller's buffer is left alone.
    data->SetSize(24);
    // With 24 bytes the write at 16 now fits. It fills 16 and 17, which leaves the six bytes from
    // 18 to 23 as zeros.
    EXPECT_EQ(data->Write(16, 2, "zz"), 2u);
    EXPECT_EQ(ReadAll(*data), std::string("0123456789abcdefzz") + std::string(6, '\0'));
    EXPECT_EQ(std::string(buffer, 16), "0123456789abcdef");

    // The original is changed after cloning, so the clone can only keep its "01" if a write to one
    // does not show in the other. Each of the two is released on its own.
    MemoryFileData* copy = data->Clone();
    data->Write(0, 1, "X");
    EXPECT_EQ(ReadAll(*copy).substr(0, 2), "01");
    copy->Release();
    data->Release();
}

// Both modes are tried on the same data object, in separate scopes so that the reader is gone
// before the writer starts. The data outlives each MemoryFile and keeps its bytes between them.
TEST(MemoryFile, ModesAndSeeking)
{
    MultiBlocksMemoryFileData* data = NewBlocks();
    data->Write(0, 5, "hello");
    uint64_t count = 0;
    char buffer[8];
    {
        MemoryFile reader(kMemFile, data, kFileModeRead);
        EXPECT_FALSE(reader.Write(1, "x", &count));
        EXPECT_FALSE(reader.SetSize(1));
        EXPECT_TRUE(reader.Seek(5, kFileOriginBegin)); // the end itself
        EXPECT_FALSE(reader.Seek(6, kFileOriginBegin));
        // At the end of the file a read succeeds with a count of 0; running out of bytes is not an
        // error at this level.
        EXPECT_TRUE(reader.Read(4, buffer, &count));
        EXPECT_EQ(count, 0u);
        // An offset from the end counts backwards: 3 from the end of five bytes is position 2, so
        // a request for 8 bytes gets the 3 of "llo".
        EXPECT_TRUE(reader.Seek(3, kFileOriginEnd));
        EXPECT_TRUE(reader.Read(8, buffer, &count));
        EXPECT_EQ(std::string(buffer, count), "llo");
    }
    {
        MemoryFile writer(kMemFile, data, kFileModeWrite);
        EXPECT_FALSE(writer.Read(1, buffer, &count));
        // WriteAt also moves the position, to 5 + 3 = 8. Opening for writing has not cut the data,
        // since "hello" is still in front of the new bytes below.
        EXPECT_TRUE(writer.WriteAt(5, 3, "!!!", &count));
        EXPECT_EQ(writer.Position(), 8u);
    }
    EXPECT_EQ(ReadAll(*data), "hello!!!");
    data->Release();
}

TEST(MemoryFile, EntryOverCallerBytes)
{
    char bytes[] = "caller's bytes";
    // The length 14 leaves out the terminating zero of the array. The read below asks for 32 bytes
    // and must still succeed with just those 14.
    FileEntry entry = MakeMemoryFileEntry(kMemFile, kFileModeRead, bytes, 14, false);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileModeRead, 0));
    char out[32] = {};
    uint64_t got = 0;
    EXPECT_TRUE(file.Read(sizeof(out), out, &got));
    EXPECT_EQ(std::string(out, got), "caller's bytes");
    EXPECT_TRUE(file.Close());
    EXPECT_STREQ(bytes, "caller's bytes");
}

namespace
{
// GoogleTest builds a new fixture object for each test, so each starts with an empty handler of
// its own. The helpers make a fresh entry per call, which means files are found again by path and
// not through state kept in an earlier entry.
class MemoryHandlerTest : public ::testing::Test
{
protected:
    MemoryFileSystem handler{"mem:/"};

    // Attaches the entry to the fixture's own handler directly, so these tests need no global file
    // system.
    FileEntry Entry(const char* path)
    {
        FileEntry entry;
        CopyEntryPath(entry.m_Path, path, strlen(path));
        handler.AttachEntry(entry);
        return entry;
    }
    // True only when the file opened, closed and took all the bytes. Close stands first in the
    // final condition so that it also runs after a short write; otherwise the file would stay open
    // for writing and block later opens.
    bool WriteText(const char* path, const std::string& text, FileOpenMode mode = kFileModeWrite)
    {
        FileEntry entry = Entry(path);
        if (!handler.Open(entry, mode, 0))
            return false;
        uint64_t written = 0;
        handler.Write(entry, text.size(), text.data(), &written);
        return handler.Close(entry) && written == text.size();
    }
    // A failed open comes back as a marker text, so that a comparison in a test fails with a
    // readable value instead of looking like an empty file.
    std::string ReadText(const char* path)
    {
        FileEntry entry = Entry(path);
        if (!handler.Open(entry, kFileModeRead, 0))
            return "<cannot open>";
        std::string text(size_t(handler.Size(entry)), '\0');
        uint64_t got = 0;
        handler.Read(entry, text.size(), text.data(), &got);
        handler.Close(entry);
        return text.substr(0, size_t(got));
    }
    // Folders get a trailing "/" to tell them from files, and a refused enumeration gives
    // "<false>" to tell it from an empty folder, which gives an empty list.
    std::vector<std::string> List(const char* path, bool recursive)
    {
        FileEntry entry = Entry(path);
        FileEntryInfoArray items(kMemTempAlloc);
        if (!handler.Enumerate(entry, items, recursive, 0, 0))
            return {"<false>"};
        std::vector<std::string> names;
        for (const FileEntryInfo& item : items)
            names.push_back(std::string(item.path) + (item.isDirectory ? "/" : ""));
        return names;
    }
};
} // namespace

TEST_F(MemoryHandlerTest, KeysIgnoreCaseAndListingsKeepTheFirstName)
{
    EXPECT_STREQ(handler.Name(), "Memory");
    // Claims accepts the prefix in the middle of a path, while IsAbsolute wants it at the start.
    EXPECT_TRUE(handler.Claims("x/mem:/a"));
    EXPECT_TRUE(handler.IsAbsolute("mem:/a"));
    EXPECT_FALSE(handler.IsAbsolute("x/mem:/a"));
    FileEntry folder = Entry("mem:/Folder");
    ASSERT_TRUE(handler.CreateAsDirectory(folder));
    ASSERT_TRUE(WriteText("mem:/Folder/ReadMe.TXT", "first"));
    // The append uses another spelling and must reach the same file, giving "firstsecond". The
    // listings below still show the spelling used at creation.
    ASSERT_TRUE(WriteText("mem:/folder/readme.txt", "second", kFileModeAppend));
    EXPECT_EQ(ReadText("mem:/FOLDER/README.TXT"), "firstsecond");
    EXPECT_EQ(List("mem:/folder", false), std::vector<std::string>{"mem:/Folder/ReadMe.TXT"});
    // A path given without the prefix is listed without it too, so results have the same form as
    // the question.
    EXPECT_EQ(List("folder", false), std::vector<std::string>{"Folder/ReadMe.TXT"});
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/Folder/", "mem:/Folder/ReadMe.TXT"}));
    EXPECT_EQ(List("mem:/", false), std::vector<std::string>{"mem:/Folder/"});
    EXPECT_EQ(List("mem:/missing", false), std::vector<std::string>{"<false>"});
}

TEST_F(MemoryHandlerTest, FileOpenForWritingRefusesEveryOpen)
{
    FileEntry writer = Entry("mem:/busy");
    ASSERT_TRUE(handler.Open(writer, kFileModeWrite, 0));
    EXPECT_TRUE(handler.IsLocked(writer));
    // Opening for reading is refused as well: a writer has the file to itself, whatever mode the
    // second entry asks for and however it spells the name.
    for (FileOpenMode mode : {kFileModeRead, kFileModeWrite, kFileModeReadWrite, kFileModeAppend})
    {
        FileEntry other = Entry("mem:/BUSY");
        EXPECT_FALSE(handler.Open(other, mode, 0)) << mode;
        EXPECT_EQ(other.m_LastError, kFileErrorFailure);
    }
    FileEntry copy = Entry("mem:/copy");
    // Copying needs a source that nobody is writing, so it is refused until the writer closes.
    EXPECT_FALSE(handler.Copy(writer, copy));
    EXPECT_TRUE(handler.Close(writer));
    EXPECT_FALSE(handler.IsLocked(writer));
    FileEntry reader = Entry("mem:/busy");
    EXPECT_TRUE(handler.Open(reader, kFileModeRead, 0));
    handler.Close(reader);
    // The file is free again here, so this refusal is due to the mode value alone.
    EXPECT_FALSE(handler.Open(reader, FileOpenMode(4), 0));
}

TEST_F(MemoryHandlerTest, CopyIsCopyOnWrite)
{
    ASSERT_TRUE(WriteText("mem:/source", "source bytes"));
    ASSERT_TRUE(WriteText("mem:/target", "old target"));
    FileEntry source = Entry("mem:/source");
    FileEntry target = Entry("mem:/target");
    // The target already exists and its content is replaced by the copy.
    ASSERT_TRUE(handler.Copy(source, target));
    EXPECT_EQ(ReadText("mem:/target"), "source bytes");
    // The new text has 12 bytes like "source bytes", so the comparison does not depend on whether
    // opening for writing cuts old content. What counts is that the source keeps its text after
    // the copy is written.
    ASSERT_TRUE(WriteText("mem:/target", "changed copy"));
    EXPECT_EQ(ReadText("mem:/source"), "source bytes");
    EXPECT_EQ(ReadText("mem:/target"), "changed copy");
}

TEST_F(MemoryHandlerTest, DeleteAndMove)
{
    FileEntry folder = Entry("mem:/dir");
    ASSERT_TRUE(handler.CreateAsDirectory(folder));
    ASSERT_TRUE(WriteText("mem:/dir/a", "a"));
    // The folder "sub" is not created beforehand; writing a file below it works all the same.
    ASSERT_TRUE(WriteText("mem:/dir/sub/b", "b"));
    FileEntry sibling = Entry("mem:/dir-sibling");
    ASSERT_TRUE(handler.CreateAsDirectory(sibling));

    EXPECT_FALSE(handler.Delete(folder, false));
    EXPECT_EQ(ReadText("mem:/dir/a"), "a");
    // A sibling whose name merely starts the same does not make a folder non-empty.
    EXPECT_TRUE(handler.Delete(sibling, false));

    FileEntry moved = Entry("mem:/Moved");
    // Moving a folder takes along everything below it, including the file two levels down, and the
    // old path stops existing.
    ASSERT_TRUE(handler.Move(folder, moved));
    EXPECT_EQ(ReadText("mem:/moved/sub/b"), "b");
    EXPECT_FALSE(handler.Exists(folder));
    FileEntry file = Entry("mem:/moved/a");
    FileEntry existingFolder = Entry("mem:/moved");
    EXPECT_FALSE(handler.Move(file, existingFolder)); // onto a folder

    EXPECT_TRUE(handler.Delete(moved, true));
    // An empty list, not "<false>": the root can still be enumerated once everything in it is
    // gone.
    EXPECT_EQ(List("mem:/", true), std::vector<std::string>{});
    FileEntry root = Entry("mem:/");
    // The root itself cannot be deleted, not even recursively.
    EXPECT_FALSE(handler.Delete(root, true));
}

TEST_F(MemoryHandlerTest, AttributesAndSizes)
{
    ASSERT_TRUE(WriteText("mem:/f", "12345"));
    FileEntry file = Entry("mem:/f");
    EXPECT_EQ(handler.Size(file), 5u);
    EXPECT_FALSE(handler.IsHidden(file));
    // The first number selects the bits to change and the second gives their new values, so 0x4
    // with 0x4 sets that one bit, which IsHidden reports.
    EXPECT_TRUE(handler.SetFileAttributes(file, 0x4, 0x4));
    EXPECT_TRUE(handler.IsHidden(file));
    FileEntry missing = Entry("mem:/missing");
    EXPECT_FALSE(handler.SetFileAttributes(missing, 0x4, 0x4));
    EXPECT_EQ(handler.Size(missing), 0u);
    // CreateAsFile makes new files only, so it fails on the existing one and succeeds on the
    // missing one.
    EXPECT_FALSE(handler.CreateAsFile(file));
    EXPECT_TRUE(handler.CreateAsFile(missing));
    EXPECT_FALSE(handler.IsDirectory(missing));
    core::string parent;
    EXPECT_TRUE(handler.GetParentDirectory("mem:/f", parent));
    // A backslash separates path components just as a slash does.
    EXPECT_STREQ(handler.GetLastPathNameComponent("a\\b"), "b");
}

TEST(MemoryHandlerSlot, FileSystemOwnsTheMemoryHandler)
{
    CreateFileSystem();
    // The pointer is taken from the file system, so it is used only before DestroyFileSystem.
    FileSystemHandler* memory = GetFileSystem().GetMemoryHandler();
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->Name(), "Memory");
    EXPECT_TRUE(memory->IsAbsolute("mem:/x"));
    DestroyFileSystem();
}
