#pragma once
// The one object every GL call of the GLES backend goes through: the entry-point
// table and a cache of the GL state last set, so that calls which would change
// nothing are skipped.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"

// The identity of a platform GL context.
typedef uint64_t GLContextHandle;
constexpr GLContextHandle kNoContext = 0xDEADDEADDEADDEADull;
// GL names 0 and this one name nothing; other contexts' objects are bound as this.
constexpr GLuint kInvalidGLName = 0xFFFFFFFFu;

// Asks the platform for its current context (kNoContext when none).
typedef GLContextHandle (*GLCurrentContextQuery)();
void SetGLCurrentContextQuery(GLCurrentContextQuery query); // null: the EAGL stand-in's
GLContextHandle QueryCurrentGLContext();

// A per-context GL object (framebuffer, vertex array): its name with its creator.
struct GLContextObject
{
    GLuint name;
    GLContextHandle context;
    bool operator==(const GLContextObject& o) const { return name == o.name && context == o.context; }
};
constexpr GLContextObject kNoContextObject = {kInvalidGLName, kNoContext};

enum GLCapability
{
    kGLBlend, kGLCullFace, kGLDebugOutput, kGLDebugOutputSynchronous, kGLDepthTest, kGLDither, kGLFramebufferSRGB,
    kGLLineSmooth, kGLMultisample, kGLPolygonOffsetFill, kGLPolygonOffsetLine, kGLRasterizerDiscard,
    kGLSampleAlphaToCoverage, kGLScissorTest, kGLStencilTest, kGLTextureCubeMapSeamless, kGLProgramPointSize,
    kGLDepthClamp, kGLCapabilityCount
};

enum GLBufferTarget
{
    kGLElementArrayBuffer, kGLArrayBuffer, kGLCopyWriteBuffer, kGLCopyReadBuffer, kGLDispatchIndirectBuffer,
    kGLDrawIndirectBuffer, kGLUniformBuffer, kGLTransformFeedbackBuffer, kGLShaderStorageBuffer,
    kGLAtomicCounterBuffer, kGLBufferTargetCount
};

enum GLFramebufferKind { kGLDrawFramebuffer = 0, kGLReadFramebuffer = 1 };

// The engine's stencil description as the wrapper reads it (12 bytes).
struct GLStencilStateDesc
{
    uint8_t enabled, readMask, writeMask, unused;
    uint8_t frontCompare, frontPass, frontFail, frontDepthFail;
    uint8_t backCompare, backPass, backFail, backDepthFail;
};

enum { kGLMaxTextureUnits = 32, kGLMaxVertexAttributes = 15 };

// The sampler settings TextureSampler reads (filter 0 point, 1 bilinear, 2
// trilinear; wrap 0 repeat, 1 clamp, 2 mirror, 3 mirror once; compare 0 on,
// 1 off, others untouched).
struct GLSamplerDesc
{
    int filter;
    int wrapU, wrapV, wrapW;
    int anisoLevel;
    float mipBias;
    bool hasMipmaps;
    int compareMode;
};

class GLWrapperGLES
{
public:
    GLWrapperGLES();
    ~GLWrapperGLES();
    GLWrapperGLES(const GLWrapperGLES&) = delete;
    GLWrapperGLES& operator=(const GLWrapperGLES&) = delete;

    // Null restores the default lookup (LookupGLFunction). Used by LoadEntryPoints.
    void SetFunctionLookup(GLFunctionLookup lookup) { m_Lookup = lookup; }
    void LoadEntryPoints(int level);
    // Start-up of a new context: entry points, capabilities (which may lower the
    // level in place), translation tables; makes this the current wrapper.
    void Init(int& level);

    bool QueryExtension(const char* name) const;
    core::string GetExtensionString() const;
    const char* GetDriverString(int index) const; // vendor, renderer, version, extensions
    void Submit(int kind);
    // Reports queued GL errors as assertions; false when there were any.
    bool CheckErrors(const char* call, const char* file, int line);
    int GetInteger(GLenum parameter);
    // Debug labels, only where the driver has them (hasDebugLabel and the entry points).
    void SetObjectLabel(int objectKind, GLuint name, const char* label);
    void GetObjectLabel(int objectKind, GLuint name, int bufferSize, int* length, char* label);
    // Debug-output insertion is not used on this system: no GL call is made.
    void InsertDebugMarker(const char*) {}

