// A 1334x750 screenshot on Mesa's OpenGL ES device, from the capture request to the PNG on disk,
// beside glReadPixels, the RGB rows and libpng's write on one thread; and the part the main thread
// waits for (the capture call, the writer left running) beside glReadPixels alone, both with the caches
// warm from the last read and as a capture meets them, right after the previous image was written.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Modules/ScreenCapture/ScreenCapture.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

namespace
{
constexpr int kWidth = 1334;
constexpr int kHeight = 750;

class FolderProvider : public DataFolderProvider
{
public:
    core::string GetDocumentsFolder() override { return folder; }
    core::string GetCachesFolder() override { return folder; }
    core::string folder;
};

bool ScreenSize(int32_t& width, int32_t& height)
{
    width = kWidth;
    height = kHeight;
    return true;
}

struct CaptureSetup
{
    GfxDeviceGLES* device = nullptr;
    FolderProvider provider;
    std::string folder;
};

// The device drawing into a screen-sized colour target cleared to one colour, the capture
// module storing under a temporary folder.
CaptureSetup& Setup()
{
    static CaptureSetup* setup = []
    {
        auto* s = new CaptureSetup();
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 3; };
        s->device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        if (s->device == nullptr)
            return s;
        SetGfxDevice(s->device);
        const TextureID texture = s->device->CreateTextureID();
        RenderSurfaceHandle color = s->device->CreateRenderColorSurface(texture, kWidth, kHeight, 1, 1, 2, 0, 0);
        RenderTargetSetup target = {};
        target.color[0] = color;
        target.colorCount = 1;
        target.cubemapFace = -1;
        s->device->SetRenderTargetsImpl(target);
        s->device->SetViewport(RectInt(0, 0, kWidth, kHeight));
        s->device->Clear(kGfxClearAll, ColorRGBA(0.2f, 0.5f, 0.8f, 1.0f), 1.0f, 0);
        char pattern[] = "/tmp/capture-bench-XXXXXX";
        s->folder = mkdtemp(pattern);
        s->provider.folder = core::string(s->folder.c_str());
        SetDataFolderProvider(&s->provider);
        GetPlayerFrameServices().getScreenSize = &ScreenSize;
        CreateScreenCaptureModule();
        return s;
    }();
    if (setup->device != nullptr)
        ShellMakeMasterContextCurrent();
    return *setup;
}

bool Ready(benchmark::State& state, const CaptureSetup& s)
{
    if (s.device != nullptr)
        return true;
    state.SkipWithError("no OpenGL ES device on EGL here");
    return false;
}

// The bare reads take the device's target as GL's read framebuffer, as the device's read-back does.
GLWrapperGLES& BindTargetForReading(CaptureSetup& s)
{
    GLWrapperGLES& gl = s.device->GetGLWrapper();
    GLint target = 0;
    gl.gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    gl.gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
    return gl;
}

// What a hand-written capture does: read RGBA, drop alpha row by row (bottom row last), write the PNG.
bool ReadAndWriteBare(GLWrapperGLES& gl, const std::string& path, std::vector<uint8_t>& rgba, std::vector<uint8_t>& rgb)
{
    gl.gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < kHeight; ++y)
    {
        const uint8_t* from = rgba.data() + size_t(kHeight - 1 - y) * kWidth * 4;
        uint8_t* to = rgb.data() + size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x)
        {
            to[3 * x] = from[4 * x];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x + 2];
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, rgb.data() + size_t(y) * kWidth * 3);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

void BM_CaptureEndToEnd(benchmark::State& state)
{
    CaptureSetup& s = Setup();
    if (!Ready(state, s))
        return;
    for (auto _ : state)
    {
        RequestScreenshot("engine.png", 1);
        CaptureScreenshotFromScreen();
        WaitForScreenshotWriter();
    }
    std::remove((s.folder + "/engine.png").c_str());
}
BENCHMARK(BM_CaptureEndToEnd)->Unit(benchmark::kMillisecond);

// A hand-written capture, timed whole; or, with readAfterWrite, only a read that follows such a capture
// (done outside the timing): the caches as the engine's capture meets them, the previous image having
// just been written out by its writer between two captures of the stall benchmark below.
void BareCapture(benchmark::State& state, bool readAfterWrite)
{
    CaptureSetup& s = Setup();
    if (!Ready(state, s))
        return;
    GLWrapperGLES& gl = BindTargetForReading(s);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    const std::string path = s.folder + "/bare.png";
    for (auto _ : state)
    {
        if (readAfterWrite)
            state.PauseTiming();
        const bool written = ReadAndWriteBare(gl, path, rgba, rgb);
        if (readAfterWrite)
            state.ResumeTiming();
        if (!written)
        {
            state.SkipWithError("the PNG could not be written");
            break;
        }
        if (readAfterWrite)
        {
            gl.gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    std::remove(path.c_str());
}

void BM_BareReadPixelsAndPNG(benchmark::State& state)
{
    BareCapture(state, false);
}
BENCHMARK(BM_BareReadPixelsAndPNG)->Unit(benchmark::kMillisecond);

// The main thread's share: the capture call returns once the writer has the image.
void BM_CaptureMainThreadStall(benchmark::State& state)
{
    CaptureSetup& s = Setup();
    if (!Ready(state, s))
        return;
    for (auto _ : state)
    {
        RequestScreenshot("stall.png", 1);
        CaptureScreenshotFromScreen();
        state.PauseTiming();
        WaitForScreenshotWriter();
        state.ResumeTiming();
    }
    std::remove((s.folder + "/stall.png").c_str());
}
BENCHMARK(BM_CaptureMainThreadStall)->Unit(benchmark::kMillisecond);

void BM_BareReadPixels(benchmark::State& state)
{
    CaptureSetup& s = Setup();
    if (!Ready(state, s))
        return;
    GLWrapperGLES& gl = BindTargetForReading(s);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        gl.gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_BareReadPixels)->Unit(benchmark::kMillisecond);

void BM_BareReadPixelsAfterWrite(benchmark::State& state)
{
    BareCapture(state, true);
}
// A fixed count: each timed read waits on an untimed PNG write.
BENCHMARK(BM_BareReadPixelsAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(100);
} // namespace
