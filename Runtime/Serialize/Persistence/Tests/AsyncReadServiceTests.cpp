// The read service over the asynchronous read manager: synchronous and queued
// reads, failures, the block streams and whole serialized files read through it.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/AsyncReadService.h"
#include "Runtime/Serialize/Persistence/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Streams/FileCacherRead.h"
#include "Runtime/Serialize/Streams/ResourceImage.h"

namespace
{
// Runs the read service against real files in a temporary directory that each test gets for
// itself. SetUp builds the file system, the read manager and the service in that order and
// installs the service globally, so that block streams and serialized files reach it without being
// handed it; TearDown undoes this in reverse. The tests write patterned bytes, read them back
// directly, through the queue or through those streams, and compare both the bytes and the request
// status.
class AsyncReadServiceTest : public SerializedFileTest
{
protected:
    void SetUp() override
    {
        SerializedFileTest::SetUp();
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvix-serfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        // Noted before CreateFileSystem, since afterwards the pointer no longer tells whether a
        // file system was there already. TearDown destroys only one that this fixture brought in.
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        CreateFileSystem();
        // Made after the file system and gone before it: the manager keeps files open.
        m_ManagerHolder = std::make_unique<AsyncReadManager>();
        m_ServiceHolder = std::make_unique<AsyncReadService>(*m_ManagerHolder);
        m_Previous = SetFileReadService(m_ServiceHolder.get());
    }
    void TearDown() override
    {
        // The previous service goes back first, so the global pointer never names a destroyed
        // service.
        SetFileReadService(m_Previous);
        // The service holds a reference to the manager and must be gone before it.
        m_ServiceHolder.reset();
        m_ManagerHolder.reset();
        if (m_CreatedFileSystem)
            DestroyFileSystem();
        const std::string command = "rm -rf '" + m_Root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        SerializedFileTest::TearDown();
    }

