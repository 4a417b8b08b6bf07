// Applying a shader pass per draw (10,000 quads, each with its own world matrix and colour): on the
// GLES device on Mesa against the same uniform uploads and draws sent straight to GL, and on the
// null device against copying the uniform bytes alone. Also the keyword-variant cache read by four
// render threads at once against a mutex-guarded map.
#include <benchmark/benchmark.h>

#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Times the per-draw cost of applying a shader pass and the cost of looking up a keyword variant,
// each beside a plainer way to do the same work. A PassScene holds the program, pass state,
// sheets, matrices and buffers for one device; the GLES and null scenes are built on first use and
// kept until the process ends. Each scene getter also makes its device current again, because the
// scenes and the variant cache replace the global device. The cache benchmarks share one warmed
// program and one request list among their threads and only look variants up while timed.
constexpr int kDrawCount = 10000;
// Variants use keywords 40 to 55, one each. The 64 requests cycle through them, so each variant is
// asked for by four different sets.
constexpr int kVariantCount = 16;
constexpr int kRequestCount = 64;

// One text holds both stages, divided by the VERTEX and FRAGMENT macros. The uniform names are
// looked up by string elsewhere in this file, so renaming one here means renaming it there too.
const char* const kProgramSource = "#version 300 es\n"
                                   "#ifdef VERTEX\n"
                                   "in vec4 _glesVertex;\n"
                                   "uniform mat4 orvix_ObjectToWorld;\n"
                                   "void main() { gl_Position = orvix_ObjectToWorld * _glesVertex; }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "uniform highp vec4 _Color;\n"
                                   "out highp vec4 color;\n"
                                   "void main() { color = _Color; }\n"
                                   "#endif\n";

// What both devices draw: one pass whose vertex program reads the world matrix and a colour, the
// quad's buffers, and a material sheet and a world matrix per draw.
struct PassScene
{
    GfxDevice* device = nullptr;
    RuntimeProgram* program = nullptr;
    std::unique_ptr<RuntimePassState> state;
    PassContext context;
    std::vector<std::unique_ptr<ShaderPropertySheet>> materials;
    std::vector<Matrix4x4f> worlds;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    VertexStreamSource stream;
    DrawBuffersRange range;
    // Must be set before Build, which stores each sheet's colour under this ID.
    int colorName = -1;

    // Prepares everything that ApplyAndDraw uses, so that the timed loops create nothing. It is
    // meant to run once per scene: a second call would append another set of sheets and matrices.
    void Build(GfxDevice& target, RuntimeSubProgram* variant)
    {
        device = &target;
        // The device is made current first, because EnsureGpuProgram below takes no device
        // argument.
        SetGfxDevice(device);
        program = RuntimeProgram::Create(kStageVertex, 0);
        variant->EnsureGpuProgram();
        program->AddVariant(variant);
        state = std::make_unique<RuntimePassState>();
        state->culling.value = 0.0f;
        state->zTest.value = 8.0f;
        state->rtBlend[0].srcBlend.value = 1.0f;
        state->rtBlend[0].srcBlendAlpha.value = 1.0f;
        state->rtBlend[0].colMask.value = 15.0f;
        state->InstallProgram(kStageVertex, program);
        state->GetStateBlock(*device, 0, nullptr, nullptr);
        for (int i = 0; i < kDrawCount; ++i)
        {
            auto sheet = std::make_unique<ShaderPropertySheet>(kMemShader);
            // Red steps through sevenths and blue through thirds, so neighbouring draws differ in
            // colour. Draw 5 gets red 5/7 and blue 2/3.
            sheet->SetVector(colorName, Vector4f(float(i % 7) / 7.0f, 0.5f, float(i % 3) / 3.0f, 1.0f), 0);
            materials.push_back(std::move(sheet));
            Matrix4x4f world = Matrix4x4f::identity;
            // Elements 12 and 13 are the x and y translation of a column-major matrix. The quads
            // form a 100 by 100 grid from -1 to 0.98: draw 250 is in column 50 and row 2, at x = 0
            // and y = -0.96. The division i / 100 has to stay an integer one to give the row.
            world[12] = float(i % 100) / 50.0f - 1.0f;
            world[13] = float(i / 100) / 50.0f - 1.0f;
            worlds.push_back(world);
        }
        const float quad[] = {-0.05f, -0.05f, 0, 0.05f, -0.05f, 0, 0.05f, 0.05f, 0, -0.05f, 0.05f, 0};
        const uint16_t order[] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc desc;
        desc.size = sizeof(quad);
        desc.target = kGfxBufferTargetVertex;
        vertices = device->CreateBuffer(desc, quad, 0);
        // The same descriptor is reused for the indices, so both size and target have to be
        // rewritten before the second call.
        desc.size = sizeof(order);
        desc.target = kGfxBufferTargetIndex;
        indices = device->CreateBuffer(desc, order, 0);
        VertexChannelsLayout layout;
        // Three floats per vertex make 12 bytes, which is the stride given to the stream below and
        // to glVertexAttribPointer in the direct GL benchmark. All three must change together.
        layout.channels[0] = {0, 0, kVertexFormatFloat32, 3};
        declaration = device->GetVertexDeclaration(layout);
        stream = {vertices, 12};
        range.indexCount = 6;
        range.vertexCount = 4;
        range.instanceCount = 1;
    }

