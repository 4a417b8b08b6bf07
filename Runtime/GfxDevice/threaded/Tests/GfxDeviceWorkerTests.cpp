// The render-thread worker over the null device: the command loop and its
// releases, the generated and the hand-written commands, bulk data through the
// ring, results and synchronisation with a real worker thread (bounded: every
// wait has a command that ends it).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

namespace
{
// Null device that records what reaches it, so a test can compare the device calls with the
// commands it wrote. Each override runs on whichever thread runs the command loop, so the fields
// may be read only after RunHere() has returned or a wait has shown that the worker is past the
// command.
class WorkerTestDevice : public GfxDeviceNull
{
public:
    // May stay null, in which case SetViewport records 0 instead of a ring position.
    ThreadedStreamBuffer* stream = nullptr;
    std::vector<uint32_t> bytesReadAtViewport;
    std::vector<uint8_t> uploaded;
    int uploads = 0;
    int presents = 0;
    std::vector<GfxBuffer*> drawnIndexBuffers;
    std::vector<VertexStreamSource> drawnStreams;

    void SetViewport(const RectInt& rect) override
    {
        // Viewport commands serve as probes: each one notes how many ring bytes the worker had
        // released when that command was carried out.
        bytesReadAtViewport.push_back(stream ? stream->GetBytesRead() : 0);
        GfxDeviceNull::SetViewport(rect);
    }
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t size, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode) override
    {
        ++uploads;
        // Copied because the pointer leads into the ring or into scratch memory, and both are
        // reused after the call.
        uploaded.assign(data, data + size);
        GfxDeviceNull::UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
                                       usageMode);
    }
    void PresentFrame() override { ++presents; }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        // Index buffers pile up over all draws, while the streams below are replaced, so
        // drawnStreams describes the last draw only.
        drawnIndexBuffers.push_back(indexBuffer);
        drawnStreams.assign(streams, streams + streamCount);
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
    }
};

class GfxDeviceThreadedWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override { device.stream = &stream; }
    // A test that returns early, as a failed ASSERT does, would leave the thread running; it has
    // to end before the members it uses are destroyed.
    void TearDown() override
    {
        if (worker.IsRunning())
            Quit();
    }
    // For a started worker only. Quit raises the same sync signal as the other synchronising
    // commands, so the wait consumes it before the join.
    void Quit()
    {
        writer.Begin(kGfxCmdQuit);
        writer.End();
        worker.WaitForSync();
        worker.Join();
    }
    // Runs what was written on this thread, up to and including Quit.
    void RunHere()
    {
        // Without Quit the loop would go on waiting for a next command on the very thread that
        // should write it. The stream stays usable afterwards, so a test may write more and call
        // this again.
        writer.Begin(kGfxCmdQuit);
        writer.End();
        worker.RunCommands(stream);
    }
    // Only the client object exists on return. Its backend is filled in when the worker runs the
    // command, so buffer->backend must not be read before that.
    ThreadedBuffer* MakeBuffer(uint32_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        ThreadedBuffer* buffer = EngineNew<ThreadedBuffer>(kMemGfxThread, desc);
        writer.Begin(kGfxCmdCreateBuffer);
        writer.WritePointer(buffer);
        writer.Write(uint32_t(0), 4);
        writer.Write(uint32_t(0), 4);
        writer.End();
        return buffer;
    }
    // This has to be the last command that names the buffer, and it takes effect only when the
    // commands are run, so a test calls RunHere() after it.
    void DeleteBuffer(ThreadedBuffer* buffer)
    {
        writer.Begin(kGfxCmdDeleteBuffer);
        writer.WritePointer(buffer);
        writer.End();
    }
    // The record carries the 64-bit size as given, and the same number of data bytes follows it.
    // The data length is cut to 32 bits, which is enough for the small sizes used here.
    void EndBufferWrite(ThreadedBuffer* buffer, uint64_t offset, uint64_t size, const void* data)
    {
        writer.Begin(kGfxCmdEndBufferWrite);
        writer.Write(GfxEndBufferWriteRecord{buffer, offset, size}, 8);
        writer.WriteBufferData(data, uint32_t(size), false);
        writer.End();
    }
    void Upload(const std::vector<uint8_t>& data)
    {
        writer.Begin(kGfxCmdUploadTexture2D);
        // The size is that of the data and is unrelated to the small constants around it; the test
        // cares only whether the bytes arrive.
        writer.Write(GfxUploadTexture2DRecord{11, 2, uint32_t(data.size()), 4, 4, 4, 1, 0, 0}, 4);
        writer.WriteBufferData(data.data(), uint32_t(data.size()), false);
        writer.End();
    }

    WorkerTestDevice device;
    // The ring holds 8 MiB, so the limit for inline data, half the ring, is 4 MiB. The upload
    // sizes below are chosen around that number. The stream is declared before the writer and the
    // worker because both are built on it and must be destroyed first.
    ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, 8u << 20, kMemGfxThread};
    GfxCommandWriter writer{stream};
    GfxDeviceWorker worker{stream, &device};
};
} // namespace

