// The read manager over the local files of a scratch folder, seen through a
// mounted handler that counts opens and can hold a read until the test lets it go.
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"
#include "Runtime/Player/FileSystem/AsyncRead/Tests/ScratchFolder.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/LocalFileSystemPosix.h"

namespace
{
// Local files under one folder; the base handler's Open makes this handler the
// entry's accessor, so reads of the files it opened come back here.
class ObservedFolderHandler : public LocalFileSystemPosix
{
public:
    explicit ObservedFolderHandler(const core::string& root) : m_Root(root) {}

    // A plain prefix match, so the root itself is claimed as well as everything under it.
    bool Claims(const char* path) override { return strncmp(path, m_Root.c_str(), m_Root.size()) == 0; }
    // Relative names still reach this handler, because the cache makes them absolute before it
    // opens them.
    bool AcceptsRelativePaths(const char*) override { return false; }

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override
    {
        {
            // Counted before the base class tries, so a failed open counts as well. The lock is
            // needed because opens come from the reader thread and from test threads.
            Mutex::AutoLock lock(m_CountMutex);
            ++m_Opens[std::string(entry.m_Path)];
        }
        return LocalFileSystemPosix::Open(entry, mode, flags);
    }
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        // The cache calls this with its lock held. While a read waits here, synchronous reads and
        // IsCached on the same manager block too, so a test must not call them before it signals
        // releaseRead.
        if (!m_HeldPath.empty() && m_HeldPath == core::string(entry.m_Path))
        {
            readStarted.Signal();
            releaseRead.WaitForSignal();
        }
        return LocalFileSystemPosix::ReadAt(entry, position, size, buffer, bytesRead);
    }

    int Opens(const core::string& path)
    {
        Mutex::AutoLock lock(m_CountMutex);
        // A path that was never opened gets an entry of 0 here, which leaves TotalOpens unchanged.
        return m_Opens[std::string(path.c_str())];
    }
    int TotalOpens()
    {
        Mutex::AutoLock lock(m_CountMutex);
        int total = 0;
        for (const auto& entry : m_Opens)
            total += entry.second;
        return total;
    }

    // Reads of this file (absolute path) wait in readStarted / releaseRead.
    core::string m_HeldPath;
    Semaphore readStarted;
    Semaphore releaseRead;

private:
    core::string m_Root;
    Mutex m_CountMutex;
    std::map<std::string, int> m_Opens;
};

const size_t kFileSize = 1000;

uint8_t ExpectedByte(int file, uint64_t position)
{
    // The sum wraps to a byte: file 3 at position 100 gives 93 + 700 = 793, stored as 25. At one
    // position the test files all differ, and a read that is off by one byte shows up as a
    // difference of 7.
    return uint8_t(file * 31 + position * 7);
}

class AsyncReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two files more than the cache has slots, so tests can force replacements.
        for (int i = 0; i < 12; ++i)
        {
            std::vector<uint8_t> bytes(kFileSize);
            for (size_t p = 0; p < kFileSize; ++p)
                bytes[p] = ExpectedByte(i, p);
            ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), FilePath(i)));
        }
        // Noted before the create call, so that TearDown destroys the file system only if there
        // was none before this test.
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        CreateFileSystem();
        ASSERT_TRUE(GetFileSystem().Mount(&m_FileSystem));
    }
    void TearDown() override
    {
        // The handler is a member of the fixture and must be unmounted before it is destroyed.
        // Managers that are locals of a test body have closed their files by now.
        GetFileSystem().Unmount(&m_FileSystem);
        if (m_CreatedFileSystem)
            DestroyFileSystem();
    }

    core::string FilePath(int i) const { return m_Folder.At(("file" + std::to_string(i)).c_str()); }

    static void Fill(AsyncReadRequest& request, const core::string& path, void* buffer, uint64_t offset, uint64_t size)
    {
        request.path = path;
        request.buffer = buffer;
        request.offset = offset;
        request.size = size;
    }

    // Reads a whole file through the cache; the status.
    int32_t SyncRead(AsyncReadManager& manager, int file)
    {
        std::vector<uint8_t> buffer(kFileSize);
        AsyncReadRequest request;
        Fill(request, FilePath(file), buffer.data(), 0, kFileSize);
        // The request and its buffer may be locals because the read is over when this returns.
        manager.SyncRequest(&request);
        return request.status.load();
    }

    // Declared before the handler, whose initialiser takes the root from it; destruction runs the
    // other way, so the folder is deleted last.
    ScratchFolder m_Folder;
    ObservedFolderHandler m_FileSystem{m_Folder.Root()};
    bool m_CreatedFileSystem = false;
};
} // namespace

