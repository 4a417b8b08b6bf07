// The device client over the Metal device: the scripted frames leave the same
// encoded draws, pixels, buffer and texture bytes direct, through an unthreaded
// and through a threaded client; "-force-gfx-mt" creation with Metal as the backend.
#include <pthread.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/HeadlessMetalDisplay.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/TestSupport/ScriptedDeviceFrame.h"
#include "StandIns/Metal/MTLRules.h"

namespace
{
// What the stand-in keeps of a run: it shades nothing, so draws are compared as
// encoded (call, topology, ranges, viewport, scissor) and pixels come from clears.
struct MetalFrameResult
{
    std::vector<std::string> draws;
    std::vector<std::vector<uint8_t>> bufferBytes;
    std::vector<uint8_t> readbackPixels;
    std::vector<std::vector<uint8_t>> presentedPixels;
    std::vector<uint8_t> textureBytes;
    int presents = 0;
    bool readback = false;
};

std::string MetalThreadedDrawText(const MTLDrawRecord& r)
{
    std::string text = std::string(r.call) + " " + std::to_string(r.primitiveType) + " " + std::to_string(r.start) +
                       " " + std::to_string(r.count) + " " + std::to_string(r.instanceCount);
    for (double v : r.viewport)
        text += " " + std::to_string(v);
    if (r.hasScissor)
        for (size_t v : r.scissor)
            text += " s" + std::to_string(v);
    return text;
}

std::vector<uint8_t> MetalThreadedTextureBytes(MTLTexture& texture, size_t width, size_t height)
{
    std::vector<uint8_t> bytes(width * height * 4);
    texture.getBytes(bytes.data(), width * 4, MTLRegionMake2D(0, 0, width, height), 0);
    return bytes;
}

// One run of the scripted frames over a fresh display and Metal device, driven
// directly or through a client that owns the device.
void RunMetalFrames(int clientMode, MetalFrameResult& result)
{
    MTLResetViolations();
    ResetGraphicsCaps();
    ResetMetalFrameNumbers();
    HeadlessMetalDisplay display(8, 8);
    display.Install();
    GfxDeviceMetal* metal = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, metal);
    metal->StartFrame(&display.GetColorSurface(), &display.GetDepthSurface());
    GfxDevice* device = metal;
    if (clientMode != 0)
    {
        GfxDeviceClient* client = EngineNew<GfxDeviceClient>(kMemGfxDevice, clientMode == 2, size_t(8) << 20);
        client->SetRealGfxDevice(metal);
        client->StartWorker();
        device = client;
    }
    std::vector<uint8_t> pixels(4 * 4 * 4, 0xAB);
    ImageReference image;
    image.width = image.height = 4;
    image.rowBytes = 16;
    image.format = kTexFormatRGBA32;
    image.data = pixels.data();
    // Programs of both stages so buffer draws are encoded; the stand-in shades nothing.
    MTLError error;
    MTLRef<MTLLibrary> library =
        display.GetDevice().newLibraryWithSource("vertex fragment", MTLCompileOptions(), &error);
    GpuProgramMetal vertexProgram(library->newFunctionWithName("vertex"), "");
    GpuProgramMetal fragmentProgram(library->newFunctionWithName("fragment"), "");
    RuntimeSubProgram vertex(&vertexProgram, 0), fragment(&fragmentProgram, 0);
    vertex.GetParams().FinishLayout();
    fragment.GetParams().FinishLayout();
    RuntimeSubProgram* stages[kShaderStageCount] = {};
    stages[kShaderVertex] = &vertex;
    stages[kShaderFragment] = &fragment;
    ScriptedFrameHooks hooks;
    hooks.readbackImage = &image;
    hooks.afterClear = [&stages](GfxDevice& d, int) {
        ShaderPropertySheet none;
        SetScriptedFrameShaders(d, stages, none, none);
    };
    // The worker is idle after FinishRendering: its buffer may be read here.
    hooks.inspectBuffer = [&result](GfxBuffer* buffer) {
        const BufferMetal* metalBuffer = static_cast<const BufferMetal*>(buffer);
        const uint8_t* bytes = metalBuffer->GetAllocation().contents + metalBuffer->GetDataOffset();
        result.bufferBytes.emplace_back(bytes, bytes + 256);
    };
    RunScriptedDeviceFrames(*device, hooks, result.readback);
    result.readbackPixels = pixels;
    if (MTLTexture* texture = static_cast<MTLTexture*>(metal->GetNativeTexturePointer(11)))
        result.textureBytes = MetalThreadedTextureBytes(*texture, 4, 4);
    for (int i = 0; i < 3; ++i)
        result.presentedPixels.push_back(MetalThreadedTextureBytes(display.GetProxyTexture(i), 8, 8));
    for (const MTLDrawRecord& record : display.GetDevice().GetRecords())
        result.draws.push_back(MetalThreadedDrawText(record));
    result.presents = display.GetPresentCount();
    display.GetDevice().GetTimeline().Resume();
    DeleteGfxDeviceObject(device); // a client quits its worker and destroys the Metal device
    EXPECT_EQ(MTLGetViolationCount(), 0u) << MTLGetLastViolation();
    MTLResetViolations();
}

