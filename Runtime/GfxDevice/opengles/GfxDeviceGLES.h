#pragma once
// The OpenGL ES graphics device: every device operation on top of the GL
// wrapper, always run on the thread that owns the GL context.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/StereoConstants.h"
#include "Runtime/GfxDevice/opengles/ContextTableGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

class BackBufferBlitterGLES;
class ComputeStateGLES;
struct ComputeBufferStateGLES;
class GlslGpuProgramGLES;
struct TextureGLES;
class GpuProgramPropertySource;

// The platform's default framebuffer as the shell's final copy targets it; cleared until the shell
// initialises it, released at shutdown.
struct DefaultFramebufferGLES
{
    GLuint framebuffer = 0;
    bool srgb = false;
    bool initialized = false;
};

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

#define GFX_PURE(family, result, name, params, args) result name params override;
#define GFX_BASE(family, result, name, params, args)
#define GFX_DEF(family, result, name, params, args, ...)
#define GFX_DEFN(family, result, name, params, args, ...)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN

    // Operations whose base behaviour this device replaces.
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int GetNativeAPILevel() override { return m_Level; }
    void SetInvertProjectionMatrix(bool) override {}
    void BlendBarrier() override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    bool HandleInvalidState() override;
    void Flush() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void SetDefaultFramebuffer(void* nativeFramebuffer) override;
    int GetDefaultHDRRenderTextureFormat() override;
    // Single-pass stereo: the stereo constant buffers follow the matrices, and
    // side-by-side draws switch eyes (viewport, scissor, eye buffers) between draws.
    void SetStereoMatrix(int eye, int matrixType, const Matrix4x4f& matrix) override;
    void SetStereoViewport(int eye, const RectInt& rect) override;
    void SaveStereoConstants() override;
    void RestoreStereoConstants() override;
    void SetSinglePassStereo(int mode) override;
    int GetStereoEyeIndex() const { return m_StereoEyeIndex; }
    // The stereo globals block shaders read: 0 mono, 1 left and right eyes.
    const uint8_t* GetStereoBlock(int block) const { return m_StereoConstants.Image(block); }
    // The surface's texture ID names the texture registered under `texture`;
    // an ID with no texture is refused with an error.
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID texture) override;

    bool Init(int level) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    // The vertex channels a draw binds are those the current program's vertex
    // stage reads (recorded when it was linked); with no current program, every
    // channel the declaration carries. The last argument is the core's instance
    // count, which the records' own counts replace on this device.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    // Indices from the start of the buffer, each offset by the base vertex
    // (ignored where the driver has no base-vertex draws).
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t size, int width, int height, int elements,
                              int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t size, int edgeSize, int elements,
                                int format, int mipCount, uint32_t uploadFlags) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    // Copies need GL textures on both sides with formats of one block size; the
    // two trailing mip counts are not used on this device.
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                            int destinationElement, int destinationMip, int, int) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                           int height, TextureID destination, int destinationElement, int destinationMip,
                           int destinationX, int destinationY, int, int) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void GenerateMips(RenderSurfaceHandle surface) override;
    void SetTextureName(TextureID texture, const char* name) override;

    // Points the GL vertex attributes at the streams: channel k of the mask takes
    // the next attribute slot; stream index streamCount reads default values.
    void SetupVertexInputGLES(uint32_t channelMask, const VertexDeclaration* declaration,
                              const VertexStreamSource* streams, uint32_t baseVertex, int streamCount,
                              int defaultVertexCount);
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                              const uint8_t* const* values) override;
    void OnDeviceCreated(bool) override {}
    void DestroyGpuProgram(GpuProgram* program) override;
    GlslGpuProgramGLES* GetCurrentProgram() const { return m_CurrentProgram; }
    // Writes the sheet's values for the current program's parameters (nothing
    // without a sheet or a current program).
    void UpdateShaderParameters(const GpuProgramPropertySource* sheet);
    // The channel mask a draw with this declaration binds (see DrawBuffers).
    uint32_t NeededChannelMask(const VertexDeclaration* declaration) const;

    // Where the current program reads one of the six built-in matrices.
    struct BuiltinMatrixBindingGLES
    {
        bool present = false;
        int location = -1; // uniform location, or byte offset inside the constant buffer
        bool asVectors = false;
        int constantBuffer = -1; // index among the device's constant buffers; -1 a plain uniform
    };
    const BuiltinMatrixBindingGLES& GetBuiltinMatrixBinding(int which) const { return m_BuiltinMatrices[which]; }

    // Compute: buffers by ID with their counters, random-write targets, memory
    // barriers, compute programs, their constants and dispatch, indirect draws.
    void* GetNativeComputeBufferPointer(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffsetBytes) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle& program, ComputeProgramResources& resources) override;
    void CreateConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* out) override;
    void DestroyConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void SetComputeUniform(ComputeProgramHandle program, const ComputeParameterDesc& parameter, int size,
                           const void* data) override;
    void UpdateComputeConstantBuffers(int count, const ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(const ComputeResourceBindings& resources) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                        uint32_t argumentsOffset) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments,
                                  uint32_t argumentsOffset) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID arguments,
                                         uint32_t argumentsOffset) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                             GfxPrimitiveType topology, VertexDeclaration* declaration, ComputeBufferID arguments,
                             uint32_t argumentsOffset) override;
    // Binding (with its flag bits), counter binding and staging byte offset (-1 none).
    void BindComputeBuffer(ComputeBufferID buffer, uint32_t binding, int counterBinding, int stagingOffset,
                           bool markUsed, bool markWritten);
    void BindRandomWriteImage(TextureID texture, int unit);
    // Before a draw: binds the random-write targets (where the driver has them)
    // and issues the barriers the eager mask lets through.
    void PrepareComputeAwareDrawGLES();
    // Issues the barrier of the kind (BarrierKindGLES) when a shader wrote the
    // texture since the last one, for work about to touch it right away.
    void EnsureTextureBarrierGLES(int kind, const TextureGLES* texture);
    ComputeStateGLES& ComputeState();
    // The arguments buffer's state with the indirect-draw barriers requested; null
    // for an unknown ID (nothing is drawn then).
    ComputeBufferStateGLES* BeginIndirectDrawGLES(ComputeBufferID arguments);

    GLWrapperGLES& GetGLWrapper() { return m_GL; }
    DeviceStateGLES& GetDeviceState() { return m_DeviceState; }
    ContextTableGLES* GetContextTable() { return m_Contexts; }

    // What the pending render-target setup offers the state objects; the
    // framebuffer manager keeps it current.
    struct PendingTargetInfo
    {
        bool colorHasStorage = true;
        bool depthHasStorage = true;
        int colorCount = 1;
    };
    PendingTargetInfo& PendingTarget() { return m_PendingTarget; }
    FramebufferManagerGLES& Framebuffers() { return *m_Contexts->GetCurrentManager(); }

    // The mono stereo globals follow the device's view, projection and
    // view-projection; stereo scissor rectangles are kept per eye.
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetStereoScissorRects(const RectInt* rects) override;
    // The current target's depth blitted into the destination depth surface.
    void ResolveDepthIntoTexture(RenderSurfaceHandle destination, RenderSurfaceHandle depth) override;

