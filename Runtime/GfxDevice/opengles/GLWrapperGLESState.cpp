// The wrapper's cached pipeline state: the reset, programs, vertex input,
// stencil and cull state, draws, clears and framebuffers with the per-context rule.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
// The draw calls index this table with no range check, so a topology must lie in 0 to 5. Slot 2
// holds a bare 0, which has the same value as GL_POINTS.
const GLenum kTopologies[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Slots 0 and 8 both mean GL_ALWAYS, so a zeroed description compares as "always pass".
// CompareEnum sends any index from 9 upwards to slot 0 as well.
const GLenum kCompare[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                            GL_ALWAYS};
const GLenum kStencilOps[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// BlitFramebuffer selects an entry with maskKind & 3, so 4 wraps round to the colour mask. Entry 3
// copies colour and depth together but leaves stencil alone.
const GLbitfield kBlitMasks[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                  GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};

GLenum CompareEnum(uint8_t index) { return kCompare[index < 9 ? index : 0]; }
GLenum StencilOpEnum(uint8_t index) { return kStencilOps[index < 8 ? index : 0]; }

// Index 0 reads nothing, 2 reads the back buffer, and from 3 on the value counts colour
// attachments: 5 gives GL_COLOR_ATTACHMENT0 + 2. Index 1 means "leave the read buffer alone" and
// must be filtered out by the caller, as BlitFramebuffer does; here it would land below
// GL_COLOR_ATTACHMENT0.
GLenum ReadBufferEnum(int index)
{
    if (index == 0)
        return GL_NONE;
    if (index == 2)
        return GL_BACK;
    return GL_COLOR_ATTACHMENT0 + GLenum(index - 3);
}
} // namespace

// Forces GL into a known state and writes the same values into the cached members, so that later
// setters can skip redundant calls. It is needed whenever GL may have been changed behind the
// wrapper's back. A setter that gains a new cached member needs a matching reset here, or it will
// compare against a stale value.
void GLWrapperGLES::Invalidate()
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    m_OwningContext = m_CurrentContext;
    // While this is false the setters used below issue their GL call even when the cached value
    // already matches. It goes back to true only at the very end, once cache and GL agree.
    m_Caching = false;
    m_EnabledMask = 0;
    // Whatever was concluded about stencil contents before the reset no longer counts.
    ++m_StencilChanges;

    gl.glDisable(GL_DEPTH_TEST);
    Disable(kGLBlend);
    Disable(kGLSampleAlphaToCoverage);
    Disable(kGLStencilTest);
    Disable(kGLPolygonOffsetFill);
    Disable(kGLScissorTest);
    Enable(kGLDither);
    if (IsDesktopLevel(m_Level) && caps.hasMSAA)
        Enable(kGLMultisample);
    if (caps.isDesktopContext)
        Enable(kGLTextureCubeMapSeamless);

    // Depth testing ends up on, but with writes off and GL_ALWAYS as the comparison, so until a
    // real depth state is set, depth neither rejects a fragment nor changes.
    gl.glDepthMask(GL_FALSE);
    Enable(kGLDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);
    // The GL defaults were just written directly, so no state object describes them. With null
    // remembered, the next non-null state passed to SetStencilState differs and is sent in full.
    m_StencilState = nullptr;

    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    if (caps.hasPolygonMode)
        SetPolygonMode(false);
    if (caps.hasClipDistance)
        for (int i = 0; i < 8; ++i)
            gl.glDisable(GL_CLIP_DISTANCE0 + GLenum(i));
    m_ClipDistances = 0;
    // No real patch size is negative, so this value matches none.
    m_PatchVertices = -1;

    const int units = caps.maxTextureUnits < kGLMaxTextureUnits ? caps.maxTextureUnits : kGLMaxTextureUnits;
    // Every unit is first marked unknown, then those the driver really has are bound to sampler 0
    // and recorded as such. Units past the driver's limit keep the invalid name.
    for (TextureUnit& unit : m_TextureUnits)
        unit.sampler = kInvalidGLName;
    if (caps.hasSamplerObjects)
        for (int unit = 0; unit < units; ++unit)
        {
            gl.glBindSampler(GLuint(unit), 0);
            m_TextureUnits[unit].sampler = 0;
        }

    // These targets depend on capabilities. They start as unknown and become 0 below only where
    // the driver supports the target and the binding has really been cleared.
    m_Buffers[kGLDispatchIndirectBuffer] = kInvalidGLName;
    m_Buffers[kGLCopyWriteBuffer] = kInvalidGLName;
    m_Buffers[kGLElementArrayBuffer] = kInvalidGLName;
    m_Buffers[kGLArrayBuffer] = 0;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_Buffers[kGLElementArrayBuffer] = 0;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (caps.hasDrawIndirect)
    {
        m_Buffers[kGLDrawIndirectBuffer] = 0;
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    }
    if (caps.hasCopyBuffer)
    {
        m_Buffers[kGLCopyReadBuffer] = 0;
        m_Buffers[kGLCopyWriteBuffer] = 0;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // The second bound keeps the loop inside the cached slots when the driver reports more
    // bindings; the storage and atomic counter loops below are capped in the same way, at 24 and
    // 8.
    if (caps.hasUniformBuffers)
        for (int i = 0; i < caps.maxUniformBufferBindings && i < 64; ++i)
        {
            m_UniformBuffers[i] = 0;
            gl.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), 0);
        }
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0)
    {
        for (int i = 0; i < caps.maxShaderStorageBufferBindings && i < 24; ++i)
        {
            m_StorageBuffers[i] = 0;
            gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(i), 0);
        }
        for (int i = 0; i < caps.maxAtomicCounterBufferBindings && i < 8; ++i)
        {
            m_AtomicBuffers[i] = 0;
            gl.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 0);
        }
        m_Buffers[kGLDispatchIndirectBuffer] = 0;
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    UseProgram(0, false);
    m_ActiveUnit = -1;
    // Counting down leaves unit 0 active at the end, because BindTexture activates each unit it
    // visits.
    for (int unit = units - 1; unit >= 0; --unit)
        BindTexture(unit, 0, GL_TEXTURE_2D);

    // OpenGL ES 2.0 has no GL_UNPACK_ROW_LENGTH, so setting it there would raise an error.
    if (m_Level != kGLContextLevelES20)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are tightly packed in both directions. With GL's default alignment of 4, a row of three
    // RGB8 pixels, 9 bytes, would be treated as 12.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // BindFramebuffer does not look at m_Caching, so the remembered binding is overwritten first.
    // If name 0 were still remembered, the call would return early without touching GL.
    m_Framebuffers[kGLDrawFramebuffer] = kNoContextObject;
    BindFramebuffer(kGLDrawFramebuffer, {0, m_CurrentContext});
    m_Framebuffers[kGLReadFramebuffer] = kNoContextObject;
    BindFramebuffer(kGLReadFramebuffer, {0, m_CurrentContext});

    if (caps.hasVertexArrayObjects)
    {
        // One vertex array object per context stands for the default vertex state.
        if (m_DefaultVertexArray.context != m_CurrentContext || m_DefaultVertexArray.name == 0)
            m_DefaultVertexArray = GenVertexArray();
        m_VertexArray = kNoContextObject;
        BindVertexArray(m_DefaultVertexArray);
    }

    const int attributes = caps.maxVertexAttributes < kGLMaxVertexAttributes ? caps.maxVertexAttributes
                                                                              : kGLMaxVertexAttributes;
    // This has to follow the vertex array bind above, since the enable flags belong to whichever
    // vertex array object is bound.
    for (int i = 0; i < attributes; ++i)
        gl.glDisableVertexAttribArray(GLuint(i));
    m_AttributeMask = 0;
    for (VertexAttribute& attribute : m_Attributes)
        attribute = VertexAttribute();
    m_Caching = true;
}

