#pragma once
// The GLES device's GPU program: one GLSL text holding every stage in "#ifdef"
// sections, compiled and linked into a GL program with its attribute locations.
#include <cstdint>

#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"

class DeviceStateGLES;
class GfxDevice;
class GLWrapperGLES;

enum
{
    kGpuProgramKindGLSL = 6
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // An empty source compiles nothing: the program is supported and empty.
    // output.value receives the vertex channels the program reads and
    // output.pointer the program's parameter layout, which the program owns.
    // Reflection registers the program's constant buffers with the current
    // device state, when there is one.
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
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    const std::vector<RandomWriteParameterGLES>& GetRandomWriteParameters() const { return m_RandomWrites; }

    // Makes the program current and writes one draw's prepared values (made
    // from layout, normally this program's own) into uniforms and constant
    // buffers, then hands on its textures; returns the position after them,
    // null when the values do not follow the layout.
    const uint8_t* ApplyParameters(GfxDevice& device, DeviceStateGLES& state, const GpuProgramParameters& layout,
                                   const uint8_t* values);
    // Makes the program current and writes the values and textures of layout that the source
    // has; the others keep what the program was last given (a renderer's own properties over
    // its material's).
    void ApplySourceValues(GfxDevice& device, DeviceStateGLES& state, const GpuProgramParameters& layout,
                           const GpuProgramPropertySource& source);

private:
    bool CompileAndLink(const core::string& source, uint32_t& channelMask);
    void Reflect();
    void SetUniformValues(const GpuProgramParameters::ValueParameter& parameter, int cacheOffset, int count,
                          const uint8_t* payload);
    void SetBufferValues(DeviceStateGLES& state, int entry, const GpuProgramParameters::ValueParameter& parameter,
                         int count, const uint8_t* payload);

    GLWrapperGLES& m_GL;
    GLuint m_Shaders[6] = {};
    bool m_Linked = false, m_Validated = false;
    bool m_HasGeometry = false, m_HasTessControl = false, m_HasTessEvaluation = false;
    GLuint m_Program = 0;
    int m_GeometryInputPrimitive = 0;
    int m_PatchVertices = 0;
    uint32_t m_ClipDistanceMask = 0;
    uint32_t m_InputChannelMask = 0;
    GpuProgramParameters m_Parameters;
    std::vector<RandomWriteParameterGLES> m_RandomWrites;
    // The last values written to each plain uniform: offsets (in floats) per
    // value parameter, then the values themselves.
    dynamic_array<int> m_ValueOffsets;
    dynamic_array<float> m_ValueCache;
};

// Binds every vertex attribute name the text uses to the next location and sets
// its channel's bit; false (with an error) when the locations run out.
bool BindAttributeLocations(GLWrapperGLES& gl, const core::string& vertexText, GLuint program, uint32_t& channelMask);