    // Each draw's colour, read out of its sheet once.
    std::vector<Vector4f> Colors() const
    {
        std::vector<Vector4f> colors;
        for (const auto& sheet : materials)
        {
            Vector4f value;
            // The comparison benchmarks fetch these before timing, so they work with the stored
            // colours without paying for a sheet lookup per draw.
            sheet->GetValues(colorName, kGpuValueVector, &value, 1);
            colors.push_back(value);
        }
        return colors;
    }

    // Needs a built scene and an index below kDrawCount. The world matrix is set before the pass
    // is applied because the vertex program reads it, and the draw comes last so that it uses
    // both.
    void ApplyAndDraw(int i)
    {
        device->SetWorldMatrix(worlds[size_t(i)]);
        const ShaderPassView pass{0, state.get(), -1};
        ApplyShaderPass(*device, pass, 0, materials[size_t(i)].get(), context, nullptr, nullptr, nullptr, nullptr);
        device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, 1);
    }
};

PropertyNameRegistryTestScope& Names()
{
    // Allocated once and not deleted, so property IDs handed out to one scene stay valid for the
    // other and for the rest of the process.
    static PropertyNameRegistryTestScope* names = new PropertyNameRegistryTestScope();
    return *names;
}

PassScene& GLESScene()
{
    static PassScene* scene = []
    {
        Names();
        auto* s = new PassScene();
        s->colorName = GetPropertyNameID("_Color");
        // The hook is set only while the device is created and cleared right after, so that it
        // does not influence anything created later.
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 3; };
        GfxDevice* device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        // The scene is returned unbuilt, with null device and program. Ready detects this, so
        // callers must ask it before drawing.
        if (device == nullptr)
            return s;
        RuntimeSubProgram* variant =
            EngineNew<RuntimeSubProgram>(kMemShader, "Bench/Pass", 4, reinterpret_cast<const uint8_t*>(kProgramSource),
                                         std::strlen(kProgramSource), nullptr, ShaderKeywordSet());
        s->Build(*device, variant);
        return s;
    }();
    // Runs on each call, not just the first: NullScene and WarmProgram may have replaced the
    // current device in between.
    if (scene->device != nullptr)
    {
        SetGfxDevice(scene->device);
        ShellMakeMasterContextCurrent();
    }
    return *scene;
}