// The tessellation flag is stored only when the program is actually switched, so it must be a
// fixed property of the program name. The draw calls read it to choose GL_PATCHES.
void GLWrapperGLES::UseProgram(GLuint program, bool hasTessellation)
{
    if (m_Caching && m_Program == program)
        return;
    m_Program = program;
    m_ProgramHasTessellation = hasTessellation;
    gl.glUseProgram(program);
}

// Vertex array objects are not shared between contexts, so the name is stored with the context
// that made it.
GLContextObject GLWrapperGLES::GenVertexArray()
{
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    return {name, m_CurrentContext};
}

void GLWrapperGLES::BindVertexArray(GLContextObject vertexArray)
{
    // Name 0 is the same default object whatever context it is tagged with, so two zero names
    // match even when their contexts differ.
    if (m_Caching && ((vertexArray.name == 0 && m_VertexArray.name == 0) || vertexArray == m_VertexArray))
        return;
    m_VertexArray = vertexArray;
    // A name from another context could denote an unrelated object here, so it is replaced by the
    // invalid name.
    gl.glBindVertexArray(vertexArray.context == m_CurrentContext || vertexArray.name == 0 ? vertexArray.name
                                                                                          : kInvalidGLName);
}

// The index must be below the size of m_Attributes and the driver's attribute limit; it is used
// unchecked both as a shift and as an array index. The offset counts bytes from the start of the
// buffer.
void GLWrapperGLES::SetVertexAttribute(int index, GLuint buffer, int vertexFormat, int components, uint32_t stride,
                                       uint64_t offset)
{
    const uint32_t bit = 1u << index;
    // Enabling is handled apart from the layout: an attribute that was disabled and returns with
    // the same layout needs only this call, because DisableVertexAttribute keeps its cached entry.
    if (!m_Caching || (m_AttributeMask & bit) == 0)
    {
        gl.glEnableVertexAttribArray(GLuint(index));
        m_AttributeMask |= bit;
    }
    VertexAttribute& cached = m_Attributes[index];
    if (m_Caching && cached.buffer == buffer && cached.format == vertexFormat && cached.components == components &&
        cached.stride == stride && cached.offset == offset)
        return;
    cached = {buffer, uint16_t(vertexFormat), uint8_t(components), stride, offset};
    // The pointer calls below capture the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // bind must come first.
    BindBufferTarget(buffer, kGLArrayBuffer);
    const uint64_t format = m_Translation.GetVertexFormat(vertexFormat);
    const GLenum type = GLenum(format & 0xFFFFFFFFu);
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset));
    if (format & kGLVertexFormatInteger)
        gl.glVertexAttribIPointer(GLuint(index), components, type, GLsizei(stride), pointer);
    else
        gl.glVertexAttribPointer(GLuint(index), components, type, (format & kGLVertexFormatNormalized) ? GL_TRUE : GL_FALSE,
                                 GLsizei(stride), pointer);
}