    // Forces every cached value by issuing the GL calls; caching is on afterwards.
    void Invalidate();
    bool SetCurrentContext(GLContextHandle handle);
    GLContextHandle GetCurrentContext() const { return m_CurrentContext; }
    void SetCaching(bool on) { m_Caching = on; }
    bool IsCaching() const { return m_Caching; }

    void Enable(GLCapability capability);
    void Disable(GLCapability capability);
    bool IsEnabledCached(GLCapability capability) const { return (m_EnabledMask >> capability) & 1u; }

    // Programs and vertex input.
    void UseProgram(GLuint program, bool hasTessellation = false);
    GLuint GetCurrentProgram() const { return m_Program; }
    void SetVertexAttribute(int index, GLuint buffer, int vertexFormat, int components, uint32_t stride,
                            uint64_t offset);
    void DisableVertexAttribute(int index);
    // Fixed-function state.
    void SetStencilState(const GLStencilStateDesc* state, uint32_t reference);
    void SetCullMode(int mode);
    // Vertex arrays (per-context objects).
    GLContextObject GenVertexArray();
    void BindVertexArray(GLContextObject vertexArray);
    bool IsVertexArray(GLContextObject vertexArray);
    void SetPatchVertices(int count);
    void SetPolygonMode(bool wireframe);
    void SetClipDistances(uint32_t mask);
    // Draws.
    void DrawCapture(int topology, int vertexCount);
    void DrawArraysIndirect(int topology, GLuint buffer, uintptr_t offset);
    void DrawElementsIndirect(int topology, GLuint buffer, uintptr_t offset);
    void DispatchCompute(int x, int y, int z);
    void DispatchComputeIndirect(GLuint buffer, uintptr_t offset);
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances);
    void Clear(GLbitfield bits, const float color[4], bool alphaOnly, float depth, int stencil);
    // A count that moves whenever a stencil buffer may have changed: a draw with the stencil test on
    // and a state that may write, a stencil clear, a depth or stencil blit, a copy, new storage, a
    // framebuffer deleted, a reset, and whatever the device reports through NoteStencilMayHaveChanged
    // (GL it made or let others make outside these calls). The same count twice means no stencil
    // buffer changed in between.
    uint32_t GetStencilChangeCount() const { return m_StencilChanges; }
    void NoteStencilMayHaveChanged() { ++m_StencilChanges; }
    // Whether a clear would write every stencil bit: the write mask of the state set (all ones after
    // a reset, and before any state was set).
    bool IsStencilWriteMaskFull() const { return m_StencilState == nullptr || m_StencilState->writeMask == 0xFF; }
    // Framebuffers (per-context objects).
    GLContextObject GenFramebuffer();
    void BindFramebuffer(GLFramebufferKind kind, GLContextObject framebuffer);
    GLContextObject GetFramebufferBinding(GLFramebufferKind kind) const { return m_Framebuffers[kind]; }
    void DeleteFramebuffer(GLContextObject& framebuffer, GLContextObject fallback);
    void BlitFramebufferWhole(GLContextObject source, int readBuffer, GLContextObject destination, int width,
                              int height, int maskKind);
    void DrawBuffers(int count, const GLenum* buffers);
    // Red, green, blue, alpha, depth, stencil bits, samples, sample buffers,
    // coverage samples, coverage buffers of the bound framebuffer.
    void GetFramebufferFormat(int format[10]);
    GLuint CreateRenderbuffer(int samples, int graphicsFormat, int width, int height);
    void DeleteRenderbuffer(GLuint& name);
    void BlitFramebuffer(GLContextObject source, int readBuffer, GLContextObject destination,
                         GLContextObject intermediate, const int sourceRect[4], const int destinationRect[4],
                         int maskKind);

    // Textures (bind cache per unit).
    void ActiveTexture(int unit);
    void BindTexture(int unit, GLuint name, GLenum target);
    void BindTextureOnActiveUnit(GLuint name, GLenum target);
    GLuint GenTexture();
    void DeleteTexture(GLuint& name);
    GLuint CreateTexture(GLenum target, int graphicsFormat, int mipCount, int width, int height, int depth);
    int TextureStorage(GLuint name, GLenum target, int graphicsFormat, int mipCount, int width, int height,
                       int depth);
    void UploadTexture(GLuint name, GLenum target, int faceOrLayer, int graphicsFormat, int mipLevel, int width,
                       int height, int depth, int imageSize, const void* data);
    void UploadTextureSubImage(GLuint name, GLenum target, int graphicsFormat, int mipLevel, int x, int y, int width,
                               int height, int imageSize, const void* data);
    void CopyTextureImage(GLuint source, GLenum sourceTarget, int sourceElement, int sourceMip, int sourceX,
                          int sourceY, int sourceZ, GLuint destination, GLenum destinationTarget,
                          int destinationElement, int destinationMip, int destinationX, int destinationY,
                          int destinationZ, int layers, int mips, int width, int height, int depth);
    void GenerateMipmap(GLuint name, GLenum target);
    void TextureBuffer(GLuint name, int graphicsFormat, GLuint buffer);
    // Tiles must divide the size; false (with an error) otherwise.
    bool CreateSparseTexture(GLenum target, int graphicsFormat, int mipCount, int width, int height, int& tileWidth,
                             int& tileHeight, int& sparseLevels);
    // Applies to the texture bound on the active unit.
    void TextureSampler(GLenum target, const GLSamplerDesc& sampler, int srgbDecode);
    void TextureSwizzle(GLenum target, int red, int green, int blue, int alpha);
    GLuint CreateSampler(int filter, int wrapU, int wrapV, int wrapW, int anisoLevel);
    void DeleteSampler(GLuint& sampler);
    void BindSampler(int unit, GLuint sampler);
    // The GL target of a texture made outside the engine (0 when none fits).
    GLenum GetTextureTarget(int dimension, GLuint name);
    GLuint GetBoundTexture(int unit) const { return m_TextureUnits[unit].name; }
    int GetActiveTextureUnit() const { return m_ActiveUnit; }

    // Shaders and programs (stage: 0 vertex, 1 tessellation control, 2 tessellation
    // evaluation, 3 geometry, 4 fragment, 5 compute). Failed checks report and
    // delete the object, leaving its name at the invalid name.
    GLuint CreateShader(int stage, const char* source);
    bool CheckShader(GLuint& shader);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram();
    GLuint CreateGraphicsProgram(GLuint vertex, GLuint control, GLuint evaluation, GLuint geometry, GLuint fragment);
    GLuint CreateComputeProgram(GLuint compute);
    void LinkProgram(GLuint program);
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);

    // Buffers.
    GLenum BindBuffer(GLuint name, GLBufferTarget target);
    // Binds to exactly this target (drawing needs the real array and element bindings).
    void BindBufferTarget(GLuint name, GLBufferTarget target);
    void BindElementArrayBuffer(GLuint name) { BindBufferTarget(name, kGLElementArrayBuffer); }
    void BindUniformBuffer(int index, GLuint name);
    void BindTransformFeedbackBuffer(int index, GLuint name);
    void BindShaderStorageBuffer(int index, GLuint name);
    void BindAtomicCounterBuffer(int index, GLuint name);
    // Zero-fills a range through a write mapping.
    void ClearBuffer(GLuint name, GLBufferTarget target, size_t offset, size_t size);
    GLuint CreateBuffer(GLBufferTarget target, size_t size, const void* data, GLenum usage);
    void BufferData(GLuint name, GLBufferTarget target, size_t size, const void* data, GLenum usage);
    void BufferSubData(GLuint name, GLBufferTarget target, size_t offset, size_t size, const void* data);
    void* MapBuffer(GLuint name, GLBufferTarget target, size_t offset, size_t length, GLbitfield access);
    void UnmapBuffer(GLuint name, GLBufferTarget target);
    void FlushBuffer(GLuint name, GLBufferTarget target, size_t offset, size_t length);
    void CopyBufferSubData(GLuint source, GLuint destination, size_t sourceOffset, size_t destinationOffset,
                           size_t size);
    void DeleteBuffer(GLuint& name);

    GLFunctionTable gl;
    GLTranslationGLES& GetTranslation() { return m_Translation; }

