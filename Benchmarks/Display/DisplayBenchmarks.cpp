// The OpenGL ES display's present of a 1334 x 750 frame (resolve, copy to the screen, discard and the
// read-back into the layer) beside reading the same frame back alone, and a texture made from a
// 1920 x 1080 BGRA buffer beside a plain upload of the same bytes.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cstdint>
#include <vector>

#include "Classes/Orvix/CVTextureCache.h"
#include "Classes/Orvix/CVTextureCacheGLES.h"
#include "Classes/Orvix/DisplaySurfaceGLES.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
constexpr uint32_t kScreenW = 1334, kScreenH = 750;

struct DisplayBench
{
    EAGLContext* main = nullptr;
    GfxDevice* device = nullptr;
    DisplaySurfaceKindGLES* kind = nullptr;
    OrvixDisplaySurfaceGLES* surface = nullptr;
};
EAGLContext* s_BenchMain = nullptr;
GfxDevice* s_BenchDevice = nullptr;

// One ES 3 display surface and the device drawing in its context; null members where EGL has none.
DisplayBench& Bench()
{
    static DisplayBench* bench = [] {
        DisplayBench* b = new DisplayBench();
        b->main = s_BenchMain = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 16);
        if (b->main == nullptr)
            return b;
        DisplaySurfaceKindGLES::Services services;
        services.mainContext = [] { return s_BenchMain; };
        services.device = [] { return s_BenchDevice; };
        b->kind = new DisplaySurfaceKindGLES(services);
        b->surface = static_cast<OrvixDisplaySurfaceGLES*>(b->kind->CreateRecord());
        EAGLContext::SetCurrentContext(b->surface->context);
        GetGfxDeviceHooks().getSelectedRenderingAPI = [] { return 3; };
        b->device = s_BenchDevice = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
        b->kind->InitRendering(3);
        return b;
    }();
    return *bench;
}

void Rebuild(DisplayBench& b, uint32_t targetW, uint32_t targetH, int32_t samples)
{
    OrvixDisplaySurfaceGLES& s = *b.surface;
    s.systemW = kScreenW;
    s.systemH = kScreenH;
    s.targetW = targetW;
    s.targetH = targetH;
    s.msaaSamples = samples;
    b.kind->CreateSystemBuffer(b.surface);
    b.kind->CreateOffscreenTarget(b.surface);
    b.kind->CreateDepthBuffer(b.surface);
    b.kind->CreateEngineSurfaces(b.surface);
}

