#pragma once
// The graphics device on Metal: one command buffer per frame, at most four
// frames ahead of the GPU, state recorded and resolved into pipeline and
// depth-stencil states at the draw. Operations it does not carry answer as
// GfxDevice does; GfxDeviceDefaultOperations.txt lists them.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceOperationKinds.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/StereoConstants.h"
#include "Runtime/GfxDevice/metal/MetalClearShader.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/GfxDevice/metal/MetalPipelineCache.h"
#include "Runtime/GfxDevice/metal/MetalSamplerCache.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

class MTLDevice;
class GpuProgramMetal;
class BufferMetal;
class ImageView;
class MetalBlitter;
class MetalConstantAllocator;
class VertexDeclarationCacheMetal;
class GpuProgramParameters;
class GpuProgramPropertySource;
struct ComputeResourceBindings;

// Capabilities the Metal Parts read beyond the shared record.
struct GraphicsCapsMetal
{
    bool family2 = false, family3 = false, family3v2 = false;
    bool hasStoreAndMultisampleResolve = false;
    bool hasNativeDepthResolve = false;
    bool swapsStencilFacesWhenFlipped = false;
    bool hasWideColorFormats = false;
    bool hasTextureViews = true;
    uint64_t sampleCountMask = 0;
};
GraphicsCapsMetal& GetGraphicsCapsMetal();
// The pixel format a colour render surface of a render texture format gets; 0 where it has none.
uint32_t GetMetalRenderSurfacePixelFormat(int format, bool sRGB);

// Where a draw's vertices and 16-bit indices live: Metal buffers with byte offsets.
struct MetalDrawSource
{
    MTLRef<MTLBuffer> streams[4];
    size_t streamOffsets[4] = {};
    uint32_t strides[4] = {};
    int streamCount = 0;
    MTLRef<MTLBuffer> indices; // null: not indexed
    size_t indexOffset = 0;
};

