#pragma once
// One compiled program of a shader pass for one stage: the device's GPU program
// and the parameter layout its values are prepared by.
#include "Runtime/GfxDevice/GpuProgramParameters.h"

class GpuProgram;

class ShaderSubProgram
{
public:
    // The program stays the device's: it is destroyed through the device
    // (DestroyGpuProgram), never by the sub-program.
    ShaderSubProgram(GpuProgram* program, int programType) : m_Program(program), m_ProgramType(programType) {}
    ShaderSubProgram(const ShaderSubProgram&) = delete;
    ShaderSubProgram& operator=(const ShaderSubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_Program; }
    int GetProgramType() const { return m_ProgramType; }
    GpuProgramParameters& GetParams() { return m_Params; }
    const GpuProgramParameters& GetParams() const { return m_Params; }

private:
    GpuProgram* m_Program;
    int m_ProgramType;
    GpuProgramParameters m_Params;
};
