// The back-buffer blitter: a full-screen triangle sampling one texture.
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"

#include <cstdio>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
// Draws one texture over the viewport with a small GL program and fixed render states of its own.
// Create builds the program, buffers and states once; Blit and BlitRect work out which part of the
// texture to show and share Draw, which turns the TextureID into a GL name through the record
// reader held here. The reader must be set and Create must have succeeded first, or Draw returns
// without drawing.
GLTextureRecordReader s_RecordReader = nullptr;

// Three vertices of x, y, u, v. The triangle reaches to 3, so clipping leaves exactly the
// viewport, and UV runs 0 to 1 across it: the corner (1, 1) gets UV (1, 1).
const float kTriangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};
} // namespace

void SetGLTextureRecordReader(GLTextureRecordReader reader)
{
    s_RecordReader = reader;
}

void BackBufferBlitterGLES::BuildSources(int level, bool keepAlpha, bool convertToSRGB, char* vertex,
                                         size_t vertexSize, char* fragment, size_t fragmentSize)
{
    // ES 2.0 gets no version line, which GLSL ES reads as version 1.00, the one with attribute,
    // varying and gl_FragColor.
    const char* version = IsDesktopLevel(level) ? "#version 150" : level == kGLContextLevelES20 ? "" : "#version 300 es";
    // The macros let one shader body serve both dialects. DECLARE_FRAG_COLOR is missing for ES
    // 2.0, so the body's #ifdef leaves the output declaration out there.
    const char* definitions =
        level == kGLContextLevelES20
            ? "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
              "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n"
            : "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
              "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n"
              "#define SAMPLE_TEXTURE_2D texture\n";
    std::snprintf(vertex, vertexSize,
                  "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                  "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                  "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n",
                  version, definitions);
    // step picks the linear part below 0.00313 and the power curve from there up; white stays
    // white, as 1.055 - 0.055 is 1. Without conversion the text is empty and its place in the
    // source vanishes.
    const char* function = convertToSRGB ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, "
                                           "vec3(0.41666)) * 1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n"
                                         : "";
    const char* color = convertToSRGB ? (keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)")
                                      : (keepAlpha ? "c" : "vec4(c.rgb, 1.0)");
    std::snprintf(fragment, fragmentSize,
                  "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                  "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
                  "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n",
                  version, definitions, function, color);
}

// Returns at once when a program exists, so the two flags count only on the call that builds it;
// other flags need a Destroy first.
bool BackBufferBlitterGLES::Create(GfxDevice& device, bool keepAlpha, bool convertToSRGB)
{
    if (m_Program != 0)
        return true;
    GLWrapperGLES& gl = *GetCurrentGLWrapper();
    char vertexSource[1024], fragmentSource[1536];
    BuildSources(GetGraphicsCapsGLES().level, keepAlpha, convertToSRGB, vertexSource, sizeof(vertexSource),
                 fragmentSource, sizeof(fragmentSource));
    GLuint vertex = gl.CreateShader(0, vertexSource);
    GLuint fragment = gl.CreateShader(4, fragmentSource);
    // A blitter that failed to build must not draw with a half-made program.
    const bool vertexOk = gl.CheckShader(vertex);
    const bool fragmentOk = gl.CheckShader(fragment);
    if (!vertexOk || !fragmentOk)
    {
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
        m_Program = 0;
        return false;
    }
    GLuint program = gl.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    // An attribute location takes effect at link time, so it is set before LinkProgram. Draw feeds
    // its vertices to location 0.
    gl.gl.glBindAttribLocation(program, 0, "vertex");
    gl.LinkProgram(program);
    // The linked program no longer needs the shader objects.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    if (!gl.CheckProgram(program))
    {
        m_Program = 0;
        return false;
    }
    m_Program = program;
    // Uniform locations exist only after a successful link, and are kept so that draws need not
    // look them up.
    m_TexLocation = gl.gl.glGetUniformLocation(program, "tex");
    m_OffsetScaleLocation = gl.gl.glGetUniformLocation(program, "uvOffsetAndScale");
    m_VertexBuffer = gl.CreateBuffer(kGLArrayBuffer, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    m_IndexBuffer = gl.CreateBuffer(kGLElementArrayBuffer, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    GfxDepthState depth;
    // The blit leaves the depth buffer as it was.
    depth.depthWrite = 0;
    depth.depthFunc = 0;
    m_DepthState = device.CreateDepthState(depth);
    GfxStencilState stencil;
    m_StencilState = device.CreateStencilState(stencil);
    GfxBlendState blend;
    for (auto& target : blend.renderTargetBlend)
    {
        target[7] = 15; // write mask: all four channels
        // Source times one plus target times zero: the blit replaces what was there instead of
        // blending with it.
        target[1] = 1;  // one
        target[2] = 0; // zero
        target[3] = 1;
        target[4] = 0;
    }
    m_BlendState = device.CreateBlendState(blend);
    GfxRasterState raster;
    raster.cullMode = 0;
    m_RasterState = device.CreateRasterState(raster);
    return true;
}

// Without a current wrapper no GL call can be made, so only the members are reset.
void BackBufferBlitterGLES::Destroy()
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (gl != nullptr)
        Destroy(*gl);
    *this = BackBufferBlitterGLES();
}

void BackBufferBlitterGLES::Destroy(GLWrapperGLES& gl)
{
    // Only names that were made are deleted, so a blitter that was never built, or only partly,
    // can be passed here.
    if (m_Program != 0)
        gl.DeleteProgram(m_Program);
    if (m_VertexBuffer != 0)
        gl.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != 0)
        gl.DeleteBuffer(m_IndexBuffer);
    *this = BackBufferBlitterGLES();
}

