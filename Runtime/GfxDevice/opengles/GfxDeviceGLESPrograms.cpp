// GPU programs of the GLES device: the factory it installs, the current GLSL
// program taken from the vertex stage, and its destruction.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
GpuProgram* CreateGlslProgram(int, const core::string& source, CreateGpuProgramOutput& output)
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (gl == nullptr)
        return nullptr;
    return EngineNew<GlslGpuProgramGLES>(kMemGfxDevice, *gl, source.c_str(), nullptr, output);
}
} // namespace

void InstallGlslProgramFactoryGLES(bool install)
{
    SetGLESGpuProgramConstructor(install ? &CreateGlslProgram : nullptr);
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                                         const uint8_t* const* values)
{
    GlslGpuProgramGLES* program =
        programs != nullptr ? dynamic_cast<GlslGpuProgramGLES*>(programs[kShaderVertex]) : nullptr;
    // Uniforms belong to a GL program: one newly made current has none of the
    // view and projection matrices yet, so they are sent again with its first draw.
    // So are they after a values block, which writes every uniform of the layout,
    // the matrices' too: a pass applied again on its own program would draw with
    // what the block held instead.
    if (program != m_CurrentProgram || (values != nullptr && values[kShaderVertex] != nullptr))
        m_ChangedMatrices |= kGfxChangedView | kGfxChangedProjection;
    m_CurrentProgram = program;
    m_CurrentParameters = nullptr;
    if (program != nullptr)
    {
        m_CurrentParameters = layouts != nullptr && layouts[kShaderVertex] != nullptr ? layouts[kShaderVertex]
                                                                                      : &program->GetParameters();
        const uint8_t* block = values != nullptr ? values[kShaderVertex] : nullptr;
        if (block != nullptr)
            program->ApplyParameters(*this, m_DeviceState, *m_CurrentParameters, block);
        else
            m_DeviceState.SetProgram(program->GetProgram(), program->HasTessellation(), program->GetPatchVertices(),
                                     program->GetClipDistanceMask());
    }
    TakeBuiltinMatrixBindings(m_CurrentParameters);
}

void GfxDeviceGLES::UpdateShaderParameters(const GpuProgramPropertySource* sheet)
{
    if (sheet == nullptr || m_CurrentProgram == nullptr || m_CurrentParameters == nullptr)
        return;
    m_CurrentProgram->ApplySourceValues(*this, m_DeviceState, *m_CurrentParameters, *sheet);
}

// A renderer's own property block, handed over after its pass was applied.
void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!properties.IsEmpty())
        UpdateShaderParameters(&properties);
}

void GfxDeviceGLES::TakeBuiltinMatrixBindings(const GpuProgramParameters* layout)
{
    for (BuiltinMatrixBindingGLES& binding : m_BuiltinMatrices)
        binding = BuiltinMatrixBindingGLES();
    if (layout == nullptr)
        return;
    ConstantBuffersGLES& buffers = m_DeviceState.ConstantBuffers();
    for (int which = 0; which < kBuiltinInstanceMatrixCount; ++which)
    {
        const GpuProgramParameters::InstanceMatrix& entry = layout->GetInstanceMatrix(which);
        if (entry.location < 0)
            continue;
        BuiltinMatrixBindingGLES& binding = m_BuiltinMatrices[which];
        binding.present = true;
        binding.location = entry.location;
        binding.asVectors = entry.flag != 0;
        const int cb = entry.constantBufferIndex;
        if (cb >= 0 && size_t(cb) < layout->GetConstantBuffers().size())
        {
            const GpuProgramParameters::ConstantBuffer& buffer = layout->GetConstantBuffers()[cb];
            binding.constantBuffer = buffers.SetBinding(buffer.nameID, buffer.bindIndex, buffer.size);
            // A buffer the device never registered cannot hold the matrix.
            if (binding.constantBuffer < 0)
                binding.present = false;
        }
    }
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage)
{
    return m_CurrentProgram != nullptr && m_CurrentProgram->HasStage(int(stage));
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr && program == m_CurrentProgram)
    {
        m_CurrentProgram = nullptr;
        m_CurrentParameters = nullptr;
        TakeBuiltinMatrixBindings(nullptr);
    }
    GfxDevice::DestroyGpuProgram(program);
}
