// GPU programs of the GLES device: the factory it installs, the current GLSL
// program taken from the vertex stage, and its destruction.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
GpuProgram* CreateGlslProgram(const char* source, CreateGpuProgramOutput& output)
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (gl == nullptr)
        return nullptr;
    return EngineNew<GlslGpuProgramGLES>(kMemGfxDevice, *gl, source, nullptr, output);
}
} // namespace

void InstallGlslProgramFactoryGLES(bool install)
{
    SetGLESGpuProgramConstructor(install ? &CreateGlslProgram : nullptr);
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const*,
                                         const uint8_t* const*)
{
    GlslGpuProgramGLES* program =
        programs != nullptr ? dynamic_cast<GlslGpuProgramGLES*>(programs[kShaderVertex]) : nullptr;
    m_CurrentProgram = program;
    if (program != nullptr)
        m_DeviceState.SetProgram(program->GetProgram(), program->HasTessellation(), program->GetPatchVertices(),
                                 program->GetClipDistanceMask());
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage)
{
    return m_CurrentProgram != nullptr && m_CurrentProgram->HasStage(int(stage));
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr && program == m_CurrentProgram)
        m_CurrentProgram = nullptr;
    GfxDevice::DestroyGpuProgram(program);
}