// The operations GfxDeviceMetal provides beyond the pure ones, declared in the class from the
// operation list; the rest answer as GfxDevice does (GfxDeviceDefaultOperations.txt).
#define GFX_METAL_InvalidateState GFX_OWN
#define GFX_METAL_BeforePluginRender GFX_OWN
#define GFX_METAL_AfterPluginRender GFX_OWN
#define GFX_METAL_SetInvertProjectionMatrix GFX_OWN
#define GFX_METAL_SetViewMatrix GFX_OWN
#define GFX_METAL_SetProjectionMatrix GFX_OWN
#define GFX_METAL_UpdateViewProjectionMatrix GFX_OWN
#define GFX_METAL_SetStereoMatrix GFX_OWN
#define GFX_METAL_SetStereoViewport GFX_OWN
#define GFX_METAL_SetStereoScissorRects GFX_OWN
#define GFX_METAL_SaveStereoConstants GFX_OWN
#define GFX_METAL_RestoreStereoConstants GFX_OWN
#define GFX_METAL_DestroyGpuProgram GFX_OWN
#define GFX_METAL_GetVertexDeclaration GFX_OWN
#define GFX_METAL_DrawBuffers GFX_OWN
#define GFX_METAL_DrawBuffersIndirect GFX_OWN
// A plug-in's own MTLTexture under an ID; the plug-in keeps it alive while registered.
#define GFX_METAL_RegisterNativeTexture GFX_OWN
#define GFX_METAL_UnregisterNativeTexture GFX_OWN
#define GFX_METAL_UploadTexture2DArray GFX_OWN
#define GFX_METAL_UploadTextureCubeArray GFX_OWN
#define GFX_METAL_GenerateMips GFX_OWN
#define GFX_METAL_CopyTexture GFX_OWN
#define GFX_METAL_CopyTextureElement GFX_OWN
#define GFX_METAL_CopyTextureRegion GFX_OWN
#define GFX_METAL_MergePendingVertexDeclarations GFX_OWN
#define GFX_METAL_Flush GFX_OWN
#define GFX_METAL_SetUserDepthBias GFX_OWN
#define GFX_METAL_SetTextureName GFX_OWN
#define GFX_METAL_SetRenderSurfaceName GFX_OWN
#define GFX_METAL_SetBufferName GFX_OWN
#define GFX_METAL_SetGpuProgramName GFX_OWN
#define GFX_METAL_GetDefaultRenderTextureFormat GFX_OWN
#define GFX_METAL_GetDefaultHDRRenderTextureFormat GFX_OWN
#define GFX_METAL_GetNativeDevicePointer GFX_OWN
#define GFX_METAL_GetNativeTexturePointer GFX_OWN
#define GFX_METAL_GetNativeVertexBufferPointer GFX_OWN
#define GFX_METAL_GetNativeIndexBufferPointer GFX_OWN
#define GFX_METAL_GetNativeComputeBufferPointer GFX_OWN
#define GFX_METAL_IssuePluginCustomTextureUpdate GFX_OWN
#define GFX_METAL_SetComputeBufferData GFX_OWN
#define GFX_METAL_GetComputeBufferData GFX_OWN
#define GFX_METAL_SetComputeBufferCounterValue GFX_OWN
#define GFX_METAL_CopyComputeBufferCount GFX_OWN
#define GFX_METAL_SetRandomWriteTargetTexture GFX_OWN
#define GFX_METAL_SetRandomWriteTargetBuffer GFX_OWN
#define GFX_METAL_ClearRandomWriteTargets GFX_OWN
#define GFX_METAL_HasRandomWriteTargets GFX_OWN
#define GFX_METAL_CreateComputeProgram GFX_OWN
#define GFX_METAL_DestroyComputeProgram GFX_OWN
#define GFX_METAL_UpdateComputeConstantBuffers GFX_OWN
#define GFX_METAL_UpdateComputeResources GFX_OWN
#define GFX_METAL_SetComputeProgram GFX_OWN
#define GFX_METAL_DispatchComputeProgram GFX_OWN
#define GFX_METAL_DispatchComputeProgramIndirect GFX_OWN
#define GFX_METAL_DrawNullGeometry GFX_OWN
#define GFX_METAL_DrawNullGeometryIndirect GFX_OWN
#define GFX_METAL_DrawIndexedNullGeometry GFX_OWN
#define GFX_METAL_DrawIndexedNullGeometryIndirect GFX_OWN
#define GFX_METAL_SetSinglePassStereo GFX_OWN
#define GFX_METAL_BeginRenderPassImpl GFX_OWN
#define GFX_METAL_NextSubPassImpl GFX_OWN
#define GFX_METAL_EndRenderPassImpl GFX_OWN

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(MTLDevice& device);
    ~GfxDeviceMetal() override;

    // The sampler settings of a registered texture (nothing for IDs without a record).
    void SetMetalTextureSampler(TextureID texture, const MetalSamplerKey& key);
    MetalSamplerCache& GetSamplerCache() { return m_Samplers; }
    // What each stage's slots hold; IDs without a texture sample 4x4 transparent black.
    MetalTextureBindingState& GetTextureBinding() { return m_TextureBinding; }
    // A compute kernel's texture (sampler slot -1: none) on the current compute encoder, sent every time.
    bool BindComputeTexture(int textureSlot, int samplerSlot, TextureID texture);
    // The 4x4 transparent-black texture unknown IDs sample.
    MTLTexture& GetDefaultTexture() { return *m_TextureBinding.GetDefaultEntry().texture; }
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                              const uint8_t* const* values) override;

    // Input table in the low 32 bits, output table in the high 32, four bits per entry.
    uint64_t GetSubpassRemap() const { return m_SubpassRemap; }
    RectInt GetActiveViewport() const { return m_ActiveViewport; }
    RectInt GetActiveScissor() const { return m_ActiveScissor; }

    // The sub-draws over the source's buffers (the dynamic vertex buffer draws its page buffers this way).
    void DrawSubDraws(const MetalDrawSource& source, const DrawBuffersRange* ranges, int rangeCount,
                      VertexDeclaration* declaration, int instanceCount);

    // Texture copies, mips, plug-in texture updates and the back buffer read into memory.
    // The copy of every element and level of the range, by blit encoder or, between formats, drawn.
    void CopyMetalTexture(const struct MetalTextureCopyPair& pair, const struct MetalTextureCopyRange& range);
    // The mid-pass clear's programs and layouts; null before the first such clear.
    const MetalClearShader* GetClearShader() const { return m_ClearShader.get(); }

    // Read-backs: the active colour target (its resolve texture when it has one)
    // into an image at (destX, destY), flipped to top-down rows. False, with nothing
    // written, for framebuffer-only or memoryless targets.
    bool ReadPixelsIntoImage(ImageView& image, int x, int y, int width, int height, int destX, int destY);

    // A plug-in ends the open render pass: the back buffer becomes the target again.
    void EndPluginRenderPass();

    // The draw-time state: pipeline, depth-stencil, cull, winding, bias and fill
    // applied to the render encoder. False: the draw is skipped.
    bool PrepareDrawState(const uint8_t* vertexLayout, const uint8_t* strides, int streamCount, uint32_t channelMask,
                          MetalPipelineKey* outKey = nullptr);
    // Frame start: next frame number, a command buffer, the display's surfaces as the back buffer.
    void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);

    MTLDevice& GetMTLDevice() { return m_Device; }
    // The blit of the final image into the drawable, and the one of copies between formats.
    MetalBlitter& GetPresentBlitter() { return *m_PresentBlitter; }
    MetalBlitter& GetCopyBlitter() { return *m_CopyBlitter; }
    MetalCommandContext& GetCommandContext() { return m_Context; }
    MetalPipelineCache& GetPipelineCache() { return m_Pipelines; }
    MetalFrameSemaphore& GetFrameSemaphore() { return *m_FrameSemaphore; }
    int GetCurrentFormatSetIndex() const { return m_FormatSetIndex; }
    MetalScratchBuffer& GetSharedScratchBuffer() { return *m_SharedPool; }
    MetalConstantAllocator& GetConstantAllocator() { return *m_Constants; }
    MetalDeferredPages& GetDeferredPages() { return m_DeferredPages; }
    BufferMetal* FindComputeBuffer(ComputeBufferID id) const;