void PresentLoop(benchmark::State& state, uint32_t targetW, uint32_t targetH, int32_t samples)
{
    DisplayBench& b = Bench();
    if (b.device == nullptr)
    {
        state.SkipWithError("no OpenGL ES 3 context through EGL here");
        return;
    }
    Rebuild(b, targetW, targetH, samples);
    b.surface->copyCount = b.surface->resolveCount = 0;
    for (auto _ : state)
    {
        b.device->BeginFrame();
        b.device->Clear(kGfxClearAll, ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        b.device->EndFrame();
        b.kind->Resolve(b.surface);
        b.kind->Present(b.surface);
    }
    // Per frame: 1 where the path copies (or resolves), 0 where it does not.
    state.counters["copies"] = benchmark::Counter(b.surface->copyCount, benchmark::Counter::kAvgIterations);
    state.counters["resolves"] = benchmark::Counter(b.surface->resolveCount, benchmark::Counter::kAvgIterations);
}

// MSAA 4 at the screen's size: resolved into the system framebuffer, discarded, read back.
void BM_PresentMSAAAtScreenSize(benchmark::State& state) { PresentLoop(state, kScreenW, kScreenH, 4); }
BENCHMARK(BM_PresentMSAAAtScreenSize)->Unit(benchmark::kMillisecond);

// MSAA 4 at half size: resolved into the target, copied up to the screen, discarded, read back.
void BM_PresentMSAAHalfSizeWithCopy(benchmark::State& state) { PresentLoop(state, kScreenW / 2, kScreenH / 2, 4); }
BENCHMARK(BM_PresentMSAAHalfSizeWithCopy)->Unit(benchmark::kMillisecond);

// Without MSAA at the screen's size: straight into the system framebuffer, discarded, read back.
void BM_PresentStraight(benchmark::State& state) { PresentLoop(state, kScreenW, kScreenH, 0); }
BENCHMARK(BM_PresentStraight)->Unit(benchmark::kMillisecond);

// Without MSAA at half size: the target copied up to the screen, discarded, read back.
void BM_PresentHalfSizeWithCopy(benchmark::State& state) { PresentLoop(state, kScreenW / 2, kScreenH / 2, 0); }
BENCHMARK(BM_PresentHalfSizeWithCopy)->Unit(benchmark::kMillisecond);

// A frame cleared in a plain framebuffer and read back. withDepth: the frame the present loops render
// (colour, and depth and stencil in the surface's packed format), so the difference to them is the
// present's own cost; without it, the colour alone.
void ClearAndReadPixels(benchmark::State& state, bool withDepth)
{
    DisplayBench& b = Bench();
    if (b.device == nullptr)
    {
        state.SkipWithError("no OpenGL ES 3 context through EGL here");
        return;
    }
    GLuint renderbuffers[2] = {}, framebuffer = 0;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenW, kScreenH);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    if (withDepth)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kScreenW, kScreenH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    }
    const GLbitfield clear = GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0);
    std::vector<uint8_t> pixels(size_t(kScreenW) * kScreenH * 4);
    for (auto _ : state)
    {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(clear);
        glReadPixels(0, 0, kScreenW, kScreenH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
    b.device->InvalidateState();
}

// The colour clear and glReadPixels alone.
void BM_ClearAndReadPixelsOnly(benchmark::State& state) { ClearAndReadPixels(state, false); }
BENCHMARK(BM_ClearAndReadPixelsOnly)->Unit(benchmark::kMillisecond);

// The present loops' frame (colour, depth and stencil cleared) and glReadPixels alone.
void BM_SameFrameClearAndReadPixelsOnly(benchmark::State& state) { ClearAndReadPixels(state, true); }
BENCHMARK(BM_SameFrameClearAndReadPixelsOnly)->Unit(benchmark::kMillisecond);

constexpr uint32_t kVideoW = 1920, kVideoH = 1080;

// A texture made through the OpenGL ES texture cache from a BGRA buffer, then released.
void BM_TextureFromBGRABuffer(benchmark::State& state)
{
    if (Bench().device == nullptr)
    {
        state.SkipWithError("no OpenGL ES 3 context through EGL here");
        return;
    }
    ResetSelectedRenderingAPI();
    StoreSelectedRenderingAPI(apiOpenGLES3);
    CVTextureCacheKindGLES kind;
    SetCVTextureCacheKind(apiOpenGLES3, &kind);
    CVTextureCache* cache = NewCVTextureCache();
    CVPixelBuffer* buffer = NewBGRAPixelBuffer(kVideoW, kVideoH);
    for (size_t i = 0; i < buffer->bytes.size(); ++i)
        buffer->bytes[i] = uint8_t(i * 7);
    for (auto _ : state)
    {
        CVTexture* texture = NewTextureFromCVImage(cache, buffer, kVideoW, kVideoH);
        glFinish();
        ReleaseCVTexture(texture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer->bytes.size()));
    ReleasePixelBuffer(buffer);
    ReleaseCVTextureCache(cache);
    SetCVTextureCacheKind(apiOpenGLES3, nullptr);
    ResetSelectedRenderingAPI();
}
BENCHMARK(BM_TextureFromBGRABuffer)->Unit(benchmark::kMillisecond);

// The same bytes uploaded with a plain glTexImage2D as RGBA into a new texture, then deleted.
void BM_PlainTexImage2D(benchmark::State& state)
{
    if (Bench().device == nullptr)
    {
        state.SkipWithError("no OpenGL ES 3 context through EGL here");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kVideoW) * kVideoH * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kVideoW, kVideoH, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glFinish();
        glDeleteTextures(1, &texture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    Bench().device->InvalidateState();
}
BENCHMARK(BM_PlainTexImage2D)->Unit(benchmark::kMillisecond);
} // namespace
