#pragma once
// The OpenGL ES graphics device: every device operation on top of the GL
// wrapper, always run on the thread that owns the GL context.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceOperationKinds.h"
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

// The operations GfxDeviceGLES provides beyond the pure ones, declared in the class from the
// operation list; the rest answer as GfxDevice does (GfxDeviceDefaultOperations.txt).
#define GFX_GLES_InvalidateState GFX_OWN
#define GFX_GLES_BeforePluginRender GFX_OWN
#define GFX_GLES_AfterPluginRender GFX_OWN
#define GFX_GLES_GetNativeAPILevel GFX_OWN
#define GFX_GLES_SetInvertProjectionMatrix GFX_OWN
#define GFX_GLES_BlendBarrier GFX_OWN
#define GFX_GLES_SetWorldMatrix GFX_OWN
// The mono stereo globals follow the device's view, projection and
// view-projection; stereo scissor rectangles are kept per eye.
#define GFX_GLES_SetViewMatrix GFX_OWN
#define GFX_GLES_SetProjectionMatrix GFX_OWN
#define GFX_GLES_UpdateViewProjectionMatrix GFX_OWN
#define GFX_GLES_SetStereoMatrix GFX_OWN
#define GFX_GLES_SetStereoViewport GFX_OWN
#define GFX_GLES_SetStereoScissorRects GFX_OWN
#define GFX_GLES_SaveStereoConstants GFX_OWN
#define GFX_GLES_RestoreStereoConstants GFX_OWN
#define GFX_GLES_DestroyGpuProgram GFX_OWN
#define GFX_GLES_GetVertexDeclaration GFX_OWN
// The vertex channels a draw binds are those the current program's vertex
// stage reads (recorded when it was linked); with no current program, every
// channel the declaration carries. The last argument is the core's instance
// count, which the records' own counts replace on this device.
#define GFX_GLES_DrawBuffers GFX_OWN
#define GFX_GLES_DrawBuffersIndirect GFX_OWN
// The current target's depth blitted into the destination depth surface.
#define GFX_GLES_ResolveDepthIntoTexture GFX_OWN
// The surface's texture ID names the texture registered under `texture`;
// an ID with no texture is refused with an error.
#define GFX_GLES_AliasRenderSurfacePlatform GFX_OWN
#define GFX_GLES_RegisterNativeTexture GFX_OWN
#define GFX_GLES_UnregisterNativeTexture GFX_OWN
#define GFX_GLES_UploadTexture2DArray GFX_OWN
#define GFX_GLES_UploadTextureCubeArray GFX_OWN
#define GFX_GLES_GenerateMips GFX_OWN
// Copies need GL textures on both sides with formats of one block size; the
// two trailing mip counts are not used on this device.
#define GFX_GLES_CopyTexture GFX_OWN
#define GFX_GLES_CopyTextureElement GFX_OWN
#define GFX_GLES_CopyTextureRegion GFX_OWN
#define GFX_GLES_HandleInvalidState GFX_OWN
#define GFX_GLES_Flush GFX_OWN
#define GFX_GLES_AcquireThreadOwnership GFX_OWN
#define GFX_GLES_ReleaseThreadOwnership GFX_OWN
#define GFX_GLES_SetDefaultFramebuffer GFX_OWN
#define GFX_GLES_SetTextureName GFX_OWN
#define GFX_GLES_GetDefaultHDRRenderTextureFormat GFX_OWN
#define GFX_GLES_GetNativeTexturePointer GFX_OWN
#define GFX_GLES_GetNativeVertexBufferPointer GFX_OWN
#define GFX_GLES_GetNativeIndexBufferPointer GFX_OWN
#define GFX_GLES_GetNativeComputeBufferPointer GFX_OWN
#define GFX_GLES_SetComputeBufferData GFX_OWN
#define GFX_GLES_GetComputeBufferData GFX_OWN
#define GFX_GLES_SetComputeBufferCounterValue GFX_OWN
#define GFX_GLES_CopyComputeBufferCount GFX_OWN
#define GFX_GLES_SetRandomWriteTargetTexture GFX_OWN
#define GFX_GLES_SetRandomWriteTargetBuffer GFX_OWN
#define GFX_GLES_ClearRandomWriteTargets GFX_OWN
#define GFX_GLES_HasRandomWriteTargets GFX_OWN
#define GFX_GLES_CreateComputeProgram GFX_OWN
#define GFX_GLES_DestroyComputeProgram GFX_OWN
#define GFX_GLES_ResolveComputeProgramResources GFX_OWN
#define GFX_GLES_CreateConstantBuffers GFX_OWN
#define GFX_GLES_DestroyConstantBuffers GFX_OWN
#define GFX_GLES_SetComputeUniform GFX_OWN
#define GFX_GLES_UpdateComputeConstantBuffers GFX_OWN
#define GFX_GLES_UpdateComputeResources GFX_OWN
#define GFX_GLES_SetComputeProgram GFX_OWN
#define GFX_GLES_DispatchComputeProgram GFX_OWN
#define GFX_GLES_DispatchComputeProgramIndirect GFX_OWN
#define GFX_GLES_DrawNullGeometry GFX_OWN
#define GFX_GLES_DrawNullGeometryIndirect GFX_OWN
// Indices from the start of the buffer, each offset by the base vertex
// (ignored where the driver has no base-vertex draws).
#define GFX_GLES_DrawIndexedNullGeometry GFX_OWN
#define GFX_GLES_DrawIndexedNullGeometryIndirect GFX_OWN
#define GFX_GLES_SetSinglePassStereo GFX_OWN

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Single-pass stereo: the stereo constant buffers follow the matrices, and
    // side-by-side draws switch eyes (viewport, scissor, eye buffers) between draws.
    int GetStereoEyeIndex() const { return m_StereoEyeIndex; }
    // The stereo globals block shaders read: 0 mono, 1 left and right eyes.
    const uint8_t* GetStereoBlock(int block) const { return m_StereoConstants.Image(block); }

    bool Init(int level) override;

    // Points the GL vertex attributes at the streams: channel k of the mask takes
    // the next attribute slot; stream index streamCount reads default values.
    void SetupVertexInputGLES(uint32_t channelMask, const VertexDeclaration* declaration,
                              const VertexStreamSource* streams, uint32_t baseVertex, int streamCount,
                              int defaultVertexCount);
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                              const uint8_t* const* values) override;
    void OnDeviceCreated(bool) override {}
    GlslGpuProgramGLES* GetCurrentProgram() const { return m_CurrentProgram; }
    // Writes the values and textures of the current program's parameters that the
    // sheet has, over what the pass gave the others (nothing without a sheet or a
    // current program).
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

public:
    // Its operations, from the list and the marks above. Last in the class: the lines
    // that include them keep the formatter from seeing the class around what follows.
#define GFX_BACKEND_MARK(name) GFX_GLES_##name
#include "Runtime/GfxDevice/GfxDeviceBackendOperations.inc"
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
