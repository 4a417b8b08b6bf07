// A compute parameter write and a dispatch per step (1,000 steps), through the compute shader on the
// GLES device on Mesa against the same uniform upload and dispatch sent straight to GL.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"
#include "Runtime/Graphics/Shaders/ComputeShader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
constexpr int kStepCount = 1000;
constexpr int kElementCount = 64;

const char* const kKernel = "#version 310 es\n"
                            "layout(local_size_x = 64) in;\n"
                            "layout(std430, binding = 0) buffer Data { vec4 values[]; };\n"
                            "uniform vec4 offset;\n"
                            "void main() {\n"
                            "  uint i = gl_GlobalInvocationID.x;\n"
                            "  values[i] += offset;\n"
                            "}\n";

// One kernel writing a buffer of 64 vectors; its plain uniform as the device reports it.
struct ComputeScene
{
    GfxDeviceGLES* device = nullptr;
    ComputeShader shader{1};
    GfxBuffer* buffer = nullptr;
    int32_t offsetName = -1;
    int32_t dataName = -1;
    std::vector<Vector4f> offsets;

    bool Ready() const
    {
        return device != nullptr && shader.GetKernelCount() == 1 && shader.GetKernel(0).program.IsValid();
    }
};

ComputeScene& Scene()
{
    static ComputeScene* scene = []
    {
        static PropertyNameRegistryTestScope names;
        auto* s = new ComputeScene();
        // Compute needs an OpenGL ES 3.1 context (the shell's API choice 4).
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 4; };
        s->device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        if (s->device == nullptr || (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
            return s;
        SetGfxDevice(s->device);
        GfxBufferDesc desc;
        desc.size = kElementCount * sizeof(Vector4f);
        desc.target = kGfxBufferTargetCompute;
        s->buffer = s->device->CreateBuffer(desc, nullptr, 0);
        s->offsetName = GetPropertyNameID("offset");
        s->dataName = GetPropertyNameID("Data");

        ComputeShaderVariant& variant = s->shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
        ComputeShaderKernel kernel;
        kernel.code.assign(kKernel, kKernel + std::strlen(kKernel));
        kernel.readWrites = {ComputeShaderResource{s->dataName, 0}};
        variant.kernels = {kernel};
        s->shader.CreateKernels();
        s->shader.SetBufferParam(0, s->dataName, s->buffer->GetComputeBufferID());
        for (int i = 0; i < kStepCount; ++i)
            s->offsets.push_back(Vector4f(float(i), 1.0f, 0.5f, 0.25f));
        return s;
    }();
    if (scene->device != nullptr)
    {
        SetGfxDevice(scene->device);
        ShellMakeMasterContextCurrent();
    }
    return *scene;
}

// Mesa compiles its dispatch code on the first dispatch of a program: both benchmarks run one round
// before they are timed, so neither pays it alone.
template <class Round> void TimeRoundsAfterOne(benchmark::State& state, Round round)
{
    round();
    for (auto _ : state)
        round();
    state.SetItemsProcessed(int64_t(state.iterations()) * kStepCount);
}

void BM_SetValueParamAndDispatchGLES(benchmark::State& state)
{
    ComputeScene& s = Scene();
    if (!s.Ready())
    {
        state.SkipWithError("no OpenGL ES 3.1 device with compute on EGL here");
        return;
    }
    GLFunctionTable& gl = s.device->GetGLWrapper().gl;
    TimeRoundsAfterOne(state,
                       [&]
                       {
                           for (int i = 0; i < kStepCount; ++i)
                           {
                               s.shader.SetValueParam(s.offsetName, int(sizeof(Vector4f)), &s.offsets[size_t(i)].x);
                               s.shader.DispatchComputeShader(0, 1, 1, 1);
                           }
                           gl.glFinish();
                       });
}
BENCHMARK(BM_SetValueParamAndDispatchGLES)->Unit(benchmark::kMillisecond);

// What a hand-written renderer sends for the same steps: the program and buffer bound once, then a
// uniform upload and a dispatch per step.
void BM_SameDispatchesStraightToGL(benchmark::State& state)
{
    ComputeScene& s = Scene();
    if (!s.Ready())
    {
        state.SkipWithError("no OpenGL ES 3.1 device with compute on EGL here");
        return;
    }
    // One dispatch through the shader binds the program and the buffer.
    s.shader.DispatchComputeShader(0, 1, 1, 1);
    GLFunctionTable& gl = s.device->GetGLWrapper().gl;
    const GLuint program = static_cast<const ComputeProgramGLES*>(s.shader.GetKernel(0).program.object)->program;
    gl.glUseProgram(program);
    const GLint offset = gl.glGetUniformLocation(program, "offset");
    if (offset < 0)
    {
        state.SkipWithError("the kernel's uniform was not found");
        return;
    }
    TimeRoundsAfterOne(state,
                       [&]
                       {
                           for (int i = 0; i < kStepCount; ++i)
                           {
                               gl.glUniform4fv(offset, 1, &s.offsets[size_t(i)].x);
                               gl.glDispatchCompute(1, 1, 1);
                           }
                           gl.glFinish();
                       });
    s.device->InvalidateState();
}
BENCHMARK(BM_SameDispatchesStraightToGL)->Unit(benchmark::kMillisecond);
} // namespace
