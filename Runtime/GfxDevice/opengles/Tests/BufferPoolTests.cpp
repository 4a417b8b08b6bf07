// The GL buffer pool and the constant buffers on it, against the recording driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"

namespace
{
class BufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingGL::Get().Reset();
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
        caps.hasCopyBuffer = true;
        caps.uploadBufferTarget = kGLCopyWriteBuffer;
        caps.hasMapBufferRange = true;
        m_GL.SetFunctionLookup(&RecordingGL::Lookup);
        m_GL.LoadEntryPoints(kGLContextLevelES30);
        m_GL.SetCaching(true);
        SetCurrentGLWrapper(&m_GL);
        RecordingGL::Get().log.clear();
    }
    void TearDown() override
    {
        BufferManagerGLES::Destroy();
        SetCurrentGLWrapper(nullptr);
        RecordingGL::Get().Reset();
    }
    BufferManagerGLES& Pool() { return BufferManagerGLES::Get(); }
    // Makes a buffer of the kind and size, then frees it unused.
    DataBufferGLES* Pooled(uint64_t size, uint32_t usage)
    {
        DataBufferGLES* buffer = Pool().Acquire(size, usage, false);
        buffer->Release();
        return buffer;
    }
    GLWrapperGLES m_GL;
};
} // namespace

TEST_F(BufferPoolTest, ReusesFreeBuffersUpToHalfAgainTheRequest)
{
    DataBufferGLES* small = Pool().Acquire(40, kDataBufferDynamicVertex, false);
    EXPECT_EQ(small->GetSize(), 64u);
    EXPECT_EQ(small->GetUsageHint(), GLenum(GL_DYNAMIC_DRAW));
    small->Release();
    EXPECT_EQ(Pool().Acquire(30, kDataBufferDynamicVertex, false), small);
    small->Release();

    DataBufferGLES* larger = Pool().Acquire(1600, kDataBufferDynamicVertex, false);
    DataBufferGLES* fits = Pool().Acquire(1400, kDataBufferDynamicVertex, false);
    larger->Release();
    fits->Release();
    EXPECT_EQ(Pool().Acquire(1000, kDataBufferDynamicVertex, false), fits);
    DataBufferGLES* fresh = Pool().Acquire(1000, kDataBufferDynamicVertex, false);
    EXPECT_NE(fresh, larger);
    EXPECT_EQ(fresh->GetSize(), 1000u);
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 2u); // the 64- and 1600-byte ones
    fits->Release();
    fresh->Release();

    // Compute buffers are pooled at their exact size; other kinds never share a free list.
    Pooled(104, kDataBufferCompute);
    DataBufferGLES* compute = Pool().Acquire(100, kDataBufferCompute, false);
    DataBufferGLES* index = Pool().Acquire(30, kDataBufferStaticIndex, false);
    EXPECT_EQ(compute->GetSize(), 100u);
    EXPECT_EQ(index->GetSize(), 64u);
    compute->Release();
    index->Release();
}

TEST_F(BufferPoolTest, ZeroFillOnReuseClearsOnlyTheRequestedBytes)
{
    DataBufferGLES* buffer = Pooled(1400, kDataBufferConstant);
    RecordingGL::Get().log.clear();
    EXPECT_EQ(Pool().Acquire(1000, kDataBufferConstant, true), buffer);
    EXPECT_EQ(RecordingGL::Get().LinesStartingWith("glMapBufferRange"),
              (std::vector<std::string>{"glMapBufferRange(0x8F37, 0, 1000, 6)"}));
    buffer->Release();
}

TEST_F(BufferPoolTest, BuffersInFlightWaitForTheCompletedFrame)
{
    // Without fences the completed frame trails four behind.
    DataBufferGLES* buffer = Pool().Acquire(64, kDataBufferStreamVertex, false);
    buffer->MarkUsed();
    const uint32_t usedIn = Pool().GetCurrentFrame();
    buffer->Release();
    EXPECT_EQ(Pool().GetInFlightCount(), 1u);
    int endFrames = 0;
    std::vector<DataBufferGLES*> others;
    while (Pool().GetInFlightCount() != 0 && endFrames < 10)
    {
        others.push_back(Pool().Acquire(64, kDataBufferStreamVertex, false));
        EXPECT_NE(others.back(), buffer);
        Pool().EndFrame();
        ++endFrames;
    }
    EXPECT_EQ(endFrames, 4);
    EXPECT_EQ(Pool().GetCompletedFrame(), usedIn);
    EXPECT_EQ(Pool().Acquire(64, kDataBufferStreamVertex, false), buffer);
    buffer->Release();
    for (DataBufferGLES* other : others)
        other->Release();
}