TEST_F(AsyncReadTest, ReadsAndFailuresOnBothPaths)
{
    struct Case
    {
        const char* name;
        bool missingFile;
        uint64_t offset;
        uint64_t size;
        int32_t skipRead;
        int32_t status;
        uint64_t bytesExpected; // bytes that must match the file
        int opens;
    };
    // The short read asks for 40 bytes at 990: the last ten arrive and are checked, yet the status
    // is failed. The empty range still opens its file, and the skipped request never reaches the
    // cache, hence its 0 opens.
    const Case cases[] = {
        {"whole file", false, 0, kFileSize, 0, kAsyncReadDone, kFileSize, 1},
        {"inner range", false, 100, 50, 0, kAsyncReadDone, 50, 1},
        {"empty range", false, 10, 0, 0, kAsyncReadDone, 0, 1},
        {"short read at the end", false, kFileSize - 10, 40, 0, kAsyncReadFailed, 10, 1},
        {"past the end", false, kFileSize + 5, 8, 0, kAsyncReadFailed, 0, 1},
        {"missing file", true, 0, 8, 0, kAsyncReadFailed, 0, 1},
        {"skipped", true, 0, 8, 1, kAsyncReadFailed, 0, 0},
    };
    for (const bool async : {false, true})
    {
        for (const Case& c : cases)
        {
            if (!async && c.skipRead != 0)
                continue; // only the reader thread looks at the flag
            SCOPED_TRACE(std::string(c.name) + (async ? " (queued)" : " (synchronous)"));
            // A new manager for each case starts with an empty cache; with a shared one, later
            // cases would find file 3 open and count no opens.
            AsyncReadManager manager;
            LogRecorder log;
            const core::string path = c.missingFile ? m_Folder.At("missing") : FilePath(3);
            // The handler's counts run on across the cases, so each case is judged by the
            // difference.
            const int opensBefore = m_FileSystem.Opens(path);
            // Filled with a marker and longer than the longest read, so that a write beyond the
            // requested range can be noticed.
            std::vector<uint8_t> buffer(64 + kFileSize, 0xEE);
            AsyncReadRequest request;
            Fill(request, path, buffer.data(), c.offset, c.size);
            request.skipRead = c.skipRead;
            if (async)
            {
                manager.Request(&request);
                manager.WaitDone(&request);
            }
            else
                manager.SyncRequest(&request);

            EXPECT_EQ(request.status.load(), c.status);
            for (uint64_t i = 0; i < c.bytesExpected; ++i)
                ASSERT_EQ(buffer[i], ExpectedByte(3, c.offset + i)) << i;
            // Probes a marker byte past the requested range: index 40 for the short read, 51 for
            // the inner range.
            EXPECT_EQ(buffer[c.size > c.bytesExpected ? c.size : c.bytesExpected + 1], 0xEE);
            EXPECT_EQ(m_FileSystem.Opens(path) - opensBefore, c.opens);
            // Only a failed open is logged; short and skipped reads fail silently.
            if (c.missingFile && c.skipRead == 0)
            {
                ASSERT_EQ(log.Entries().size(), 1u);
                EXPECT_EQ(log.Entries()[0].message, "Could not open file " + std::string(path.c_str()) + " for read");
                EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
            }
            else
                EXPECT_TRUE(log.Entries().empty());
        }
    }
}