    core::string At(const char* name) const { return core::string((m_Root + "/" + name).c_str()); }
    void WriteFile(const char* name, const ByteArray& bytes) const
    {
        FILE* file = fopen(At(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    static ByteArray Pattern(size_t size)
    {
        ByteArray bytes(kMemTempAlloc);
        // The product alone repeats every 256 bytes; the quotient breaks that up. Byte 0 is 0, but
        // byte 256 is 1792 + 1, stored as 1, and byte 7168 is 28. Data read from a wrong block
        // offset therefore does not compare equal.
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(uint8_t(i * 7 + i / 251));
        return bytes;
    }
    static FileReadRequest Request(const core::string& path, void* destination, uint64_t offset, uint64_t size)
    {
        FileReadRequest request;
        request.path = path;
        request.destination = destination;
        request.offset = offset;
        request.size = size;
        return request;
    }

    AsyncReadManager& Manager() { return *m_ManagerHolder; }
    AsyncReadService& Service() { return *m_ServiceHolder; }

private:
    std::unique_ptr<AsyncReadManager> m_ManagerHolder;
    std::unique_ptr<AsyncReadService> m_ServiceHolder;
    std::string m_Root;
    bool m_CreatedFileSystem = false;
    FileReadService* m_Previous = nullptr;
};
} // namespace

TEST_F(AsyncReadServiceTest, ReadsNowAndQueued)
{
    const ByteArray bytes = Pattern(20000);
    WriteFile("data.bin", bytes);
    std::vector<uint8_t> now(5000);
    FileReadRequest direct = Request(At("data.bin"), now.data(), 100, now.size());
    Service().ReadNow(direct);
    EXPECT_EQ(direct.status, kFileReadDone);
    EXPECT_EQ(direct.bytesRead, 5000u);
    EXPECT_EQ(memcmp(now.data(), bytes.data() + 100, now.size()), 0);

    std::vector<uint8_t> later(7168);
    FileReadRequest queued = Request(At("data.bin"), later.data(), 7168, later.size());
    Service().QueueRead(queued);
    // Queuing alone does not finish the request: it stays pending and counted until WaitForRead
    // below.
    EXPECT_EQ(queued.status, kFileReadPending);
    EXPECT_EQ(Service().GetQueuedCount(), 1u);
    Service().WaitForRead(queued);
    EXPECT_EQ(queued.status, kFileReadDone);
    EXPECT_EQ(queued.bytesRead, 7168u);
    EXPECT_EQ(memcmp(later.data(), bytes.data() + 7168, later.size()), 0);
    EXPECT_EQ(Service().GetQueuedCount(), 0u);
    // Waiting again for a finished request must return at once and leave its status alone.
    Service().WaitForRead(queued);
    EXPECT_EQ(queued.status, kFileReadDone);
}

TEST_F(AsyncReadServiceTest, FailedReadsAreFailures)
{
    WriteFile("short.bin", Pattern(100));
    LogCapture log;
    std::vector<uint8_t> buffer(200);
    FileReadRequest missing = Request(At("missing.bin"), buffer.data(), 0, 10);
    Service().ReadNow(missing);
    EXPECT_EQ(missing.status, kFileReadFailed);
    EXPECT_EQ(missing.bytesRead, 0u);
    EXPECT_TRUE(log.Contains("Could not open file"));

    // Bytes 50 to 149 are asked of a 100-byte file. Half of them exist, yet a read that cannot be
    // filled counts as failed, not as a short success.
    FileReadRequest pastTheEnd = Request(At("short.bin"), buffer.data(), 50, 100);
    Service().QueueRead(pastTheEnd);
    Service().WaitForRead(pastTheEnd);
    EXPECT_EQ(pastTheEnd.status, kFileReadFailed);
}

TEST_F(AsyncReadServiceTest, BlockStreamsReadThroughIt)
{
    // The extra 1000 bytes leave a partly filled fourth block, so the streams also have to handle
    // the end of the file inside a block.
    const ByteArray bytes = Pattern(3 * kSerializedFileBlockSize + 1000);
    WriteFile("blocks.bin", bytes);
    for (bool prefetch : {false, true})
    {
        FileCacherRead source(kMemSerialization, At("blocks.bin"), kSerializedFileBlockSize, prefetch);
        CachedBlockReader reader;
        reader.Init(&source, 0, source.GetLength());
        std::vector<uint8_t> read(bytes.size());
        // The last piece is cut to what is left, so the reader is not asked for bytes past the
        // end.
        for (size_t at = 0; at < read.size(); at += 1000)
            reader.Read(read.data() + at, std::min<size_t>(1000, read.size() - at));
        reader.End();
        EXPECT_EQ(read, ToVector(bytes)) << prefetch;
    }
    // Both sources are gone by now, and neither may leave a read behind in the queue, prefetched
    // ones included.
    EXPECT_EQ(Service().GetQueuedCount(), 0u);
}

TEST_F(AsyncReadServiceTest, QueuedReadsEndWithTheService)
{
    WriteFile("data.bin", Pattern(1000));
    std::vector<uint8_t> buffer(1000);
    // The request and its buffer are declared outside the inner scope because the service still
    // writes to them while it is being destroyed.
    FileReadRequest queued = Request(At("data.bin"), buffer.data(), 0, buffer.size());
    {
        AsyncReadService service(Manager());
        service.QueueRead(queued);
    }
    // Done and not failed: the destructor completes a queued read instead of dropping it.
    EXPECT_EQ(queued.status, kFileReadDone);
}

TEST_F(AsyncReadServiceTest, SerializedFilesOpenFromDiskAndFromContainers)
{
    const ByteArray file = WriteSampleFile(17, true);
    WriteFile("sample.asset", file);
    WriteFile("sample.resS", Pattern(64));
    // The serialized file sits between 4096 bytes in front and 500 behind, so opening it works
    // only if both the offset and the length are respected.
    ByteArray container = Pattern(4096);
    container.insert(container.end(), file.begin(), file.end());
    const ByteArray tail = Pattern(500);
    container.insert(container.end(), tail.begin(), tail.end());
    WriteFile("container.bin", container);

    struct Case
    {
        const char* name;
        uint32_t offset;
        int64_t length;
    };
    const Case cases[] = {{"sample.asset", 0, -1}, {"container.bin", 4096, int64_t(file.size())}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResourceImageGroup images;
        images.images[0] = EngineNew<ResourceImage>(kMemResource, At("sample.resS"));
        SerializedFile* serialized = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
        EXPECT_EQ(
            serialized->InitializeRead(At(c.name), images, kSerializedFileBlockSize, false, 0, c.offset, c.length),
            kSerializedFileOpened);
        // Opening takes the image out of the group, so the test has nothing to free here.
        EXPECT_EQ(images.images[0], nullptr);
        SerializedFileTestObject expected(kMemBaseObject, kCreateObjectDefault);
        expected.Fill(5);
        EXPECT_TRUE(Read(*serialized, 5)->SameFields(expected));
        serialized->Release();
    }

    // A range shorter than the file it holds is refused.
    ResourceImageGroup none;
    SerializedFile* serialized = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    // The byte cut off does exist in the container, so the refusal has to come from the length
    // given and not from the end of the disk file.
    EXPECT_EQ(serialized->InitializeRead(At("container.bin"), none, kSerializedFileBlockSize, false, 0, 4096,
                                         int64_t(file.size() - 1)),
              kSerializedFileInvalid);
    serialized->Release();
}