private:
    // Opens the render pass of the current targets when none is open; the load
    // actions come from the targets unless a clear asks for clearing.
    MTLRenderCommandEncoder* EnsureRenderPass();
    void EndRenderPass();
    // A surface about to be destroyed stops being a target: what was asked of it (draws, a clear waiting for its
    // pass) is encoded while its textures live, and the targets fall back to the back buffer.
    void ForgetDestroyedTarget(const RenderSurfaceBase* surface);
    // Makes the setup the active one with its stored clear values (zero when none are given); the open pass ends.
    // The back buffer's colour and depth as the only targets.
    void SetBackBufferTargets();
    void ApplyRenderTargets(const RenderTargetSetup& setup, const ColorRGBA* clearColors, const float* clearDepth,
                            const uint32_t* clearStencil);
    // Viewport and scissor back to the whole of colour target 0 at the active mip level.
    void ResetActiveViewport();
    void SendViewportAndScissor(MTLRenderCommandEncoder& encoder);
    bool ActiveTargetIsBackBuffer() const;
    void SubmitFrame();
    RenderSurfaceMetal* ResolveColorTarget(int index) const;
    RenderSurfaceMetal* ResolveDepthTarget() const;
    void ClearWithQuad(uint32_t clearFlags, const ColorRGBA& color);
    // Ends the pass, waits for the GPU and reads the surface's pixels (rows as the texture stores them).
    bool ReadSurfacePixels(RenderSurfaceMetal& surface, int x, int y, int width, int height, int& format,
                           std::vector<uint8_t>& pixels);
    void ResetPendingLoadActions();
    // Reads the surface, flips it top-down and converts it into the destination.
    bool ReadbackIntoImage(ImageView& destination, RenderSurfaceMetal& surface, int x, int y, int width, int height);

    MTLDevice& m_Device;
    MetalCommandContext m_Context;
    MetalPipelineCache m_Pipelines;
    MetalDeferredPages m_DeferredPages; // before every pool: pools hand it their busy pages
    std::unique_ptr<MetalScratchBuffer> m_SharedPool;
    std::unique_ptr<MetalConstantAllocator> m_Constants; // blocks in the shared pool's chunks
    std::unique_ptr<VertexDeclarationCacheMetal> m_VertexDeclarations;
    // Compute: the program of SetComputeProgram, and the state and encoder it was last sent to.
    struct ComputeProgramMetal* m_ComputeProgram = nullptr;
    const MTLComputePipelineState* m_CurrentComputeState = nullptr;
    uint64_t m_ComputeStateEncoderSerial = 0; // 0: sent to none yet
    // The compute encoder with the current program's state; null without a program.
    MTLComputeCommandEncoder* BindComputePipeline();
    TextureID m_RandomWriteTextures[8] = {};
    ComputeBufferID m_RandomWriteBuffers[8] = {};
    int m_HighestRandomWriteIndex = -1;
    // An index holds a texture or a buffer; the other is cleared.
    void SetRandomWriteTarget(int index, TextureID texture, ComputeBufferID buffer);
    const GpuProgramParameters* m_Layouts[kShaderStageCount] = {};
    // The bound programs' block while compute constants took the allocator; the next draw restores it.
    std::vector<uint8_t> m_SuspendedGraphicsBlock;
    bool m_GraphicsBlockSuspended = false;
    void BeginGraphicsBlock();
    void RestoreGraphicsBlock();
    // Writes a stage's prepared values into the current block's constant buffers.
    void ApplyConstantValues(int stage, const GpuProgramParameters& layout, const uint8_t* values);
    // Binds every stage's constant buffers of the current block, then moves writing on to a copy.
    void BindConstantBlocks(MTLRenderCommandEncoder& encoder);
    std::map<ComputeBufferID, BufferMetal*> m_ComputeBuffers;
    std::set<TextureID> m_Textures; // IDs this device registered, unregistered with it
    // The textures behind each render-surface record (records are copied bytewise, so they hold plain pointers).
    std::map<const RenderSurfaceBase*, std::vector<MTLRef<MTLTexture>>> m_SurfaceTextures;
    MTLTextureDescriptor MakeSurfaceDescriptor(const RenderSurfaceMetal& surface, MTLPixelFormat format) const;
    MTLRef<MTLTexture> MakeResolveTexture(const MTLTextureDescriptor& descriptor);
    // An owning reference to one of the surface's textures, so a pass keeps it alive until its queued work
    // has run; the back buffer's textures belong to the display and are referenced without owning.
    MTLRef<MTLTexture> SurfaceTextureRef(const RenderSurfaceBase* surface, MTLTexture* texture) const;
    // Shared with the completion handlers, which may run after the device is gone.
    std::shared_ptr<MetalFrameSemaphore> m_FrameSemaphore = std::make_shared<MetalFrameSemaphore>(0, 4);

    template <typename Device, typename Description> struct StateObjects
    {
        std::map<std::string, std::unique_ptr<Device>> objects; // by the description's bytes
        const Device* Get(const Description& description);
    };
    StateObjects<DeviceBlendState, GfxBlendState> m_BlendStates;
    StateObjects<DeviceDepthState, GfxDepthState> m_DepthStates;
    StateObjects<DeviceStencilState, GfxStencilState> m_StencilStates;
    StateObjects<DeviceRasterState, GfxRasterState> m_RasterStates;

    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    int m_CurrentStencilRef = 0;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    int m_ForcedCullMode = -1;
    bool m_UserBackface = false;
    bool m_InvertFrontFace = false;
    bool m_ProjectionFlipped = false;
    float m_GlobalDepthBias = 0.0f, m_GlobalSlopeBias = 0.0f;
    uint8_t m_FillMode = 0;
    bool m_SRGBWrite = false;
    uint64_t m_SubpassRemap = kMetalNoRemapKey;
    int m_FormatSetIndex = -1;
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;
    GpuProgramMetal* m_Programs[kShaderStageCount] = {};

    RenderTargetSetup m_Targets;
    // Clears asked for before the pass opened become its load actions.
    uint32_t m_PendingClear = 0;
    ColorRGBA m_PendingClearColor{0, 0, 0, 0};
    float m_PendingClearDepth = 1.0f;
    uint32_t m_PendingClearStencil = 0;
    bool m_PassHasDraws = false;
    // The setup's own clear values, used by its "clear" load actions.
    ColorRGBA m_StoredClearColors[kMaxColorRenderTargets] = {};
    float m_StoredClearDepth = 0.0f;
    uint32_t m_StoredClearStencil = 0;
    int m_DepthAttachmentIndex = -1;
    RectInt m_UserViewport, m_UserScissor, m_ActiveViewport, m_ActiveScissor;
    bool m_UserScissorEnabled = false;
    // The mid-pass clear saves and restores the programs, constants and states below around its draw.
    friend class MetalClearShader;
    std::unique_ptr<MetalClearShader, MetalClearShaderDeleter> m_ClearShader;

    std::unique_ptr<MetalBlitter> m_PresentBlitter;
    std::unique_ptr<MetalBlitter> m_CopyBlitter;
    MTLRef<MTLBuffer> m_DefaultAttributeBuffer;
    MetalSamplerCache m_Samplers;
    // Bindings of the vertex and fragment stages reach the open encoder at once; a new
    // encoder (not yet the one below) gets all of them at its first draw.
    MetalTextureBindingState m_TextureBinding{m_Device, m_Samplers};
    const MTLRenderCommandEncoder* m_SamplerEncoder = nullptr;
    void ApplyTextures(MTLRenderCommandEncoder& encoder);

    // Draw-time constants, indirect draws and dispatches, compute resources and single-pass stereo.
