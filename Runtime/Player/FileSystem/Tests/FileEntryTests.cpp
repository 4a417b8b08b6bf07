// Entries and accessors: path handling, copies, locks handed to an accessor,
// and entries over an IFile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/IFile.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"

TEST_F(FileSystemTest, OverlongPathIsRefusedNotCut)
{
    // The cut path would name an existing file: nothing may reach it.
    // Names are at most 255 bytes: build the path from nested folders.
    std::string prefix = At("");
    std::string name;
    // Each round adds 201 characters, the folder name and its slash. The loop stops while at least
    // one character is left for the file name and at most 201 are, so that name stays under the
    // 255 byte limit.
    while (prefix.size() + name.size() + 201 < kMaxFileEntryPathLength)
    {
        name += std::string(200, 'd');
        MakeDirectory(name);
        name += "/";
    }
    name += std::string(kMaxFileEntryPathLength - prefix.size() - name.size(), 'n');
    WriteFile(name, "victim");
    // Cut at the limit, this path would lose exactly "-suffix" and name the victim file.
    std::string longer = prefix + name + "-suffix";

    // The recorder has to exist before the entry, because the constructor is the first place that
    // can log the refusal.
    LogRecorder log;
    FileEntry entry(longer.c_str());
    EXPECT_FALSE(entry.HasPath());
    EXPECT_EQ(entry.m_Handler, nullptr);
    EXPECT_EQ(entry.m_LastError, kFileErrorFailure);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.Delete(false));
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(entry, kFileModeWrite, 0));
    // This call takes the raw text instead of an entry, so the length has to be refused on this
    // route too.
    EXPECT_FALSE(GetFileSystem().Delete(longer.c_str(), true));
    // A write open that got through would have emptied the file and a delete would have removed
    // it, so intact content rules out both.
    EXPECT_EQ(ReadFile(name), "victim");
    ASSERT_GE(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);

    // The longest path that fits is kept whole.
    FileEntry longest((prefix + name).c_str());
    EXPECT_EQ(strlen(longest.GetPath()), kMaxFileEntryPathLength);
    EXPECT_TRUE(longest.Exists());
}

TEST_F(FileSystemTest, BackslashesBecomeSlashes)
{
    MakeDirectory("dir");
    WriteFile("dir/file", "x");
    // The root keeps its forward slashes and the rest uses backslashes, so the constructor is
    // given a mixed path.
    std::string windowsStyle = m_Root + "\\dir\\file";
    FileEntry entry(windowsStyle.c_str());
    EXPECT_STREQ(entry.GetPath(), At("dir/file").c_str());
    EXPECT_TRUE(entry.Exists());
}

TEST_F(FileSystemTest, CopiesNeverShareAnOpenFile)
{
    WriteFile("f", "data");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(At("f").c_str(), kFileModeRead, 0));
    // A nonzero value makes the reset in the copy visible; zero would pass either way.
    accessor.GetEntry().m_HandlerWord = 42;
    FileEntry copy(accessor.GetEntry());
    EXPECT_STREQ(copy.GetPath(), At("f").c_str());
    // The copy takes over the path and the handler, but not the state of the open file. Two
    // entries holding one native handle could both close it.
    EXPECT_EQ(copy.m_Handler, accessor.GetEntry().m_Handler);
    EXPECT_EQ(copy.m_NativeHandle, nullptr);
    EXPECT_EQ(copy.m_HandlerWord, 0u);
    // Assigning an entry to itself must not clear the path before it is read.
    copy = copy;
    EXPECT_STREQ(copy.GetPath(), At("f").c_str());
}

// Counts the open descriptors below 1024. F_GETFD fails on a number that is not open, so each
// success stands for one open descriptor. The tests compare two counts, since the process has
// other descriptors open as well.
static int CountOpenDescriptors()
{
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        count += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    return count;
}