TEST_F(BufferPoolTest, FencesAdvanceTheCompletedFrame)
{
    GetGraphicsCapsGLES().hasFenceSync = true;
    DataBufferGLES* buffer = Pool().Acquire(64, kDataBufferDynamicVertex, false);
    buffer->MarkUsed();
    buffer->Release();
    Pool().EndFrame(); // fence of frame 4 placed
    EXPECT_EQ(Pool().GetInFlightCount(), 1u);
    Pool().EndFrame(); // the driver reports it signalled
    EXPECT_EQ(Pool().GetCompletedFrame(), 4u);
    EXPECT_EQ(Pool().GetInFlightCount(), 0u);
    EXPECT_EQ(RecordingGL::Get().LinesStartingWith("glDeleteSync").size(), 1u);
}

namespace
{
// A GPU whose fence of frame f reads as signalled to the pool's poll once the current frame is at
// least f + lag (never with lag 0), and that finishes any frame it is waited for. Counts the waits,
// that is the sync calls with the flush bit and a time-out.
struct LaggingGPU
{
    explicit LaggingGPU(uint32_t lag) : lag(lag)
    {
        GetGraphicsCapsGLES().hasFenceSync = true;
        RecordingGL::Get().hook = [this](const RecordingGL::Call& call, uint64_t& result)
        {
            const std::string name = call.name;
            if (name == "glFenceSync")
            {
                fenceFrames.push_back(BufferManagerGLES::Get().GetCurrentFrame());
                result = fenceFrames.size(); // sync k is the k-th fence
                return true;
            }
            if (name != "glClientWaitSync")
                return false;
            if ((call.args[1] & GL_SYNC_FLUSH_COMMANDS_BIT) != 0 && call.args[2] > 0)
            {
                ++waits;
                result = waitResults.empty() ? GL_CONDITION_SATISFIED : waitResults.front();
                if (!waitResults.empty())
                    waitResults.erase(waitResults.begin());
                return true;
            }
            const uint32_t frame = fenceFrames[size_t(call.args[0]) - 1];
            const bool done = this->lag != 0 && BufferManagerGLES::Get().GetCurrentFrame() >= frame + this->lag;
            result = done ? GL_ALREADY_SIGNALED : GL_TIMEOUT_EXPIRED;
            return true;
        };
    }
    ~LaggingGPU() { RecordingGL::Get().hook = nullptr; }
    uint32_t lag;
    std::vector<uint32_t> fenceFrames;
    std::vector<GLenum> waitResults; // what the next waits return, then GL_CONDITION_SATISFIED
    int waits = 0;
};
} // namespace

TEST_F(BufferPoolTest, AGPUFallingBehindHoldsAtMostFourFramesOfBuffers)
{
    // A stream buffer taken, drawn from and given back every frame. Without fences a buffer stays in
    // flight for four frame ends, so four buffers serve every frame; with fences the pool holds no
    // more than that however far the GPU would fall behind: beyond it a frame waits for the oldest.
    // (No reference gives a bound for the fenced case: four frames, as the unfenced trail, is this
    // pool's choice.) A GPU that keeps up needs no waiting and fewer buffers.
    struct Case
    {
        uint32_t lag; // 0: the GPU finishes a frame only when waited for
        size_t buffers;
        int waits; // frames 4 to 43 are run; from frame 7 on, a lag past three frames waits once a frame
    };
    const Case cases[] = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 4, 37}, {0, 4, 37}};
    for (const Case& c : cases)
    {
        LaggingGPU gpu(c.lag);
        std::vector<DataBufferGLES*> made;
        for (int frame = 0; frame < 40; ++frame)
        {
            DataBufferGLES* buffer = Pool().Acquire(64, kDataBufferStreamVertex, false);
            if (std::find(made.begin(), made.end(), buffer) == made.end())
                made.push_back(buffer);
            buffer->MarkUsed();
            buffer->Release();
            Pool().EndFrame();
            // Frame 4 is the first: from the fourth frame end after it, none but the last four frames is
            // left unfinished.
            if (Pool().GetCurrentFrame() >= 8)
            {
                EXPECT_LE(Pool().GetCurrentFrame() - Pool().GetCompletedFrame(), 4u) << "lag " << c.lag;
            }
        }
        EXPECT_EQ(made.size(), c.buffers) << "lag " << c.lag;
        EXPECT_EQ(gpu.waits, c.waits) << "lag " << c.lag;
        BufferManagerGLES::Destroy();
    }
}

