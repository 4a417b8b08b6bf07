// Streamed uploads: the staging ring's allocation rule, read slots issued and
// collected in order, budgets, waiting commands, failures and synchronous waits,
// against a scripted reader and the null device's recorded uploads.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/UploadRingBuffer.h"

namespace
{
TEST(UploadRingBuffer, AllocatesAtTheHeadThenWrapsToTheStart)
{
    // The request of 100 is rounded up to 128, so the offsets below are worked out against 128:
    // two blocks of 48 put the head at 96 and leave 32 bytes at the end.
    UploadRingBuffer ring(100); // capacity 128
    ASSERT_EQ(128u, ring.GetCapacity());
    uint8_t* base = ring.Allocate(48);
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(base + 48, ring.Allocate(48));
    EXPECT_EQ(nullptr, ring.Allocate(40)); // 32 left at the end, nothing at the start
    ring.Free(48);                           // the oldest block
    // 32 at the end is too small but 48 at the start fits: a new lap begins.
    EXPECT_EQ(base, ring.Allocate(40));
    // The 32 bytes skipped at the end of the old lap are not handed out. The head restarts at 0
    // and stands at 40 after this block, while the tail is still at 48.
    EXPECT_EQ(40u, ring.GetHead());
    // While wrapped only the gap before the tail is free (one byte kept apart).
    EXPECT_EQ(nullptr, ring.Allocate(8));
    // Head 40 and tail 48 leave a gap of 8, of which 7 can be used. Filling all 8 would make head
    // equal tail, which is the state of an empty ring, as the last check here shows.
    EXPECT_EQ(base + 40, ring.Allocate(7));
    // Blocks carry no handle: Free takes only a size and moves the tail on, so sizes must be given
    // back in the order they were allocated, here 48, 40 and 7 after the first 48.
    ring.Free(48); // the tail reaches the previous lap's end
    EXPECT_EQ(96u, ring.GetTail());
    ring.Free(40); // and enters the new lap
    EXPECT_EQ(40u, ring.GetTail());
    ring.Free(7);
    EXPECT_EQ(47u, ring.GetTail());
    EXPECT_EQ(ring.GetHead(), ring.GetTail());
}

// The input is 64 bits wide but the result is 32. The largest power that fits is 1 << 31, so one
// byte more gives 0, which callers must treat as "no such capacity". An input of 0 gives 1, not 0.
TEST(UploadRingBuffer, CapacityIsAPowerOfTwo)
{
    const struct
    {
        uint64_t value;
        uint32_t expected;
    } cases[] = {{0, 1}, {1, 1}, {3, 4}, {4, 4}, {(1u << 20) + 4, 1u << 21}, {uint64_t(1) << 31, 1u << 31},
                 {(uint64_t(1) << 31) + 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, NextPowerOfTwoAtLeast(c.value)) << c.value;
}

// Requests are kept until the test finishes or fails them; finished reads get
// bytes derived from the file offset.
class ScriptedReader : public AsyncUploadReader
{
public:
    void Request(AsyncReadRequest& request) override
    {
        // Only the address is kept, so the request object has to stay in place until the test
        // finishes or fails it. The manager's slots are reused, so an old entry can later describe
        // a newer read.
        requests.push_back(&request);
        if (autoFinish)
            Finish(request);
    }
    void WaitDone(AsyncReadRequest& request) override
    {
        // Every call is counted, including one for a request that is already over. Only a read
        // still in progress is finished here, so a failed request stays failed.
        ++waits;
        if (request.status.load() == kAsyncReadInProgress)
            Finish(request);
    }
    static void Finish(AsyncReadRequest& request)
    {
        uint8_t* bytes = static_cast<uint8_t*>(request.buffer);
        // The value wraps at 256: a read at offset 100 yields 100, 101, 102 and so on, and one at
        // offset 512 starts again at 0.
        for (uint64_t i = 0; i < request.size; ++i)
            bytes[i] = uint8_t(request.offset + i);
        // The status is stored after the bytes, because the done status is what tells the manager
        // that the buffer may be uploaded.
        request.status.store(kAsyncReadDone);
    }
    static void Fail(AsyncReadRequest& request) { request.status.store(kAsyncReadFailed); }

    std::vector<AsyncReadRequest*> requests;
    bool autoFinish = false;
    int waits = 0;
};

// The manager reads time through this variable, and no test moves it on. A budget of 2 therefore
// never runs out from elapsed time, and results do not depend on the speed of the machine.
double s_Now = 0.0;
double TestClock()
{
    return s_Now;
}

class AsyncUploadManagerTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        // The caps are global and one test turns 3D textures off, so they are reset before each
        // test. Tracing has to be on for the CountTraced checks.
        ResetTextureDeviceCaps();
        s_Now = 0.0;
        Device().SetTraceEnabled(true);
    }

