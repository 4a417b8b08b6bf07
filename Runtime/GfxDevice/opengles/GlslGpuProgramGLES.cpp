// Compiling and linking GLSL programs on the GLES device.
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderSourceSections.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

#ifndef GL_TESS_CONTROL_OUTPUT_VERTICES
#define GL_TESS_CONTROL_OUTPUT_VERTICES 0x8E75
#endif
#ifndef GL_GEOMETRY_INPUT_TYPE
#define GL_GEOMETRY_INPUT_TYPE 0x8917
#endif

namespace
{
// Bits of GraphicsCaps::shaderCaps that CompileAndLink tests before it creates a shader object:
// one for a geometry section, one for a hull or domain section.
enum : uint32_t
{
    kShaderCapsGeometryBit = 0x1000,
    kShaderCapsTessellationBit = 0x20000,
};

// The engine primitive kind of a geometry stage's GL input type; -1 for others.
int PrimitiveOfGeometryInput(GLint type)
{
    // The caller treats -1 as a failed program, so an adjacency input such as GL_LINES_ADJACENCY
    // is rejected after linking.
    switch (type)
    {
    case GL_POINTS:
        return kPrimitivePoints;
    case GL_LINES:
        return kPrimitiveLines;
    case GL_LINE_STRIP:
        return kPrimitiveLineStrip;
    case GL_TRIANGLES:
        return kPrimitiveTriangles;
    case GL_TRIANGLE_STRIP:
        return kPrimitiveTriangleStrip;
    default:
        return -1;
    }
}
} // namespace

// Locations are handed out densely in table order, not by channel number: text that names only the
// first and third table entries gets locations 0 and 1. GL applies these bindings at the next
// link, so this has to run before LinkProgram. Bits are added to channelMask as names are found,
// so after a false return it may hold a partial set.
bool BindAttributeLocations(GLWrapperGLES& gl, const core::string& vertexText, GLuint program, uint32_t& channelMask)
{
    const int maxAttributes = GetGraphicsCapsGLES().maxVertexAttributes;
    int location = 0;
    for (const GlslVertexInputName& attribute : kGlslVertexInputNames)
    {
        if (vertexText.find(attribute.name) == core::string::npos)
            continue;
        // With a limit of 16, locations 0 to 15 are given out and a seventeenth used name ends
        // here.
        if (location >= maxAttributes)
        {
            ErrorString(FormatString("Shader uses too many vertex attributes for this platform (max is %i)", maxAttributes).c_str());
            return false;
        }
        gl.gl.glBindAttribLocation(program, GLuint(location++), attribute.name);
        channelMask |= 1u << attribute.channel;
    }
    return true;
}

