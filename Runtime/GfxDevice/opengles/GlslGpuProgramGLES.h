#pragma once
// The GLES device's GPU program: one GLSL text holding every stage in "#ifdef"
// sections, compiled and linked into a GL program with its attribute locations.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class GLWrapperGLES;

enum { kGpuProgramKindGLSL = 6 };

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // An empty source compiles nothing: the program is supported and empty.
    // output.value receives the vertex channels the program reads.
    GlslGpuProgramGLES(GLWrapperGLES& gl, const char* source, const char* shaderName, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    int GetKind() const { return kGpuProgramKindGLSL; }
    GLuint GetProgram() const { return m_Program; }
    bool IsLinked() const { return m_Linked; }
    bool HasGeometry() const { return m_HasGeometry; }
    bool HasTessellation() const { return m_HasTessControl || m_HasTessEvaluation; }
    int GetGeometryInputPrimitive() const { return m_GeometryInputPrimitive; }
    int GetPatchVertices() const { return m_PatchVertices; }
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    // The vertex channels whose attributes the linked program reads.
    uint32_t GetInputChannelMask() const { return m_InputChannelMask; }
    GLuint GetShader(int slot) const { return m_Shaders[slot]; }
    // Stage presence by shader type (1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain).
    bool HasStage(int stage) const;

private:
    bool CompileAndLink(const core::string& source, uint32_t& channelMask);

    GLWrapperGLES& m_GL;
    GLuint m_Shaders[6] = {};
    bool m_Linked = false, m_Validated = false;
    bool m_HasGeometry = false, m_HasTessControl = false, m_HasTessEvaluation = false;
    GLuint m_Program = 0;
    int m_GeometryInputPrimitive = 0;
    int m_PatchVertices = 0;
    uint32_t m_ClipDistanceMask = 0;
    uint32_t m_InputChannelMask = 0;
};

// Binds every vertex attribute name the text uses to the next location and sets
// its channel's bit; false (with an error) when the locations run out.
bool BindAttributeLocations(GLWrapperGLES& gl, const core::string& vertexText, GLuint program, uint32_t& channelMask);
