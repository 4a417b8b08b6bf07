// Files read in blocks through the read service, and companion files read
// whole: failed and short reads must never surface as file content.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Streams/FileCacherRead.h"
#include "Runtime/Serialize/Streams/ResourceImage.h"
#include "Runtime/Serialize/Streams/Tests/BlockStreamTestSupport.h"

namespace
{
// The synchronous service with failures to order and a log of what was asked.
class ScriptedReadService : public SynchronousFileReadService
{
public:
    // Matched against the exact start offset of a request, so a larger read that merely covers a
    // listed offset still succeeds.
    std::set<uint64_t> failingOffsets;
    int readNow = 0;
    int queued = 0;

    void ReadNow(FileReadRequest& request) override
    {
        ++readNow;
        Serve(request);
    }
    void QueueRead(FileReadRequest& request) override
    {
        ++queued;
        Serve(request);
    }

private:
    // Both entry points end here, so a queued read is already finished when QueueRead returns.
    // Only the counters tell the two kinds apart.
    void Serve(FileReadRequest& request)
    {
        if (failingOffsets.count(request.offset))
        {
            // The destination is left untouched, so whatever an earlier block put in that buffer
            // is still there. Only the status and the byte count tell the caller not to use it.
            request.bytesRead = 0;
            request.status = kFileReadFailed;
            return;
        }
        // The qualified name skips virtual dispatch. A plain ReadNow call would land in the
        // override above, count again and recurse without end.
        SynchronousFileReadService::ReadNow(request);
    }
};

class FileCacherReadTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        SetFileReadService(&m_Service);
        // Three full blocks and a 1000-byte tail, so the file takes four block reads and the last
        // one is partial.
        m_Bytes = PatternBytes(3 * kSerializedFileBlockSize + 1000);
        WriteFile("data.bin", m_Bytes);
    }
    void TearDown() override
    {
        // The service is a member of the fixture, so it has to be unregistered before the fixture
        // is destroyed, or a dangling pointer would stay registered.
        SetFileReadService(nullptr);
        FileSystemTest::TearDown();
    }

    // Reads the whole source through a fresh CachedBlockReader in steps of 1000 bytes, the last
    // one shorter. The out-of-bounds flag is kept in m_LastOutOfBounds because the reader is gone
    // once this returns.
    std::string ReadAll(CacheReaderBase& source)
    {
        CachedBlockReader reader;
        reader.Init(&source, 0, source.GetLength());
        // The filler is neither zero nor left to chance: a byte the reader failed to write shows
        // up as 0x7f instead of passing for a zeroed one.
        std::string out(size_t(source.GetLength()), '\x7f');
        for (size_t done = 0; done < out.size(); done += 1000)
            reader.Read(&out[done], std::min<size_t>(1000, out.size() - done));
        reader.End();
        m_LastOutOfBounds = reader.IsOutOfBounds();
        return out;
    }

    std::string m_Bytes;
    ScriptedReadService m_Service;
    bool m_LastOutOfBounds = false;
};
} // namespace

TEST_F(FileCacherReadTest, ReadsAFileBlockByBlock)
{
    for (bool prefetch : {false, true})
    {
        // Both rounds share one service, so the counts of the first must not leak into the second.
        m_Service.readNow = m_Service.queued = 0;
        FileCacherRead file(kMemFile, core::string(At("data.bin").c_str()), kSerializedFileBlockSize, prefetch);
        EXPECT_EQ(file.GetLength(), m_Bytes.size());
        EXPECT_STREQ(file.GetSourceName().c_str(), At("data.bin").c_str());
        EXPECT_EQ(ReadAll(file), m_Bytes) << "prefetch " << prefetch;
        EXPECT_FALSE(m_LastOutOfBounds);
        EXPECT_EQ(m_Service.readNow + m_Service.queued, 4) << "each block read once, prefetch " << prefetch;
        // With prefetch the first block is still read directly and the three after it are queued;
        // without it all four go through ReadNow.
        EXPECT_EQ(m_Service.queued, prefetch ? 3 : 0);
    }
}

