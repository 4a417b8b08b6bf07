// The device client over the GLES device on Mesa: the scripted frames leave the
// same pixels direct, through an unthreaded and through a threaded client, the
// EGL context following the device from thread to thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/TestSupport/ScriptedDeviceFrame.h"

namespace
{
constexpr int kThreadedGLESReadSize = 8;

struct GLESFrameResult
{
    std::vector<uint8_t> pixels;      // read back after the scripted frames
    std::vector<uint8_t> framePixels; // what the second frame's read-back wrote
    bool readback = false;
    bool frameReadback = false;
    bool contextAtStart = false;
    bool contextCurrent = false;
};

std::atomic<bool> g_ThreadedGLESContextCurrent{false};
void ThreadedGLESContextEvent(int) { g_ThreadedGLESContextCurrent = EAGLContext::GetCurrentContext() != nullptr; }

ImageReference ThreadedGLESImage(std::vector<uint8_t>& pixels, int size)
{
    pixels.assign(size_t(size) * size * 4, 0xAB);
    ImageReference image;
    image.width = image.height = size;
    image.rowBytes = size * 4;
    image.format = kTexFormatRGBA32;
    image.data = pixels.data();
    return image;
}
} // namespace

class GfxDeviceGLESThreadedTest : public MesaDeviceTest
{
protected:
    // One run over a fresh device; clientMode 0 direct, 1 unthreaded client, 2 threaded client.
    void RunFrames(int clientMode, GLESFrameResult& result)
    {
        GfxLogCapture quiet; // draws without a program and the refused read-back explain themselves
        GfxDeviceGLES* gles = CreateDevice();
        ASSERT_NE(nullptr, gles);
        GfxDevice* device = gles;
        GfxDeviceClient* client = nullptr;
        if (clientMode != 0)
        {
            client = EngineNew<GfxDeviceClient>(kMemGfxDevice, clientMode == 2, size_t(8) << 20);
            client->SetRealGfxDevice(gles);
            client->StartWorker();
            m_Device = nullptr; // the client destroys it
            device = client;
        }
        g_ThreadedGLESContextCurrent = false;
        device->IssuePluginEvent(&ThreadedGLESContextEvent, 0);
        device->FinishRendering();
        result.contextAtStart = g_ThreadedGLESContextCurrent.load();
        ImageReference frameImage = ThreadedGLESImage(result.framePixels, 4);
        ScriptedFrameHooks hooks;
        hooks.readbackImage = &frameImage;
        hooks.bufferUsage = 1; // dynamic: the GLES device maps only those
        RunScriptedDeviceFrames(*device, hooks, result.frameReadback);
        // One more frame on the device's own back buffer, a quad of colour in a cleared square, read back.
        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, 64, 64));
        device->Clear(kGfxClearAll, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        device->SetScissorRect(RectInt(2, 2, 4, 4));
        device->Clear(kGfxClearColor, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        device->DisableScissor();
        ImageReference image = ThreadedGLESImage(result.pixels, kThreadedGLESReadSize);
        result.readback = device->ReadbackImage(0, 0, kThreadedGLESReadSize, kThreadedGLESReadSize, image);
        g_ThreadedGLESContextCurrent = false;
        device->IssuePluginEvent(&ThreadedGLESContextEvent, 0);
        device->FinishRendering();
        result.contextCurrent = g_ThreadedGLESContextCurrent.load();
        device->EndFrame();
        if (client)
        {
            // The worker holds the context: it can be current on one thread only.
            if (clientMode == 2)
            {
                EXPECT_EQ(nullptr, EAGLContext::GetCurrentContext());
            }
            DeleteGfxDeviceObject(client);
        }
    }
};

TEST_F(GfxDeviceGLESThreadedTest, FramesLeaveTheSamePixelsDirectUnthreadedAndThreaded)
{
    GLESFrameResult direct, unthreaded, threaded;
    RunFrames(0, direct);
    DeleteGfxDeviceObject(m_Device);
    m_Device = nullptr;
    RunFrames(1, unthreaded);
    RunFrames(2, threaded);
    ASSERT_TRUE(direct.contextCurrent);
    ASSERT_TRUE(direct.readback);
    // Rows from the bottom: (0.25, 0.5, 0.75) outside the square from (2, 2) to (5, 5), red inside, as 8-bit unorm.
    for (int row = 0; row < kThreadedGLESReadSize; ++row)
        for (int col = 0; col < kThreadedGLESReadSize; ++col)
        {
            const bool inside = row >= 2 && row < 6 && col >= 2 && col < 6;
            const uint8_t color[4] = {uint8_t(inside ? 255 : 64), uint8_t(inside ? 0 : 128), uint8_t(inside ? 0 : 191),
                                      255};
            const uint8_t* pixel = &direct.pixels[size_t(row * kThreadedGLESReadSize + col) * 4];
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(pixel[channel], color[channel], 1) << row << "," << col << " " << channel;
        }
    EXPECT_TRUE(threaded.readback);
    EXPECT_EQ(direct.pixels, unthreaded.pixels);
    EXPECT_EQ(direct.pixels, threaded.pixels);
    EXPECT_TRUE(unthreaded.contextCurrent);
    EXPECT_TRUE(threaded.contextCurrent);
    // From its first command on: the creating thread let go of the context before the worker started.
    EXPECT_TRUE(direct.contextAtStart);
    EXPECT_TRUE(unthreaded.contextAtStart);
    EXPECT_TRUE(threaded.contextAtStart);
    // Within the scripted frames the device refuses to read back: targets set to
    // its back-buffer handle (null: it never publishes one) have no size. The same on every path.
    EXPECT_EQ(direct.frameReadback, threaded.frameReadback);
    EXPECT_EQ(direct.framePixels, unthreaded.framePixels);
    EXPECT_EQ(direct.framePixels, threaded.framePixels);
}