bool Ready(benchmark::State& state, const PassScene& s)
{
    // The tests run left to right, so each pointer is known to be set before the next test follows
    // it. Build adds exactly one variant, hence the count of 1.
    if (s.device != nullptr && s.program != nullptr && s.program->GetVariantCount() == 1 &&
        s.program->GetVariant(0)->GetGpuProgram() != nullptr &&
        s.program->GetVariant(0)->GetGpuProgram()->IsSupported())
        return true;
    // Any of the failed tests above ends in this same message, including a program that the device
    // does not support.
    state.SkipWithError("no OpenGL ES device on EGL here");
    return false;
}

GfxDeviceGLES& BeginGLESFrame(PassScene& s)
{
    // The cast holds only for the scene from GLESScene. The caller must close the frame with
    // EndFrame.
    GfxDeviceGLES& device = static_cast<GfxDeviceGLES&>(*s.device);
    device.BeginFrame();
    // With 64 pixels across two clip-space units, a quad 0.1 wide covers about 3.2 pixels, so
    // filling pixels is a small part of each draw.
    device.SetViewport(RectInt(0, 0, 64, 64));
    return device;
}

// Mesa builds its draw code and grows its buffers during the first frame of a program; that frame
// lasts many times longer than the later ones, and whichever benchmark ran first would pay it alone.
// Both OpenGL ES benchmarks draw one frame before they are timed.
template <class Frame> void TimeFramesAfterOne(benchmark::State& state, Frame frame)
{
    frame();
    for (auto _ : state)
        frame();
}

void BM_ApplyShaderPassGLES(benchmark::State& state)
{
    PassScene& s = GLESScene();
    // Leaves before BeginGLESFrame, so no frame is left open on a machine without the device.
    if (!Ready(state, s))
        return;
    GfxDeviceGLES& device = BeginGLESFrame(s);
    TimeFramesAfterOne(state,
                       [&]
                       {
                           for (int i = 0; i < kDrawCount; ++i)
                               s.ApplyAndDraw(i);
                           // Waits until GL has carried out all the draws. Without it the loop
                           // could time little more than queuing them. The direct GL benchmark
                           // ends its frames in the same way.
                           device.GetGLWrapper().gl.glFinish();
                       });
    device.EndFrame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_ApplyShaderPassGLES)->Unit(benchmark::kMillisecond);

// The calls a hand-written renderer makes for the same draws: the program and input set up
// once, then the two uniform uploads and an indexed draw per object.
void BM_SameDrawsStraightToGL(benchmark::State& state)
{
    PassScene& s = GLESScene();
    if (!Ready(state, s))
        return;
    GfxDeviceGLES& device = BeginGLESFrame(s);
    // One draw through the device binds the framebuffer, program, states and buffers.
    s.ApplyAndDraw(0);
    GLFunctionTable& gl = device.GetGLWrapper().gl;
    const GLuint program = static_cast<GlslGpuProgramGLES*>(s.program->GetVariant(0)->GetGpuProgram())->GetProgram();
    gl.glUseProgram(program);
    const GLint world = gl.glGetUniformLocation(program, "orvix_ObjectToWorld");
    const GLint color = gl.glGetUniformLocation(program, "_Color");
    // GL returns -1 for a uniform that is not active in the program. Uploads to -1 are silently
    // ignored, so the loop would otherwise time calls that do nothing.
    if (world < 0 || color < 0)
    {
        state.SkipWithError("the program's uniforms were not found");
        return;
    }
    // The device's native pointer carries the GL buffer name, hence the cast back to an integer.
    // This buffer must be bound before glVertexAttribPointer, which records whichever array buffer
    // is bound at that moment.
    gl.glBindBuffer(GL_ARRAY_BUFFER,
                    GLuint(reinterpret_cast<uintptr_t>(device.GetNativeVertexBufferPointer(s.vertices))));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,
                    GLuint(reinterpret_cast<uintptr_t>(device.GetNativeIndexBufferPointer(s.indices))));
    gl.glEnableVertexAttribArray(0);
    // The shader input is a vec4 but only three floats are supplied; GL fills the missing w with
    // 1, so the translation in the matrix takes effect.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    const std::vector<Vector4f> colors = s.Colors();
    TimeFramesAfterOne(state,
                       [&]
                       {
                           for (int i = 0; i < kDrawCount; ++i)
                           {
                               gl.glUniformMatrix4fv(world, 1, GL_FALSE, s.worlds[size_t(i)].GetPtr());
                               // Passing the address of x uploads four floats, which relies on x,
                               // y, z and w lying next to each other in Vector4f.
                               gl.glUniform4fv(color, 1, &colors[size_t(i)].x);
                               // The null pointer is an offset of 0 into the bound index buffer,
                               // not a client-side array.
                               gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
                           }
                           gl.glFinish();
                       });
    // The calls above changed GL state without the device knowing. It has to forget what it
    // believes is bound before it is used again, or later work could skip binds that are needed.
    device.InvalidateState();
    device.EndFrame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_SameDrawsStraightToGL)->Unit(benchmark::kMillisecond);