TEST_F(FileCacherReadTest, AFailedBlockReadNeverServesTheBufferAsContent)
{
    FileCacherRead file(kMemFile, core::string(At("data.bin").c_str()), kSerializedFileBlockSize, false);
    // Blocks 0 and 1 fill both buffers first, so block 2 would land on bytes of another block.
    m_Service.failingOffsets.insert(2 * kSerializedFileBlockSize);
    LogRecorder log;
    std::string out = ReadAll(file);
    EXPECT_TRUE(m_LastOutOfBounds);
    // The blocks before the failure must arrive intact, even where a 1000-byte step crosses into
    // the failing block.
    EXPECT_EQ(out.substr(0, 2 * kSerializedFileBlockSize), m_Bytes.substr(0, 2 * kSerializedFileBlockSize));
    // Zeros are expected up to the end, including the tail in block 3, whose own offset is not set
    // to fail: once out of bounds, the reader delivers no more content.
    EXPECT_EQ(out.substr(2 * kSerializedFileBlockSize), std::string(out.size() - 2 * kSerializedFileBlockSize, '\0'));
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries()[0].message.find("could not be read"), std::string::npos);

    // The failed block is not remembered as loaded: once reads work again it comes from the file.
    m_Service.failingOffsets.clear();
    // The same FileCacherRead is used again, so this would fail if the cacher had kept block 2 as
    // loaded. The out-of-bounds state belongs to the reader, and ReadAll makes a new one.
    EXPECT_EQ(ReadAll(file), m_Bytes);
    EXPECT_FALSE(m_LastOutOfBounds);
}

TEST_F(FileCacherReadTest, AFileTruncatedAfterOpeningFailsCleanly)
{
    FileCacherRead file(kMemFile, core::string(At("data.bin").c_str()), kSerializedFileBlockSize, true);
    // Block 0 stays whole while block 1 keeps only 100 bytes. The length was taken at opening, so
    // the reader still asks for all four blocks.
    ASSERT_EQ(truncate(At("data.bin").c_str(), off_t(kSerializedFileBlockSize + 100)), 0);
    LogRecorder log;
    std::string out = ReadAll(file);
    EXPECT_TRUE(m_LastOutOfBounds);
    EXPECT_EQ(out.substr(0, kSerializedFileBlockSize), m_Bytes.substr(0, kSerializedFileBlockSize));
    // The 100 bytes of block 1 that still exist are not delivered either: a block that comes back
    // short counts as failed as a whole.
    EXPECT_EQ(out.substr(kSerializedFileBlockSize), std::string(out.size() - kSerializedFileBlockSize, '\0'));

    // The range lies within the length seen at opening, but only one block and 100 bytes of the
    // two blocks asked for are left on disk.
    std::string range(2 * kSerializedFileBlockSize, 'x');
    EXPECT_FALSE(file.ReadRange(&range[0], 0, range.size())) << "a short direct read is a failed one";
}

TEST_F(FileCacherReadTest, RangesBeyondTheFile)
{
    FileCacherRead file(kMemFile, core::string(At("data.bin").c_str()), kSerializedFileBlockSize, false);
    std::string out(100, '\0');
    EXPECT_TRUE(file.ReadRange(&out[0], 500, 100));
    EXPECT_EQ(out, m_Bytes.substr(500, 100));

    struct Case
    {
        uint64_t position, size;
    };
    // The first range starts inside the file with 10 bytes left for 100 wanted, the second starts
    // past the end. In the third, position + size wraps around to 1, so a check that adds the two
    // would let it through.
    const Case cases[] = {{m_Bytes.size() - 10, 100}, {m_Bytes.size() + 10, 1}, {UINT64_MAX, 2}};
    for (const Case& c : cases)
    {
        LogRecorder log;
        EXPECT_FALSE(file.ReadRange(&out[0], c.position, c.size)) << c.position;
        // Exactly one entry means the range is turned down by the assertion, with no further
        // message from an attempted read.
        ASSERT_EQ(log.Entries().size(), 1u) << c.position;
        EXPECT_EQ(log.Entries()[0].message, "m_FileSize - position < size");
        EXPECT_EQ(log.Entries()[0].type, kLogTypeAssert);
    }

    LogRecorder log;
    EXPECT_EQ(file.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Entries()[0].message, "GetAddressOfMemory called on CacheReaderBase which does not support it");
}