private:
    // Grabs and read-backs: the current draw framebuffer (showing source)
    // resolved into a new one-sample colour surface of the source's size in the
    // given graphics format; its framebuffer is left bound for reading.
    RenderSurfaceBase* CreateResolveSurfaceGLES(const RenderSurfaceBase& source, int graphicsFormat,
                                                GLContextObject& framebuffer);
    void ReleaseResolveSurfaceGLES(RenderSurfaceBase* surface);

private:
    struct VertexInputArgsGLES
    {
        uint32_t channelMask;
        const VertexDeclaration* declaration;
        const VertexStreamSource* streams;
        int streamCount;
        int defaultVertexCount;
    };
    void DrawRecordsGLES(GfxBuffer* indexBuffer, const DrawBuffersRange* ranges, int rangeCount,
                         const VertexInputArgsGLES& input, bool stereoInstancing);
    void CheckGeometryTopology(int topology);
    void InitStereoGLES();
    // The image's constant buffer takes what changed in it.
    void SyncStereoBlockGLES(int block);
    void ApplyStereoModeGLES();
    void NextStereoEyeGLES();
    void MaskStereoEyeGLES(bool masked);
    void TakeBuiltinMatrixBindings(const GpuProgramParameters* layout);
    void SendBuiltinMatrix(int which, const Matrix4x4f& matrix);
    void SendBuiltinMatrices();
    void ApplyFrontFace();
    void UpdatePendingTargetInfo();
    void CheckPluginErrors(int line);
    bool CoreEntryPointsPresent() const;
    void ReportUnavailable(const char* operation);

    ContextTableGLES* m_Contexts = nullptr;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    GlslGpuProgramGLES* m_CurrentProgram = nullptr;
    const GpuProgramParameters* m_CurrentParameters = nullptr;
    dynamic_array<uint8_t> m_ScratchParameters;
    BuiltinMatrixBindingGLES m_BuiltinMatrices[kBuiltinInstanceMatrixCount];
    StereoConstants m_StereoConstants;
    int m_StereoEyeIndex = 2;
    int m_StereoBuffers[2] = {-1, -1};
    bool m_ReportedTopologyMismatch = false;
    GLWrapperGLES m_GL;
    DeviceStateGLES m_DeviceState;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_InvertFrontFace = false;
    bool m_SRGBWriteRequested = false;
    bool m_SRGBWriteApplied = false;
    int m_Level = 0;
    bool m_Initialized = false;
    PendingTargetInfo m_PendingTarget;
    std::vector<const char*> m_ReportedUnavailable;
    // The raster state last asked for, before the global bias and forced cull
    // were folded in, so that re-applying does not add the bias twice.
    const RasterStateGLES* m_RequestedRaster = nullptr;
    // Compute state, made on first use; declared last so that it goes before the
    // wrapper it deletes its GL buffers through.
    struct ComputeStateHolderGLES
    {
        ComputeStateHolderGLES() = default;
        ComputeStateHolderGLES(const ComputeStateHolderGLES&) = delete;
        ComputeStateHolderGLES& operator=(const ComputeStateHolderGLES&) = delete;
        ~ComputeStateHolderGLES() { Reset(); }
        void Reset();
        ComputeStateGLES* state = nullptr;
    };
    ComputeStateHolderGLES m_Compute;
    ComputeProgramHandle m_CurrentComputeProgram;
    // The blitter grabs of float and normalised textures draw with, made on
    // first use; declared after the wrapper so its GL names go while it lives.
    struct GrabBlitterHolderGLES
    {
        GrabBlitterHolderGLES() = default;
        GrabBlitterHolderGLES(const GrabBlitterHolderGLES&) = delete;
        GrabBlitterHolderGLES& operator=(const GrabBlitterHolderGLES&) = delete;
        ~GrabBlitterHolderGLES() { Reset(); }
        void Reset();
        BackBufferBlitterGLES* blitter = nullptr;
        GLWrapperGLES* gl = nullptr;
    };
    GrabBlitterHolderGLES m_GrabBlitter;
    DefaultFramebufferGLES m_DefaultFramebuffer;

public:
    DefaultFramebufferGLES& GetDefaultFramebufferRecord() { return m_DefaultFramebuffer; }
    // Null until a grab needed it, or when it could not be made.
    const BackBufferBlitterGLES* GetGrabBlitter() const { return m_GrabBlitter.blitter; }

private:
    BackBufferBlitterGLES* GetOrCreateGrabBlitter();
};

// The context level for a shader renderer (8, 11 or 17) and the shell's API selection.
int GLContextLevelForRenderer(int renderer, int selectedAPI);
// " <OpenGL ES 3.0>" and the like; "force-clamped" adds " (no extensions)".
const char* GLContextLevelDisplayName(int level, bool forceClamped);
// Installs (or removes) the GLSL program constructor the device core's factory calls.
void InstallGlslProgramFactoryGLES(bool install);
// Primitives a draw of count vertices or indices makes with a topology.
int64_t CountPrimitivesGLES(int topology, uint32_t count);
// The factory the device core calls for the OpenGL ES renderers: null when Init fails.
GfxDevice* CreateGfxDeviceGLES(int renderer);