PassScene& NullScene()
{
    static PassScene* scene = []
    {
        Names();
        auto* s = new PassScene();
        s->colorName = GetPropertyNameID("_Color");
        GfxDeviceNull* device = new GfxDeviceNull();
        // The null device makes no programs: the variant is given one and the layout a program
        // of this pass would reflect (a view-projection matrix and a colour).
        RuntimeSubProgram* variant = EngineNew<RuntimeSubProgram>(kMemShader, EngineNew<GpuProgram>(kMemGfxDevice), 4);
        // The layout is filled in and finished before Build hands the variant to the program.
        GpuProgramParameters& params = variant->GetParams();
        params.AddValueParam("orvix_MatrixVP", kPropertyNameBuiltinMatrix | int(kBuiltinMatViewProjection), 0, 0, 4, 4,
                             1, -1);
        // The colour starts at byte 64, directly after the matrix's 16 four-byte floats.
        params.AddVectorParam("_Color", s->colorName, 64, 0, 4, -1);
        params.FinishLayout();
        s->Build(*device, variant);
        return s;
    }();
    SetGfxDevice(scene->device);
    return *scene;
}

void BM_ApplyShaderPassNullDevice(benchmark::State& state)
{
    PassScene& s = NullScene();
    // No availability check or frame is needed here, unlike on GLES: the device is a plain object
    // and nothing is queued that would have to be waited for.
    for (auto _ : state)
        for (int i = 0; i < kDrawCount; ++i)
            s.ApplyAndDraw(i);
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_ApplyShaderPassNullDevice)->Unit(benchmark::kMillisecond);

