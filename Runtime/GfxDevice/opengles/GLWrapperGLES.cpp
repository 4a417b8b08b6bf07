// The wrapper's construction, entry-point table, extension and driver queries,
// GL error reports, the capability mask and the full state reset.
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

#include <cstring>
#include <thread>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/InitGraphicsCapsGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
// One pointer for the whole process, not one per thread. Init and SetCurrentGLWrapper set it, and
// the wrapper's destructor clears it.
GLWrapperGLES* s_CurrentWrapper = nullptr;
GLCurrentContextQuery s_ContextQuery = nullptr;

// Indexed by GLCapability, so the order must match that enum. The same index is the bit number in
// m_EnabledMask, which leaves room for at most 32 capabilities.
const GLenum kCapabilities[kGLCapabilityCount] = {
    GL_BLEND, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_TEST, GL_DITHER,
    GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE, GL_DEPTH_CLAMP,
};
// Indexed by GLBufferTarget; a new target has to be added at the same position in both.
const GLenum kBufferTargets[kGLBufferTargetCount] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
    GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
};

// Returns string literals, so the caller neither frees nor copies them. Codes not listed give
// "Unknown error" rather than null.
const char* GLErrorText(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM: enum argument out of range";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE: Numeric argument out of range";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION: Operation illegal in current state";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default: return "Unknown error";
    }
}

// Whole-name match in a space-separated list.
bool ListHasName(const char* list, const char* name)
{
    const size_t length = std::strlen(name);
    // strstr finds an empty name at every position, so an empty name is turned away here instead
    // of counting as present.
    if (list == nullptr || length == 0)
        return false;
    // A rejected hit does not end the search. Looking for GL_EXT_texture_storage in
    // "GL_EXT_texture_storage_compression GL_EXT_texture_storage", the first hit is followed by an
    // underscore and fails, and the second ends the string and matches.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        // The character before the hit is read only when the hit is not at the start of the list,
        // which avoids reading in front of the buffer.
        const bool startsWord = at == list || at[-1] == ' ';
        const char after = at[length];
        if (startsWord && (after == ' ' || after == '\0'))
            return true;
    }
    return false;
}
} // namespace

GLenum GetGLCapabilityEnum(GLCapability capability)
{
    return kCapabilities[capability];
}

GLenum GetGLBufferTargetEnum(GLBufferTarget target)
{
    return kBufferTargets[target];
}

void SetGLCurrentContextQuery(GLCurrentContextQuery query)
{
    s_ContextQuery = query;
}

GLContextHandle QueryCurrentGLContext()
{
    // An installed query replaces the EAGL path completely: if it reports no context, EAGL is not
    // asked as a second opinion.
    if (s_ContextQuery != nullptr)
        return s_ContextQuery();
    EAGLContext* context = EAGLContext::GetCurrentContext();
    // The handle is the address of the context object turned into a number. It serves to compare
    // contexts and does not keep the object alive.
    return context != nullptr ? GLContextHandle(reinterpret_cast<uintptr_t>(context)) : kNoContext;
}

GLWrapperGLES* GetCurrentGLWrapper()
{
    return s_CurrentWrapper;
}

void SetCurrentGLWrapper(GLWrapperGLES* wrapper)
{
    s_CurrentWrapper = wrapper;
}

// Makes no GL calls, so a wrapper can be built before any context exists. Caching starts off,
// which lets the first state changes through to the driver whatever the zeroed shadow state says.
GLWrapperGLES::GLWrapperGLES()
    : gl(), m_Lookup(nullptr), m_Level(0), m_Program(0), m_ProgramHasTessellation(false),
      m_Framebuffers{{0, ~0ull}, {0, ~0ull}}, m_VertexArray{0, ~0ull}, m_DefaultVertexArray{0, ~0ull}, m_Buffers(), m_UniformBuffers(), m_Attributes(), m_AttributeMask(0),
      m_CullMode(0), m_StencilState(nullptr), m_StencilReference(0), m_EnabledMask(0), m_ActiveUnit(0),
      m_TextureUnits(), m_CurrentContext(kNoContext), m_OwningContext(kNoContext), m_Caching(false)
{
    for (TargetQuery& query : m_TargetQueries)
        query = &GLWrapperGLES::ChooseTextureTargetMethod;
    m_ProbeFramebuffer = kNoContextObject;
}