TEST_F(GfxDeviceThreadedWorkerTest, ReleasesOncePer64CommandsAndAtOnceAfterFlush)
{
    // The width and height are the loop index, so the final viewport of 69 by 69 shows that the
    // last command was carried out last.
    for (int i = 0; i < 70; ++i)
        WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(0, 0, i, i)});
    RunHere();
    ASSERT_EQ(70u, device.bytesReadAtViewport.size());
    // Index 63 is the 64th command and still runs before the first release; index 64 is the first
    // to see it. The next periodic release would come after command 128, so index 69 sees the same
    // value as index 64.
    EXPECT_EQ(0u, device.bytesReadAtViewport[63]);
    EXPECT_NE(0u, device.bytesReadAtViewport[64]);
    EXPECT_EQ(device.bytesReadAtViewport[64], device.bytesReadAtViewport[69]);
    EXPECT_EQ(RectInt(0, 0, 69, 69), device.GetViewport());

    device.bytesReadAtViewport.clear();
    // The second batch is far shorter than 64 commands, so a rise between its two viewports can
    // only come from the flush between them.
    const uint32_t before = stream.GetBytesRead();
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt()});
    writer.Begin(kGfxCmdFlush);
    writer.End();
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt()});
    RunHere();
    EXPECT_EQ(before, device.bytesReadAtViewport[0]);
    EXPECT_LT(before, device.bytesReadAtViewport[1]);
}

TEST_F(GfxDeviceThreadedWorkerTest, QuitAloneEndsTheThread)
{
    worker.Start();
    Quit();
    EXPECT_FALSE(worker.IsRunning());
    // The last command stays readable after the thread has been joined.
    EXPECT_EQ(uint32_t(kGfxCmdQuit), worker.GetLastCommand());
}

TEST_F(GfxDeviceThreadedWorkerTest, UnknownIdentifiersAreReportedWithTheLastCommand)
{
    GfxLogCapture log;
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(1, 2, 3, 4)});
    // Bare identifiers with no payload or size word: the worker skips just the identifier and
    // takes the next word as a new command. An unknown identifier also becomes the last command,
    // which is why the report for 7 names 10045.
    stream.WriteValue(uint32_t(10045));
    stream.WriteValue(uint32_t(7));
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(5, 6, 7, 8)});
    RunHere();
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10045 (Last command: 10027)"));
    EXPECT_TRUE(log.Contains("Gfx command not handled: 7 (Last command: 10045)"));
    EXPECT_EQ(RectInt(5, 6, 7, 8), device.GetViewport());
}

#if GFX_COMMAND_SIZE_CHECKS
TEST_F(GfxDeviceThreadedWorkerTest, APayloadOfTheWrongSizeIsReportedAndNotCarriedOut)
{
    GfxLogCapture log;
    writer.Begin(kGfxCmdSetViewport);
    writer.Write(RectInt(1, 2, 3, 4), 4);
    // The worker reads the 16 bytes of the rectangle and then expects the size word, so it finds
    // this 9 there, and 16 against 9 is the mismatch in the message.
    writer.Write(uint32_t(9), 4);
    writer.End();
    RunHere();
    EXPECT_TRUE(log.Contains("Gfx command 10027: 16 payload bytes read, the size word after them says 9"));
    EXPECT_NE(RectInt(1, 2, 3, 4), device.GetViewport());
}
#endif