TEST_F(FileSystemTest, AccessorStates)
{
    FileAccessor never;
    EXPECT_TRUE(never.Close()) << "never opened";

    FileAccessor failed;
    EXPECT_FALSE(failed.OpenPath(At("missing").c_str(), kFileModeRead, 0));
    EXPECT_FALSE(failed.IsOpen()) << "a failed Open leaves nothing open";
    // The reason for the failure stays readable in the accessor's own entry after the failed open.
    EXPECT_EQ(failed.GetEntry().m_LastError, kFileErrorNotFound);
    EXPECT_TRUE(failed.Close());

    // A failed Open after a good one still releases the first file.
    WriteFile("kept", "k");
    FileAccessor reused;
    ASSERT_TRUE(reused.OpenPath(At("kept").c_str(), kFileModeRead, 0));
    EXPECT_TRUE(reused.IsOpen());
    // The accessor does not fall back to "kept": the old file is given up even though the new one
    // cannot be opened.
    EXPECT_FALSE(reused.OpenPath(At("missing").c_str(), kFileModeRead, 0));
    EXPECT_FALSE(reused.IsOpen());
    EXPECT_EQ(reused.GetEntry().m_NativeHandle, nullptr);

    // Reopening an open accessor releases the first file.
    WriteFile("one", "1");
    WriteFile("two", "2");
    // Taken before the accessor opens anything. If the second open leaked the first file, the
    // count would be two higher instead of one.
    const int before = CountOpenDescriptors();
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(At("one").c_str(), kFileModeRead, 0));
    ASSERT_TRUE(accessor.OpenPath(At("two").c_str(), kFileModeRead, 0));
    EXPECT_EQ(CountOpenDescriptors(), before + 1);
    char c = 0;
    uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(1, &c, &read));
    EXPECT_EQ(c, '2');
    EXPECT_TRUE(accessor.Close());
    EXPECT_FALSE(accessor.IsOpen());
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST_F(FileSystemTest, LockHandedToAnAccessorLastsWhileItIsOpen)
{
    WriteFile("lockfile", "");
    FileEntry probe(At("lockfile").c_str());
    EXPECT_FALSE(probe.IsLocked());
    {
        // Nothing in this block unlocks explicitly. The holder goes out of scope at the closing
        // brace, which closes the file and so ends the lock.
        FileAccessor holder;
        FileEntry entry(At("lockfile").c_str());
        ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder));
        EXPECT_EQ(entry.m_NativeHandle, nullptr) << "the accessor owns the open file now";
        EXPECT_TRUE(holder.IsOpen());
        // The probe and the holder are in one process, so the lock has to belong to the open file,
        // as with flock. Record locks taken with fcntl do not conflict within a process.
        EXPECT_TRUE(probe.IsLocked());

        FileEntry contender(At("lockfile").c_str());
        // Even a shared request conflicts with an exclusive lock. With a null accessor, the entry
        // itself would have kept the open file.
        EXPECT_FALSE(contender.Lock(kFileLockShared, nullptr));
        EXPECT_EQ(contender.m_NativeHandle, nullptr) << "closed after the failed lock";
    }
    EXPECT_FALSE(probe.IsLocked());

    // A lock created on a missing path creates the file (read-write open).
    FileEntry created(At("new.lock").c_str());
    ASSERT_TRUE(created.Lock(kFileLockShared, nullptr));
    EXPECT_TRUE(created.Exists());
    // Unlocking also closes the file and clears the handle, which is why the second unlock below
    // has nothing to work on and fails.
    EXPECT_TRUE(created.m_Handler->Lock(created, kFileLockUnlock));
    EXPECT_EQ(created.m_NativeHandle, nullptr);
    EXPECT_FALSE(created.m_Handler->Lock(created, kFileLockUnlock)) << "nothing left to unlock";
}

namespace
{
// A file in memory; counts its deletions so the adapter's ownership shows.
class StringFile : public IFile
{
public:
    // The counter belongs to the caller and must outlive the file, since the destructor writes to
    // it.
    StringFile(const char* text, int* deletions) : m_Text(text), m_Position(0), m_Deletions(deletions) {}
    ~StringFile() override { ++*m_Deletions; }

    bool IsValid() override { return true; }
    bool Close() override { return true; }
    // Short reads succeed. With 14 bytes of text, position 7 and size 16 give min(16, 7) = 7
    // bytes; a position at or past the end gives zero bytes and still returns true.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        *bytesRead = position < m_Text.size() ? std::min<uint64_t>(size, m_Text.size() - position) : 0;
        // The offset is clamped as well, so the source pointer never passes the end of the text,
        // even when no bytes are copied.
        memcpy(buffer, m_Text.data() + std::min<uint64_t>(position, m_Text.size()), *bytesRead);
        // Read depends on this update to continue where the last call ended.
        m_Position = position + *bytesRead;
        return true;
    }
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return ReadAt(m_Position, size, buffer, bytesRead);
    }
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    bool Seek(int64_t offset, FileOrigin origin) override
    {
        m_Position = origin == kFileOriginEnd ? m_Text.size() - uint64_t(offset) : uint64_t(offset);
        return true;
    }
    uint64_t Position() override { return m_Position; }
    bool SetSize(uint64_t) override { return false; }
    uint64_t Size() override { return m_Text.size(); }

private:
    std::string m_Text;
    uint64_t m_Position;
    int* m_Deletions;
};
} // namespace

TEST(IFileAdapter, EntryOverAnIFileReadsAndDeletesWhatItOwns)
{
    int deletions = 0;
    // Each round must end in one deletion: by the adapter when it owns the file, by the test when
    // it does not. A total of 3 would mean a double delete, 1 a leak.
    for (bool owns : {true, false})
    {
        // The label used here has to match the one given to the entry and to EngineDelete, because
        // either side may free the file.
        StringFile* file = EngineNew<StringFile>(kMemFile, "header:payload", &deletions);
        FileEntry entry = MakeFileEntryForFile(kMemFile, file, owns);
        EXPECT_EQ(entry.m_Handler, nullptr);
        {
            FileAccessor accessor;
            ASSERT_TRUE(accessor.Open(entry, kFileModeRead, 0));
            EXPECT_EQ(accessor.Size(), 14u);
            EXPECT_TRUE(accessor.Seek(7, kFileOriginBegin));
            char buffer[16] = {};
            uint64_t read = 0;
            EXPECT_TRUE(accessor.Read(sizeof(buffer), buffer, &read));
            EXPECT_EQ(std::string(buffer, read), "payload");
            EXPECT_TRUE(accessor.Close());
            // Closing drops the adapter, and the accessor must forget it; otherwise the Size call
            // below would go through a dangling pointer.
            EXPECT_EQ(accessor.GetEntry().m_AccessorHandler, nullptr);
            EXPECT_EQ(accessor.Size(), 0u) << "the adapter is gone";
        }
        if (!owns)
            EngineDelete(file, kMemFile);
    }
    EXPECT_EQ(deletions, 2);
}