void GLWrapperGLES::DisableVertexAttribute(int index)
{
    const uint32_t bit = 1u << index;
    if (m_Caching && (m_AttributeMask & bit) == 0)
        return;
    m_AttributeMask &= ~bit;
    gl.glDisableVertexAttribArray(GLuint(index));
}

// A null state makes no GL call and only forgets the remembered one, so the next real state is
// sent again in full. A change of reference alone also resends everything, because GL takes the
// reference together with the compare function. Both faces share the read and write masks.
void GLWrapperGLES::SetStencilState(const GLStencilStateDesc* state, uint32_t reference)
{
    // Stencil state objects are shared and immutable, so their address identifies them.
    if (state == m_StencilState && reference == m_StencilReference)
        return;
    m_StencilState = state;
    m_StencilReference = reference;
    if (state == nullptr)
        return;
    if (state->enabled)
        Enable(kGLStencilTest);
    else
        Disable(kGLStencilTest);
    gl.glStencilFuncSeparate(GL_FRONT, CompareEnum(state->frontCompare), GLint(reference), state->readMask);
    gl.glStencilOpSeparate(GL_FRONT, StencilOpEnum(state->frontFail), StencilOpEnum(state->frontDepthFail),
                           StencilOpEnum(state->frontPass));
    gl.glStencilFuncSeparate(GL_BACK, CompareEnum(state->backCompare), GLint(reference), state->readMask);
    gl.glStencilOpSeparate(GL_BACK, StencilOpEnum(state->backFail), StencilOpEnum(state->backDepthFail),
                           StencilOpEnum(state->backPass));
    gl.glStencilMask(state->writeMask);
}