// The bounds rule compares offset + size, offset and size with the buffer size
// as unsigned 64-bit numbers, so a sum that wraps is refused too.
TEST_F(GfxDeviceThreadedWorkerTest, EndBufferWriteBounds)
{
    struct Case
    {
        uint64_t offset;
        uint64_t size;
        bool done;
    };
    // With a 64-byte buffer, 1 + 64 = 65 is one too many, while 60 + 4 = 64 just fits. In the last
    // case the offset is 2^64 - 8, so adding 16 wraps to 8, which would pass on its own; the
    // comparison of the offset alone refuses it.
    const Case cases[] = {
        {0, 64, true},
        {1, 64, false},
        {60, 4, true},
        {~uint64_t(0) - 7, 16, false},
    };
    for (const Case& c : cases)
    {
        GfxLogCapture log;
        ThreadedBuffer* buffer = MakeBuffer(64);
        std::vector<uint8_t> data(size_t(c.size), 0xAB);
        EndBufferWrite(buffer, c.offset, c.size, data.data());
        WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(9, 9, 9, 9)});
        device.SetTraceEnabled(true);
        device.ClearTrace();
        writer.Begin(kGfxCmdQuit);
        writer.End();
        worker.RunCommands(stream);
        const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer->backend, 0, 0));
        // A refused offset may lie far outside the buffer, so those cases look at byte 0 instead.
        EXPECT_EQ(c.done, bytes[c.done ? c.offset : 0] == 0xAB) << c.offset;
        EXPECT_EQ(!c.done, log.Contains("Illegal offset/size in BeginBufferWrite()")) << c.offset;
        // The data was consumed either way: the next command still arrives.
        EXPECT_EQ(RectInt(9, 9, 9, 9), device.GetViewport()) << c.offset;
        // Deleted only now, because the checks above still read through buffer->backend.
        DeleteBuffer(buffer);
        RunHere();
    }
    EXPECT_EQ(0u, device.GetLiveBufferCount());
}

TEST_F(GfxDeviceThreadedWorkerTest, StateRecordsReceiveTheirBackendObjects)
{
    ClientBlendState blend{};
    ClientDepthState depth{};
    writer.Begin(kGfxCmdCreateBlendState);
    // The command carries the address of the client's record and the worker stores the backend
    // object into it, so the record must live until the commands have run.
    writer.WritePointer(&blend);
    writer.End();
    writer.Begin(kGfxCmdCreateDepthState);
    writer.WritePointer(&depth);
    writer.End();
    writer.Begin(kGfxCmdSetBlendState);
    writer.WritePointer(&blend);
    writer.End();
    RunHere();
    // Asking the device again with the same source state must give the same object, which makes it
    // a way to check the stored pointer.
    EXPECT_EQ(device.CreateBlendState(blend.sourceState), blend.backend);
    EXPECT_EQ(device.CreateDepthState(depth.sourceState), depth.backend);
}

TEST_F(GfxDeviceThreadedWorkerTest, DrawBuffersPassesBackendsAndResolvesTheDeclarationOnce)
{
    ThreadedBuffer* vertices = MakeBuffer(256);
    VertexChannelsLayout layout{};
    ThreadedVertexDeclaration declaration(layout);
    // The first draw has no index buffer; the second uses the vertex buffer for both roles, which
    // is enough to check the pointer translation.
    for (GfxBuffer* index : {static_cast<GfxBuffer*>(nullptr), static_cast<GfxBuffer*>(vertices)})
    {
        writer.Begin(kGfxCmdDrawBuffers);
        // The record names client objects, and the worker replaces them with their backends before
        // the device call. The stream record and then the raw range follow in this order.
        writer.Write(GfxDrawBuffersRecord{index, 1, 1, &declaration, 1, 0}, 8);
        writer.Write(GfxStreamRecord{vertices, 16, 0}, 8);
        DrawBuffersRange range;
        range.vertexCount = 3;
        writer.WriteInline(&range, sizeof(range));
        writer.End();
    }
    RunHere();
    ASSERT_EQ(2u, device.drawnIndexBuffers.size());
    // A null index buffer has no backend to look up and has to arrive as null.
    EXPECT_EQ(nullptr, device.drawnIndexBuffers[0]);
    EXPECT_EQ(vertices->backend, device.drawnIndexBuffers[1]);
    ASSERT_EQ(1u, device.drawnStreams.size());
    EXPECT_EQ(vertices->backend, device.drawnStreams[0].buffer);
    ASSERT_NE(nullptr, declaration.backend);
    EXPECT_EQ(device.GetVertexDeclaration(layout), declaration.backend);
    DeleteBuffer(vertices);
    RunHere();
}