    // A 2D RGBA32 texture of width x height without mips, read from offset.
    AsyncUploadCommand* Queue(TextureID texture, int width, int height, int64_t offset, uint32_t& fence)
    {
        AsyncUploadCommand* command = manager.AllocateCommand();
        command->textureID = texture;
        command->width = command->dataWidth = width;
        command->height = command->dataHeight = height;
        command->format = kTexFormatRGBA32;
        // Four bytes a pixel, so 4 x 4 gives 64 and 1024 x 768 gives 3 MiB. The cast comes first
        // so that the product is computed in 64 bits.
        command->dataSize = int64_t(width) * height * 4;
        command->fileOffset = offset;
        command->path = "/data/sharedassets0.resS";
        command->name = "streamed";
        AsyncUploadSettings settings;
        command->settings = PackAsyncUploadSettings(settings);
        command->uploadFlags = 1;
        fence = manager.QueueCommand(command);
        return command;
    }

    // The manager is built with the address of the reader, so the reader is declared first: it is
    // constructed earlier and destroyed later.
    ScriptedReader reader;
    AsyncUploadManager manager{&reader, &TestClock};
};

TEST_F(AsyncUploadManagerTest, ZeroBudgetCreatesTheRingAndIssuesTheReadOnly)
{
    uint32_t fence = 0;
    AsyncUploadCommand* command = Queue(11, 4, 4, 0, fence);
    manager.Update(Device(), 0, 1, 0);
    EXPECT_EQ(1u << 20, manager.GetRingCapacity());
    ASSERT_EQ(1u, reader.requests.size());
    EXPECT_EQ(64u, reader.requests[0]->size);
    EXPECT_EQ(1, manager.GetIssuedCount());
    ScriptedReader::Finish(*reader.requests[0]);
    // The read is finished by now, yet a budget of 0 stops the upload. Issuing reads is not held
    // back by the budget, but collecting them is, so the fence has not moved.
    manager.Update(Device(), 0, 1, 0);
    EXPECT_EQ(0u, Device().CountTraced("UploadTexture2D"));
    EXPECT_FALSE(AsyncUploadManager::IsDone(command, fence));
}

TEST_F(AsyncUploadManagerTest, FinishedReadsUploadAndTheIdleRingIsReleased)
{
    uint32_t fence = 0;
    AsyncUploadCommand* command = Queue(11, 4, 2, 100, fence);
    manager.Update(Device(), 2, 1, 0);
    ScriptedReader::Finish(*reader.requests[0]);
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    EXPECT_EQ(1u, Device().CountTraced("DeleteTexture"));
    EXPECT_EQ(1u, Device().CountTraced("UploadTexture2D"));
    EXPECT_EQ(1u, Device().CountTraced("SetTextureName"));
    // Everything queued has completed: the end of the same update frees the ring and the counters.
    EXPECT_EQ(0u, manager.GetRingCapacity());
    EXPECT_EQ(0, manager.GetCompletedCount());
    EXPECT_EQ(0, manager.GetIssuedCount());
    EXPECT_EQ(0, manager.GetQueuedCount());
}