GlslGpuProgramGLES::GlslGpuProgramGLES(GLWrapperGLES& gl, const char* source, const char* shaderName,
                                       CreateGpuProgramOutput& output)
    : m_GL(gl)
{
    if (source == nullptr || source[0] == '\0')
        return;
    // Marked unsupported up front and cleared only on the last line, so both early returns below
    // leave the program refused.
    m_NotSupported = 1;
    uint32_t channelMask = 0;
    if (!CompileAndLink(core::string(source), channelMask))
    {
        LogString(FormatString("Note: Creation of internal variant of shader '%s' failed.\n",
                               shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown>")
                      .c_str());
        return;
    }
    output.value = int32_t(channelMask);
    m_InputChannelMask = channelMask;
    Reflect();
    // The pointer refers to a member, so the layout lives only as long as this object.
    output.pointer = &m_Parameters;
    // The texture count exists only once Reflect has filled the layout; by then output is already
    // written, even for a program refused here. With 16 units, 16 textures pass and 17 do not.
    if (int(m_Parameters.GetTextureParams().size()) > GetGraphicsCapsGLES().maxTextureUnits)
    {
        LogString(FormatString("Warning: Shader '%s' exceeds the number of texture image units, marking as "
                               "unsupported.\n",
                               shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown>")
                      .c_str());
        return;
    }
    m_NotSupported = 0;
}

void GlslGpuProgramGLES::Reflect()
{
    // Reflection sets sampler uniforms with glUniform1i, which acts on the current program, so the
    // program is made current first. Where a device state exists the change goes through it rather
    // than straight to the wrapper.
    DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (state != nullptr)
        state->SetProgram(m_Program, HasTessellation(), m_PatchVertices, m_ClipDistanceMask);
    else
        m_GL.UseProgram(m_Program, HasTessellation());
    BindProgramParameters(m_GL, m_Program, m_Parameters, m_RandomWrites);
    if (state != nullptr)
        for (const GpuProgramParameters::ConstantBuffer& buffer : m_Parameters.GetConstantBuffers())
            state->ConstantBuffers().Register(buffer.nameID, buffer.size, nullptr);
    BuildUniformValueCache(m_Parameters, m_ValueOffsets, m_ValueCache);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (GLuint& shader : m_Shaders)
        m_GL.DeleteShader(shader);
    m_GL.DeleteProgram(m_Program);
}

// Vertex and fragment count as present once their shader object exists, even if linking fails; the
// flags for the other stages are set only after a successful link.
bool GlslGpuProgramGLES::HasStage(int stage) const
{
    switch (stage)
    {
    case 1:
        return m_Shaders[1] != 0 || m_Linked;
    case 2:
        return m_Shaders[2] != 0 || m_Linked;
    case 3:
        return m_HasGeometry;
    case 4:
        return m_HasTessControl;
    case 5:
        return m_HasTessEvaluation;
    default:
        return false;
    }
}

bool GlslGpuProgramGLES::CompileAndLink(const core::string& source, uint32_t& channelMask)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const uint32_t shaderCaps = GetGraphicsCaps().shaderCaps;
    // Each extraction leaves the text outside its sections; what is left after
    // all five is the header every stage shares.
    core::string header = source;
    auto extract = [&header](const char* stage) {
        core::string rest;
        core::string section = ExtractIfdefSections(header, stage, &rest);
        header = rest;
        return section;
    };
    core::string vertex = extract("VERTEX");
    core::string fragment = extract("FRAGMENT");
    core::string geometry = extract("GEOMETRY");
    core::string domain = extract("DOMAIN");
    core::string hull = extract("HULL");

    // Must run after the five extractions, when header holds just the shared text. A section of at
    // most two characters counts as absent and gets no header; otherwise the header alone would
    // make the size tests below see a stage that has no code. Vertex and fragment get the header
    // regardless.
    auto prefixed = [&header](const core::string& section, bool always) {
        if (!always && section.size() <= 2)
            return TrimGlsl(section);
        core::string text = header;
        text += section;
        return TrimGlsl(text);
    };
    vertex = prefixed(vertex, true);
    fragment = prefixed(fragment, true);
    geometry = prefixed(geometry, false);
    hull = prefixed(hull, false);
    domain = prefixed(domain, false);

    if (caps.hasClipDistance)
        m_ClipDistanceMask = ReadClipDistanceMask(vertex);
    const bool hasGeometry = geometry.size() > 2, hasHull = hull.size() > 2, hasDomain = domain.size() > 2;
    if ((hasGeometry && (shaderCaps & kShaderCapsGeometryBit) == 0) ||
        ((hasHull || hasDomain) && (shaderCaps & kShaderCapsTessellationBit) == 0))
        return false;

    // Without vertex texture support, a vertex text that mentions a texture lookup gets no shader
    // object; slot 1 then stays 0 and fails the compile check below.
    if (caps.hasVertexTextures ||
        (vertex.find("texture2D") == core::string::npos && vertex.find("tex2D") == core::string::npos))
    {
        if (caps.isAdreno)
            InsertAdrenoDefine(vertex);
        if (!caps.hasVertexTextures && caps.isNVIDIA)
            RemoveExternalImageExtensionLine(vertex);
        m_Shaders[1] = m_GL.CreateShader(0, vertex.c_str());
    }
    else
        ErrorString("GLES20: vprog textures are used, but not supported.\n");

    if (caps.level >= 1 && caps.level <= 4)
        EnsureFragmentPrecision(fragment, caps.hasHighpFragment);
    if (caps.isAdreno)
        InsertAdrenoDefine(fragment);
    m_Shaders[2] = m_GL.CreateShader(4, fragment.c_str());
    if (hasGeometry)
        m_Shaders[3] = m_GL.CreateShader(3, geometry.c_str());
    if (hasHull)
        m_Shaders[4] = m_GL.CreateShader(1, hull.c_str());
    if (hasDomain)
        m_Shaders[5] = m_GL.CreateShader(2, domain.c_str());

    // Only the vertex slot has to be nonzero here. The loop has no early exit, so a failure in one
    // stage does not keep the others from being checked.
    bool compiled = m_Shaders[1] != 0;
    for (GLuint& shader : m_Shaders)
        if (shader != 0 && !m_GL.CheckShader(shader))
            compiled = false;
    if (!compiled)
        return false;

    // Arguments follow the pipeline order (vertex, hull, domain, geometry, fragment), not the slot
    // order; absent stages pass 0.
    m_Program = m_GL.CreateGraphicsProgram(m_Shaders[1], m_Shaders[4], m_Shaders[5], m_Shaders[3], m_Shaders[2]);
    if (!BindAttributeLocations(m_GL, vertex, m_Program, channelMask))
    {
        m_GL.DeleteProgram(m_Program);
        return false;
    }
    m_GL.LinkProgram(m_Program);
    if (!m_GL.CheckProgram(m_Program))
        return false;

    m_Linked = m_Validated = true;
    m_HasTessControl = hasHull;
    m_HasTessEvaluation = hasDomain;
    m_HasGeometry = hasGeometry;
    // Read only with a hull stage, because GL raises an error for this query on a program without
    // one; otherwise the count stays 0.
    if (m_HasTessControl)
        m_GL.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_HasGeometry)
    {
        GLint input = 0;
        m_GL.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        m_GeometryInputPrimitive = PrimitiveOfGeometryInput(input);
        if (m_GeometryInputPrimitive < 0)
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            m_GL.DeleteProgram(m_Program);
            m_Linked = m_Validated = false;
            return false;
        }
    }
    return true;
}