TEST_F(GfxDeviceThreadedWorkerTest, FencesSkipZeroAndPresentsSignal)
{
    // Adding one to 0xFFFFFFFF gives 0, which is skipped, so the next fence is 1.
    EXPECT_EQ(1u, GfxDeviceWorker::NextFence(0xFFFFFFFFu));
    EXPECT_EQ(2u, GfxDeviceWorker::NextFence(1));
    worker.Start();
    writer.Begin(kGfxCmdInsertCPUFence);
    writer.End();
    writer.Begin(kGfxCmdInsertCPUFence);
    writer.End();
    // The two inserted fences take the counter from 0 to 2, so this wait is sure to end.
    worker.WaitOnCPUFence(2);
    EXPECT_EQ(2u, worker.GetFenceCounter());

    writer.Begin(kGfxCmdPresentFrame);
    writer.Write(GfxPresentFrameRecord{1, {0, 0, 0}, -1, 42}, 4);
    writer.End();
    worker.WaitForPresent();
    // Joined before the checks, so that the plain counter in the device is read when no other
    // thread can write it.
    Quit();
    EXPECT_EQ(42u, worker.GetPresentedFrame());
    EXPECT_EQ(1, device.presents);
}

// Up to half the ring travels inline; above it, in 4096-byte pieces through
// the ring, so the worker must be reading while the client writes.
TEST_F(GfxDeviceThreadedWorkerTest, UploadsOf4MiBInlineAndLargerStreamedArriveIntact)
{
    worker.Start();
    // The sizes are the largest inline upload, the smallest streamed one and one well above the
    // limit. The inline size has to come first, since scratch memory grown by a streamed upload
    // would still be there and upset the capacity check.
    for (size_t size : {size_t(4) << 20, (size_t(4) << 20) + 1, size_t(5) << 20})
    {
        std::vector<uint8_t> data(size);
        // The term i * 7 alone repeats every 256 bytes, so all 4096-byte pieces would look alike.
        // Adding i >> 12 changes each piece: byte 0 is 0 and byte 4096 is 1, so swapped neighbours
        // are noticed.
        for (size_t i = 0; i < size; ++i)
            data[i] = uint8_t(i * 7 + (i >> 12));
        Upload(data);
        // The sync signal comes after the upload in stream order, so once the wait returns the
        // device's copy is complete and can be compared.
        writer.Begin(kGfxCmdFinishRendering);
        writer.End();
        worker.WaitForSync();
        EXPECT_TRUE(device.uploaded == data) << size;
        // Streamed data lands in scratch memory that is kept for the rest of the frame.
        EXPECT_EQ(size > (size_t(4) << 20), worker.GetScratch().capacity() >= size) << size;
    }
    // Presenting ends the frame and gives the scratch memory back, hence the capacity of 0 below.
    writer.Begin(kGfxCmdPresentFrame);
    writer.Write(GfxPresentFrameRecord{0, {0, 0, 0}, -1, 1}, 4);
    writer.End();
    writer.Begin(kGfxCmdFinishRendering);
    writer.End();
    worker.WaitForSync();
    EXPECT_EQ(0u, worker.GetScratch().capacity());
    Quit();
    // A streamed upload reaches the device as one call too, not as one call per piece.
    EXPECT_EQ(3, device.uploads);
}