TEST_F(BufferPoolTest, AWaitThatTimesOutOrFailsFinishesNothingAndIsNotRepeated)
{
    // A frame the GPU did not finish within the wait's time-out may never be finished: the pool leaves
    // it to the poll rather than waiting at every frame end, and paces again once the GPU catches up.
    struct Case
    {
        GLenum waitResult;
        bool finished;
    };
    const Case cases[] = {
        {GL_CONDITION_SATISFIED, true},
        {GL_ALREADY_SIGNALED, true},
        {GL_TIMEOUT_EXPIRED, false},
        {GL_WAIT_FAILED, false},
    };
    for (const Case& c : cases)
    {
        LaggingGPU gpu(0);
        gpu.waitResults = {c.waitResult};
        DataBufferGLES* buffer = Pool().Acquire(64, kDataBufferStreamVertex, false);
        buffer->MarkUsed(); // frame 4
        buffer->Release();
        // Frames 4, 5, 6 end unfinished; the end of frame 7 must see frame 4 done first.
        for (int end = 0; end < 4; ++end)
            Pool().EndFrame();
        EXPECT_EQ(gpu.waits, 1) << c.waitResult;
        EXPECT_EQ(Pool().GetCompletedFrame(), c.finished ? 4u : 0u) << c.waitResult;
        EXPECT_EQ(Pool().GetInFlightCount(), c.finished ? 0u : 1u) << c.waitResult;
        EXPECT_EQ(RecordingGL::Get().LinesStartingWith("glDeleteSync").size(), c.finished ? 1u : 0u) << c.waitResult;
        // The end of frame 8 waits for frame 5 only when frame 4 was finished by waiting.
        Pool().EndFrame();
        EXPECT_EQ(gpu.waits, c.finished ? 2 : 1) << c.waitResult;
        // The GPU catches up at the end of frame 9, then lags again: the end of frame 12 waits for 9.
        gpu.lag = 1;
        Pool().EndFrame();
        EXPECT_EQ(Pool().GetCompletedFrame(), 8u) << c.waitResult;
        gpu.lag = 0;
        for (int end = 0; end < 3; ++end)
            Pool().EndFrame();
        EXPECT_EQ(gpu.waits, c.finished ? 3 : 2) << c.waitResult;
        EXPECT_EQ(Pool().GetCompletedFrame(), 9u) << c.waitResult;
        BufferManagerGLES::Destroy();
        RecordingGL::Get().log.clear();
    }
}

TEST_F(BufferPoolTest, IdleBuffersAreDeletedAtTheFirstTenthFrameTheRuleAllows)
{
    DataBufferGLES* small = Pool().Acquire(64, kDataBufferStaticVertex, false);
    small->Upload(0, 64, "0123456789012345678901234567890123456789012345678901234567890123");
    small->MarkUsed(); // frame 4
    small->Release();
    DataBufferGLES* large = Pool().Acquire(300000, kDataBufferStaticVertex, false);
    large->EnsureAllocated(300000);
    large->MarkUsed();
    large->Release();
    // Large: 9 idle frames are enough, checked at frames 10, 20; small: 59 idle frames, so at frame 70.
    int frameOfLargeDeletion = 0, frameOfSmallDeletion = 0;
    while (Pool().GetCurrentFrame() < 80)
    {
        Pool().EndFrame();
        const size_t deleted = RecordingGL::Get().LinesStartingWith("glDeleteBuffers").size();
        if (deleted >= 1 && frameOfLargeDeletion == 0)
            frameOfLargeDeletion = int(Pool().GetCurrentFrame());
        if (deleted >= 2 && frameOfSmallDeletion == 0)
            frameOfSmallDeletion = int(Pool().GetCurrentFrame());
    }
    EXPECT_EQ(frameOfLargeDeletion, 20);
    EXPECT_EQ(frameOfSmallDeletion, 70);
    EXPECT_EQ(RecordingGL::Get().LinesStartingWith("glDeleteBuffers").size(), 2u);
}