GLWrapperGLES::~GLWrapperGLES()
{
    // Only this wrapper's own registration is removed; if another wrapper has become current in
    // the meantime, it stays current.
    if (s_CurrentWrapper == this)
        s_CurrentWrapper = nullptr;
}

void* GLWrapperGLES::Lookup(const char* name) const
{
    return m_Lookup != nullptr ? m_Lookup(name) : LookupGLFunction(name);
}

// Writes only into an empty slot, so in a series of calls on one slot the first name that resolves
// wins. If nothing resolves the slot stays null.
template <typename F> void GLWrapperGLES::Fill(F& slot, const char* name) const
{
    if (slot == nullptr)
        slot = reinterpret_cast<F>(Lookup(name));
}

// Unlike Fill, this overrides a pointer that is already set, but a failed lookup leaves the old
// one in place.
template <typename F> void GLWrapperGLES::Replace(F& slot, const char* name) const
{
    if (void* address = Lookup(name))
        slot = reinterpret_cast<F>(address);
}

void GLWrapperGLES::LoadEntryPoints(int level)
{
    // Set before anything else because QueryExtension reads m_Level to decide how to ask for the
    // extension list.
    m_Level = level;
    gl = GLFunctionTable();
    // The last lines of the list are extension-only slots; their own names are never exported.
#define GL_FUNCTION(ret, name, params, args) gl.name = reinterpret_cast<ret(GL_APIENTRY*) params>(Lookup(#name));
#include "Runtime/GfxDevice/opengles/GLFunctionList.def"
#undef GL_FUNCTION
    // eglGetProcAddress may return a non-null pointer even for a function the context does not
    // support. Clearing these slots after the general load means that only the level and extension
    // rules below can fill them, so code may test them for null.
    gl.glFramebufferTexture2DMultisample = nullptr;
    gl.glResolveMultisampleFramebuffer = nullptr;
    gl.glPushGroupMarker = nullptr;
    gl.glPopGroupMarker = nullptr;
    gl.glLabelObject = nullptr;
    gl.glGetObjectLabelEXT = nullptr;
    gl.glGetQueryObjectui64vNV = nullptr;
    gl.glBlendBarrier = nullptr;
    gl.glFramebufferTextureMultiviewOVR = nullptr;
    gl.glFramebufferTextureMultisampleMultiviewOVR = nullptr;
    gl.glTexBuffer = nullptr;
    gl.glTextureView = nullptr;
    gl.glMapBuffer = nullptr;
    gl.glTexPageCommitment = nullptr;
    gl.glDebugMessageControl = nullptr;
    gl.glDebugMessageCallback = nullptr;
    gl.glDebugMessageInsert = nullptr;
    gl.glObjectLabel = nullptr;
    gl.glGetObjectLabel = nullptr;
    gl.glPushDebugGroup = nullptr;
    gl.glPopDebugGroup = nullptr;
    // Extensions are asked through glGetString/glGetStringi, so those load first (above).
    const bool es = IsESLevel(level);
    // With the no-extensions argument this answers false for every name, which skips all the
    // guarded blocks below while the unguarded Fill calls still run.
    auto ext = [this](const char* name) { return QueryExtension(name); };

    if (ext("GL_ARB_draw_buffers_blend"))
    {
        Fill(gl.glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        Fill(gl.glBlendEquationi, "glBlendEquationiARB");
        Fill(gl.glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }
    // The EXT function takes the slot even when the core one was loaded. The IMG, APPLE and NV
    // calls that follow only fill a slot that is still empty, so their order is the order of
    // preference.
    Replace(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    Fill(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    Fill(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    Fill(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    Fill(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    Fill(gl.glResolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
    Fill(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    // KHR_debug exports its functions with a KHR suffix on ES and without one on desktop GL, so
    // glObjectLabel is looked up as glObjectLabelKHR on ES.
    const char* suffix = es ? "KHR" : "";
    // Slots of different function types are reached through void** so that one loop can fill them
    // all.
    const struct
    {
        void** slot;
        const char* name;
    } debug[] = {
        {reinterpret_cast<void**>(&gl.glDebugMessageControl), "glDebugMessageControl"},
        {reinterpret_cast<void**>(&gl.glDebugMessageCallback), "glDebugMessageCallback"},
        {reinterpret_cast<void**>(&gl.glDebugMessageInsert), "glDebugMessageInsert"},
        {reinterpret_cast<void**>(&gl.glObjectLabel), "glObjectLabel"},
        {reinterpret_cast<void**>(&gl.glGetObjectLabel), "glGetObjectLabel"},
        {reinterpret_cast<void**>(&gl.glPushDebugGroup), "glPushDebugGroup"},
        {reinterpret_cast<void**>(&gl.glPopDebugGroup), "glPopDebugGroup"},
    };
    if (es || IsDesktopLevel(level))
        for (const auto& entry : debug)
            if (*entry.slot == nullptr)
                *entry.slot = Lookup((core::string(entry.name) + suffix).c_str());
    // Looked up without asking for the extension, so a pointer here does not show that the driver
    // advertises it. SetObjectLabel and GetObjectLabel therefore test hasDebugLabel as well.
    Fill(gl.glPushGroupMarker, "glPushGroupMarkerEXT");
    Fill(gl.glPopGroupMarker, "glPopGroupMarkerEXT");
    Fill(gl.glLabelObject, "glLabelObjectEXT");
    Fill(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT");
    // The core query functions are kept where they exist; the EXT names serve contexts such as ES
    // 2.0 that lack them.
    Fill(gl.glGenQueries, "glGenQueriesEXT");
    Fill(gl.glDeleteQueries, "glDeleteQueriesEXT");
    Fill(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    Fill(gl.glBeginQuery, "glBeginQueryEXT");
    Fill(gl.glEndQuery, "glEndQueryEXT");
    Fill(gl.glGetQueryObjectui64vNV, "glGetQueryObjectui64vNV");
    // ES 3.1 levels take the EXT name and levels from GL 4.3 up take the core name. On other
    // levels the slot stays null.
    if (level == kGLContextLevelES31 || level == kGLContextLevelES31AEP)
        Fill(gl.glTexBuffer, "glTexBufferEXT");
    else if (level >= kGLContextLevelGL43)
        Fill(gl.glTexBuffer, "glTexBuffer");
    // The ARB extension exports the unsuffixed core name, so it shares the first branch. OES comes
    // before EXT when a driver offers both.
    if (level >= kGLContextLevelGL43 || ext("GL_ARB_texture_view"))
        Fill(gl.glTextureView, "glTextureView");
    else if (ext("GL_OES_texture_view"))
        Fill(gl.glTextureView, "glTextureViewOES");
    else if (ext("GL_EXT_texture_view"))
        Fill(gl.glTextureView, "glTextureViewEXT");
    if (ext("GL_OES_texture_3D"))
    {
        Fill(gl.glTexImage3D, "glTexImage3DOES");
        Fill(gl.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (ext("GL_OES_vertex_array_object"))
    {
        Fill(gl.glBindVertexArray, "glBindVertexArrayOES");
        Fill(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        Fill(gl.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (ext("GL_EXT_draw_buffers"))
        Fill(gl.glDrawBuffers, "glDrawBuffersEXT");
    else if (ext("GL_NV_draw_buffers"))
        Fill(gl.glDrawBuffers, "glDrawBuffersNV");
    if (ext("GL_NV_read_buffer"))
        Fill(gl.glReadBuffer, "glReadBufferNV");
    if (ext("GL_NV_framebuffer_blit"))
        Fill(gl.glBlitFramebuffer, "glBlitFramebufferNV");
    // glDiscardFramebufferEXT takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so it can stand in the same slot.
    if (ext("GL_EXT_discard_framebuffer"))
        Fill(gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (ext("GL_EXT_map_buffer_range"))
    {
        Fill(gl.glMapBufferRange, "glMapBufferRangeEXT");
        Fill(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // GL_EXT_map_buffer_range relies on the OES name for unmapping, so that one is tried first
        // and the EXT name only fills a gap.
        Fill(gl.glUnmapBuffer, "glUnmapBufferOES");
        Fill(gl.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (ext("GL_OES_map_buffer"))
    {
        Fill(gl.glMapBuffer, "glMapBufferOES");
        Fill(gl.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (ext("GL_OES_get_program_binary"))
    {
        Fill(gl.glGetProgramBinary, "glGetProgramBinaryOES");
        Fill(gl.glProgramBinary, "glProgramBinaryOES");
    }
    if (ext("GL_OES_copy_image"))
        Fill(gl.glCopyImageSubData, "glCopyImageSubDataOES");
    else if (ext("GL_EXT_copy_image"))
        Fill(gl.glCopyImageSubData, "glCopyImageSubDataEXT");
    if (ext("GL_OES_tessellation_shader"))
        Fill(gl.glPatchParameteri, "glPatchParameteriOES");
    else if (ext("GL_EXT_tessellation_shader"))
        Fill(gl.glPatchParameteri, "glPatchParameteriEXT");
    if (ext("GL_OES_draw_elements_base_vertex"))
    {
        Fill(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        Fill(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (ext("GL_EXT_draw_elements_base_vertex"))
    {
        Fill(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        Fill(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (ext("GL_ARB_sparse_texture"))
        Fill(gl.glTexPageCommitment, "glTexPageCommitmentARB");
    else if (ext("GL_EXT_sparse_texture"))
        Fill(gl.glTexPageCommitment, "glTexPageCommitmentEXT");
    if (ext("GL_EXT_texture_storage"))
    {
        Fill(gl.glTexStorage2D, "glTexStorage2DEXT");
        Fill(gl.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (ext("GL_KHR_blend_equation_advanced"))
        Fill(gl.glBlendBarrier, "glBlendBarrierKHR");
    else if (ext("GL_NV_blend_equation_advanced"))
        Fill(gl.glBlendBarrier, "glBlendBarrierNV");
    // The multisampled variant is asked for only when plain multiview is present, so a filled
    // multisample slot implies the base extension.
    if (IsES3Level(level) && ext("GL_OVR_multiview"))
    {
        Fill(gl.glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR");
        if (ext("GL_OVR_multiview_multisampled_render_to_texture"))
            Fill(gl.glFramebufferTextureMultisampleMultiviewOVR, "glFramebufferTextureMultisampleMultiviewOVR");
    }
    if (ext("GL_ARB_direct_state_access"))
        Fill(gl.glGetTextureParameteriv, "glGetTextureParameteriv");
}

// The order matters: the entry points are loaded first because capability detection has to call
// GL, and the translation table comes last because its rows depend on the detected capabilities.
void GLWrapperGLES::Init(int& level)
{
    m_CurrentContext = QueryCurrentGLContext();
    SetCurrentGLWrapper(this);
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    caps.level = level;
    GetGraphicsCaps().glesLevel = level;
    LoadEntryPoints(level);
    InitGraphicsCapsGLES(*this, GetGraphicsCaps(), caps, level);
    // Stored a second time, here and in the shared caps, so that both hold the level as it stands
    // after detection.
    m_Level = level;
    GetGraphicsCaps().glesLevel = level;
    m_Translation.Init(caps, level);
    // Gives each unit a real GL target from the start instead of 0.
    for (TextureUnit& unit : m_TextureUnits)
        unit.target = GL_TEXTURE_2D;
}

bool GLWrapperGLES::QueryExtension(const char* name) const
{
    if (CommandLineHasArgument("no-extensions"))
        return false;
    // ES 2.0 has no indexed query, while core desktop profiles reject GL_EXTENSIONS in
    // glGetString. The single string is therefore used only on ES 2.0 or when glGetStringi is
    // missing.
    if (m_Level == kGLContextLevelES20 || gl.glGetStringi == nullptr)
    {
        // Whole names only: a name that prefixes a longer one earlier in the list must not match.
        const char* list = gl.glGetString ? reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS)) : nullptr;
        return ListHasName(list, name);
    }
    // Stays 0 if the count cannot be read, so the loop is skipped and the extension counts as
    // absent.
    GLint count = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

core::string GLWrapperGLES::GetExtensionString() const
{
    // Chooses between the two query styles as QueryExtension does, but ignores the no-extensions
    // argument, so it reports what the driver offers even when extensions are disabled.
    if (m_Level == kGLContextLevelES20 || gl.glGetStringi == nullptr)
    {
        const char* list = gl.glGetString ? reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS)) : nullptr;
        return core::string(list != nullptr ? list : "");
    }
    core::string result;
    GLint count = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        // The space goes before each name, so the indexed result starts with one: two extensions A
        // and B give " A B". The single-string path returns the driver's text unchanged.
        result += " ";
        result += extension != nullptr ? extension : "";
    }
    return result;
}

const char* GLWrapperGLES::GetDriverString(int index) const
{
    static const GLenum kNames[4] = {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS};
    // Gives null for an index outside 0 to 3 or when glGetString was not loaded. Other results are
    // strings owned by the driver and must not be freed.
    if (index < 0 || index > 3 || gl.glGetString == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(gl.glGetString(kNames[index]));
}

void GLWrapperGLES::Submit(int kind)
{
    // Flush only hands the queued commands to the driver, while finish blocks until they have
    // completed. Any other kind does nothing.
    if (kind == 0)
        gl.glFlush();
    else if (kind == 1)
        gl.glFinish();
}

bool GLWrapperGLES::CheckErrors(const char* call, const char* file, int line)
{
    if (gl.glGetError == nullptr)
        return true;
    const int kMaxReported = 10;
    // GL may hold several error flags and each glGetError call returns and clears one, so it is
    // read until GL_NO_ERROR. The cap also ends the loop when the driver keeps returning errors,
    // as can happen without a usable context.
    for (int reported = 0;; ++reported)
    {
        const GLenum error = gl.glGetError();
        // True only if the very first read was clean. After one or more logged errors the same
        // exit returns false.
        if (error == GL_NO_ERROR)
            return reported == 0;
        const char* text = GLErrorText(error);
        const core::string message = call != nullptr ? core::string(call) + ": " + text : core::string(text);
        LogMessage(message.c_str(), 0, file != nullptr ? file : "", line, kLogModeAssert);
        // The message has already been logged at this point, so with a limit of 10 the eleventh
        // error is still reported, and then the loop stops.
        if (reported + 1 > kMaxReported)
        {
            PrintConsole("GLES: error count exceeds %i, stop reporting errors\n", kMaxReported);
            return false;
        }
    }
}

int GLWrapperGLES::GetInteger(GLenum parameter)
{
    // Holds a single value, so only parameters that return one integer may be asked for; GL would
    // write past it for something like GL_VIEWPORT. If GL rejects the parameter, the result is 0.
    GLint value = 0;
    gl.glGetIntegerv(parameter, &value);
    return value;
}

void GLWrapperGLES::SetObjectLabel(int objectKind, GLuint name, const char* label)
{
    if (!GetGraphicsCapsGLES().hasDebugLabel || gl.glLabelObject == nullptr)
        return;
    // In GL_EXT_debug_label a length of 0 means that the label is null-terminated.
    gl.glLabelObject(m_Translation.GetObjectLabelType(objectKind), name, 0, label);
}

void GLWrapperGLES::GetObjectLabel(int objectKind, GLuint name, int bufferSize, int* length, char* label)
{
    if (!GetGraphicsCapsGLES().hasDebugLabel || gl.glGetObjectLabelEXT == nullptr)
    {
        // Without label support the outputs are still written, as length 0 and an empty string, so
        // the caller does not read uninitialized memory. Either pointer may be null here.
        if (length != nullptr)
            *length = 0;
        if (label != nullptr && bufferSize > 0)
            label[0] = '\0';
        return;
    }
    GLsizei written = 0;
    gl.glGetObjectLabelEXT(m_Translation.GetObjectLabelType(objectKind), name, bufferSize, &written, label);
    if (length != nullptr)
        *length = written;
}

bool GLWrapperGLES::SetCurrentContext(GLContextHandle handle)
{
    // An empty handle is refused and the previous one kept. Otherwise the handle is only recorded:
    // no context is made current here.
    if (handle == kNoContext)
        return false;
    m_CurrentContext = handle;
    return true;
}

void GLWrapperGLES::Enable(GLCapability capability)
{
    const uint32_t bit = 1u << capability;
    // The call is dropped only while caching is on. The mask is updated either way, so it already
    // matches the calls made here when caching starts. Capability 4, GL_DEPTH_TEST, uses bit 0x10.
    if (m_Caching && (m_EnabledMask & bit) != 0)
        return;
    m_EnabledMask |= bit;
    gl.glEnable(kCapabilities[capability]);
}

void GLWrapperGLES::Disable(GLCapability capability)
{
    const uint32_t bit = 1u << capability;
    // The mask starts at 0, yet GL starts with GL_DITHER enabled. If caching were on from the
    // beginning, the first Disable of it would be taken as already done and never reach the
    // driver.
    if (m_Caching && (m_EnabledMask & bit) == 0)
        return;
    m_EnabledMask &= ~bit;
    gl.glDisable(kCapabilities[capability]);
}