TEST_F(FileCacherReadTest, MissingFileIsEmpty)
{
    LogRecorder log;
    FileCacherRead file(kMemFile, core::string(At("missing.bin").c_str()), kSerializedFileBlockSize, false);
    EXPECT_EQ(file.GetLength(), 0u);
    CachedBlockReader reader;
    // The range claims 20 bytes although the source has none, so the read has to be stopped by the
    // empty source and not by the reader's own range.
    reader.Init(&file, 0, 20);
    // Starts nonzero so that the check below proves the reader wrote a zero.
    uint32_t value = 5;
    reader.Read(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.End();
}

TEST_F(FileCacherReadTest, ResourceImages)
{
    ResourceImage image(core::string(At("data.bin").c_str()));
    ASSERT_EQ(image.GetSize(), m_Bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()), m_Bytes);
    // A range may end exactly at the last byte: 10 + (size - 10) equals the size. The next one
    // runs 10 bytes over, and the last would wrap around to 1 if offset and size were added.
    EXPECT_TRUE(image.Contains(10, m_Bytes.size() - 10));
    EXPECT_FALSE(image.Contains(10, m_Bytes.size()));
    EXPECT_FALSE(image.Contains(UINT64_MAX, 2));

    WriteFile("empty.res", "");
    ResourceImage empty(core::string(At("empty.res").c_str()));
    EXPECT_EQ(empty.GetSize(), 0u);

    // A directory has a size but no bytes to read; a missing file has neither.
    ASSERT_EQ(mkdir(At("folder.res").c_str(), 0755), 0);
    for (const char* name : {"folder.res", "missing.res"})
    {
        LogRecorder log;
        ResourceImage failed(core::string(At(name).c_str()));
        // The size must not survive a failed load, since it would describe bytes that a null data
        // pointer cannot supply.
        EXPECT_EQ(failed.GetSize(), 0u) << name;
        EXPECT_EQ(failed.GetData(), nullptr) << name;
        ASSERT_EQ(log.Entries().size(), 1u) << name;
        EXPECT_EQ(log.Entries()[0].message, "Resource image couldn't be loaded completely") << name;
    }
}

TEST_F(FileCacherReadTest, SynchronousServiceReportsWhatItCouldNotRead)
{
    SynchronousFileReadService service;
    char buffer[8] = {};
    struct Case
    {
        const char* name;
        uint64_t offset, size;
        int32_t status;
        uint64_t bytesRead;
        size_t messages;
    };
    // A short read is reported as failed but still tells how much arrived: 3 of 8 bytes at the end
    // of the file, without a message. Only the file that cannot be opened logs one.
    const Case cases[] = {{"data.bin", 4, 8, kFileReadDone, 8, 0},
                          {"data.bin", m_Bytes.size() - 3, 8, kFileReadFailed, 3, 0},
                          {"missing.bin", 0, 8, kFileReadFailed, 0, 1}};
    for (const Case& c : cases)
    {
        FileReadRequest request;
        request.path = core::string(At(c.name).c_str());
        request.destination = buffer;
        request.offset = c.offset;
        request.size = c.size;
        LogRecorder log;
        service.ReadNow(request);
        EXPECT_EQ(request.status, c.status) << c.name << " at " << c.offset;
        EXPECT_EQ(request.bytesRead, c.bytesRead) << c.name << " at " << c.offset;
        EXPECT_EQ(log.Entries().size(), c.messages) << c.name << " at " << c.offset;
    }
    // The missing file comes last and must leave the buffer alone, so the 3 bytes of the short
    // read are still in it.
    EXPECT_EQ(std::string(buffer, 3), m_Bytes.substr(m_Bytes.size() - 3));
}
