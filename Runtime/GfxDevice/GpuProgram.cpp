// GPU program factory, creation output and shader-level query.
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Creates GPU programs by handing the source to the constructor registered for the type's family,
// GLES or Metal. A type that does not fit the renderer gives null, as does a family whose
// constructor has not been set, so registration has to come first. IsGpuProgramTypeUnsupported
// answers the type question without creating anything. The last function is independent of these
// and turns a bit mask into a shader level.
GpuProgramConstructor g_GLESConstructor = nullptr;
GpuProgramConstructor g_MetalConstructor = nullptr;

bool IsGLESRenderer(int kind)
{
    return kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES3x || kind == kGfxRendererOpenGLESAny;
}

bool IsGLESType(int type)
{
    return type >= kGpuProgramGLESFirst && type <= kGpuProgramGLESLast;
}
bool IsMetalType(int type)
{
    return type >= kGpuProgramMetalFirst && type <= kGpuProgramMetalLast;
}
bool IsKnownType(int type)
{
    return type >= kGpuProgramNone && type <= kGpuProgramUnused;
}
} // namespace

GpuProgram::GpuProgram() : m_Reserved(-1), m_NotSupported(0), m_Flags(0), m_Version(1)
{
    std::memset(m_InputTable, 0xFF, sizeof(m_InputTable));
}

CreateGpuProgramOutput::CreateGpuProgramOutput()
    : shaderData(nullptr), freeShaderData(nullptr), value(-1), pointer(nullptr), metalInputTable{}, finalWord(0)
{
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    // The data is released only if a free function came with it; without one it stays with whoever
    // supplied it.
    if (shaderData && freeShaderData)
        freeShaderData(shaderData);
}

void SetGLESGpuProgramConstructor(GpuProgramConstructor constructor)
{
    g_GLESConstructor = constructor;
}
void SetMetalGpuProgramConstructor(GpuProgramConstructor constructor)
{
    g_MetalConstructor = constructor;
}

GpuProgram* CreateGpuProgramForRenderer(int rendererKind, int programType, const core::string& source,
                                        CreateGpuProgramOutput& output)
{
    if (IsGLESType(programType))
    {
        if (!IsGLESRenderer(rendererKind) || !GetGraphicsCaps().SupportsGpuProgramType(programType) ||
            !g_GLESConstructor)
            return nullptr;
        return g_GLESConstructor(programType, source, output);
    }
    if (IsMetalType(programType))
    {
        if (rendererKind != kGfxRendererMetal || !g_MetalConstructor)
            return nullptr;
        GpuProgram* program = g_MetalConstructor(programType, source, output);
        // The input table comes back through the output record, so it can be copied only after the
        // constructor has run and succeeded.
        if (program)
            std::memcpy(program->m_InputTable, output.metalInputTable, sizeof(program->m_InputTable));
        return program;
    }
    // Known types outside both families also end in null, but without the warning.
    if (!IsKnownType(programType))
        WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                      "shader asset from an old Orvix version.");
    return nullptr;
}

bool IsGpuProgramTypeUnsupported(int programType)
{
    GfxDevice* device = GetGfxDevicePointer();
    const int kind = device ? device->GetRenderer() : kGfxRendererNone;
    // Without a real renderer there is nothing to judge against, so no type is reported as
    // unsupported.
    if (kind == kGfxRendererNone)
        return false;
    if (IsGLESType(programType))
        return !(IsGLESRenderer(kind) && GetGraphicsCaps().SupportsGpuProgramType(programType));
    if (IsMetalType(programType))
        return kind != kGfxRendererMetal;
    // Unknown types are attempted, so that creation reports them.
    return IsKnownType(programType);
}

GpuProgram* GfxDevice::CreateGpuProgram(int programType, const core::string& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramForRenderer(m_Renderer, programType, source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    EngineDelete(program, kMemGfxDevice);
}

int GetGraphicsShaderLevel(uint32_t mask)
{
    // True only if all the given bits are set, unlike the single-bit tests further down.
    auto has = [mask](uint32_t bits) { return (mask & bits) == bits; };
    // From here on level is an index into kLevels; -1 means nothing has matched yet.
    int level = has(0x21) ? 1 : ((mask & 1) ? 0 : -1);
    if (has(0xE3))
        level = 2;
    if (has(0xFF7))
        level = 3;
    if (has(0x1FF7))
        level = 4;
    if (has(0x3DFF7))
        level = 7;
    if (has(0xCFF7) && level < 4)
        level = 5;
    if (has(0x31FF7) && level != 7)
        level = 6;
    // Single bits can now raise the level even where a full set above is incomplete. A mask of
    // 0x4000 alone matches no set, yet becomes index 5 and returns 45. A mask of 0xFF7 reaches
    // index 3 above, is not raised here and returns 35.
    if (level != 7)
    {
        if (has(0x24000))
            level = 7;
        else
        {
            if ((mask & 0x10) && level < 2)
                level = 2;
            if ((mask & 0xC00) && level < 3)
                level = 3;
            if ((mask & 0x1000) && level < 4)
                level = 4;
            if ((mask & 0x4000) && level < 5)
                level = 5;
            if ((mask & 0x20000) && level < 6)
                level = 6;
            if (mask & 0x40000)
                level = 7;
        }
    }
    // A mask with none of the tested bits, such as 0, falls back to 30, which is higher than the
    // 20 that bit 0 alone gives.
    if (level == -1)
        level = 2;
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    return kLevels[level];
}