TEST_F(AsyncUploadManagerTest, TheThirtyThirdCommandWaitsForASlot)
{
    std::vector<AsyncUploadCommand*> commands;
    // Sized up front, because Queue writes each fence through a reference to its element.
    std::vector<uint32_t> fences(33);
    for (int i = 0; i < 33; ++i)
        commands.push_back(Queue(TextureID(11 + i), 2, 2, i * 16, fences[i]));
    // The 33 reads of 16 bytes need 528 bytes in a ring of 1 MiB, so the limit met here is the 32
    // read slots and not the space. The last command stays pending.
    manager.Update(Device(), 2, 1, 0);
    EXPECT_EQ(32u, reader.requests.size());
    EXPECT_TRUE(manager.HasPendingCommand());
    ScriptedReader::Finish(*reader.requests[0]);
    // One update both collects the finished read and hands its slot to the waiting command, so the
    // 33rd request appears without a further call.
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(AsyncUploadManager::IsDone(commands[0], fences[0]));
    EXPECT_FALSE(manager.HasPendingCommand());
    ASSERT_EQ(33u, reader.requests.size());
    EXPECT_EQ(reader.requests[0], reader.requests[32]); // the slot collected first is reused
    EXPECT_EQ(uint64_t(32 * 16), reader.requests[32]->offset);
}

TEST_F(AsyncUploadManagerTest, ACommandLargerThanTheRingWaitsForALargerRing)
{
    uint32_t smallFence = 0, largeFence = 0;
    AsyncUploadCommand* small = Queue(11, 4, 4, 0, smallFence);
    manager.Update(Device(), 2, 1, 0); // 1 MiB ring, the small read issued
    AsyncUploadCommand* large = Queue(12, 1024, 768, 0, largeFence); // 3 MiB
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(manager.HasPendingCommand());
    EXPECT_EQ(1u << 20, manager.GetRingCapacity()); // blocks in use: not recreated
    ScriptedReader::Finish(*reader.requests[0]);
    // Three steps happen in this one update: the small read is collected, the now empty ring is
    // replaced, and the pending large command is issued into the new ring.
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(AsyncUploadManager::IsDone(small, smallFence));
    // Recreated once the small command completed, at the next power of two.
    EXPECT_EQ(4u << 20, manager.GetRingCapacity());
    // The 3 MiB of pixels plus 4 bytes of slack, one RGBA32 pixel, is the size asked for. Rounded
    // up to a power of two it gives the 4 MiB capacity checked above.
    EXPECT_EQ(3u * (1u << 20) + 4u, manager.GetBufferSize());
    ASSERT_EQ(2u, reader.requests.size());
    ScriptedReader::Finish(*reader.requests[1]);
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(AsyncUploadManager::IsDone(large, largeFence));
}

TEST_F(AsyncUploadManagerTest, FailedAndImpossibleReadsCompleteWithoutUpload)
{
    GfxLogCapture log;
    uint32_t fence = 0, hugeFence = 0;
    AsyncUploadCommand* command = Queue(11, 4, 4, 0, fence);
    AsyncUploadCommand* huge = Queue(12, 1, 1, 0, hugeFence);
    // The size is changed after queueing but before the first Update. 2^31 plus 4 bytes has no
    // 32-bit power of two above it, so the command completes at once and no read is requested for
    // it.
    huge->dataSize = int64_t(1) << 31; // with the pixel of slack, beyond any 32-bit ring
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(AsyncUploadManager::IsDone(huge, hugeFence));
    ASSERT_EQ(1u, reader.requests.size());
    ScriptedReader::Fail(*reader.requests[0]);
    manager.Update(Device(), 2, 1, 0);
    // A failed read still moves the fence, otherwise code waiting for this command would never
    // continue. The failure shows only in the log and in the missing upload.
    EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    EXPECT_EQ(0u, Device().CountTraced("UploadTexture2D"));
    EXPECT_NE(std::string::npos,
              log.Console().find("async texture load: failed to load streamed from /data/sharedassets0.resS\n"));
    manager.Update(Device(), 2, 1, 0);
    EXPECT_EQ(0u, manager.GetRingCapacity());
}