// A buffer the idle rule deletes leaves its free-list node and its record for the next buffer, so a
// pool that shrinks and grows again (the GPU's lag going down and up) takes neither from the heap.
TEST_F(BufferPoolTest, ASweptBuffersNodeAndRecordServeTheNextBuffers)
{
    DataBufferGLES* large = Pool().Acquire(300000, kDataBufferStaticVertex, false);
    large->EnsureAllocated(300000);
    large->MarkUsed();
    large->Release();
    EXPECT_EQ(Pool().GetSpareNodeCount(), 0u);
    while (Pool().GetCurrentFrame() < 20)
        Pool().EndFrame();
    ASSERT_EQ(RecordingGL::Get().LinesStartingWith("glDeleteBuffers").size(), 1u);
    EXPECT_EQ(Pool().GetSpareNodeCount(), 1u);

    // The deleted buffer's record serves the next buffer made, not whatever the heap hands out next.
    std::unique_ptr<char[]> between(new char[sizeof(DataBufferGLES)]);
    DataBufferGLES* again = Pool().Acquire(300000, kDataBufferStaticVertex, false);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(large));
    again->Release();
    EXPECT_EQ(Pool().GetSpareNodeCount(), 0u);
    // The freed buffer is on its free list through the kept node.
    EXPECT_EQ(Pool().Acquire(300000, kDataBufferStaticVertex, false), again);
    again->Release();
}

TEST_F(BufferPoolTest, UnknownUsageKindIsReported)
{
    GfxLogCapture log;
    DataBufferGLES* buffer = Pool().Acquire(64, 11, false);
    EXPECT_EQ(buffer->GetUsageHint(), GLenum(GL_DYNAMIC_DRAW));
    EXPECT_EQ(log.Console(), "ERROR: Invalid DataBufferGLES usage: 11\n");
    buffer->Release();
}

TEST_F(BufferPoolTest, ConstantBufferWritesAreBoundedAndOnlyChangesDirty)
{
    ConstantBuffersGLES buffers;
    const int index = buffers.Register(3, 16, nullptr);
    buffers.Update(2, false);
    EXPECT_FALSE(buffers.IsDirty(index));
    const uint32_t value = 0x01020304;
    buffers.SetData(index, 12, &value, 4);
    EXPECT_TRUE(buffers.IsDirty(index));
    buffers.Update(2, false);
    buffers.SetData(index, 12, &value, 4);
    EXPECT_FALSE(buffers.IsDirty(index));

    GfxLogCapture log;
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    buffers.SetData(index, 12, bytes, 8);            // runs past the end
    buffers.SetData(index, -4, bytes, 4);            // before the start
    buffers.SetData(index, 0x7FFFFFF0, bytes, 0x20); // offset plus size overflows 32 bits
    EXPECT_EQ(log.Messages().size(), 3u);
    EXPECT_TRUE(log.Contains("Constant buffer write of 8 bytes at offset 12 is outside its 16 bytes"));
    EXPECT_FALSE(buffers.IsDirty(index));
    EXPECT_EQ(std::memcmp(buffers.GetData(index) + 12, &value, 4), 0);
    buffers.SetData(7, 0, bytes, 4); // no such entry: nothing
}