private:
    struct VertexAttribute
    {
        GLuint buffer;
        uint16_t format;
        uint8_t components;
        uint32_t stride;
        uint64_t offset;
    };
    struct TextureUnit
    {
        GLuint name;
        GLenum target;
        GLuint sampler;
    };

    void* Lookup(const char* name) const;
    template <typename F> void Fill(F& slot, const char* name) const;
    template <typename F> void Replace(F& slot, const char* name) const;
    void BindContextFramebuffer(GLenum target, GLContextObject framebuffer);
    typedef GLenum (GLWrapperGLES::*TargetQuery)(int dimension, GLuint name);
    GLenum ChooseTextureTargetMethod(int dimension, GLuint name);
    GLenum GetTextureTargetByDimension(int dimension, GLuint name);
    GLenum GetTextureTargetByParameter(int dimension, GLuint name);
    GLenum GetTextureTargetByBinding(int dimension, GLuint name);
    GLenum GetTextureTargetByAttachment(int dimension, GLuint name);
    TargetQuery m_TargetQueries[8];
    GLContextObject m_ProbeFramebuffer;
    void RestoreTextureBinding(GLuint name, GLenum target);

    GLFunctionLookup m_Lookup;
    GLTranslationGLES m_Translation;
    int m_Level;

    GLuint m_Program;
    bool m_ProgramHasTessellation;
    GLContextObject m_Framebuffers[2];
    GLContextObject m_VertexArray;
    GLContextObject m_DefaultVertexArray;
    GLuint m_Buffers[6];
    GLuint m_UniformBuffers[64];
    GLuint m_TransformFeedbackBuffers[4] = {};
    GLuint m_StorageBuffers[24] = {};
    GLuint m_AtomicBuffers[8] = {};
    bool BindIndexed(GLuint* cache, int count, GLenum target, int index, GLuint name);
    VertexAttribute m_Attributes[kGLMaxVertexAttributes];
    uint32_t m_AttributeMask;
    int m_CullMode;
    const GLStencilStateDesc* m_StencilState;
    uint32_t m_StencilReference;
    uint32_t m_EnabledMask;
    int m_ActiveUnit;
    TextureUnit m_TextureUnits[kGLMaxTextureUnits];

    GLContextHandle m_CurrentContext;
    GLContextHandle m_OwningContext;
    bool m_Caching;
    int m_PatchVertices = -1;
    bool m_Wireframe = false;
    uint32_t m_ClipDistances = 0;
    uint32_t m_StencilChanges = 0;
    // Before a draw: the stencil test is on and the state set may write (unknown counts as writing).
    void NoteDrawStencilWrites()
    {
        if ((m_EnabledMask >> kGLStencilTest) & 1u)
        {
            const GLStencilStateDesc* state = m_StencilState;
            if (state == nullptr ||
                (state->writeMask != 0 && (state->frontPass | state->frontFail | state->frontDepthFail |
                                           state->backPass | state->backFail | state->backDepthFail) != 0))
                ++m_StencilChanges;
        }
    }
};

// The engine's blend description translated once into GL values when the device
// makes a blend state object.
struct GLBlendStateDesc
{
    uint8_t source[72]; // eight targets of 8 bytes, then the separate-per-target and alpha-to-mask flags
    struct Target
    {
        uint16_t sourceColor, destinationColor, sourceAlpha, destinationAlpha;
        uint16_t colorEquation, alphaEquation;
        uint16_t equationKind; // bit 0 min or max, bit 1 an advanced equation
    } targets[8];
    bool blendingNeeded;
};
struct GLStencilStateGL
{
    GLStencilStateDesc source;
    uint16_t frontCompare, frontPass, frontFail, frontDepthFail;
    uint16_t backCompare, backPass, backFail, backDepthFail;
};
GLBlendStateDesc TranslateBlendState(const uint8_t source[72]);
GLStencilStateGL TranslateStencilState(const GLStencilStateDesc& source);

// The wrapper of the running device, for code without a device pointer.
GLWrapperGLES* GetCurrentGLWrapper();
void SetCurrentGLWrapper(GLWrapperGLES* wrapper);

// Both enumeration tables the wrapper translates through.
GLenum GetGLCapabilityEnum(GLCapability capability);
GLenum GetGLBufferTargetEnum(GLBufferTarget target);
