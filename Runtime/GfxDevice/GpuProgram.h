#pragma once
// The device-independent side of GPU programs: the base class backends derive
// from, the creation output, and the factory that picks a backend by type.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram() = default;
    virtual bool IsSupported() const { return m_NotSupported == 0; }

    int32_t m_Reserved;
    uint8_t m_NotSupported;
    uint8_t m_Flags;
    int32_t m_Version;
    uint8_t m_InputTable[32];
};

struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput();
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    void* shaderData; // heap block a backend may make; freed with the output
    void (*freeShaderData)(void* data);
    int32_t value;
    void* pointer;
    uint8_t metalInputTable[32];
    uint32_t finalWord;
};

enum GpuProgramTypeRange
{
    kGpuProgramNone = 1,
    kGpuProgramGLESFirst = 2,
    kGpuProgramGLESLast = 8,
    kGpuProgramOtherPlatformFirst = 9,
    kGpuProgramOtherPlatformLast = 22,
    kGpuProgramMetalFirst = 23,
    kGpuProgramMetalLast = 24,
    kGpuProgramUnused = 25,
};

// The factory behind GfxDevice::CreateGpuProgram, for a device of that renderer kind. The source
// is the stored program code, which may hold bytes of any value (Metal's is a binary block).
GpuProgram* CreateGpuProgramForRenderer(int rendererKind, int programType, const core::string& source,
                                        CreateGpuProgramOutput& output);
// Whether a shader should skip sub-programs of this type on the engine device.
bool IsGpuProgramTypeUnsupported(int programType);

// Backend program constructors, installed by the backends; null answers "no program".
typedef GpuProgram* (*GpuProgramConstructor)(int programType, const core::string& source,
                                             CreateGpuProgramOutput& output);
void SetGLESGpuProgramConstructor(GpuProgramConstructor constructor);
void SetMetalGpuProgramConstructor(GpuProgramConstructor constructor);

// Shader level (20 to 50) from a capability mask.
int GetGraphicsShaderLevel(uint32_t capabilityMask);
