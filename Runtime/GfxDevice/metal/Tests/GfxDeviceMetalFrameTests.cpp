// Frames of the Metal device: pacing at four frames in flight, flushes, the
// wait of FinishRendering, queue changes, and clears as load actions or quads.
#include <atomic>
#include <cstring>
#include <thread>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

namespace
{
uint32_t ScreenPixel(MTLTexture& texture)
{
    // The screen's textures (proxies and drawables) are shared storage, readable by the CPU.
    uint32_t pixel;
    texture.getBytes(&pixel, 4 * texture.width(), MTLRegionMake2D(1, 1, 1, 1), 0);
    return pixel;
}
uint32_t Bgra(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t bytes[4] = {b, g, r, a};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}
} // namespace

using GfxDeviceMetalFrameTest = MetalDeviceTest;

TEST_F(GfxDeviceMetalFrameTest, FourFramesMayBeInFlightAndTheFifthPresentWaits)
{
    Timeline().Pause();
    for (int i = 0; i < 4; ++i)
        device->PresentFrame(); // would hang here if fewer than four frames were allowed
    EXPECT_EQ(Timeline().GetQueuedCount(), 4u);
    EXPECT_EQ(GetMetalLastCompletedFrame(), 0u);

    std::mutex mutex;
    std::condition_variable blocked;
    bool aboutToBlock = false;
    device->GetFrameSemaphore().SetBeforeBlockObserver([&] {
        std::lock_guard<std::mutex> lock(mutex);
        aboutToBlock = true;
        blocked.notify_all();
    });
    std::atomic<bool> fifthDone{false};
    std::thread fifth([&] {
        device->PresentFrame();
        fifthDone = true;
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        blocked.wait(lock, [&] { return aboutToBlock; });
    }
    EXPECT_FALSE(fifthDone.load());
    Timeline().Step(); // the oldest frame completes and lets the fifth through
    fifth.join();
    EXPECT_TRUE(fifthDone.load());
    EXPECT_EQ(GetMetalLastCompletedFrame(), 1u); // the frame number current when the first was submitted
    device->GetFrameSemaphore().SetBeforeBlockObserver(nullptr);
    // Three drawables: the fourth and fifth presents found none free while the GPU held them.
    EXPECT_EQ(display->GetPresentsWithoutDrawable(), 2);
}

TEST_F(GfxDeviceMetalFrameTest, AFrameRenderedIntoTheDrawableIsPresentedWithoutACopy)
{
    device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
    Finish(); // the pending clear opens a pass on the screen: the drawable is taken
    MTLTexture& screen = *display->GetColorSurface().texture;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(&screen, &display->GetProxyTexture(i));
    EXPECT_EQ(ScreenPixel(screen), Bgra(255, 0, 0, 255));
    device->PresentFrame();
    Finish();
    EXPECT_EQ(display->GetPresentBlits(), 0);
    EXPECT_EQ(display->GetPresentsWithoutDrawable(), 0);

    // Nothing rendered: the frame is still in its proxy, which the present blits into a drawable.
    device->PresentFrame();
    Finish();
    EXPECT_EQ(display->GetPresentBlits(), 1);
    EXPECT_EQ(display->GetPresentCount(), 2);
}

TEST_F(GfxDeviceMetalFrameTest, FinishRenderingWaitsForTheGpuAndLeavesAFreshCommandBuffer)
{
    // With a Flush just before, nothing new is recorded: the wait must still cover the flushed work.
    for (const bool flushFirst : {false, true})
    {
        SCOPED_TRACE(flushFirst ? "after a flush" : "recorded work");
        Timeline().Pause();
        device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
        // Held, so a new command buffer cannot take its address.
        MTLRef<MTLCommandBuffer> before = device->GetCommandContext().GetCommandBuffer()->shared_from_this();
        if (flushFirst)
            device->Flush();
        std::atomic<bool> returned{false};
        bool returnedBeforeTheGpuRan = true;
        std::thread gpu([&] {
            Timeline().WaitUntilQueued(1);
            returnedBeforeTheGpuRan = returned.load();
            Timeline().Step();
        });
        device->FinishRendering();
        returned = true;
        gpu.join();
        EXPECT_FALSE(returnedBeforeTheGpuRan);
        EXPECT_EQ(ScreenPixel(*display->GetColorSurface().texture), Bgra(255, 0, 0, 255));
        ASSERT_NE(device->GetCommandContext().GetCommandBuffer(), nullptr);
        EXPECT_NE(device->GetCommandContext().GetCommandBuffer(), before.get());
        EXPECT_EQ(before->status(), MTLCommandBufferStatusCompleted);
        Timeline().Resume();
    }
}

TEST_F(GfxDeviceMetalFrameTest, FlushCommitsWithoutWaiting)
{
    Timeline().Pause();
    device->Clear(kGfxClearColor, ColorRGBA{0, 1, 0, 1}, 1.0f, 0);
    device->Flush(); // returns although the GPU is paused
    EXPECT_EQ(device->GetCommandContext().GetCommandBuffer(), nullptr);
    EXPECT_EQ(Timeline().GetQueuedCount(), 1u);
    EXPECT_EQ(ScreenPixel(*display->GetColorSurface().texture), 0u);
    Timeline().Step();
    EXPECT_EQ(ScreenPixel(*display->GetColorSurface().texture), Bgra(0, 255, 0, 255));
}

TEST_F(GfxDeviceMetalFrameTest, ANewDisplayQueueCommitsTheOpenCommandBufferOnTheOldOne)
{
    Timeline().Pause();
    MTLRef<MTLCommandBuffer> old = device->GetCommandContext().GetCommandBuffer()->shared_from_this();
    MTLRef<MTLCommandQueue> next = Mtl().newCommandQueue();
    display->SetCommandQueue(next);
    device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1); // needs an encoder: the queue change shows
    EXPECT_EQ(old->status(), MTLCommandBufferStatusCommitted);
    ASSERT_NE(device->GetCommandContext().GetCommandBuffer(), nullptr);
    EXPECT_EQ(&device->GetCommandContext().GetCommandBuffer()->commandQueue(), next.get());
}

TEST_F(GfxDeviceMetalFrameTest, ClearsBeforeADrawAreLoadActionsAndAfterOneARecordedQuad)
{
    // Depth 1 on a reversed-depth device is 0 in the target.
    device->Clear(kGfxClearAll, ColorRGBA{0, 0, 1, 1}, 1.0f, 5);
    Finish();
    EXPECT_EQ(ScreenPixel(*display->GetColorSurface().texture), Bgra(0, 0, 255, 255));
    const uint8_t* depth = display->GetDepthTexture().ImageBytes(0, 0) + 8 * 9;
    float d;
    std::memcpy(&d, depth, 4);
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(depth[4], 5);
    EXPECT_EQ(Mtl().GetCallCount("drawPrimitives"), 0u);

    // After a draw: the clear is the clear shader's quad, recorded; the stand-in
    // does not shade, so the target keeps the earlier clear's bytes.
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    device->Clear(kGfxClearColor, ColorRGBA{0, 1, 0, 1}, 1.0f, 0);
    Finish();
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].count, 3u);
    // The quad, as the two triangles Metal draws quads with.
    EXPECT_STREQ(records[1].call, "drawIndexedPrimitives");
    EXPECT_EQ(records[1].count, 6u);
    EXPECT_EQ(records[1].primitiveType, 3u);
    EXPECT_EQ(ScreenPixel(*display->GetColorSurface().texture), Bgra(0, 0, 255, 255));
}
