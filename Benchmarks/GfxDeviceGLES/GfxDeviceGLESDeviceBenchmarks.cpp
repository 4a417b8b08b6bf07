// The GLES device on Mesa against the same work sent straight to GL: draws
// with a per-draw world matrix, and 2D texture uploads finished on the GPU.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"

namespace
{
// Measures draws and texture uploads through the GLES device, then repeats them with raw GL calls
// on that device's own context. Device() creates the device, program, quad and matrices once and
// makes the context current on each call; Ready() must pass before a benchmark touches any of
// them. Both draw benchmarks start from PrepareDraws, and the raw one also sends one draw through
// the device to inherit its bindings. Raw GL work ends with InvalidateState, because the next
// benchmark uses the same device. Each timed iteration ends in glFinish, so the time includes GL
// completing the work.
constexpr int kDrawCount = 10000;
constexpr int kRGBA8Format = 8; // graphics format R8G8B8A8 unorm
constexpr int kRGB8Format = 7;  // graphics format R8G8B8 unorm (the RGB24 texture format's)

// One object-to-world matrix per draw; the fragment stage writes a constant.
const char* const kProgramSource = "#version 300 es\n"
                                   "#ifdef VERTEX\n"
                                   "in vec4 _glesVertex;\n"
                                   "uniform mat4 orvix_ObjectToWorld;\n"
                                   "void main() { gl_Position = orvix_ObjectToWorld * _glesVertex; }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "out highp vec4 color;\n"
                                   "void main() { color = vec4(1.0, 0.5, 0.25, 1.0); }\n"
                                   "#endif\n";

// Lives until the process ends, as nothing here frees it. A null device means creation failed and
// the other members were left at their defaults; a null program means the device returned no
// program of the expected type.
struct DeviceSetup
{
    GfxDeviceGLES* device = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    VertexStreamSource stream;
    DrawBuffersRange range;
    std::vector<Matrix4x4f> worlds;

    // One vertex stream, one index range, one instance. The world matrix is not part of the call
    // and has to be set on the device beforehand.
    void Draw() { device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, 1); }
};

// A small quad, indexed, covering a few pixels, with kDrawCount world matrices
// that move it around the target.
DeviceSetup& Device()
{
    // Runs once, and a failed attempt is kept too, so later callers get the same null device and
    // skip.
    static DeviceSetup* setup = []
    {
        auto* s = new DeviceSetup();
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 3; };
        s->device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        // The hook is wanted only while the device is created. It is cleared before the null check
        // so that a failed creation does not leave it installed.
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        if (s->device == nullptr)
            return s;
        CreateGpuProgramOutput output;
        // The cast gives null for any other program type, which Ready() checks for.
        s->program = dynamic_cast<GlslGpuProgramGLES*>(s->device->CreateGpuProgram(4, kProgramSource, output));
        // Each side is 0.1 in clip space, where the viewport spans 2. At 64 pixels across, that
        // makes 0.1 / 2 * 64 = 3.2 pixels, so filling pixels adds little to the cost of a draw.
        const float quad[] = {-0.05f, -0.05f, 0, 0.05f, -0.05f, 0, 0.05f, 0.05f, 0, -0.05f, 0.05f, 0};
        const uint16_t order[] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc desc;
        desc.size = sizeof(quad);
        desc.target = kGfxBufferTargetVertex;
        s->vertices = s->device->CreateBuffer(desc, quad, 0);
        // The descriptor is reused, so both size and target have to be replaced before the index
        // buffer is made.
        desc.size = sizeof(order);
        desc.target = kGfxBufferTargetIndex;
        s->indices = s->device->CreateBuffer(desc, order, 0);
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, kVertexFormatFloat32, 3};
        s->declaration = s->device->GetVertexDeclaration(layout);
        // The stride of 12 bytes is the three packed floats of a position and must match the
        // layout above.
        s->stream = {s->vertices, 12};
        s->range.indexCount = 6;
        s->range.vertexCount = 4;
        s->range.instanceCount = 1;
        for (int i = 0; i < kDrawCount; ++i)
        {
            Matrix4x4f world = Matrix4x4f::identity;
            // Places the quads on a 100 by 100 grid from -1 to 0.98 in steps of 0.02. The column
            // is i % 100 and the row is the integer quotient i / 100: draw 250 has column 50 and
            // row 2, so x = 0 and y = -0.96. Elements 12 and 13 hold the translation in
            // column-major order.
            world[12] = float(i % 100) / 50.0f - 1.0f;
            world[13] = float(i / 100) / 50.0f - 1.0f;
            s->worlds.push_back(world);
        }
        return s;
    }();
    // Done on each call and not just the first, since other code may have made another context
    // current on this thread in the meantime.
    if (setup->device != nullptr)
        ShellMakeMasterContextCurrent();
    return *setup;
}