void BackBufferBlitterGLES::Blit(GfxDevice& device, TextureID texture)
{
    const float offsetAndScale[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Draw(device, texture, offsetAndScale);
}

void BackBufferBlitterGLES::BlitRect(GfxDevice& device, int sourceWidth, int sourceHeight, TextureID texture, int x,
                                     int y, int width, int height, const RectInt& destination)
{
    // Source pixels become UV, so the source sizes must not be zero. With a width of 1024, x 256
    // and width 512 give offset 0.25 and scale 0.5, showing u from 0.25 to 0.75.
    const float offsetAndScale[4] = {float(x) / float(sourceWidth), float(y) / float(sourceHeight),
                                     float(width) / float(sourceWidth), float(height) / float(sourceHeight)};
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    // The triangle fills the viewport, so the viewport is what places the picture. The scissor
    // goes off because it could cut the destination.
    device.SetViewport(destination);
    device.DisableScissor();
    Draw(device, texture, offsetAndScale);
    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}

void BackBufferBlitterGLES::Draw(GfxDevice& device, TextureID texture, const float offsetAndScale[4])
{
    // Leaves before any GL state is touched; so does a texture with no record or one the reader
    // turns down.
    if (m_Program == 0 || m_Program == kInvalidGLName)
        return;
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    {
        BackendTextureMap& map = GetBackendTextureMap();
        const void* record = map.Get(texture);
        if (record == nullptr || s_RecordReader == nullptr || !s_RecordReader(record, name, target))
            return;
    }
    GLWrapperGLES& gl = *GetCurrentGLWrapper();
    // Through the device's state when a GLES device runs, so its own records of
    // the program and of unit 0 stay true and its next bind is not skipped.
    DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (state != nullptr)
        state->SetProgram(m_Program, false, 0, 0);
    else
        gl.UseProgram(m_Program);
    // One attribute of four floats carries the position in xy and the UV in zw.
    gl.SetVertexAttribute(0, m_VertexBuffer, 0, 4, 0, 0);
    gl.BindElementArrayBuffer(m_IndexBuffer);
    if (state != nullptr)
        state->BindTexture(name, target, 0, -1);
    else
        gl.BindTexture(0, name, target);
    // Uniforms go to the program in use, so this has to follow the program bind above. The 0 is
    // the unit the texture was just bound to.
    gl.gl.glUniform1i(m_TexLocation, 0);
    gl.gl.glUniform4fv(m_OffsetScaleLocation, 1, offsetAndScale);
    // These four states stay set after the draw; BlitRect puts back only viewport and scissor, so
    // the caller sets its own again.
    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);
    gl.DrawElements(0, 0, 3, 0, 1);
    // Keeps later index buffer work from landing on the blitter's own buffer.
    gl.BindElementArrayBuffer(0);
}