TEST_F(BufferPoolTest, ConstantBuffersUploadIntoAFreshBufferWhileTheOldIsInFlight)
{
    ConstantBuffersGLES buffers;
    const int index = buffers.Register(3, 16, nullptr);
    buffers.SetBinding(3, 2, 16);
    buffers.Update(2, false);
    buffers.MarkUsed();
    DataBufferGLES* old = buffers.GetBuffer(index);
    const uint32_t value = 7;
    buffers.SetData(index, 0, &value, 4);
    RecordingGL::Get().log.clear();
    buffers.Update(2, false);
    EXPECT_NE(buffers.GetBuffer(index), old);
    EXPECT_EQ(RecordingGL::Get().LinesStartingWith("glBindBufferBase").size(), 1u);

    // Right eye, stereo only: an entry without eye variants is skipped.
    RecordingGL::Get().log.clear();
    buffers.Update(1, true);
    EXPECT_TRUE(RecordingGL::Get().log.empty());
    const int left = buffers.Register(4, 16, nullptr), right = buffers.Register(5, 16, nullptr);
    buffers.SetStereoVariants(4, 5, 3, 16);
    buffers.Update(1, true);
    EXPECT_FALSE(buffers.IsDirty(right));
    EXPECT_TRUE(buffers.IsDirty(left));
}

TEST_F(BufferPoolTest, DeviceBuffersTakeTheirUsageKindAndComputeNeedsSupport)
{
    struct Case
    {
        uint32_t target, usage, kind;
    };
    const Case cases[] = {
        {kBufferGLESVertex, 0, kDataBufferStaticVertex},
        {kBufferGLESVertex, 7, kDataBufferDynamicVertex},
        {kBufferGLESIndex, 1, kDataBufferDynamicIndex},
        {kBufferGLESIndex, 3, kDataBufferDynamicIndex},
        {0x04, 0, kDataBufferCompute},
        {0, 0, kDataBufferStaticVertex},
    };
    for (const Case& c : cases)
    {
        GfxBufferDesc desc;
        desc.target = c.target;
        desc.usage = c.usage;
        EXPECT_EQ(GetBufferGLESUsage(desc), c.kind) << c.target << " " << c.usage;
    }

    GfxBufferDesc compute;
    compute.size = 256;
    compute.target = 0x10; // a counter kind
    {
        BufferGLES buffer(compute, nullptr);
        EXPECT_EQ(buffer.GetDataBuffer(), nullptr);
        EXPECT_EQ(buffer.GetComputeRecord(), nullptr);
    }
    GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
    static int s_Inserted = 0;
    static ComputeBufferID s_InsertedID = 0;
    s_Inserted = 0;
    const BufferGLESDeviceHooks hooks = {[](ComputeBufferID id, ComputeBufferGLES*)
                                         {
                                             ++s_Inserted;
                                             s_InsertedID = id;
                                         },
                                         nullptr, nullptr, nullptr, nullptr};
    SetBufferGLESDeviceHooks(&hooks);
    {
        BufferGLES buffer(compute, nullptr, 7);
        EXPECT_EQ(s_InsertedID, 7); // the record is entered under its real ID
        ASSERT_NE(buffer.GetDataBuffer(), nullptr);
        EXPECT_EQ(buffer.GetDataBuffer()->GetSize(), 256u);
        ASSERT_NE(buffer.GetCounterBuffer(), nullptr);
        EXPECT_EQ(buffer.GetCounterBuffer()->GetSize(), 4u);
        ASSERT_NE(buffer.GetComputeRecord(), nullptr);
        EXPECT_EQ(buffer.GetComputeRecord()->owner, &buffer);
    }
    EXPECT_EQ(s_Inserted, 1);
    SetBufferGLESDeviceHooks(nullptr);

    // A rewrite while the GPU may read the storage swaps in another buffer.
    GfxBufferDesc vertex;
    vertex.size = 100;
    vertex.target = kBufferGLESVertex;
    vertex.usage = 1;
    const uint8_t bytes[100] = {};
    BufferGLES buffer(vertex, bytes);
    EXPECT_EQ(buffer.GetDataBuffer()->GetSize(), 100u);
    DataBufferGLES* slot = nullptr;
    buffer.EnsureDataBuffer(slot, 100, kDataBufferDynamicVertex);
    DataBufferGLES* first = slot;
    buffer.EnsureDataBuffer(slot, 100, kDataBufferDynamicVertex);
    EXPECT_EQ(slot, first);
    first->MarkUsed();
    buffer.EnsureDataBuffer(slot, 100, kDataBufferDynamicVertex);
    EXPECT_NE(slot, first);
    slot->Release();
}
