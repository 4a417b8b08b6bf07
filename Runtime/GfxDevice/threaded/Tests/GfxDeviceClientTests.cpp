// The device client over the null device: one scripted frame gives the same
// backend calls direct, through an unthreaded and through a threaded client;
// state records, fences, presents and ownership hand-over; creation through
// the factory with a real render thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"

namespace
{
// Keeps the bytes of every upload and buffer write so the three runs can be compared.
class FrameDevice : public GfxDeviceNull
{
public:
    std::vector<std::vector<uint8_t>> uploads;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t size, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode) override
    {
        uploads.emplace_back(data, data + size);
        GfxDeviceNull::UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
                                       usageMode);
    }
};

struct FrameResult
{
    std::vector<std::string> trace;
    std::vector<std::vector<uint8_t>> uploads;
    std::vector<uint8_t> bufferBytes;
    std::vector<std::vector<uint8_t>> chunkVertices;
    std::vector<std::vector<uint16_t>> chunkIndices;
    bool readback = true;
};

// The calls a frame's outcome depends on. Bookkeeping queries differ by path,
// and the client asks for each distinct state object once where the direct
// caller asks every time.
bool Compared(const std::string& name)
{
    static const char* const kNames[] = {
        "Clear", "SetViewport", "SetScissorRect", "DisableScissor", "SetBlendState", "SetDepthState", "SetWorldMatrix", "SetViewMatrix", "SetProjectionMatrix",
        "SetRenderTargetsImpl", "AllocRenderSurface", "CreateColorRenderSurfacePlatform",
        "CreateDepthRenderSurfacePlatform", "DestroyRenderSurfacePlatform", "DeallocRenderSurface", "CreateBuffer", "UpdateBuffer", "BeginBufferWrite", "EndBufferWrite", "DrawBuffers",
        "UploadTexture2D", "UploadTextureSubData2D", "UploadTextureCube", "UploadTexture3D", "ReadbackImage", "BeginFrame", "EndFrame", "PresentFrame", "DeleteBuffer",
        "ImmediateBegin", "ImmediateVertex", "ImmediateEnd"};
    for (const char* n : kNames)
        if (name == n)
            return true;
    return false;
}

