#pragma once
// One scripted run of three frames over any device, direct or through a client:
// state objects, matrices, targets and an emulated pass, buffers written and
// mapped, draws, dynamic-VBO chunks, immediate mode, uploads, a read-back,
// fences, ownership hand-over and presents. Backend-specific parts plug in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"

struct ScriptedFrameHooks
{
    // Format of the off-screen colour and depth surfaces.
    int surfaceFormat = 2;
    // How the frame's vertex buffer is used (devices that map only dynamic buffers need 1).
    uint32_t bufferUsage = 0;
    // After each frame's clear: work only some backends can take (display lists, shader programs).
    std::function<void(GfxDevice&, int frame)> afterClear;
    // After the frame is finished: the frame's vertex buffer as the backend holds it, before deletion.
    std::function<void(GfxBuffer* backendBuffer)> inspectBuffer;
    // Where the second frame's read-back lands; an empty reference is refused by every device.
    ImageReference* readbackImage = nullptr;
};

// What a renderer does: through a client SetShadersMainThread; on a threadable
// device directly, with the values prepared by the caller.
inline void SetScriptedFrameShaders(GfxDevice& d, RuntimeSubProgram* const* stages, const ShaderPropertySheet& globals,
                                    const ShaderPropertySheet& locals)
{
    if (dynamic_cast<GfxDeviceClient*>(&d))
        return d.SetShadersMainThread(stages, &globals, &locals);
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    dynamic_array<uint8_t> values[kShaderStageCount];
    const uint8_t* valuePointers[kShaderStageCount] = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (!stages[stage])
            continue;
        programs[stage] = stages[stage]->GetGpuProgram();
        layouts[stage] = &stages[stage]->GetParams();
        layouts[stage]->PrepareValues(&globals, &locals, values[stage]);
        valuePointers[stage] = values[stage].data();
    }
    static_cast<GfxThreadableDevice&>(d).SetShadersThreadable(programs, layouts, valuePointers);
}

// The backend's own object behind a buffer the caller got from the device.
inline GfxBuffer* ScriptedFrameBackendBuffer(GfxDevice& d, GfxBuffer* buffer)
{
    return dynamic_cast<GfxDeviceClient*>(&d) ? static_cast<ThreadedBuffer*>(buffer)->backend : buffer;
}

// Bytes of a large upload that differ from any of their neighbours' 64 KiB pieces.
inline std::vector<uint8_t> ScriptedFrameUploadBytes(size_t size)
{
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = uint8_t(i * 13 + (i >> 16));
    return image;
}

inline void ScriptedFrameTargets(GfxDevice& d, RenderTargetSetup& targets, RenderSurfaceHandle color,
                                 RenderSurfaceHandle depth)
{
    targets.color[0] = color;
    targets.depth = depth;
    SetRenderTargets(d, targets);
}

inline void ScriptedFrameDraws(GfxDevice& d, GfxBuffer* vb, int frame)
{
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
}

// Uploads of every form (a 5 MiB and a 4 MiB image streamed), a read-back, a
// fence and an ownership hand-over during which state goes straight to the backend.
inline void ScriptedFrameTransfers(GfxDevice& d, const ScriptedFrameHooks& hooks, bool& readback)
{
    for (size_t size : {size_t(5) << 20, size_t(4) << 20})
    {
        const std::vector<uint8_t> image = ScriptedFrameUploadBytes(size);
        d.UploadTexture2D(11, 2, image.data(), size, 4, 4, 4, 1, 0, 0);
    }
    std::vector<uint8_t> small(96, 9);
    d.UploadTextureSubData2D(11, small.data(), small.size(), 0, 1, 1, 2, 2, 4);
    d.UploadTextureCube(12, small.data(), small.size(), 16, 2, 4, 1, 1);
    d.UploadTexture3D(13, small.data(), small.size(), 2, 2, 2, 4, 1, 0);
    ImageReference empty;
    readback = d.ReadbackImage(0, 0, 4, 4, hooks.readbackImage ? *hooks.readbackImage : empty);
    const uint32_t fence = d.InsertCPUFence();
    d.WaitOnCPUFence(fence);
    // A device driven directly has no other thread to hand itself over to.
    const bool client = dynamic_cast<GfxDeviceClient*>(&d) != nullptr;
    if (client)
        d.AcquireThreadOwnership();
    d.SetViewport(RectInt(5, 5, 5, 5));
    if (client)
        d.ReleaseThreadOwnership();
}

inline void RunScriptedDeviceFrames(GfxDevice& d, const ScriptedFrameHooks& hooks, bool& readback)
{
    readback = true;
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
        targets.colorCount = 1;
        targets.cubemapFace = -1;
        ScriptedFrameTargets(d, targets, d.GetBackBufferColorSurface(), d.GetBackBufferDepthSurface());
        // An off-screen target, then an emulated pass over it and the back buffer.
        RenderSurfaceHandle color = d.CreateRenderColorSurface(31, 32, 32, 1, 1, hooks.surfaceFormat, 0, 0);
        RenderSurfaceHandle depth = d.CreateRenderDepthSurface(31, 32, 32, 1, 1, hooks.surfaceFormat, 1, 0);
        ScriptedFrameTargets(d, targets, color, depth);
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
        ScriptedFrameTargets(d, targets, d.GetBackBufferColorSurface(), d.GetBackBufferDepthSurface());
        d.SetViewport(RectInt(0, 0, 64, 64 - frame));
        d.SetScissorRect(RectInt(1, 2, 3, 4));
        d.DisableScissor();
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = float(frame);
        d.SetWorldMatrix(m);
        d.SetViewMatrix(m);
        d.SetProjectionMatrix(m);
        d.Clear(7, ColorRGBA(0.25f, 0.5f, 0.75f - 0.25f * float(frame), 1.0f), 1.0f, 0);
        if (hooks.afterClear)
            hooks.afterClear(d, frame);

        GfxBufferDesc desc;
        desc.size = 256;
        desc.usage = hooks.bufferUsage;
        std::vector<uint8_t> initial(256, uint8_t(frame + 1));
        GfxBuffer* vb = d.CreateBuffer(desc, initial.data(), 0);
        std::vector<uint8_t> update(256, 0x40);
        d.UpdateBuffer(vb, update.data(), 0);
        uint8_t* mapped = static_cast<uint8_t*>(d.BeginBufferWrite(vb, 16, 32));
        ASSERT_NE(nullptr, mapped);
        for (int i = 0; i < 32; ++i)
            mapped[i] = uint8_t(i);
        d.EndBufferWrite(vb, 32);
        ScriptedFrameDraws(d, vb, frame);
        if (frame == 1)
            ScriptedFrameTransfers(d, hooks, readback);
        d.FinishRendering();
        if (hooks.inspectBuffer)
            hooks.inspectBuffer(ScriptedFrameBackendBuffer(d, vb));
        d.DeleteBuffer(vb);
        d.EndFrame();
        d.PresentFrame();
    }
    d.FinishRendering();
}
