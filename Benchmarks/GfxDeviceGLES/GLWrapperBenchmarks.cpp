// The GL wrapper's state cache against calling Mesa directly, and the buffer
// pool against making and deleting a GL buffer per dynamic upload.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
// Compares cached and direct GL work on one shared context. Mesa() builds the context, wrapper,
// textures and buffers on first use and hands the same setup to each benchmark, which skips itself
// when the wrapper is null. The state pair replays an operation list from MakeOps, so both sides
// see the same sequence for the same argument. The upload pair sends 1000 blocks of 1 KiB per
// iteration. Code that calls GL directly leaves the wrapper's cache out of step, so it must call
// Invalidate before the wrapper is used again.
struct MesaSetup
{
    EAGLContext* context = nullptr;
    GLWrapperGLES* gl = nullptr;
    GLuint textures[8] = {};
    GLuint buffers[4] = {};
};

// The lambda runs once per process and its result is kept, failure included: without a context, gl
// stays null and later calls do not try again. The setup is never freed.
MesaSetup& Mesa()
{
    static MesaSetup* setup = []
    {
        auto* s = new MesaSetup();
        s->context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3);
        if (s->context == nullptr || !EAGLContext::SetCurrentContext(s->context))
            return s;
        s->gl = new GLWrapperGLES();
        int level = kGLContextLevelES31AEP;
        s->gl->Init(level);
        s->gl->Invalidate();
        s->gl->gl.glGenTextures(8, s->textures);
        // A generated name becomes a texture object only when first bound, and that bind fixes its
        // target as 2D. Doing it here keeps object creation out of the timed loops.
        for (GLuint texture : s->textures)
            s->gl->gl.glBindTexture(GL_TEXTURE_2D, texture);
        s->gl->gl.glGenBuffers(4, s->buffers);
        for (GLuint buffer : s->buffers)
        {
            s->gl->gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            s->gl->gl.glBufferData(GL_ARRAY_BUFFER, 4096, nullptr, GL_STATIC_DRAW);
        }
        // The binds above went straight to GL, so whatever the wrapper remembers about bindings
        // has to be dropped.
        s->gl->Invalidate();
        return s;
    }();
    return *setup;
}

// What a and b mean depends on kind. For a texture, a is the index into textures. For a
// capability, b indexes kToggled and an odd a enables it. For an attribute, b picks the buffer and
// a is an offset in 16-byte steps: {2, 3, 1} reads buffers[1] from byte 48.
struct StateOp
{
    uint8_t kind; // 0 bind texture, 1 enable or disable, 2 vertex attribute
    uint8_t a;
    uint8_t b;
};

// About one million operations, set up per draw as a device does (a texture, a
// capability and an attribute each time); a share of them repeat the previous
// value of their kind.
std::vector<StateOp> MakeOps(int repeatPercent)
{
    // A multiple of three, so the replay loops can step by three and read ops[i + 2] without
    // passing the end: 333,333 groups.
    std::vector<StateOp> ops(999999);
    uint32_t seed = 12345;
    // Unsigned wraparound makes this a generator modulo 2^32, and the fixed seed gives the same
    // list on each run. Callers shift right by 8 because the lowest bits of such a generator
    // repeat after very few steps.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    StateOp last[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    for (size_t i = 0; i < ops.size(); ++i)
    {
        StateOp& op = ops[i];
        const uint8_t kind = uint8_t(i % 3);
        // The remainder is 0 to 99, so 0 never repeats and 100 always does. At 100 the list holds
        // only the three starting values of last.
        if (int((next() >> 8) % 100) < repeatPercent)
            op = last[kind];
        else
        {
            op = {kind, uint8_t((next() >> 8) % 8), uint8_t((next() >> 8) % 4)};
            // A changed value must differ from the last one of its kind.
            if (op.a == last[kind].a && op.b == last[kind].b)
                op.a = uint8_t((op.a + 1) % 8);
        }
        last[kind] = op;
    }
    return ops;
}

// StateOp.b is drawn modulo 4 and indexes this array unchecked, so the two sizes must stay equal.
const GLCapability kToggled[4] = {kGLBlend, kGLDepthTest, kGLCullFace, kGLScissorTest};