void RunFrame(GfxDevice& d, FrameDevice& backend, FrameResult& result)
{
    for (int frame = 0; frame < 3; ++frame)
    {
        d.BeginFrame();
        GfxBlendState blendDesc;
        blendDesc.alphaToMask = uint8_t(frame);
        const DeviceBlendState* blend = d.CreateBlendState(blendDesc);
        EXPECT_EQ(blend, d.CreateBlendState(blendDesc));
        d.SetBlendState(blend);
        d.SetDepthState(d.CreateDepthState(GfxDepthState()));
        RenderTargetSetup targets;
        std::memset(static_cast<void*>(&targets), 0, sizeof(targets));
        targets.color[0] = d.GetBackBufferColorSurface();
        targets.depth = d.GetBackBufferDepthSurface();
        targets.colorCount = 1;
        targets.cubemapFace = -1;
        SetRenderTargets(d, targets);
        // An off-screen target, then an emulated pass over it and the back buffer.
        RenderSurfaceHandle color = d.CreateRenderColorSurface(31, 32, 32, 1, 1, 2, 0, 0);
        RenderSurfaceHandle depth = d.CreateRenderDepthSurface(31, 32, 32, 1, 1, 2, 1, 0);
        targets.color[0] = color;
        targets.depth = depth;
        SetRenderTargets(d, targets);
        RenderPassSetup pass;
        RenderPassAttachment attachment;
        attachment.surface = color;
        attachment.loadAction = kLoadActionClear;
        pass.attachments.push_back(attachment);
        RenderPassSubPass sub;
        sub.colors.push_back(0);
        pass.subPasses.push_back(sub);
        BeginRenderPass(d, pass);
        d.Clear(1, ColorRGBA(1, 0, 0, 1), 1.0f, 0);
        EndRenderPass(d);
        d.DestroyRenderSurface(color);
        d.DestroyRenderSurface(depth);
        targets.color[0] = d.GetBackBufferColorSurface();
        targets.depth = d.GetBackBufferDepthSurface();
        SetRenderTargets(d, targets);
        d.SetViewport(RectInt(0, 0, 64, 64 - frame));
        d.SetScissorRect(RectInt(1, 2, 3, 4));
        d.DisableScissor();
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = float(frame);
        d.SetWorldMatrix(m);
        d.SetViewMatrix(m);
        d.SetProjectionMatrix(m);
        d.Clear(7, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

        GfxBufferDesc desc;
        desc.size = 256;
        std::vector<uint8_t> initial(256, uint8_t(frame + 1));
        GfxBuffer* vb = d.CreateBuffer(desc, initial.data(), 0);
        std::vector<uint8_t> update(256, 0x40);
        d.UpdateBuffer(vb, update.data(), 0);
        uint8_t* mapped = static_cast<uint8_t*>(d.BeginBufferWrite(vb, 16, 32));
        ASSERT_NE(nullptr, mapped);
        for (int i = 0; i < 32; ++i)
            mapped[i] = uint8_t(i);
        d.EndBufferWrite(vb, 32);
        VertexChannelsLayout layout{};
        VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
        VertexStreamSource stream{vb, 16};
        DrawBuffersRange range;
        range.vertexCount = 3;
        d.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);

        DynamicVBO& vbo = d.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, chunk))
        {
            std::memset(chunk.vertices, frame, 64);
            for (int i = 0; i < 6; ++i)
                chunk.indices[i] = uint16_t(i % 4);
            vbo.ReleaseChunk(chunk, 4, 6);
            vbo.DrawChunk(chunk, 1, declaration);
        }
        d.ImmediateBegin(kPrimitiveTriangles, 1);
        for (int i = 0; i < 3; ++i)
            d.ImmediateVertex(float(i), 0, 0);
        d.ImmediateEnd();

        if (frame == 1)
        {
            for (size_t size : {size_t(5) << 20, size_t(4) << 20})
            {
                std::vector<uint8_t> image(size);
                for (size_t i = 0; i < size; ++i)
                    image[i] = uint8_t(i * 13 + (i >> 16));
                d.UploadTexture2D(11, 2, image.data(), size, 4, 4, 4, 1, 0, 0);
            }
            // The other upload forms, one with its data by pointer.
            std::vector<uint8_t> small(96, 9);
            d.UploadTextureSubData2D(11, small.data(), small.size(), 0, 1, 1, 2, 2, 4);
            d.UploadTextureCube(12, small.data(), small.size(), 16, 2, 4, 1, 1);
            d.UploadTexture3D(13, small.data(), small.size(), 2, 2, 2, 4, 1, 0);
            alignas(16) uint8_t image[64] = {};
            result.readback = d.ReadbackImage(0, 0, 4, 4, *reinterpret_cast<ImageReference*>(image));
            const uint32_t fence = d.InsertCPUFence();
            d.WaitOnCPUFence(fence);
            // Ownership hand-over: state goes straight to the backend meanwhile.
            d.AcquireThreadOwnership();
            d.SetViewport(RectInt(5, 5, 5, 5));
            d.ReleaseThreadOwnership();
        }
        d.FinishRendering();
        GfxBuffer* backendBuffer = vb;
        if (dynamic_cast<GfxDeviceClient*>(&d))
            backendBuffer = static_cast<ThreadedBuffer*>(vb)->backend;
        const uint8_t* bytes = static_cast<const uint8_t*>(backend.BeginBufferWrite(backendBuffer, 0, 0));
        result.bufferBytes.insert(result.bufferBytes.end(), bytes, bytes + 256);
        d.DeleteBuffer(vb);
        d.EndFrame();
        d.PresentFrame();
    }
    d.FinishRendering();
    for (const char* name : backend.GetTrace())
        if (Compared(name))
            result.trace.push_back(name);
    result.uploads = backend.uploads;
    for (const DynamicVBODrawnChunk& chunk : static_cast<DynamicVBOMemory&>(backend.GetDynamicVBO()).GetDrawnChunks())
    {
        result.chunkVertices.push_back(chunk.vertices);
        result.chunkIndices.push_back(chunk.indices);
    }
}

GfxDeviceClient* MakeClient(bool threaded, FrameDevice* backend)
{
    GfxDeviceClient* client = EngineNew<GfxDeviceClient>(kMemGfxDevice, threaded, size_t(8) << 20);
    client->SetRealGfxDevice(backend);
    client->StartWorker();
    return client;
}
} // namespace

// The same script on the null device directly and through both clients: the
// backend sees the same state, draw, upload and readback calls in the same
// order, with the same bytes.
TEST(GfxDeviceThreadedClient, FrameGivesTheSameBackendCallsDirectUnthreadedAndThreaded)
{
    GfxLogCapture log; // readback refusals of the null device
    FrameResult direct, unthreaded, threaded;
    {
        FrameDevice device;
        device.SetTraceEnabled(true);
        RunFrame(device, device, direct);
    }
    for (bool isThreaded : {false, true})
    {
        FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
        backend->SetTraceEnabled(true);
        GfxDeviceClient* client = MakeClient(isThreaded, backend);
        RunFrame(*client, *backend, isThreaded ? threaded : unthreaded);
        DeleteGfxDeviceObject(client);
    }
    ASSERT_EQ(6, std::count(direct.trace.begin(), direct.trace.end(), "DeallocRenderSurface"));
    // One buffer draw a frame; the null device keeps dynamic chunks without drawing them.
    ASSERT_EQ(3, std::count(direct.trace.begin(), direct.trace.end(), "DrawBuffers"));
    EXPECT_EQ(direct.trace, unthreaded.trace);
    EXPECT_EQ(direct.trace, threaded.trace);
    EXPECT_TRUE(direct.uploads == threaded.uploads);
    EXPECT_TRUE(direct.uploads == unthreaded.uploads);
    EXPECT_EQ(direct.bufferBytes, threaded.bufferBytes);
    EXPECT_EQ(direct.bufferBytes, unthreaded.bufferBytes);
    // The written dynamic chunks arrive with the same bytes (immediate mode draws
    // nothing here: no shader is set, and GL.End says so on every path).
    ASSERT_EQ(3u, direct.chunkVertices.size());
    EXPECT_EQ(direct.chunkVertices, threaded.chunkVertices);
    EXPECT_EQ(direct.chunkIndices, threaded.chunkIndices);
    EXPECT_EQ(direct.chunkVertices, unthreaded.chunkVertices);
    EXPECT_FALSE(threaded.readback);
}

