#pragma once
// Tests of the run-time shader code: a null device of a chosen renderer kind whose GPU programs
// report themselves unsupported when their code says "unsupported", and helpers making variants.
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"

class ProgramRecordingDevice : public RendererKindTestDevice
{
public:
    explicit ProgramRecordingDevice(int kind) : RendererKindTestDevice(kind) {}

    GpuProgram* CreateGpuProgram(int programType, const core::string& source, CreateGpuProgramOutput& output) override
    {
        (void)programType;
        GpuProgram* program = EngineNew<GpuProgram>(kMemGfxDevice);
        program->m_NotSupported = std::strstr(source.c_str(), "unsupported") != nullptr ? 1 : 0;
        output.value = 3; // position and normal
        if (reportParameters)
            output.pointer = &reported;
        ++created;
        return program;
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        ++destroyed;
        GfxDevice::DestroyGpuProgram(program);
    }
    void SetGpuProgramName(GpuProgram* program, const char* name) override
    {
        (void)program;
        names.push_back(name);
    }

    // What a reflecting backend hands back with each program it makes.
    bool reportParameters = false;
    GpuProgramParameters reported;
    int created = 0;
    int destroyed = 0;
    std::vector<std::string> names;
};

// A keyword set of the given indices.
inline ShaderKeywordSet Keywords(std::initializer_list<int> indices)
{
    ShaderKeywordSet set;
    for (int index : indices)
        set.Enable(index);
    return set;
}

// A variant whose GPU program is made on first use from `code`.
inline RuntimeSubProgram* MakeVariant(const ShaderKeywordSet& keywords, const char* code = "supported",
                                      int programType = kGpuProgramGLESFirst)
{
    return EngineNew<RuntimeSubProgram>(kMemShader, "Test/Shader", programType, reinterpret_cast<const uint8_t*>(code),
                                        std::strlen(code), nullptr, keywords);
}

// Remembers the state objects, stencil reference and programs a pass application sets.
class PassRecordingDevice : public ProgramRecordingDevice
{
public:
    explicit PassRecordingDevice(int kind = kGfxRendererOpenGLES3x) : ProgramRecordingDevice(kind) {}

    void SetBlendState(const DeviceBlendState* state) override { blend = state; }
    void SetDepthState(const DeviceDepthState* state) override { depth = state; }
    void SetRasterState(const DeviceRasterState* state) override { raster = state; }
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        stencil = state;
        stencilRef = reference;
        ++stencilStateCalls;
    }
    void SetStencilRef(int reference) override { stencilRef = reference; }
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                              const uint8_t* const* values) override
    {
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            setPrograms[stage] = programs[stage];
            // A finished layout's size bound is what it prepares when it has no buffers, as the
            // tests' layouts do; empty for a stage without values or an unfinished layout.
            setValues[stage].clear();
            if (values[stage] != nullptr && layouts[stage] != nullptr && layouts[stage]->GetValuesSize() >= 4)
            {
                setValues[stage].resize(layouts[stage]->GetValuesSize() / 4);
                std::memcpy(setValues[stage].data(), values[stage], setValues[stage].size() * 4);
            }
        }
        ++setShaderCalls;
    }
    void AddSetPassCall() override { ++passCalls; }

    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int stencilRef = -1;
    int stencilStateCalls = 0;
    GpuProgram* setPrograms[kShaderStageCount] = {};
    std::vector<uint32_t> setValues[kShaderStageCount];
    int setShaderCalls = 0;
    int passCalls = 0;
};