// Mode 0 turns culling off, 1 culls front faces and 2 back faces. Any other value is remembered
// but changes nothing in GL.
void GLWrapperGLES::SetCullMode(int mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
        Disable(kGLCullFace);
    else if (mode == 1 || mode == 2)
    {
        gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kGLCullFace);
    }
}

void GLWrapperGLES::DrawArrays(int topology, int first, int count, int instances)
{
    // A program with tessellation accepts only patches, so the requested topology is overridden.
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology];
    NoteDrawStencilWrites();
    // A single instance takes the plain call. Without instancing support a request for several
    // instances draws just one.
    if (instances > 1 && (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

// Indices are 16-bit, and indexOffset is a byte offset into the bound element buffer: 12 starts at
// the seventh index. The base vertex is passed on only when it is nonzero and the driver has the
// matching calls.
void GLWrapperGLES::DrawElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances)
{
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : kTopologies[topology];
    const void* indices = reinterpret_cast<const void*>(indexOffset);
    NoteDrawStencilWrites();
    const bool instancing = (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0;
    if (baseVertex != 0 && GetGraphicsCapsGLES().hasDrawBaseVertex)
    {
        if (instances > 1 && instancing)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
    }
    else if (instances < 2 || !instancing)
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
    else
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
}

void GLWrapperGLES::Clear(GLbitfield bits, const float color[4], bool alphaOnly, float depth, int stencil)
{
    if (bits == 0)
        return;
    // glClear obeys the colour mask, so closing the other three channels keeps their contents.
    // Afterwards the mask is opened fully rather than put back to what it was.
    if (alphaOnly)
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if (bits & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (bits & GL_DEPTH_BUFFER_BIT)
    {
        // OpenGL ES only has the float version; desktop contexts without it use the double one.
        if (GetGraphicsCapsGLES().hasClearDepthf)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(depth);
    }
    if (bits & GL_STENCIL_BUFFER_BIT)
    {
        gl.glClearStencil(stencil);
        ++m_StencilChanges;
    }
    gl.glClear(bits);
    if (alphaOnly)
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

GLContextObject GLWrapperGLES::GenFramebuffer()
{
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    return {name, m_CurrentContext};
}

void GLWrapperGLES::BindContextFramebuffer(GLenum target, GLContextObject framebuffer)
{
    // Framebuffers belong to the context that made them; another context's name means something else here.
    const bool own = framebuffer.name == 0 || framebuffer.context == m_CurrentContext;
    gl.glBindFramebuffer(target, own ? framebuffer.name : kInvalidGLName);
}

// Callers need not check for redundant binds. Unlike most setters this one compares even while
// m_Caching is off, so forcing a bind means overwriting the cached entry first.
void GLWrapperGLES::BindFramebuffer(GLFramebufferKind kind, GLContextObject framebuffer)
{
    GLContextObject& cached = m_Framebuffers[kind];
    if ((framebuffer.name == 0 && cached.name == 0) || framebuffer == cached)
        return;
    const bool separate = GetGraphicsCapsGLES().hasReadDrawFramebuffers;
    if (separate)
        cached = framebuffer;
    else
        m_Framebuffers[0] = m_Framebuffers[1] = framebuffer;
    BindContextFramebuffer(separate ? (kind == kGLDrawFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER)
                                    : GL_FRAMEBUFFER,
                           framebuffer);
}

void GLWrapperGLES::DeleteFramebuffer(GLContextObject& framebuffer, GLContextObject fallback)
{
    if (framebuffer == kNoContextObject)
        return;
    // Falling back to the framebuffer being deleted would bind a dead name, so the default
    // framebuffer is used instead. Its context value does not matter, since name 0 is valid in any
    // context.
    if (fallback == framebuffer)
        fallback = {0, ~0ull};
    // GL reverts to framebuffer 0 when a bound one is deleted, but the cache would keep the old
    // name and later skip a bind that is needed. Both bindings are therefore moved away first.
    if (m_Framebuffers[kGLDrawFramebuffer] == framebuffer)
        BindFramebuffer(kGLDrawFramebuffer, fallback);
    if (m_Framebuffers[kGLReadFramebuffer] == framebuffer)
        BindFramebuffer(kGLReadFramebuffer, fallback);
    const GLuint name = framebuffer.context == m_CurrentContext ? framebuffer.name : kInvalidGLName;
    // The name may come back with other attachments.
    ++m_StencilChanges;
    gl.glDeleteFramebuffers(1, &name);
    // The caller's handle is cleared, so deleting it again returns at the top.
    framebuffer = kNoContextObject;
}

void GLWrapperGLES::BlitFramebuffer(GLContextObject source, int readBuffer, GLContextObject destination,
                                    GLContextObject intermediate, const int sourceRect[4],
                                    const int destinationRect[4], int maskKind)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLContextObject previousDraw = m_Framebuffers[kGLDrawFramebuffer];
    const GLContextObject previousRead = m_Framebuffers[kGLReadFramebuffer];
    // GL_SAMPLES describes the draw framebuffer, so the source is bound there just long enough to
    // be queried.
    BindFramebuffer(kGLDrawFramebuffer, source);
    const int samples = GetInteger(GL_SAMPLES);
    const bool sameSize = sourceRect[2] == destinationRect[2] && sourceRect[3] == destinationRect[3];
    // The scaled resolve filter matters only when a multisampled source changes size and the
    // driver can do that in one blit; the two-step path below names its own filters.
    const GLenum filter = sameSize ? GL_NEAREST : samples > 1 ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR;
    // The read buffer is stored per framebuffer. This value belongs to the one bound for reading
    // before the source takes its place, and is restored only after that one is bound again.
    const GLint previousReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(kGLReadFramebuffer, source);
    if (readBuffer != 1)
        gl.glReadBuffer(ReadBufferEnum(source.name == 0 ? 2 : readBuffer));
    const GLbitfield mask = kBlitMasks[maskKind & 3];
    if (mask & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT))
        ++m_StencilChanges;
    // Rectangles arrive as x, y, width, height, while GL wants two corners: {10, 20, 100, 50}
    // becomes (10, 20) to (110, 70).
    const int s0 = sourceRect[0], s1 = sourceRect[1], s2 = sourceRect[0] + sourceRect[2],
              s3 = sourceRect[1] + sourceRect[3];
    const int d0 = destinationRect[0], d1 = destinationRect[1], d2 = destinationRect[0] + destinationRect[2],
              d3 = destinationRect[1] + destinationRect[3];
    if (sameSize || caps.hasBlitScaled || samples <= 1)
    {
        BindFramebuffer(kGLDrawFramebuffer, destination);
        gl.glBlitFramebuffer(s0, s1, s2, s3, d0, d1, d2, d3, mask, filter);
    }
    else
    {
        // A multisampled source cannot be scaled in one blit here: resolve at size, then scale.
        BindFramebuffer(kGLDrawFramebuffer, intermediate);
        // The resolve keeps the source coordinates, so the intermediate framebuffer must cover the
        // source rectangle at its original position, not only match its size.
        gl.glBlitFramebuffer(s0, s1, s2, s3, s0, s1, s2, s3, mask, GL_NEAREST);
        BindFramebuffer(kGLReadFramebuffer, intermediate);
        BindFramebuffer(kGLDrawFramebuffer, destination);
        gl.glBlitFramebuffer(s0, s1, s2, s3, d0, d1, d2, d3, mask, GL_LINEAR);
    }
    BindFramebuffer(kGLReadFramebuffer, previousRead);
    if (readBuffer != 1)
        gl.glReadBuffer(GLenum(previousReadBuffer));
    BindFramebuffer(kGLDrawFramebuffer, previousDraw);
}