TEST(GfxDeviceThreadedClient, EqualBlendStatesShareOneRecordAndOneCommand)
{
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    GfxDeviceClient* client = MakeClient(true, backend);
    GfxBlendState a, b;
    const DeviceBlendState* first = client->CreateBlendState(a);
    EXPECT_EQ(first, client->CreateBlendState(b));
    b.alphaToMask = 1;
    EXPECT_NE(first, client->CreateBlendState(b));
    client->FinishRendering();
    EXPECT_EQ(2u, backend->CountTraced("CreateBlendState"));
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, OwnedBackendTakesStateAtOnceButDrawsStillGoThroughTheRing)
{
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    GfxDeviceClient* client = MakeClient(true, backend);
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership(); // nested: no second hand-over
    EXPECT_FALSE(client->IsSerializing());
    client->SetViewport(RectInt(1, 2, 3, 4));
    EXPECT_EQ(RectInt(1, 2, 3, 4), backend->GetViewport());
    client->ReleaseThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    std::vector<uint8_t> image(16, 1);
    client->UploadTexture2D(11, 2, image.data(), image.size(), 2, 2, 4, 1, 0, 0);
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    client->FinishRendering();
    EXPECT_EQ(1u, backend->CountTraced("UploadTexture2D"));
    EXPECT_EQ(1u, backend->uploads.size());
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, FencesAndPresentPacing)
{
    GfxLogCapture log;
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    GfxDeviceClient* client = MakeClient(true, backend);
    EXPECT_EQ(1u, client->GetNextCPUFence());
    const uint32_t fence = client->InsertCPUFence();
    EXPECT_EQ(1u, fence);
    client->WaitOnCPUFence(fence);
    client->WaitOnCPUFence(fence + 5);
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
    // Two presents: only the first signals, and the next BeginFrame waits once.
    client->PresentFrame();
    client->PresentFrame();
    client->BeginFrame();
    client->FinishRendering();
    EXPECT_EQ(2u, client->GetWorker()->GetPresentedFrame());
    EXPECT_EQ(2, backend->GetPresentCount());
    DeleteGfxDeviceObject(client);
}

TEST(GfxDeviceThreadedClient, MendedRefusals)
{
    GfxLogCapture log;
    FrameDevice* backend = EngineNew<FrameDevice>(kMemGfxDevice);
    backend->SetTraceEnabled(true);
    GfxDeviceClient* client = MakeClient(true, backend);
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* vb = client->CreateBuffer(desc, nullptr, 0);
    VertexStreamSource streams[5] = {{vb, 16}, {vb, 16}, {vb, 16}, {vb, 16}, {vb, 16}};
    DrawBuffersRange range;
    client->DrawBuffers(nullptr, streams, 5, &range, 1, nullptr, 1);
    EXPECT_TRUE(log.Contains("DrawBuffers: at most 4 vertex streams"));
    ASSERT_NE(nullptr, client->BeginBufferWrite(vb, 0, 8));
    client->EndBufferWrite(vb, 9);
    EXPECT_TRUE(log.Contains("EndBufferWrite: more bytes than were mapped; nothing written"));
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(client->GetDynamicVBO().GetChunk(4, 2, 0, kPrimitiveTriangles, chunk));
    client->GetDynamicVBO().ReleaseChunk(chunk, 3, 0);
    EXPECT_TRUE(log.Contains("released with more vertices or indices than requested"));
    client->DeleteBuffer(vb);
    client->FinishRendering();
    EXPECT_EQ(0u, backend->CountTraced("DrawBuffers"));
    EXPECT_EQ(0u, backend->CountTraced("EndBufferWrite"));
    DeleteGfxDeviceObject(client);
}

// Device creation with the null device as the threaded backend.
TEST(GfxDeviceThreadedClient, CreationThroughTheFactoryRunsTheWorker)
{
    GfxLogCapture log;
    ResetGfxDeviceHooks();
    InstallGfxDeviceClientFactory();
    GetGfxDeviceHooks().createBackend = [](int) -> GfxDevice* { return EngineNew<FrameDevice>(kMemGfxDevice); };
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, false, true);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    EXPECT_NE(std::string::npos, log.Console().find("GfxDevice: creating device client; threaded=1\n"));
    GfxDeviceClient* client = static_cast<GfxDeviceClient*>(device);
    EXPECT_TRUE(client->GetWorker()->IsRunning());
    EXPECT_TRUE(client->GetWorker()->OwnsDevice());
    EXPECT_FALSE(IsGfxThread());
    DeleteGfxDeviceObject(device);
    EXPECT_EQ(nullptr, GetBackendGfxDevicePointer());
    ResetGfxDeviceHooks();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    SetGfxThreadID(Thread::GetCurrentThreadID());
}