// The null tests come first so that IsSupported is never called through a null pointer. After a
// false result the error is already reported, and the caller has to return without entering its
// timed loop.
bool Ready(benchmark::State& state, const DeviceSetup& s)
{
    if (s.device != nullptr && s.program != nullptr && s.program->IsSupported())
        return true;
    state.SkipWithError("no OpenGL ES device on EGL here");
    return false;
}

// Culling and depth off, the program current with its parameter layout.
void PrepareDraws(DeviceSetup& s)
{
    GfxDeviceGLES& device = *s.device;
    device.SetViewport(RectInt(0, 0, 64, 64));
    GfxRasterState noCull;
    noCull.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState always;
    always.depthFunc = 8;
    always.depthWrite = 0;
    device.SetDepthState(device.CreateDepthState(always));
    // A single program object fills one slot, as its source holds both the vertex and the fragment
    // stage. Its parameter layout must sit at the same index.
    GpuProgram* stages[6] = {nullptr, s.program, nullptr, nullptr, nullptr, nullptr};
    const GpuProgramParameters* layouts[6] = {nullptr, &s.program->GetParameters(), nullptr,
                                              nullptr, nullptr,                     nullptr};
    // No value blocks are passed: the program's only uniform is the world matrix, which the device
    // supplies itself.
    device.SetShadersThreadable(stages, layouts, nullptr);
}

void BM_DrawsThroughDevice(benchmark::State& state)
{
    DeviceSetup& s = Device();
    if (!Ready(state, s))
        return;
    GfxDeviceGLES& device = *s.device;
    device.BeginFrame();
    PrepareDraws(s);
    // Without this binding the matrices would not reach the program, and the loop would time draws
    // that all use the same transform.
    if (!device.GetBuiltinMatrixBinding(kBuiltinObjectToWorld).present)
    {
        state.SkipWithError("the program's world matrix was not found");
        return;
    }
    // The counter may already hold earlier draws, so only the difference is reported. With 10,000
    // quads of two triangles it should come to 20,000 per iteration.
    const int64_t trianglesBefore = device.GetFrameStats().draws.triangles;
    for (auto _ : state)
    {
        for (const Matrix4x4f& world : s.worlds)
        {
            device.SetWorldMatrix(world);
            s.Draw();
        }
        device.GetGLWrapper().gl.glFinish();
    }
    // Two triangles per draw show that every draw reached GL.
    state.counters["triangles"] =
        double(device.GetFrameStats().draws.triangles - trianglesBefore) / double(state.iterations());
    device.EndFrame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_DrawsThroughDevice)->Unit(benchmark::kMillisecond);