void BM_StateThroughWrapper(benchmark::State& state)
{
    MesaSetup& mesa = Mesa();
    if (mesa.gl == nullptr)
    {
        state.SkipWithError("no OpenGL ES context through EGL");
        return;
    }
    const std::vector<StateOp> ops = MakeOps(int(state.range(0)));
    GLWrapperGLES& gl = *mesa.gl;
    for (auto _ : state)
    {
        for (size_t i = 0; i < ops.size(); i += 3)
        {
            gl.BindTexture(0, mesa.textures[ops[i].a], GL_TEXTURE_2D);
            const StateOp& toggle = ops[i + 1];
            if (toggle.a & 1)
                gl.Enable(kToggled[toggle.b]);
            else
                gl.Disable(kToggled[toggle.b]);
            const StateOp& attribute = ops[i + 2];
            gl.SetVertexAttribute(0, mesa.buffers[attribute.b], 0, 4, 16, uint64_t(attribute.a) * 16);
        }
        gl.gl.glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ops.size()));
}

void BM_StateStraightToMesa(benchmark::State& state)
{
    MesaSetup& mesa = Mesa();
    if (mesa.gl == nullptr)
    {
        state.SkipWithError("no OpenGL ES context through EGL");
        return;
    }
    const std::vector<StateOp> ops = MakeOps(int(state.range(0)));
    const GLFunctionTable& gl = mesa.gl->gl;
    // The texture unit and the attribute array are set once, outside the timing, because the loop
    // below only changes what is bound to them.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glEnableVertexAttribArray(0);
    for (auto _ : state)
    {
        for (size_t i = 0; i < ops.size(); i += 3)
        {
            gl.glBindTexture(GL_TEXTURE_2D, mesa.textures[ops[i].a]);
            const StateOp& toggle = ops[i + 1];
            const GLenum capability = GetGLCapabilityEnum(kToggled[toggle.b]);
            if (toggle.a & 1)
                gl.glEnable(capability);
            else
                gl.glDisable(capability);
            const StateOp& attribute = ops[i + 2];
            gl.glBindBuffer(GL_ARRAY_BUFFER, mesa.buffers[attribute.b]);
            gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16,
                                     reinterpret_cast<const void*>(uintptr_t(attribute.a) * 16));
        }
        gl.glFinish();
    }
    // The wrapper was bypassed on the context it shares, so a later benchmark would otherwise
    // trust stale cached state.
    mesa.gl->Invalidate();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ops.size()));
}

BENCHMARK(BM_StateThroughWrapper)->Arg(100)->Arg(90)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateStraightToMesa)->Arg(90)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_DynamicUploadsThroughPool(benchmark::State& state)
{
    MesaSetup& mesa = Mesa();
    if (mesa.gl == nullptr)
    {
        state.SkipWithError("no OpenGL ES context through EGL");
        return;
    }
    std::vector<uint8_t> data(1024, 0x5A);
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            DataBufferGLES* buffer = pool.Acquire(1024, kDataBufferStreamVertex, false);
            buffer->Upload(0, 1024, data.data());
            buffer->MarkUsed();
            buffer->Release();
        }
        // One pool frame covers 1000 buffers, each of them released before the frame ends.
        pool.EndFrame();
        mesa.gl->gl.glFinish();
    }
    // Runs after the timed loop, and the pool reference is not touched again. A further run of
    // this function fetches the pool anew through Get.
    BufferManagerGLES::Destroy();
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

void BM_DynamicUploadsGenDataDelete(benchmark::State& state)
{
    MesaSetup& mesa = Mesa();
    if (mesa.gl == nullptr)
    {
        state.SkipWithError("no OpenGL ES context through EGL");
        return;
    }
    std::vector<uint8_t> data(1024, 0x5A);
    const GLFunctionTable& gl = mesa.gl->gl;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            GLuint buffer = 0;
            gl.glGenBuffers(1, &buffer);
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.glBufferData(GL_ARRAY_BUFFER, 1024, data.data(), GL_STREAM_DRAW);
            // Deleting a bound buffer also resets the binding to zero, so each round starts with
            // no array buffer bound.
            gl.glDeleteBuffers(1, &buffer);
        }
        gl.glFinish();
    }
    mesa.gl->Invalidate();
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

BENCHMARK(BM_DynamicUploadsThroughPool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicUploadsGenDataDelete)->Unit(benchmark::kMillisecond);
} // namespace