std::atomic<bool> g_MetalThreadedWorkerNamed{false};
void MetalThreadedNameEvent(int)
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    // The system keeps at most 15 bytes of a thread's name.
    g_MetalThreadedWorkerNamed = std::string("OrvixGfxDeviceWorker").compare(0, 15, name) == 0;
}
} // namespace

TEST(GfxDeviceMetalThreaded, FramesGiveTheSameDrawsPixelsAndBytesDirectUnthreadedAndThreaded)
{
    GfxLogCapture log;
    MetalFrameResult direct, unthreaded, threaded;
    RunMetalFrames(0, direct);
    RunMetalFrames(1, unthreaded);
    RunMetalFrames(2, threaded);
    // The script's one three-vertex buffer draw a frame is among the encoded draws.
    ASSERT_EQ(3, std::count_if(direct.draws.begin(), direct.draws.end(),
                               [](const std::string& d) { return d.rfind("drawPrimitives 3 0 3 1 ", 0) == 0; }));
    EXPECT_EQ(direct.draws, unthreaded.draws);
    EXPECT_EQ(direct.draws, threaded.draws);
    ASSERT_EQ(3u, direct.bufferBytes.size());
    EXPECT_EQ(direct.bufferBytes, unthreaded.bufferBytes);
    EXPECT_EQ(direct.bufferBytes, threaded.bufferBytes);
    // The frame-1 read-back sees that frame's back-buffer clear: (0.25, 0.5, 0.5, 1).
    ASSERT_TRUE(direct.readback);
    EXPECT_EQ(64, direct.readbackPixels[0]);
    EXPECT_EQ(128, direct.readbackPixels[1]);
    EXPECT_EQ(direct.readbackPixels, unthreaded.readbackPixels);
    EXPECT_EQ(direct.readbackPixels, threaded.readbackPixels);
    EXPECT_TRUE(unthreaded.readback);
    EXPECT_TRUE(threaded.readback);
    EXPECT_EQ(direct.presentedPixels, unthreaded.presentedPixels);
    EXPECT_EQ(direct.presentedPixels, threaded.presentedPixels);
    ASSERT_FALSE(direct.textureBytes.empty());
    EXPECT_EQ(direct.textureBytes, unthreaded.textureBytes);
    EXPECT_EQ(direct.textureBytes, threaded.textureBytes);
    EXPECT_EQ(3, direct.presents);
    EXPECT_EQ(direct.presents, threaded.presents);
}

// "-force-gfx-mt" with the Metal device as the kind-16 backend: the client runs
// a named worker that owns the device, and teardown joins it and destroys the device.
TEST(GfxDeviceMetalThreaded, ForcedThreadedCreationRunsTheMetalDeviceOnTheWorker)
{
    GfxLogCapture log;
    MTLResetViolations();
    ResetGraphicsCaps();
    ResetMetalFrameNumbers();
    HeadlessMetalDisplay display(8, 8);
    display.Install();
    std::vector<const char*> args = {"player", "-force-gfx-mt"};
    CommandLine::Initialize(int(args.size()), args.data());
    ParseGfxThreadingSwitches();
    ResetGfxDeviceHooks();
    InstallGfxDeviceClientFactory();
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.getSelectedRenderingAPI = [] { return 4; };
    hooks.createBackend = [](int kind) -> GfxDevice* { return kind == kGfxRendererMetal ? CreateGfxDeviceMetal() : nullptr; };
    GfxDevice* device = InitializeGfxDevice();
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    EXPECT_EQ(1, int(GetGfxThreadingMode()));
    EXPECT_NE(std::string::npos, log.Console().find("GfxDevice: creating device client; threaded=1\n"));
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(nullptr, client);
    EXPECT_NE(nullptr, dynamic_cast<GfxDeviceMetal*>(GetBackendGfxDevicePointer()));
    EXPECT_TRUE(client->GetWorker()->IsRunning());
    EXPECT_TRUE(client->GetWorker()->OwnsDevice());
    EXPECT_FALSE(IsGfxThread());
    g_MetalThreadedWorkerNamed = false;
    client->IssuePluginEvent(&MetalThreadedNameEvent, 1);
    client->FinishRendering();
    EXPECT_TRUE(g_MetalThreadedWorkerNamed.load());
    DestroyGfxDevice();
    EXPECT_EQ(nullptr, GetBackendGfxDevicePointer());
    EXPECT_FALSE(IsGfxDevicePresent());
    ResetGfxDeviceHooks();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    SetGfxThreadID(Thread::GetCurrentThreadID());
    CommandLine::Initialize(0, nullptr);
    SetGfxThreadingRequest(kGfxRequestNotForced);
    EXPECT_EQ(MTLGetViolationCount(), 0u) << MTLGetLastViolation();
    MTLResetViolations();
}
