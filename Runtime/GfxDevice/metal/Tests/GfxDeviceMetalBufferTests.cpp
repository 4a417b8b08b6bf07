// Buffers and scratch pools of the Metal device: sizes, compute data bounds,
// copies on write while the GPU may read, and page recycling by frame.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

namespace
{
GfxBufferDesc BufferDesc(uint64_t size, uint32_t target, uint32_t usage)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.usage = usage;
    return desc;
}
const uint8_t* Bytes(const MetalScratchAllocation& a)
{
    return a.contents + a.offset;
}
} // namespace

using GfxDeviceMetalBufferTest = MetalDeviceTest;

TEST_F(GfxDeviceMetalBufferTest, ZeroSizeGivesOneUsableByteAndOneMessage)
{
    GfxLogCapture log;
    BufferMetal* buffer = static_cast<BufferMetal*>(device->CreateBuffer(BufferDesc(0, 1, 0), nullptr, 0));
    EXPECT_EQ(log.Console(), "Metal: buffer with 0 size was requested\n");
    EXPECT_EQ(buffer->GetAllocation().size, 1u);
    uint8_t* byte = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 1));
    ASSERT_NE(byte, nullptr);
    *byte = 42;
    EXPECT_EQ(Bytes(buffer->GetAllocation())[0], 42);
    device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceMetalBufferTest, ComputeDataSitsBehindTheCounterAndReadsStayInside)
{
    GfxLogCapture log;
    const uint8_t initial[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    GfxBuffer* buffer = device->CreateBuffer(BufferDesc(16, 0x10, 0), initial, 0);
    const ComputeBufferID id = buffer->GetComputeBufferID();
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    EXPECT_EQ(metal->GetAllocation().size, 20u);
    EXPECT_EQ(metal->GetAllocation().buffer->label(), "Compute_" + std::to_string(int(id)));
    uint8_t out[16];
    std::memset(out, 0xAA, sizeof(out));
    device->GetComputeBufferData(id, out, 16, 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(16, 0)); // initial data is not kept

    device->SetComputeBufferData(id, initial, 16, 0);
    device->SetComputeBufferCounterValue(id, 7);
    uint32_t counter;
    std::memcpy(&counter, Bytes(metal->GetAllocation()), 4);
    EXPECT_EQ(counter, 7u);

    struct Read
    {
        size_t length, offset, copied;
    } reads[] = {{16, 0, 16}, {8, 12, 4}, {4, 16, 0}, {4, 1000, 0}};
    for (const Read& r : reads)
    {
        std::memset(out, 0xAA, sizeof(out));
        EXPECT_EQ(metal->GetComputeData(out, r.length, r.offset), r.copied) << r.offset;
        for (size_t i = 0; i < 16; ++i)
            EXPECT_EQ(out[i], i < r.copied ? initial[r.offset + i] : 0xAA) << r.offset << " byte " << i;
    }
    // Writes reaching past the data area are refused and change nothing.
    const uint8_t junk[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    const size_t badWrites[][2] = {{8, 12}, {1, 16}, {4, size_t(-2)}};
    for (const size_t* w : badWrites)
    {
        log.Clear();
        EXPECT_FALSE(metal->SetComputeData(junk, w[0], w[1]));
        EXPECT_NE(log.Console().find("Metal: compute buffer write"), std::string::npos);
    }
    device->GetComputeBufferData(id, out, 16, 0);
    EXPECT_EQ(0, std::memcmp(out, initial, 16));
    // Unknown IDs are ignored.
    device->SetComputeBufferData(id + 100, junk, 4, 0);
    device->DeleteBuffer(buffer);
    EXPECT_EQ(device->FindComputeBuffer(id), nullptr);
}

TEST_F(GfxDeviceMetalBufferTest, DynamicWritesWhileTheGpuMayReadGoToACopy)
{
    const uint8_t initial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BufferMetal* buffer = static_cast<BufferMetal*>(device->CreateBuffer(BufferDesc(8, 1, 1), initial, 0));
    const MetalScratchAllocation first = buffer->GetAllocation();
    EXPECT_EQ(0, std::memcmp(Bytes(first), initial, 8));

    uint8_t* write = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 2, 2));
    write[0] = 30, write[1] = 40;
    device->EndBufferWrite(buffer, 2);
    const MetalScratchAllocation second = buffer->GetAllocation();
    EXPECT_FALSE(second.buffer == first.buffer && second.offset == first.offset);
    const uint8_t expected[8] = {1, 2, 30, 40, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(Bytes(second), expected, 8));
    EXPECT_EQ(0, std::memcmp(Bytes(first), initial, 8)); // what the GPU may read is untouched

    // Once the frame that wrote it completed, a write goes in place.
    SetMetalLastCompletedFrame(GetMetalCurrentFrame() + 1);
    static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 1))[0] = 9;
    EXPECT_EQ(buffer->GetAllocation().buffer, second.buffer);
    EXPECT_EQ(buffer->GetAllocation().offset, second.offset);
    device->DeleteBuffer(buffer);

    // Static buffers are always written in place.
    BufferMetal* fixed = static_cast<BufferMetal*>(device->CreateBuffer(BufferDesc(8, 1, 0), initial, 0));
    const MetalScratchAllocation before = fixed->GetAllocation();
    device->UpdateBuffer(fixed, expected, 0);
    EXPECT_EQ(fixed->GetAllocation().offset, before.offset);
    EXPECT_EQ(fixed->GetAllocation().buffer, before.buffer);
    EXPECT_EQ(0, std::memcmp(Bytes(fixed->GetAllocation()), expected, 8));
    device->DeleteBuffer(fixed);
}

