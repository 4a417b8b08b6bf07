// The wrapper's remaining draw-time state: vertex arrays, tessellation patches,
// wireframe, clip distances, captured, indirect and compute draws, draw buffers,
// renderbuffers, whole-surface blits, and the blend and stencil translations.
#include <cstring>

#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
// The 0 in entry 2 keeps the later indexes in place, so topology 3 gives GL_LINES and 5 gives
// GL_POINTS.
const GLenum kTopologies[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Entries 0 and 8 are both GL_ALWAYS, so the fallback to entry 0 in Compare lets the test pass.
const GLenum kCompare[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                            GL_ALWAYS};
// Entries 3 and 4 clamp at the ends of the stencil range, while 6 and 7 wrap around.
const GLenum kStencilOps[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactors[11] = {GL_ZERO,      GL_ONE,       GL_DST_COLOR, GL_SRC_COLOR,
                                  GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// Entries 0 to 4 are ordinary blend equations, 5 to 20 are logic operations and 21 to 35 are the
// KHR advanced equations. TranslateBlendState tests some of these index ranges as plain numbers,
// so a reordering here must be matched there.
const GLenum kBlendOps[36] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX, GL_CLEAR, GL_SET, GL_COPY,
    GL_COPY_INVERTED, GL_NOOP, GL_INVERT, GL_AND, GL_NAND, GL_OR, GL_NOR, GL_XOR, GL_EQUIV, GL_AND_REVERSE,
    GL_AND_INVERTED, GL_OR_REVERSE, GL_OR_INVERTED, GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR,
    GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
};
const GLbitfield kBlitMasks[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                  GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};

// Like the three helpers below, this replaces an index past the end of its table with entry 0,
// here GL_ZERO. The constants in these tables all fit in 16 bits, so the narrowing loses nothing.
uint16_t Factor(uint8_t index) { return uint16_t(kBlendFactors[index < 11 ? index : 0]); }
uint16_t Operation(uint8_t index) { return uint16_t(kBlendOps[index < 36 ? index : 0]); }
uint16_t Compare(uint8_t index) { return uint16_t(kCompare[index < 9 ? index : 0]); }
uint16_t StencilOp(uint8_t index) { return uint16_t(kStencilOps[index < 8 ? index : 0]); }
} // namespace

bool GLWrapperGLES::IsVertexArray(GLContextObject vertexArray)
{
    // Vertex arrays are not shared between contexts, so the same number can name a different
    // object in this one. A name from another context is therefore replaced by kInvalidGLName
    // before the driver is asked. Name 0 goes through unchanged, and GL answers false for it.
    const bool own = vertexArray.name == 0 || vertexArray.context == m_CurrentContext;
    return gl.glIsVertexArray(own ? vertexArray.name : kInvalidGLName) == GL_TRUE;
}

void GLWrapperGLES::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    // The value is recorded even with caching off, so the cached count still matches the last one
    // sent.
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

void GLWrapperGLES::SetPolygonMode(bool wireframe)
{
    if (!GetGraphicsCapsGLES().hasPolygonMode || (m_Caching && m_Wireframe == wireframe))
        return;
    m_Wireframe = wireframe;
    if (wireframe)
    {
        // GL has a separate polygon offset switch for polygons drawn as lines, so it is turned on
        // and off together with the mode.
        Enable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void GLWrapperGLES::SetClipDistances(uint32_t mask)
{
    if (!GetGraphicsCapsGLES().hasClipDistance || (m_Caching && m_ClipDistances == mask))
        return;
    // With caching off the old state is taken as the inverse of the new mask, so every bit differs
    // and all 32 switches are sent.
    const uint32_t previous = m_Caching ? m_ClipDistances : ~mask;
    m_ClipDistances = mask;
    // The loop ends once neither mask has a bit left at i or above. Going from 0b0011 to 0b0110
    // disables distance 0, skips 1, enables 2 and stops at i = 3. The test of i comes first
    // because shifting a 32-bit value by 32 is undefined.
    for (int i = 0; i < 32 && ((previous | mask) >> i) != 0; ++i)
    {
        const uint32_t bit = 1u << i;
        if (((previous ^ mask) & bit) == 0)
            continue;
        if (mask & bit)
            gl.glEnable(GL_CLIP_DISTANCE0 + GLenum(i));
        else
            gl.glDisable(GL_CLIP_DISTANCE0 + GLenum(i));
    }
}

void GLWrapperGLES::DrawCapture(int topology, int vertexCount)
{
    const GLenum mode = kTopologies[topology >= 0 && topology < 6 ? topology : 0];
    NoteDrawStencilWrites();
    gl.glBeginTransformFeedback(mode);
    // A tessellating program takes patches as input, while the capture above was begun with the
    // mode of the primitives that are recorded.
    gl.glDrawArrays(m_ProgramHasTessellation ? GL_PATCHES : mode, 0, vertexCount);
    gl.glEndTransformFeedback();
}

void GLWrapperGLES::DrawArraysIndirect(int topology, GLuint buffer, uintptr_t offset)
{
    // The draw arguments are read from the buffer bound here, so offset is a byte position inside
    // it, passed in the form of a pointer.
    BindBufferTarget(buffer, kGLDrawIndirectBuffer);
    NoteDrawStencilWrites();
    gl.glDrawArraysIndirect(m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology],
                            reinterpret_cast<const void*>(offset));
}

void GLWrapperGLES::DrawElementsIndirect(int topology, GLuint buffer, uintptr_t offset)
{
    BindBufferTarget(buffer, kGLDrawIndirectBuffer);
    NoteDrawStencilWrites();
    // The index type is fixed, so the bound element buffer must hold 16-bit indices.
    gl.glDrawElementsIndirect(m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology], GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(offset));
}

void GLWrapperGLES::DispatchCompute(int x, int y, int z)
{
    // The counter goes up for every dispatch, without looking at what the shader writes.
    ++m_StencilChanges;
    gl.glDispatchCompute(GLuint(x), GLuint(y), GLuint(z));
}

void GLWrapperGLES::DispatchComputeIndirect(GLuint buffer, uintptr_t offset)
{
    BindBufferTarget(buffer, kGLDispatchIndirectBuffer);
    ++m_StencilChanges;
    gl.glDispatchComputeIndirect(GLintptr(offset));
}

void GLWrapperGLES::BlitFramebufferWhole(GLContextObject source, int readBuffer, GLContextObject destination,
                                         int width, int height, int maskKind)
{
    // Without blit support nothing is copied, and the caller gets no sign of it.
    if (!GetGraphicsCapsGLES().hasBlitFramebuffer)
        return;
    const int rect[4] = {0, 0, width, height};
    // Same size on both sides: the intermediate framebuffer is never used.
    BlitFramebuffer(source, readBuffer, destination, kNoContextObject, rect, rect, maskKind);
}

void GLWrapperGLES::DrawBuffers(int count, const GLenum* buffers)
{
    // OpenGL ES has no glDrawBuffer, so even a single buffer takes the array call there. On
    // desktop levels a count of 1 or less reads buffers[0], so the array needs at least one entry.
    if (count > 1 || IsESLevel(m_Level))
        gl.glDrawBuffers(count, buffers);
    else
        gl.glDrawBuffer(buffers[0]);
}

// Fills format in a fixed order: red, green, blue, alpha, depth and stencil bits, then samples,
// sample buffers, coverage samples and coverage buffers. The last four are 0 where the capability
// is absent, which also avoids querying an enum the driver may not know.
void GLWrapperGLES::GetFramebufferFormat(int format[10])
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLenum bits[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        format[i] = GetInteger(bits[i]);
    format[6] = caps.hasMSAA ? GetInteger(GL_SAMPLES) : 0;
    format[7] = caps.hasMSAA ? GetInteger(GL_SAMPLE_BUFFERS) : 0;
    format[8] = caps.hasCoverageSample ? GetInteger(GL_COVERAGE_SAMPLES_NV) : 0;
    format[9] = caps.hasCoverageSample ? GetInteger(GL_COVERAGE_BUFFERS_NV) : 0;
}

GLuint GLWrapperGLES::CreateRenderbuffer(int samples, int graphicsFormat, int width, int height)
{
    GLuint name = 0;
    ++m_StencilChanges;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    const GLenum internal = m_Translation.GetFormat(graphicsFormat).internalFormat;
    // A multisample request quietly becomes single-sample storage when the capability is missing.
    if (samples > 1 && GetGraphicsCapsGLES().hasMSAA)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    // The renderbuffer binding is left at 0, not at what it was before the call.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void GLWrapperGLES::DeleteRenderbuffer(GLuint& name)
{
    if (name == 0 || name == kInvalidGLName)
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &name);
    // The caller's variable is overwritten, so a second delete through it returns early.
    name = kInvalidGLName;
}

GLBlendStateDesc TranslateBlendState(const uint8_t source[72])
{
    GLBlendStateDesc result = {};
    std::memcpy(result.source, source, 72);
    // Byte 64, just past the eight targets of 8 bytes each, can force blending on even if every
    // target is neutral.
    result.blendingNeeded = source[64] != 0;
    for (int i = 0; i < 8; ++i)
    {
        // Target 3 starts at byte 24, so its source color factor is byte 25. Byte 0 of a target is
        // not translated and survives only in the copy in result.source.
        const uint8_t* target = source + i * 8;
        GLBlendStateDesc::Target& out = result.targets[i];
        out.sourceColor = Factor(target[1]);
        out.destinationColor = Factor(target[2]);
        out.sourceAlpha = Factor(target[3]);
        out.destinationAlpha = Factor(target[4]);
        out.colorEquation = Operation(target[5]);
        out.alphaEquation = Operation(target[6]);
        const auto minMax = [](uint8_t op) { return op == 3 || op == 4; };
        const auto advanced = [](uint8_t op) { return op >= 21 && op <= 35; };
        // Bit 1 marks a min or max operation and bit 2 an advanced one, in either color or alpha.
        // Color operation 4 with alpha operation 0 gives 1, and operation 21 for both gives 2.
        out.equationKind = uint16_t((minMax(target[5]) || minMax(target[6]) ? 1 : 0) |
                                    (advanced(target[5]) || advanced(target[6]) ? 2 : 0));
        // Factors one and zero with add for both color and alpha simply write the source. Any
        // departure from that, in any of the eight targets, turns blending on for the whole state.
        if (target[1] != 1 || target[2] != 0 || target[3] != 1 || target[4] != 0 || target[5] != 0 || target[6] != 0)
            result.blendingNeeded = true;
    }
    return result;
}

GLStencilStateGL TranslateStencilState(const GLStencilStateDesc& source)
{
    GLStencilStateGL result = {};
    // The untranslated description travels with the GL values.
    result.source = source;
    result.frontCompare = Compare(source.frontCompare);
    result.frontPass = StencilOp(source.frontPass);
    result.frontFail = StencilOp(source.frontFail);
    result.frontDepthFail = StencilOp(source.frontDepthFail);
    result.backCompare = Compare(source.backCompare);
    result.backPass = StencilOp(source.backPass);
    result.backFail = StencilOp(source.backFail);
    result.backDepthFail = StencilOp(source.backDepthFail);
    return result;
}