public:
    // Writes the values and textures of every bound program that the properties have into the
    // current constant block; the others keep what the pass gave them.
    void UpdateShaderParameters(const GpuProgramPropertySource& properties);
    // Binds a compute buffer for stage 0 (compute), 1 (vertex) or 2 (fragment); a writable
    // binding makes later CPU access wait for this command buffer.
    void BindComputeBuffer(ComputeBufferID id, int index, int stage, bool writable);
    // Waits until the GPU is done with what the command buffer wrote into the buffer.
    void WaitForMetalCommandBuffer(const MTLRef<MTLCommandBuffer>& commandBuffer, BufferMetal& buffer);

    // The property IDs of "OrvixStereoGlobals", "OrvixStereoEyeIndex" and "OrvixDrawCallInfo", given once at
    // start-up by the shader system; constant buffers of those names receive the stereo constants and each
    // sub-draw's draw-call-info value with its instance count (-1: none).
    void SetBuiltinBufferNameIDs(int stereoGlobals, int stereoEyeIndex, int drawCallInfo);
    // The eye drawn next: 0 left, 1 right, 2 both.
    int GetCurrentStereoEye() const { return m_StereoEye; }
    const StereoConstants& GetStereoConstants() const { return m_StereoConstants; }

private:
    // Where each stage's layout reads the six built-in matrices (object-to-world ... view-projection).
    struct MetalBuiltinMatrixSlot
    {
        uint32_t stageMask = 0;
        int32_t offset[kShaderStageCount] = {};
        int32_t bindIndex[kShaderStageCount] = {};
        uint32_t size[kShaderStageCount] = {}; // bytes of the constant buffer holding it
    };
    MetalBuiltinMatrixSlot m_BuiltinMatrices[kBuiltinInstanceMatrixCount];
    // A new block holds none of the per-frame matrices yet: the next draw writes them all.
    bool m_BuiltinsNeedFullWrite = true;
    void RebuildBuiltinMatrixTable();
    void WriteBuiltinMatrices();
    // The arguments buffer of an indirect call and the byte position of its bytes in its Metal buffer;
    // null for unknown IDs and (with an error) for positions Metal cannot read them from.
    BufferMetal* FindIndirectArguments(ComputeBufferID arguments, uint32_t argumentsOffset, size_t bytes,
                                       size_t& position);
    // The source's buffers, stamped with the current frame.
    MetalDrawSource MakeDrawSource(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount);
    // Opens the pass, prepares the draw state of the source and binds textures and constants;
    // null when the draw is skipped. firstBuffer: the vertex buffer index of stream 0.
    MTLRenderCommandEncoder* BeginSourceDraw(const MetalDrawSource& source, VertexDeclaration* declaration,
                                             size_t& firstBuffer);
    MTLRenderCommandEncoder* BeginNullGeometryDraw();
    void CountDraw(GfxPrimitiveType topology, int64_t count, int64_t vertexCount, int64_t instances, bool newBatch);
    // Bytes a constant buffer of the layout takes in a block (the stereo buffers hold their whole image).
    uint32_t ConstantBufferSize(const GpuProgramParameters& layout, size_t cbIndex) const;
    // Writes the stereo constants into the stage constant buffers named for them.
    void WriteStereoConstants();
    // The eye's viewport, and its scissor rectangle when scissoring, on the active target.
    void ApplyStereoEyeRects(int eye);
    void DrawRanges(MTLRenderCommandEncoder& encoder, const MetalDrawSource& source, size_t firstBuffer,
                    const DrawBuffersRange* ranges, int rangeCount, int instanceCount, int instanceScale);

    StereoConstants m_StereoConstants;
    int m_StereoEye = kStereoEyeBoth;
    int m_StereoGlobalsNameID = -1;
    int m_StereoEyeIndexNameID = -1;
    int m_DrawCallInfoNameID = -1;
    // Writes a sub-draw's info into the constant buffers of that name, binds them and moves on to a copy.
    void BindDrawCallInfo(MTLRenderCommandEncoder& encoder, uint32_t value, uint32_t instanceCount);
    // One constant buffer of the current block at its binding index of the stage (1 vertex, else fragment).
    void BindConstantBuffer(MTLRenderCommandEncoder& encoder, int stage, int bindIndex);
    // The bound programs' buffers by binding index, vertex then fragment: bound read-only at each draw,
    // since the programs may be set before the pass their draws go into is open.
    ComputeBufferID m_ProgramBuffers[2][kMTLMaxBufferBindings] = {};

public:
    // Its operations, from the list and the marks above. Last in the class: the lines
    // that include them keep the formatter from seeing the class around what follows.
#define GFX_BACKEND_MARK(name) GFX_METAL_##name
#include "Runtime/GfxDevice/GfxDeviceBackendOperations.inc"
};

// Creates the device over the shell's Metal device (null when the shell has none).
GfxDevice* CreateGfxDeviceMetal();
// The device's open command buffer, for the shell's presentDrawable.
MTLCommandBuffer* GetMetalCommandBufferForPresent();
// The shell's final blit: the texture drawn into the drawable keeping its aspect,
// black bars around it. False without a Metal device.
bool BlitToMetalDrawable(MTLTexture& source, const MTLRef<MTLTexture>& drawable);