TEST_F(GfxDeviceThreadedWorkerTest, OwnershipHandOverSignalsEachTime)
{
    worker.Start();
    writer.Begin(kGfxCmdReleaseThreadOwnership);
    writer.End();
    // Each hand-over command has its own wait; the ownership flag is read only after the signal,
    // when the worker has already changed it.
    worker.WaitForSync();
    EXPECT_FALSE(worker.OwnsDevice());
    writer.Begin(kGfxCmdAcquireThreadOwnership);
    writer.End();
    worker.WaitForSync();
    EXPECT_TRUE(worker.OwnsDevice());
    Quit();
}

// Counts in the stream are checked before they index the worker's arrays.
TEST_F(GfxDeviceThreadedWorkerTest, ShaderCommandsRefuseInconsistentPayloads)
{
    GfxLogCapture log;
    // Tracing has to be on before the commands run, or the zero counts below would prove nothing.
    device.SetTraceEnabled(true);
    writer.Begin(kGfxCmdUpdateComputeResources);
    // One more than the 16 allowed. Nothing follows the count, so the worker has to refuse on the
    // count alone.
    writer.Write(uint32_t(17), 4);
    writer.End();
    // A flat property image claiming five properties in 32 bytes.
    const int32_t image[8] = {0, 1, 2, 3, 4, 5, 0, 0};
    writer.Begin(kGfxCmdSetShaderPropertiesCopied);
    writer.Write(uint64_t(sizeof(image)), 8);
    std::memcpy(writer.Reserve(sizeof(image)), image, sizeof(image));
    writer.End();
    WriteGfxCommand(writer, GfxCmdSetViewport{RectInt(5, 6, 7, 8)});
    RunHere();
    EXPECT_TRUE(log.Contains("UpdateComputeResources: 17 entries in one list in the stream; at most 16"));
    EXPECT_TRUE(log.Contains("the property image is inconsistent"));
    EXPECT_EQ(0u, device.CountTraced("UpdateComputeResources"));
    EXPECT_EQ(0u, device.CountTraced("SetShaderPropertiesCopied"));
    EXPECT_EQ(RectInt(5, 6, 7, 8), device.GetViewport());
}

TEST_F(GfxDeviceThreadedWorkerTest, SettingShadersPassesEachStagesValuesAndClearsTheChangedMatrices)
{
    struct ValuesDevice : public WorkerTestDevice
    {
        std::vector<std::vector<uint32_t>> stages;
        void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const*,
                                  const uint8_t* const* values) override
        {
            // The value pointers are good only during the call, so two words per stage are copied;
            // a stage without a program or values gets an empty entry.
            for (int stage = 0; stage < kShaderStageCount; ++stage)
            {
                const uint32_t* words = reinterpret_cast<const uint32_t*>(values[stage]);
                stages.push_back(programs[stage] && words ? std::vector<uint32_t>(words, words + 2)
                                                          : std::vector<uint32_t>());
            }
        }
    } valuesDevice;
    // The fixture's worker is bound to the other device, so a second one reads the same stream, on
    // this thread.
    GfxDeviceWorker here(stream, &valuesDevice);
    // Marks matrices as changed; otherwise the final check for 0 would hold without the worker
    // clearing anything.
    valuesDevice.SetViewMatrix(Matrix4x4f::identity);
    ASSERT_NE(0u, valuesDevice.GetChangedMatrices());
    writer.Begin(kGfxCmdSetShadersThreadable);
    // Only stage 2 gets a program. The address is made up, and the override merely tests it for
    // null.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        writer.WritePointer(stage == 2 ? reinterpret_cast<void*>(uintptr_t(0x40)) : nullptr);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        writer.WritePointer(nullptr);
    const uint32_t values[2] = {0xFFFF, 7};
    writer.Write(uint32_t(sizeof(values)), 4);
    writer.WriteInline(values, sizeof(values));
    writer.End();
    writer.Begin(kGfxCmdQuit);
    writer.End();
    here.RunCommands(stream);
    ASSERT_EQ(size_t(kShaderStageCount), valuesDevice.stages.size());
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF, 7}), valuesDevice.stages[2]);
    EXPECT_TRUE(valuesDevice.stages[1].empty());
    EXPECT_EQ(0u, valuesDevice.GetChangedMatrices());
}