TEST_F(AsyncUploadManagerTest, UploadsByDimension)
{
    GfxLogCapture log;
    // Each read is finished inside Request itself, so the second Update of a case finds it ready
    // to collect.
    reader.autoFinish = true;
    const struct
    {
        int dimension;
        uint8_t flags;
        const char* operation;
        size_t uploads;
        bool failed;
    } cases[] = {
        {2, kAsyncUploadSecondary, "UploadTexture2D", 2, false}, // both IDs
        {4, 0, "UploadTextureCube", 1, false},
        {3, 0, "UploadTexture3D", 1, false},
        {5, 0, "UploadTexture2DArray", 1, false},
        {6, 0, "UploadTextureCubeArray", 1, false},
        {7, 0, "UploadTexture2D", 0, true},
    };
    for (const auto& c : cases)
    {
        // Trace and log are cleared for each case, so the counts below belong to one command
        // alone.
        Device().ClearTrace();
        log.Clear();
        uint32_t fence = 0;
        AsyncUploadCommand* command = manager.AllocateCommand();
        command->textureID = 11;
        // Set for every case, but used only where kAsyncUploadSecondary is given: the 2D case
        // uploads twice, the cube case once. Dimension 7 matches no upload, so it logs an error
        // and still completes.
        command->secondaryTextureID = 12;
        command->width = command->height = 2;
        command->format = kTexFormatRGBA32;
        command->dataSize = 16;
        command->flags = c.flags;
        AsyncUploadSettings settings;
        settings.dimension = c.dimension;
        command->settings = PackAsyncUploadSettings(settings);
        fence = manager.QueueCommand(command);
        manager.Update(Device(), 2, 1, 0); // issues and, finished at once, collects next time
        manager.Update(Device(), 2, 1, 0);
        EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence)) << c.dimension;
        EXPECT_EQ(c.uploads, Device().CountTraced(c.operation)) << c.dimension;
        EXPECT_EQ(c.failed, log.Contains("AsyncResourceUpload failed.")) << c.dimension;
    }
    // Without 3D support the command completes quietly without an upload.
    GetTextureDeviceCaps().has3DTextures = false;
    Device().ClearTrace();
    log.Clear();
    AsyncUploadCommand* command = manager.AllocateCommand();
    AsyncUploadSettings settings;
    settings.dimension = 3;
    command->settings = PackAsyncUploadSettings(settings);
    command->dataSize = 4;
    const uint32_t fence = manager.QueueCommand(command);
    manager.Update(Device(), 2, 1, 0);
    manager.Update(Device(), 2, 1, 0);
    EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    EXPECT_EQ(0u, Device().CountTraced("UploadTexture3D"));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(AsyncUploadManagerTest, SyncReturnsOnlyAfterTheFenceMoved)
{
    uint32_t firstFence = 0, secondFence = 0;
    Queue(11, 2, 2, 0, firstFence);
    AsyncUploadCommand* second = Queue(12, 2, 2, 16, secondFence);
    // No Update has run and the reader finishes nothing by itself, so this call has to issue the
    // reads and wait for them. Commands are collected in order, so waiting for the second also
    // uploads the first.
    SyncAsyncResourceUpload(manager, Device(), 12, second, secondFence, 1);
    EXPECT_TRUE(AsyncUploadManager::IsDone(second, secondFence));
    EXPECT_GT(reader.waits, 0);
    // The second texture's bytes reached the device.
    EXPECT_EQ(2u, Device().CountTraced("UploadTexture2D"));
}

class RecordingDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, size_t size, int width, int, int, int, uint32_t,
                         int) override
    {
        // The bytes are copied because the pointer refers to memory that the manager reuses or
        // frees after the upload.
        uploads[texture] = std::vector<uint8_t>(data, data + size);
        widths[texture] = width;
    }
    std::map<TextureID, std::vector<uint8_t>> uploads;
    std::map<TextureID, int> widths;
};