TEST_F(AsyncReadTest, RelativePathsFollowTheFileSystemsCurrentDirectory)
{
    // The process's own directory stays elsewhere: only the file system's counts.
    const core::string previous = FileSystem::SetCurrentDirectory(m_Folder.Root().c_str());
    AsyncReadManager manager;
    std::vector<uint8_t> buffer(kFileSize);
    AsyncReadRequest request;
    Fill(request, "file4", buffer.data(), 0, kFileSize);
    manager.SyncRequest(&request);
    // Put back straight after the read, with no ASSERT in between that could return early and
    // leave the changed directory to later tests.
    FileSystem::SetCurrentDirectory(previous.c_str());

    EXPECT_EQ(request.status.load(), kAsyncReadDone);
    EXPECT_EQ(buffer[kFileSize - 1], ExpectedByte(4, kFileSize - 1));
    // The handler sees the absolute path, while the slot keeps the relative one.
    EXPECT_EQ(m_FileSystem.Opens(FilePath(4)), 1);
    EXPECT_TRUE(manager.GetFileCache().IsCached("file4")); // cached under the name it was asked by
}

TEST_F(AsyncReadTest, FolderOrNoFileSystemFailsWithTheOpenError)
{
    AsyncReadManager manager;
    std::vector<uint8_t> buffer(8);
    AsyncReadRequest request;
    {
        LogRecorder log;
        Fill(request, m_Folder.Root(), buffer.data(), 0, 8);
        manager.SyncRequest(&request);
        // OpenForRead refuses a directory before it opens anything, so the failure takes the same
        // path as a missing file, with one log entry and a cleared slot.
        EXPECT_EQ(request.status.load(), kAsyncReadFailed);
        EXPECT_FALSE(manager.GetFileCache().IsCached(m_Folder.Root()));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    // Without any file system, whoever made the one there; a fresh one is made afterwards, with
    // this fixture's handler mounted again (an earlier test's file system is not kept).
    GetFileSystem().Unmount(&m_FileSystem);
    // The manager stays alive across this. Its only lookup so far failed, so no slot holds a file
    // opened through the file system that goes away.
    DestroyFileSystem();
    EXPECT_EQ(GetFileSystemPtr(), nullptr);
    {
        LogRecorder log;
        AsyncReadRequest orphan;
        // This file exists on disk, so the failure can only come from the missing file system.
        Fill(orphan, FilePath(0), buffer.data(), 0, 8);
        manager.SyncRequest(&orphan);
        EXPECT_EQ(orphan.status.load(), kAsyncReadFailed);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Could not open file " + std::string(FilePath(0).c_str()) + " for read");
    }
    CreateFileSystem();
    ASSERT_TRUE(GetFileSystem().Mount(&m_FileSystem));
}

TEST_F(AsyncReadTest, WaitingOnAFinishedOrNeverQueuedRequestReturnsAtOnce)
{
    AsyncReadManager manager;
    std::vector<uint8_t> buffer(kFileSize);
    AsyncReadRequest idle;
    // The status is idle rather than in progress, so the first check returns and the semaphore is
    // never touched.
    manager.WaitDone(&idle);
    EXPECT_EQ(idle.status.load(), kAsyncReadIdle);

    AsyncReadRequest request;
    Fill(request, FilePath(0), buffer.data(), 0, kFileSize);
    manager.Request(&request);
    manager.WaitDone(&request);
    ASSERT_EQ(request.status.load(), kAsyncReadDone);

    // A finished request must not take a signal from its semaphore.
    request.doneSignal.Signal();
    manager.WaitDone(&request);
    // Exactly one signal may be left. Taking it shows that the second wait did not use it up, and
    // the failed second try shows that the completed read left no extra one behind.
    EXPECT_TRUE(request.doneSignal.TryWaitForSignal());
    EXPECT_FALSE(request.doneSignal.TryWaitForSignal());
}

TEST_F(AsyncReadTest, LeastRecentlyUsedFileIsReplacedAndReopened)
{
    AsyncReadManager manager;
    // Fills every slot: file 0 gets stamp 1, file 9 gets stamp 10.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(SyncRead(manager, i), kAsyncReadDone);
    EXPECT_EQ(m_FileSystem.TotalOpens(), 10);

    ASSERT_EQ(SyncRead(manager, 0), kAsyncReadDone); // cached: now the most recent
    EXPECT_EQ(m_FileSystem.TotalOpens(), 10);

    // File 0 now has stamp 11, which leaves file 1 with the lowest, 2. The IsCached calls below
    // hand out no stamps, so checking does not change the order.
    ASSERT_EQ(SyncRead(manager, 10), kAsyncReadDone); // replaces file 1
    EXPECT_FALSE(manager.GetFileCache().IsCached(FilePath(1)));
    EXPECT_TRUE(manager.GetFileCache().IsCached(FilePath(0)));

    ASSERT_EQ(SyncRead(manager, 1), kAsyncReadDone); // reopened, replaces file 2
    EXPECT_EQ(m_FileSystem.Opens(FilePath(1)), 2);
    EXPECT_FALSE(manager.GetFileCache().IsCached(FilePath(2)));
    // Ten first opens, one for file 10 and one more for file 1.
    EXPECT_EQ(m_FileSystem.TotalOpens(), 12);
}

TEST_F(AsyncReadTest, FailedOpenAndClosedFileFreeTheirSlot)
{
    AsyncReadManager manager;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(SyncRead(manager, i), kAsyncReadDone);

    LogRecorder log;
    std::vector<uint8_t> buffer(8);
    AsyncReadRequest missing;
    Fill(missing, m_Folder.At("missing"), buffer.data(), 0, 8);
    // The slots are full, so this attempt evicts file 0, the oldest, before it fails.
    manager.SyncRequest(&missing);
    EXPECT_EQ(missing.status.load(), kAsyncReadFailed);
    EXPECT_FALSE(manager.GetFileCache().IsCached(FilePath(0))); // its slot was taken for the attempt

    // The freed slot (stamp 0) is used next; nothing else is replaced.
    ASSERT_EQ(SyncRead(manager, 10), kAsyncReadDone);
    for (int i = 1; i < 11; ++i)
        EXPECT_TRUE(manager.GetFileCache().IsCached(FilePath(i))) << i;

    manager.CloseCachedFile(FilePath(5));
    EXPECT_FALSE(manager.GetFileCache().IsCached(FilePath(5)));
    ASSERT_EQ(SyncRead(manager, 0), kAsyncReadDone); // goes to file 5's empty slot
    // Ten files in ten slots: 0 to 10 without 5. Any other gap would mean that a live file was
    // replaced while an empty slot was there.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(manager.GetFileCache().IsCached(FilePath(i)), i != 5) << i;
}

TEST_F(AsyncReadTest, UseCounterLimitKeepsTheReplacementOrder)
{
    AsyncReadManager manager;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(SyncRead(manager, i), kAsyncReadDone);
    manager.GetFileCache().SetUseCounter(INT32_MAX);
    // This read meets the limit. The stamps are renumbered 1 to 10 and file 0 then takes 11, so
    // file 1, with 2, is the one that file 10 replaces.
    ASSERT_EQ(SyncRead(manager, 0), kAsyncReadDone);
    ASSERT_EQ(SyncRead(manager, 10), kAsyncReadDone);
    EXPECT_TRUE(manager.GetFileCache().IsCached(FilePath(0)));
    EXPECT_FALSE(manager.GetFileCache().IsCached(FilePath(1)));
    EXPECT_TRUE(manager.GetFileCache().IsCached(FilePath(2)));
}

TEST_F(AsyncReadTest, ShutdownCompletesEveryRequestQueuedBeforeIt)
{
    // Set before the manager exists, because the reader thread reads it without a lock.
    m_FileSystem.m_HeldPath = FilePath(11);
    AsyncReadManager* manager = EngineNew<AsyncReadManager>(kMemFile);

    std::vector<uint8_t> heldBuffer(kFileSize);
    AsyncReadRequest held;
    Fill(held, FilePath(11), heldBuffer.data(), 0, kFileSize);
    manager->Request(&held);
    m_FileSystem.readStarted.WaitForSignal(); // the reader is inside its pass

    const int kLate = 8;
    std::vector<std::vector<uint8_t>> buffers(kLate, std::vector<uint8_t>(kFileSize));
    // Sized once and never grown: requests cannot be copied, and the manager keeps pointers to
    // them until they are served.
    std::vector<AsyncReadRequest> late(kLate);
    for (int i = 0; i < kLate; ++i)
    {
        Fill(late[i], FilePath(i), buffers[i].data(), 0, kFileSize);
        // The reader has already taken its batch, which held one request, so these eight stay in
        // the queue until the held read is released.
        manager->Request(&late[i]);
    }

    // Destruction needs its own thread: it waits for the reader to exit, and the reader is stuck
    // until this thread releases it further down.
    std::thread destroyer([&] { EngineDelete(manager, kMemFile); });
    // The manager can still be called here, since its destructor cannot finish while the reader is
    // held.
    while (!manager->IsShuttingDown())
        std::this_thread::yield();

    // Refused outright once shutdown has begun.
    AsyncReadRequest refused;
    Fill(refused, FilePath(0), heldBuffer.data(), 0, 1);
    manager->Request(&refused);
    // No wait is needed first: a refused request is completed inside Request, on the calling
    // thread.
    EXPECT_EQ(refused.status.load(), kAsyncReadFailed);
    manager->WaitDone(&refused);

    // The quit flag reaches the reader while it is still in its pass.
    while (!manager->IsReaderQuitSignaled())
        std::this_thread::yield();
    // Released only after the quit signal, so the reader finds the flag set after its batch and
    // has to empty the queue in its final loop. From here on the manager may be gone at any
    // moment.
    m_FileSystem.releaseRead.Signal();
    destroyer.join();

    EXPECT_EQ(held.status.load(), kAsyncReadDone);
    for (int i = 0; i < kLate; ++i)
    {
        EXPECT_EQ(late[i].status.load(), kAsyncReadDone) << i;
        EXPECT_EQ(buffers[i][kFileSize - 1], ExpectedByte(i, kFileSize - 1));
    }
}

TEST_F(AsyncReadTest, ThreadsMixingQueuedAndSynchronousReadsGetTheirBytes)
{
    AsyncReadManager manager;
    std::atomic<int> failures{0};
    auto worker = [&](int seed)
    {
        std::vector<uint8_t> buffer(kFileSize);
        for (int n = 0; n < 150; ++n)
        {
            // Steps of 5 modulo 12 visit all twelve files in twelve turns; seed 1 starts with 7,
            // 0, 5, 10. This keeps evicting files that other threads use.
            const int file = (seed * 7 + n * 5) % 12; // more files than slots
            const uint64_t offset = uint64_t((n * 37 + seed) % 900);
            // The size is 1 to 100 and the offset at most 899, so a read ends at 999 or earlier
            // and must always succeed in full.
            const uint64_t size = uint64_t(1 + (n * 13) % 100);
            // Destroyed at the end of each turn, right after completion, so the loop also
            // exercises the order in Complete, which must not touch a request once its caller can
            // free it.
            AsyncReadRequest request;
            Fill(request, FilePath(file), buffer.data(), offset, size);
            if ((n + seed) % 3 == 0)
                manager.SyncRequest(&request);
            else
            {
                manager.Request(&request);
                manager.WaitDone(&request);
            }
            bool ok = request.status.load() == kAsyncReadDone;
            for (uint64_t i = 0; ok && i < size; ++i)
                ok = buffer[i] == ExpectedByte(file, offset + i);
            if (!ok)
                ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(worker, t);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(AsyncReadTest, GlobalManagerLifetime)
{
    ASSERT_EQ(GetAsyncReadManager(), nullptr);
    CreateAsyncReadManager();
    AsyncReadManager* manager = GetAsyncReadManager();
    ASSERT_NE(manager, nullptr);
    // A second create must keep the existing manager, not replace it.
    CreateAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), manager);
    // Leaves file 2 open in the cache, so the destroy below also has a file to close.
    EXPECT_EQ(SyncRead(*manager, 2), kAsyncReadDone);
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
    // The pointer is already null here; a repeated destroy has to be harmless.
    DestroyAsyncReadManager();
}