// The same quad and matrices with the calls a hand-written renderer makes:
// the input set up once, then a matrix upload and an indexed draw per object.
void BM_DrawsStraightToGL(benchmark::State& state)
{
    DeviceSetup& s = Device();
    if (!Ready(state, s))
        return;
    GfxDeviceGLES& device = *s.device;
    device.BeginFrame();
    PrepareDraws(s);
    GLFunctionTable& gl = device.GetGLWrapper().gl;
    // One draw through the device binds the framebuffer, program and buffers.
    s.Draw();
    const GLuint program = s.program->GetProgram();
    gl.glUseProgram(program);
    const GLint location = gl.glGetUniformLocation(program, "orvix_ObjectToWorld");
    // GL returns -1 for a uniform it does not find, and uploads to location -1 are silently
    // ignored, so the loop would run without moving anything.
    if (location < 0)
    {
        state.SkipWithError("the program's world matrix was not found");
        return;
    }
    // The device returns the GL buffer name in the form of a pointer. Going through uintptr_t
    // turns it back into an integer before it is narrowed to GLuint.
    gl.glBindBuffer(GL_ARRAY_BUFFER, GLuint(reinterpret_cast<uintptr_t>(device.GetNativeVertexBufferPointer(s.vertices))));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,
                    GLuint(reinterpret_cast<uintptr_t>(device.GetNativeIndexBufferPointer(s.indices))));
    gl.glEnableVertexAttribArray(0);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind has to come first.
    // The shader input is a vec4; GL fills the missing w with 1, which lets the matrix translation
    // take effect.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    for (auto _ : state)
    {
        for (const Matrix4x4f& world : s.worlds)
        {
            gl.glUniformMatrix4fv(location, 1, GL_FALSE, world.GetPtr());
            // With an element buffer bound, the null pointer means byte offset 0 in that buffer.
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    // The device's caches no longer describe GL.
    device.InvalidateState();
    device.EndFrame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_DrawsStraightToGL)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> Pixels(int size, int bytesPerPixel)
{
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * size_t(bytesPerPixel));
    // A repeating pattern that wraps at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7u);
    return pixels;
}

// Each iteration replaces the whole texture and waits for GL to finish with it.
void BM_UploadTexture2DThroughDevice(benchmark::State& state, int format, int bytesPerPixel)
{
    DeviceSetup& s = Device();
    if (!Ready(state, s))
        return;
    const int size = int(state.range(0));
    const std::vector<uint8_t> pixels = Pixels(size, bytesPerPixel);
    // One id serves all iterations, so each upload after the first replaces an existing texture.
    const TextureID texture = s.device->CreateTextureID();
    for (auto _ : state)
    {
        s.device->UploadTexture2D(texture, 2, pixels.data(), pixels.size(), size, size, format, 1, 0, 0);
        s.device->GetGLWrapper().gl.glFinish();
    }
    // The texture is deleted first, and only then is its id given back for reuse.
    s.device->DeleteTexture(texture);
    s.device->FreeTextureID(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
void BM_UploadRGBA32ThroughDevice(benchmark::State& state)
{
    // The byte count sizes the source image, so it has to agree with the format: 4 for RGBA8, 3
    // for RGB8.
    BM_UploadTexture2DThroughDevice(state, kRGBA8Format, 4);
}
void BM_UploadRGB24ThroughDevice(benchmark::State& state)
{
    BM_UploadTexture2DThroughDevice(state, kRGB8Format, 3);
}
BENCHMARK(BM_UploadRGBA32ThroughDevice)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadRGB24ThroughDevice)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_UploadRGBA32StraightToGL(benchmark::State& state)
{
    DeviceSetup& s = Device();
    if (!Ready(state, s))
        return;
    const int size = int(state.range(0));
    const std::vector<uint8_t> pixels = Pixels(size, 4);
    GLFunctionTable& gl = s.device->GetGLWrapper().gl;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // Tells GL that rows are not padded. Rows of four-byte pixels are packed under the default
    // alignment of 4 as well, so this does not change how the image is read.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glFinish();
    }
    gl.glDeleteTextures(1, &texture);
    // Unit 0, its texture binding and the unpack alignment were changed behind the device's back,
    // so its cached state must be dropped before it is used again.
    s.device->InvalidateState();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_UploadRGBA32StraightToGL)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

// The floor for moving the RGB24 bytes at all.
void BM_CopyRGB24WithMemcpy(benchmark::State& state)
{
    // For 2048 this gives 2048 * 2048 * 3 = 12,582,912 bytes, the same amount the RGB24 upload
    // passes to the device.
    const int size = int(state.range(0));
    const std::vector<uint8_t> pixels = Pixels(size, 3);
    std::vector<uint8_t> copy(pixels.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), pixels.data(), pixels.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_CopyRGB24WithMemcpy)->Arg(2048)->Unit(benchmark::kMillisecond);
} // namespace