// The least any pass application must do: copy each draw's matrix and colour into a buffer.
void BM_CopyUniformBytes(benchmark::State& state)
{
    PassScene& s = NullScene();
    const std::vector<Vector4f> colors = s.Colors();
    // Room for 64 bytes of matrix and 16 of colour, overwritten by each draw.
    uint8_t buffer[sizeof(Matrix4x4f) + sizeof(Vector4f)];
    for (auto _ : state)
        for (int i = 0; i < kDrawCount; ++i)
        {
            std::memcpy(buffer, s.worlds[size_t(i)].GetPtr(), sizeof(Matrix4x4f));
            std::memcpy(buffer + sizeof(Matrix4x4f), &colors[size_t(i)], sizeof(Vector4f));
            // Lets the buffer escape and, with the clobber after it, makes each copy count;
            // otherwise the compiler could drop those that the next draw overwrites.
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_CopyUniformBytes)->Unit(benchmark::kMillisecond);

// The first keyword selects the variant and the second makes each set unique, so the requests fill
// 64 separate cache entries. Request 17 enables 41, 117 and, being odd, 250. The second range ends
// at 163, so it does not run into 250.
ShaderKeywordSet RequestedSet(int i)
{
    ShaderKeywordSet set;
    set.Enable(40 + i % kVariantCount);
    set.Enable(100 + i);
    if (i & 1)
        set.Enable(250);
    return set;
}

// A program of kVariantCount variants whose cache already holds every requested set.
RuntimeProgram& WarmProgram()
{
    static RuntimeProgram* program = []
    {
        // Clears the global device, but only on the first call. The scene getters set theirs
        // again, so the order in which benchmarks run does not matter.
        SetGfxDevice(nullptr);
        RuntimeProgram* p = RuntimeProgram::Create(kStageVertex, 0);
        for (int i = 0; i < kVariantCount; ++i)
        {
            ShaderKeywordSet keywords;
            keywords.Enable(40 + i);
            p->AddVariant(EngineNew<RuntimeSubProgram>(kMemShader, "Bench/Variant", 4,
                                                       reinterpret_cast<const uint8_t*>(""), 0, nullptr, keywords));
        }
        int status = 0;
        // Asks for each set once, so the timed lookups find it already cached. This happens inside
        // the static's initializer, which one thread runs while any others wait, so no thread
        // starts timing against a half-filled cache.
        for (int i = 0; i < kRequestCount; ++i)
            p->FindVariant(RequestedSet(i), nullptr, status);
        return p;
    }();
    return *program;
}

std::vector<ShaderKeywordSet>& Requests()
{
    static std::vector<ShaderKeywordSet>* requests = []
    {
        auto* r = new std::vector<ShaderKeywordSet>();
        for (int i = 0; i < kRequestCount; ++i)
            r->push_back(RequestedSet(i));
        return r;
    }();
    return *requests;
}

void BM_FindVariantCacheHits(benchmark::State& state)
{
    RuntimeProgram& program = WarmProgram();
    const std::vector<ShaderKeywordSet>& requests = Requests();
    // Each thread has its own status, so the threads do not write to a shared variable.
    int status = 0;
    for (auto _ : state)
        for (const ShaderKeywordSet& set : requests)
            benchmark::DoNotOptimize(program.FindVariant(set, nullptr, status));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRequestCount);
}
// Real time is used so that time spent waiting for other threads counts; a blocked thread uses
// hardly any CPU time.
BENCHMARK(BM_FindVariantCacheHits)->Threads(4)->UseRealTime();

std::bitset<256> AsBits(const ShaderKeywordSet& set)
{
    // Copies the keywords bit by bit into a type that the standard library can hash, which lets
    // the comparison map use it as a key.
    std::bitset<256> bits;
    for (int i = 0; i < 256; ++i)
        if (set.IsEnabled(i))
            bits.set(size_t(i));
    return bits;
}

struct GuardedMap
{
    std::mutex mutex;
    std::unordered_map<std::bitset<256>, RuntimeSubProgram*> map;
};

GuardedMap& WarmMap()
{
    static GuardedMap* guarded = []
    {
        auto* g = new GuardedMap();
        RuntimeProgram& program = WarmProgram();
        int status = 0;
        // Filled without taking the mutex: no other thread can reach the map until this
        // initializer has returned.
        for (const ShaderKeywordSet& set : Requests())
            g->map.emplace(AsBits(set), program.FindVariant(set, nullptr, status));
        return g;
    }();
    return *guarded;
}

// The plain alternative: the same hits through a mutex-guarded standard map keyed by the bits.
void BM_MutexGuardedMapHits(benchmark::State& state)
{
    GuardedMap& guarded = WarmMap();
    // Each thread converts its own keys before the loop, so the conversion is not counted as
    // lookup time.
    std::vector<std::bitset<256>> keys;
    for (const ShaderKeywordSet& set : Requests())
        keys.push_back(AsBits(set));
    for (auto _ : state)
        for (const std::bitset<256>& key : keys)
        {
            // Taken per lookup rather than once per pass, so that the threads contend as separate
            // callers would.
            std::lock_guard<std::mutex> lock(guarded.mutex);
            // The result of find is used without a check against end. That holds because WarmMap
            // inserted a key for each set in Requests, the same list these keys come from.
            benchmark::DoNotOptimize(guarded.map.find(key)->second);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRequestCount);
}
BENCHMARK(BM_MutexGuardedMapHits)->Threads(4)->UseRealTime();
} // namespace