TEST_F(AsyncUploadManagerTest, ConvertedCommandsUploadTheDeviceImageAndTheStoredOne)
{
    // A 2x2 RGBA32 file image; image B is it scaled to 4x4, image A it at 4x4 with
    // its last column and row repeated.
    reader.autoFinish = true;
    AsyncUploadCommand* command = manager.AllocateCommand();
    command->textureID = 11;
    command->secondaryTextureID = 12;
    command->width = command->height = 4;
    command->dataWidth = command->dataHeight = 2;
    command->format = kTexFormatRGBA32;
    command->dataSize = 16;
    command->flags = kAsyncUploadConvert | kAsyncUploadSecondary;
    // Only sizes and formats are given, with no pixel memory: 4 x 4 pixels of 4 bytes make the 64
    // bytes of each image.
    command->imageA = {nullptr, 64, 4, 4, 1, kTexFormatRGBA32};
    command->imageB = {nullptr, 64, 4, 4, 1, kTexFormatRGBA32};
    command->settings = PackAsyncUploadSettings(AsyncUploadSettings());
    const uint32_t fence = manager.QueueCommand(command);
    RecordingDevice device;
    manager.Update(device, 2, 1, 0);
    manager.Update(device, 2, 1, 0);
    ASSERT_TRUE(AsyncUploadManager::IsDone(command, fence));
    // Texture 11 receives image B and the secondary texture 12 receives image A. If an upload were
    // missing, the map would insert an empty vector and the size check would fail.
    ASSERT_EQ(64u, device.uploads[11].size());
    ASSERT_EQ(64u, device.uploads[12].size());
    const std::vector<uint8_t>& a = device.uploads[12];
    // The first file row holds pixels 0-3 and 4-7, and its last pixel is repeated to fill four
    // columns. The second file row serves rows 1, 2 and 3 in the same way.
    const uint8_t expectedRows[2][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7},
                                         {8, 9, 10, 11, 12, 13, 14, 15, 12, 13, 14, 15, 12, 13, 14, 15}};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(0, memcmp(&a[row * 16], expectedRows[row == 0 ? 0 : 1], 16)) << "row " << row;
    // Scaled up (the blitter's fixed-point bilinear: corners within its rounding), not padded.
    const std::vector<uint8_t>& b = device.uploads[11];
    EXPECT_EQ(0, memcmp(&b[0], expectedRows[0], 4));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[60 + i], expectedRows[1][4 + i], 2);
    // Byte 4 is the first channel of the second pixel. Padding would give exactly 4, the file's
    // next pixel, so a value strictly between 0 and 4 proves that the image was interpolated.
    EXPECT_GT(b[4], 0);
    EXPECT_LT(b[4], 4);
}

TEST(AsyncUploadSettingsWord, FieldsAreTruncatedToTheirBits)
{
    AsyncUploadSettings in;
    // 300 - 256 = 44: the excess is cut off instead of spilling into the neighbouring field. The
    // three wrap modes get different values so that swapped fields would be noticed.
    in.mipCount = 300; // 8 bits: 44
    in.anisoLevel = 16;
    in.dimension = 4;
    in.usageMode = 6;
    in.filterMode = 2;
    in.wrapU = 1;
    in.wrapV = 2;
    in.wrapW = 3;
    const AsyncUploadSettings out = UnpackAsyncUploadSettings(PackAsyncUploadSettings(in));
    EXPECT_EQ(44, out.mipCount);
    EXPECT_EQ(16, out.anisoLevel);
    EXPECT_EQ(4, out.dimension);
    EXPECT_EQ(6, out.usageMode);
    EXPECT_EQ(2, out.filterMode);
    EXPECT_EQ(1, out.wrapU);
    EXPECT_EQ(2, out.wrapV);
    EXPECT_EQ(3, out.wrapW);
}
} // namespace