TEST_F(GfxDeviceMetalBufferTest, ScratchPagesFollowFramesAndRecycleTheOldestWhenAllAreBusy)
{
    MetalDeferredPages deferred;
    {
        MetalScratchBuffer pool(Mtl(), deferred, 7, 64, 16, 4);
        MetalScratchAllocation a;
        ASSERT_NE(pool.Allocate(16, &a, 0), nullptr);
        EXPECT_EQ(a.buffer->label(), "ScratchBuffer7_0");
        // A larger request: a page of the next power of two with the next page number.
        MetalScratchAllocation big;
        ASSERT_NE(pool.Allocate(100, &big, 0), nullptr);
        EXPECT_EQ(big.buffer->length(), 128u);
        EXPECT_EQ(big.buffer->label(), "ScratchBuffer7_1");
        // A new frame never continues the old page, though it has room.
        AdvanceMetalCurrentFrame();
        MetalScratchAllocation next;
        pool.Allocate(4, &next, 0);
        EXPECT_NE(next.buffer, big.buffer);
        EXPECT_EQ(next.offset, 0u);
        // Nothing completes: after 16 queued pages, the oldest is taken with a new buffer instead of a 17th.
        for (int frame = 0; frame < 20; ++frame)
        {
            AdvanceMetalCurrentFrame();
            pool.Allocate(4, nullptr, 0);
            EXPECT_LE(pool.GetQueuedPageCount(), 16u);
        }
        EXPECT_EQ(pool.GetQueuedPageCount(), 15u); // 16 pages in all: 15 queued and the current one
        // Alignment rounds the offset up within the page.
        MetalScratchAllocation aligned;
        pool.Allocate(3, nullptr, 0);
        pool.Allocate(4, &aligned, 16);
        EXPECT_EQ(aligned.offset % 16, 0u);
    }
    // The pool went while its current page's frame had not completed: the page waits.
    EXPECT_EQ(deferred.GetCount(), 1u);
    SetMetalLastCompletedFrame(GetMetalCurrentFrame() + 1);
    while (GetMetalCurrentFrame() % 10 != 1)
        AdvanceMetalCurrentFrame();
    deferred.Release(false);
    EXPECT_EQ(deferred.GetCount(), 1u); // only at frame numbers divisible by 10
    while (GetMetalCurrentFrame() % 10 != 0)
        AdvanceMetalCurrentFrame();
    deferred.Release(false);
    EXPECT_EQ(deferred.GetCount(), 0u);
}

TEST_F(GfxDeviceMetalBufferTest, CounterCopiesLandBehindTheCounterAndReadsWaitForThem)
{
    GfxBuffer* source = device->CreateBuffer(BufferDesc(8, 0x10, 0), nullptr, 0);
    GfxBuffer* destination = device->CreateBuffer(BufferDesc(16, 0x04, 0), nullptr, 0);
    const ComputeBufferID from = source->GetComputeBufferID(), to = destination->GetComputeBufferID();
    device->SetComputeBufferCounterValue(from, 7);
    // The copy is GPU work of the open command buffer: the read sends it and waits for it.
    const MTLRef<MTLCommandBuffer> open = device->GetCommandContext().GetCommandBuffer()->shared_from_this();
    device->CopyComputeBufferCount(from, to, 8);
    uint32_t copied = 0;
    device->GetComputeBufferData(to, &copied, 4, 8);
    EXPECT_EQ(copied, 7u);
    EXPECT_EQ(open->status(), MTLCommandBufferStatusCompleted);

    // Unknown IDs, a destination too short for the 4 bytes and a counter on a buffer without one change nothing.
    GfxLogCapture log;
    const MTLCommandBuffer* current = device->GetCommandContext().GetCommandBuffer();
    device->CopyComputeBufferCount(from + 100, to, 0);
    device->CopyComputeBufferCount(from, to + 100, 0);
    device->CopyComputeBufferCount(from, to, 14);
    EXPECT_TRUE(log.Contains("Metal: CopyComputeBufferCount destination offset outside the buffer"));
    device->SetComputeBufferCounterValue(to, 9);
    EXPECT_EQ(Bytes(static_cast<BufferMetal*>(destination)->GetAllocation())[0], 0);
    uint32_t data[4];
    device->GetComputeBufferData(to, data, 16, 0);
    EXPECT_EQ(device->GetCommandContext().GetCommandBuffer(), current) << "nothing was pending: no commit";
    EXPECT_EQ(data[2], 7u);
    EXPECT_EQ(Mtl().GetCallCount("copyFromBuffer:toBuffer"), 1u);
    device->DeleteBuffer(source);
    device->DeleteBuffer(destination);
}
