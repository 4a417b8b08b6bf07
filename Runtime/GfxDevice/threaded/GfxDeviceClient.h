#pragma once
// The engine device when it runs through a client: on the main thread it
// answers from mirrored state, forwards to the backend, or writes commands that
// the render-thread worker carries out (or, unthreaded, forwards everything).
// Its overrides come from the device's operation list: each family decides
// between writing and forwarding; operations with main-thread work are written
// by hand (GfxClientHandles).
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

// One tag per device operation, naming it to the templates below.
#define GFX_TAG(family, result, name, params, args, ...)                                                              \
    struct GfxOpTag_##name                                                                                             \
    {                                                                                                                  \
        static constexpr const char* kName = #name;                                                                    \
    };
#define GFX_PURE GFX_TAG
#define GFX_BASE GFX_TAG
#define GFX_DEF GFX_TAG
#define GFX_DEFN GFX_TAG
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN
#undef GFX_TAG

// The command that carries an operation whose payload is its arguments in order.
template <typename Tag> struct GfxCommandOf
{
};
#define F(alignment, type, name)
#define GFX_CMD(Name, Id, Fields, Action)                                                                              \
    template <> struct GfxCommandOf<GfxOpTag_##Name>                                                                   \
    {                                                                                                                  \
        typedef GfxCmd##Name Payload;                                                                                  \
    };
#define GFX_CUSTOM(Name, Id)
#include "Runtime/GfxDevice/threaded/GfxCommands.def"
#undef F
#undef GFX_CMD
#undef GFX_CUSTOM

// Operations the client carries out by hand (Handle overloads).
template <typename Tag> struct GfxClientHandles : std::false_type
{
};
// Operations whose base implementation also runs on the client, keeping its state block current.
template <typename Tag> struct GfxClientMirrorsBase : std::false_type
{
};
#define GFX_CLIENT_HANDLES(name)                                                                                       \
    template <> struct GfxClientHandles<GfxOpTag_##name> : std::true_type                                              \
    {                                                                                                                  \
    };
#define GFX_CLIENT_MIRRORS_BASE(name)                                                                                  \
    template <> struct GfxClientMirrorsBase<GfxOpTag_##name> : std::true_type                                          \
    {                                                                                                                  \
    };
GFX_CLIENT_HANDLES(CreateBlendState) GFX_CLIENT_HANDLES(CreateDepthState) GFX_CLIENT_HANDLES(CreateStencilState)
GFX_CLIENT_HANDLES(CreateRasterState) GFX_CLIENT_HANDLES(SetBlendState) GFX_CLIENT_HANDLES(SetDepthState)
GFX_CLIENT_HANDLES(SetStencilState) GFX_CLIENT_HANDLES(SetRasterState) GFX_CLIENT_HANDLES(SetViewport)
GFX_CLIENT_HANDLES(SetScissorRect) GFX_CLIENT_HANDLES(DisableScissor) GFX_CLIENT_HANDLES(SetSRGBWrite)
GFX_CLIENT_HANDLES(SetWireframe) GFX_CLIENT_HANDLES(CreateBuffer) GFX_CLIENT_HANDLES(UpdateBuffer)
GFX_CLIENT_HANDLES(BeginBufferWrite) GFX_CLIENT_HANDLES(EndBufferWrite) GFX_CLIENT_HANDLES(DeleteBuffer)
GFX_CLIENT_HANDLES(DrawBuffers) GFX_CLIENT_HANDLES(UploadTexture2D) GFX_CLIENT_HANDLES(ReadbackImage)
GFX_CLIENT_HANDLES(SetRenderTargetsImpl) GFX_CLIENT_HANDLES(BeginFrame) GFX_CLIENT_HANDLES(PresentFrame)
GFX_CLIENT_HANDLES(PresentFrameForDisplay) GFX_CLIENT_HANDLES(ShouldPresentAtEndOfFrame) GFX_CLIENT_HANDLES(Flush)
GFX_CLIENT_HANDLES(FinishRendering) GFX_CLIENT_HANDLES(InsertCPUFence) GFX_CLIENT_HANDLES(GetNextCPUFence)
GFX_CLIENT_HANDLES(WaitOnCPUFence) GFX_CLIENT_HANDLES(AcquireThreadOwnership)
GFX_CLIENT_HANDLES(ReleaseThreadOwnership) GFX_CLIENT_HANDLES(LinkConstantBuffers)
GFX_CLIENT_HANDLES(SetStereoScissorRects) GFX_CLIENT_HANDLES(RegisterNativeTexture)
GFX_CLIENT_HANDLES(ImmediateBegin) GFX_CLIENT_HANDLES(UploadTextureSubData2D) GFX_CLIENT_HANDLES(UploadTextureCube)
GFX_CLIENT_HANDLES(UploadTexture3D) GFX_CLIENT_HANDLES(AllocRenderSurface) GFX_CLIENT_HANDLES(DeallocRenderSurface)
GFX_CLIENT_HANDLES(CreateColorRenderSurfacePlatform) GFX_CLIENT_HANDLES(CreateDepthRenderSurfacePlatform)
GFX_CLIENT_HANDLES(DestroyRenderSurfacePlatform) GFX_CLIENT_HANDLES(DiscardContents)
GFX_CLIENT_HANDLES(SetTextures) GFX_CLIENT_HANDLES(SetShaderBuffers) GFX_CLIENT_HANDLES(CreateConstantBuffers)
GFX_CLIENT_HANDLES(DestroyConstantBuffers) GFX_CLIENT_HANDLES(CreateComputeProgram) GFX_CLIENT_HANDLES(DestroyComputeProgram)
GFX_CLIENT_HANDLES(SetComputeProgram) GFX_CLIENT_HANDLES(DispatchComputeProgram)
GFX_CLIENT_HANDLES(DispatchComputeProgramIndirect) GFX_CLIENT_HANDLES(CreateGPUSkinPoseBuffer) GFX_CLIENT_HANDLES(DeleteGPUSkinPoseBuffer)
GFX_CLIENT_HANDLES(UpdateSkinPoseBuffer) GFX_CLIENT_HANDLES(SkinOnGPU) GFX_CLIENT_HANDLES(DestroySubProgram) GFX_CLIENT_HANDLES(DestroyGpuProgram) GFX_CLIENT_HANDLES(SynchronizeStats) GFX_CLIENT_HANDLES(IssuePluginEvent)
GFX_CLIENT_HANDLES(SetTextureName) GFX_CLIENT_HANDLES(SetRenderSurfaceName) GFX_CLIENT_HANDLES(SetBufferName)
GFX_CLIENT_HANDLES(SetGpuProgramName) GFX_CLIENT_HANDLES(SetComputeProgramName) GFX_CLIENT_HANDLES(CreateGpuProgram)
GFX_CLIENT_HANDLES(SetComputeBufferData) GFX_CLIENT_HANDLES(GetComputeBufferData)
GFX_CLIENT_HANDLES(UpdateComputeConstantBuffers) GFX_CLIENT_HANDLES(UpdateSkinBonesCompute)
GFX_CLIENT_HANDLES(SetShadersMainThread) GFX_CLIENT_HANDLES(SetShaderPropertiesCopied)
GFX_CLIENT_HANDLES(SetShaderPropertiesShared) GFX_CLIENT_HANDLES(UpdateComputeResources)
GFX_CLIENT_HANDLES(IssuePluginEventAndData) GFX_CLIENT_HANDLES(IssuePluginCustomBlit)
GFX_CLIENT_HANDLES(IssuePluginCustomTextureUpdate) GFX_CLIENT_HANDLES(SetStencilRef) GFX_CLIENT_HANDLES(EndFrame) GFX_CLIENT_HANDLES(BeginRenderPassImpl) GFX_CLIENT_HANDLES(NextSubPassImpl) GFX_CLIENT_HANDLES(EndRenderPassImpl)
GFX_CLIENT_MIRRORS_BASE(SetWorldMatrix) GFX_CLIENT_MIRRORS_BASE(SetViewMatrix)
GFX_CLIENT_MIRRORS_BASE(SetProjectionMatrix) GFX_CLIENT_MIRRORS_BASE(UpdateViewProjectionMatrix)
GFX_CLIENT_MIRRORS_BASE(SetInvertProjectionMatrix) GFX_CLIENT_MIRRORS_BASE(SetStereoMatrix)
GFX_CLIENT_MIRRORS_BASE(UpdateStereoViewProjectionMatrix) GFX_CLIENT_MIRRORS_BASE(SetStereoActiveEye)
GFX_CLIENT_MIRRORS_BASE(SetStereoViewport) GFX_CLIENT_MIRRORS_BASE(SetUserDepthBias)
GFX_CLIENT_MIRRORS_BASE(SetMaxBufferedFrames) GFX_CLIENT_MIRRORS_BASE(InvalidateState)
GFX_CLIENT_MIRRORS_BASE(ResetFrameStats) GFX_CLIENT_MIRRORS_BASE(BeginStatsTiming)
GFX_CLIENT_MIRRORS_BASE(EndStatsTiming) GFX_CLIENT_MIRRORS_BASE(SaveStatsSnapshot)
GFX_CLIENT_MIRRORS_BASE(RestoreStatsSnapshot)
// Operations whose effect must happen exactly once: a display list recording one is played once and dropped.
template <typename Tag> struct GfxClientRunsOnce : std::false_type
{
};
#define GFX_CLIENT_RUNS_ONCE(name)                                                                                     \
    template <> struct GfxClientRunsOnce<GfxOpTag_##name> : std::true_type                                             \
    {                                                                                                                  \
    };
GFX_CLIENT_RUNS_ONCE(UploadTexture2DArray) GFX_CLIENT_RUNS_ONCE(UploadTextureCubeArray) GFX_CLIENT_RUNS_ONCE(CopyTexture)
GFX_CLIENT_RUNS_ONCE(CopyTextureElement) GFX_CLIENT_RUNS_ONCE(CopyTextureRegion)
GFX_CLIENT_RUNS_ONCE(CreateSparseTexture) GFX_CLIENT_RUNS_ONCE(UploadSparseTextureTile)
// Generated commands the render thread should see at once; the rest wait for the next publication.
template <typename Tag> struct GfxClientPublishes : std::false_type
{
};
#define GFX_CLIENT_PUBLISHES(name)                                                                                     \
    template <> struct GfxClientPublishes<GfxOpTag_##name> : std::true_type                                            \
    {                                                                                                                  \
    };
GFX_CLIENT_PUBLISHES(Clear) GFX_CLIENT_PUBLISHES(UnregisterNativeTexture) GFX_CLIENT_PUBLISHES(ImmediateVertex)
GFX_CLIENT_PUBLISHES(ImmediateEnd) GFX_CLIENT_PUBLISHES(SetActiveDisplay) GFX_CLIENT_PUBLISHES(ProcessAsyncResourceUploads)
GFX_CLIENT_PUBLISHES(EndDynamicVBOFrame) GFX_CLIENT_PUBLISHES(EndGeometryJobFrame)
GFX_CLIENT_PUBLISHES(EndDynamicBatching)
#undef GFX_CLIENT_PUBLISHES
#undef GFX_CLIENT_RUNS_ONCE
#undef GFX_CLIENT_HANDLES
#undef GFX_CLIENT_MIRRORS_BASE

enum GfxClientFamily
{
    kGfxClientSerialize,
    kGfxClientThreaded,
    kGfxClientEither,
};

#define GFX_VA_TAIL(...) __VA_OPT__(, ) __VA_ARGS__

class GfxDeviceClient : public GfxDevice
{
public:
    GfxDeviceClient(bool threaded, size_t ringBytes);
    // Ends the worker, then destroys the backend.
    ~GfxDeviceClient() override;

    void SetRealGfxDevice(GfxDevice* backend);
    void StartWorker();
    GfxDevice* GetBackend() const { return m_Backend; }
    GfxDeviceWorker* GetWorker() const { return m_Worker.get(); }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    // Makes everything written so far visible to the worker.
    void SubmitCommands();
    GfxCommandWriter& GetWriter() { return m_Writer; }

    // Display lists. Commands between the two go to a recording instead of
    // the ring or the backend; recordings do not nest (false, with an error).
    bool BeginRecording();
    // Plays the recording once with `properties` (may be null). False with no
    // list when it holds an operation that must run only once.
    bool EndRecording(ThreadedDisplayList** outList, const GpuProgramPropertySource* properties);
    bool IsRecording() const { return m_RecordingDepth > 0; }
    // Bytes recorded so far: where the next command's values will lie.
    uint32_t GetRecordingPosition() const { return m_RecordStream->GetAllocatedSize(); }
    // Makes recorded bytes a value that every call fills in; false (with an
    // error) outside a recording or when the value is not inside what was recorded.
    bool AddDisplayListPatch(GfxPatchKind kind, const GfxDisplayListPatch& patch);
    // What ThreadedDisplayList::Call does on this client.
    void CallDisplayList(ThreadedDisplayList& list, const GpuProgramPropertySource* properties);

#define GFX_CLIENT_Serialize(kind, result, name, params, args)                                                        \
    result name params override                                                                                        \
    {                                                                                                                  \
        return Op<GfxOpTag_##name, result, kGfxClientSerialize>([&]() -> result { return m_Backend->name args; },     \
                                                                GFX_BASE_CALL_##kind(name, args) GFX_VA_TAIL args);   \
    }
#define GFX_CLIENT_Threaded(kind, result, name, params, args)                                                         \
    result name params override                                                                                        \
    {                                                                                                                  \
        return Op<GfxOpTag_##name, result, kGfxClientThreaded>([&]() -> result { return m_Backend->name args; },      \
                                                               GFX_BASE_CALL_##kind(name, args) GFX_VA_TAIL args);    \
    }
#define GFX_CLIENT_Either(kind, result, name, params, args)                                                           \
    result name params override                                                                                        \
    {                                                                                                                  \
        return Op<GfxOpTag_##name, result, kGfxClientEither>([&]() -> result { return m_Backend->name args; },        \
                                                             GFX_BASE_CALL_##kind(name, args) GFX_VA_TAIL args);      \
    }
#define GFX_CLIENT_Forwarded(kind, result, name, params, args)                                                        \
    result name params override { return m_Backend->name args; }
#define GFX_CLIENT_Local(kind, result, name, params, args)
#define GFX_CLIENT_Base(kind, result, name, params, args)
#define GFX_CLIENT_PURE_Local(kind, result, name, params, args) result name params override;
#define GFX_CLIENT_PURE_Serialize GFX_CLIENT_Serialize
#define GFX_CLIENT_PURE_Threaded GFX_CLIENT_Threaded
#define GFX_CLIENT_PURE_Either GFX_CLIENT_Either
#define GFX_CLIENT_PURE_Forwarded GFX_CLIENT_Forwarded
#define GFX_BASE_CALL_BASE(name, args) [&]() { return GfxDevice::name args; }
#define GFX_BASE_CALL_OTHER(name, args) nullptr
#define GFX_PURE(family, result, name, params, args) GFX_CLIENT_PURE_##family(OTHER, result, name, params, args)
#define GFX_BASE(family, result, name, params, args) GFX_CLIENT_##family(BASE, result, name, params, args)
#define GFX_DEF(family, result, name, params, args, ...) GFX_CLIENT_##family(OTHER, result, name, params, args)
#define GFX_DEFN GFX_DEF
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN

    // Local operations with main-thread work.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void MergePendingVertexDeclarations() override;
    uint64_t GetDeviceIdentity() override { return m_DeviceIdentity; }
    // The client's records stand for the backend's back buffer.
    RenderSurfaceHandle GetBackBufferColorSurface() override { return &m_BackBufferColorRecord; }
    RenderSurfaceHandle GetBackBufferDepthSurface() override { return &m_BackBufferDepthRecord; }
    RenderSurfaceHandle GetRealRenderSurface(RenderSurfaceHandle surface) override
    {
        return surface ? static_cast<ClientRenderSurface*>(surface)->backend : nullptr;
    }

private:
    template <typename Tag, typename R, int Family, typename Forward, typename BaseCall, typename... A>
    R Op(Forward forward, BaseCall baseCall, A&&... args)
    {
        if constexpr (GfxClientHandles<Tag>::value)
            return Handle(Tag{}, std::forward<A>(args)...);
        else
        {
            // What the base calls while it updates the client's state was asked for by the operation itself.
            if (m_MirrorDepth > 0)
                return R();
            if constexpr (GfxClientMirrorsBase<Tag>::value)
            {
                ++m_MirrorDepth;
                baseCall();
                --m_MirrorDepth;
            }
            (void)baseCall;
            if (!WritesCommand(Family))
                return forward();
            if constexpr (GfxClientRunsOnce<Tag>::value)
                NoteRunsOnce();
            if constexpr (requires { typename GfxCommandOf<Tag>::Payload; })
            {
                typedef typename GfxCommandOf<Tag>::Payload Payload;
                static_assert(requires { Payload{args...}; }, "payload differs from the arguments: handle it by hand");
                WriteGfxCommand(m_Writer, Payload{args...}, GfxClientPublishes<Tag>::value);
            }
            else
                CommandNotCarried(Tag::kName);
            return R();
        }
    }
    bool WritesCommand(int family) const
    {
        return family == kGfxClientSerialize ? m_Serialize
               : family == kGfxClientThreaded ? m_Threaded
                                              : (m_Threaded || m_Serialize);
    }
    void CommandNotCarried(const char* name);
    // Stage bindings travel in place after their stage and count; false (with an error) when they cannot.
    bool WriteBindings(GfxCommandId id, ShaderType stage, int count, const void* bindings, uint32_t bindingSize);
    // Object names follow their object's command head: false (with an error) when too long to send.
    template <typename Object> void WriteName(GfxCommandId id, const Object& object, const char* name);
    // The most bytes one value may take in place in the current stream: half a ring; a recording grows.
    uint64_t MaxInPlaceBytes()
    {
        ThreadedStreamBuffer& stream = m_Writer.GetStream();
        return stream.GetMode() == ThreadedStreamBuffer::kModeThreaded ? stream.GetMaxDirectWriteSize() : 0x7FFFFFFFu;
    }
    void NoteRunsOnce()
    {
        if (m_RecordingDepth > 0)
            m_NotReplayable = true;
    }
    void ResetRecordingContext();
    void RestoreAfterDisplayList(const ThreadedDisplayList& list);
    void WaitForWorker();
    void WriteSurfaceCommand(GfxCommandId id, RenderSurfaceBase* surface);
    // False (with an error) when the data cannot travel: beyond 4 GiB.
    template <typename Record>
    bool WriteUpload(GfxCommandId id, const Record& record, const void* data, size_t size, bool byPointer);
    bool CreateSurfacePlatform(GfxCommandId id, RenderSurfaceBase* surface, int format, bool color);
    GfxBuffer* BackendBuffer(GfxBuffer* buffer) const
    {
        return buffer ? static_cast<ThreadedBuffer*>(buffer)->backend : nullptr;
    }

    template <typename Record, typename Description, typename Create>
    const Record* FindOrCreateState(std::map<std::vector<uint8_t>, std::unique_ptr<Record>>& map,
                                    const Description& description, GfxCommandId command, Create create);

public:
    // Hand-written operations; each declares itself in GfxDeviceClient.cpp through GfxClientHandles.
    const DeviceBlendState* Handle(GfxOpTag_CreateBlendState, const GfxBlendState& state);
    const DeviceDepthState* Handle(GfxOpTag_CreateDepthState, const GfxDepthState& state);
    const DeviceStencilState* Handle(GfxOpTag_CreateStencilState, const GfxStencilState& state);
    const DeviceRasterState* Handle(GfxOpTag_CreateRasterState, const GfxRasterState& state);
    void Handle(GfxOpTag_SetBlendState, const DeviceBlendState* state);
    void Handle(GfxOpTag_SetDepthState, const DeviceDepthState* state);
    void Handle(GfxOpTag_SetStencilState, const DeviceStencilState* state, int stencilRef);
    void Handle(GfxOpTag_SetStencilRef, int stencilRef);
    void Handle(GfxOpTag_SetRasterState, const DeviceRasterState* state);
    void Handle(GfxOpTag_SetViewport, const RectInt& rect);
    void Handle(GfxOpTag_SetScissorRect, const RectInt& rect);
    void Handle(GfxOpTag_DisableScissor);
    void Handle(GfxOpTag_SetSRGBWrite, bool enable);
    void Handle(GfxOpTag_SetWireframe, bool wire);
    GfxBuffer* Handle(GfxOpTag_CreateBuffer, const GfxBufferDesc& desc, const void* data, uint32_t flags);
    void Handle(GfxOpTag_UpdateBuffer, GfxBuffer* buffer, const void* data, uint32_t flags);
    void* Handle(GfxOpTag_BeginBufferWrite, GfxBuffer* buffer, size_t offset, size_t size);
    void Handle(GfxOpTag_EndBufferWrite, GfxBuffer* buffer, size_t bytesWritten);
    void Handle(GfxOpTag_DeleteBuffer, GfxBuffer* buffer);
    void Handle(GfxOpTag_DrawBuffers, GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, int instanceCount);
    void Handle(GfxOpTag_UploadTexture2D, TextureID texture, int dimension, const uint8_t* data, size_t size, int width,
                int height, int format, int mipCount, uint32_t uploadFlags, int usageMode);
    void Handle(GfxOpTag_UploadTextureSubData2D, TextureID texture, const uint8_t* data, size_t size, int mip, int x,
                int y, int width, int height, int format);
    void Handle(GfxOpTag_UploadTextureCube, TextureID texture, const uint8_t* data, size_t size, int faceDataSize,
                int edgeSize, int format, int mipCount, uint32_t uploadFlags);
    void Handle(GfxOpTag_UploadTexture3D, TextureID texture, const uint8_t* data, size_t size, int width, int height,
                int depth, int format, int mipCount, uint32_t uploadFlags);
    bool Handle(GfxOpTag_ReadbackImage, int left, int bottom, int width, int height, ImageReference& image);
    void Handle(GfxOpTag_SetRenderTargetsImpl, const RenderTargetSetup& setup);
    void Handle(GfxOpTag_BeginFrame);
    void Handle(GfxOpTag_EndFrame);
    void Handle(GfxOpTag_PresentFrame);
    void Handle(GfxOpTag_PresentFrameForDisplay, int display);
    int Handle(GfxOpTag_ShouldPresentAtEndOfFrame);
    void Handle(GfxOpTag_Flush);
    void Handle(GfxOpTag_FinishRendering);
    uint32_t Handle(GfxOpTag_InsertCPUFence);
    uint32_t Handle(GfxOpTag_GetNextCPUFence);
    void Handle(GfxOpTag_WaitOnCPUFence, uint32_t fence);
    void Handle(GfxOpTag_AcquireThreadOwnership);
    void Handle(GfxOpTag_ReleaseThreadOwnership);
    void Handle(GfxOpTag_LinkConstantBuffers, int a, int b, int c, int size);
    void Handle(GfxOpTag_SetStereoScissorRects, const RectInt* rects);
    void Handle(GfxOpTag_RegisterNativeTexture, TextureID texture, intptr_t nativeTexture, int dimension);
    void Handle(GfxOpTag_ImmediateBegin, GfxPrimitiveType type, uint32_t channelMask);
    RenderSurfaceBase* Handle(GfxOpTag_AllocRenderSurface, bool color);
    void Handle(GfxOpTag_DeallocRenderSurface, RenderSurfaceBase* surface);
    bool Handle(GfxOpTag_CreateColorRenderSurfacePlatform, RenderSurfaceBase* surface, int format);
    bool Handle(GfxOpTag_CreateDepthRenderSurfacePlatform, RenderSurfaceBase* surface, int depthFormat);
    void Handle(GfxOpTag_DestroyRenderSurfacePlatform, RenderSurfaceBase* surface);
    void Handle(GfxOpTag_DiscardContents, RenderSurfaceHandle& surface);
    void Handle(GfxOpTag_BeginRenderPassImpl, const RenderPassSetup& pass);
    void Handle(GfxOpTag_NextSubPassImpl);
    void Handle(GfxOpTag_EndRenderPassImpl);
    void Handle(GfxOpTag_SetTextures, ShaderType stage, int count, const GfxTextureBinding* bindings);
    void Handle(GfxOpTag_SetShaderBuffers, ShaderType stage, int count, const GfxBufferBinding* bindings);
    void Handle(GfxOpTag_CreateConstantBuffers, int count, const uint32_t* sizes, ConstantBufferHandle* out);
    void Handle(GfxOpTag_DestroyConstantBuffers, int count, ConstantBufferHandle* buffers);
    ComputeProgramHandle Handle(GfxOpTag_CreateComputeProgram, const uint8_t* code, size_t size);
    void Handle(GfxOpTag_DestroyComputeProgram, ComputeProgramHandle& program);
    void Handle(GfxOpTag_SetComputeProgram, ComputeProgramHandle program);
    void Handle(GfxOpTag_SynchronizeStats);
    void Handle(GfxOpTag_DestroySubProgram, ShaderSubProgram* subProgram);
    void Handle(GfxOpTag_DestroyGpuProgram, GpuProgram* program);
    GpuProgram* Handle(GfxOpTag_CreateGpuProgram, int programType, const char* source, CreateGpuProgramOutput& output);
    GPUSkinPoseBuffer* Handle(GfxOpTag_CreateGPUSkinPoseBuffer);
    void Handle(GfxOpTag_DeleteGPUSkinPoseBuffer, GPUSkinPoseBuffer* pose);
    void Handle(GfxOpTag_UpdateSkinPoseBuffer, GPUSkinPoseBuffer* pose, BoneMatricesRecord& bones);
    void Handle(GfxOpTag_SkinOnGPU, const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose,
                GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastThisFrame);
    void Handle(GfxOpTag_IssuePluginEvent, GfxPluginRenderEvent callback, int eventId);
    void Handle(GfxOpTag_SetTextureName, TextureID texture, const char* name);
    void Handle(GfxOpTag_SetRenderSurfaceName, RenderSurfaceBase* surface, const char* name);
    void Handle(GfxOpTag_SetBufferName, GfxBuffer* buffer, const char* name);
    void Handle(GfxOpTag_SetGpuProgramName, GpuProgram* program, const char* name);
    void Handle(GfxOpTag_SetComputeProgramName, ComputeProgramHandle program, const char* name);
    void Handle(GfxOpTag_DispatchComputeProgram, ComputeProgramHandle program, int x, int y, int z);
    void Handle(GfxOpTag_SetComputeBufferData, ComputeBufferID buffer, const void* data, size_t size, size_t offset);
    void Handle(GfxOpTag_GetComputeBufferData, ComputeBufferID buffer, void* destination, size_t size, size_t offset);
    void Handle(GfxOpTag_UpdateComputeConstantBuffers, int count, const ConstantBufferHandle* buffers,
                uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                const int* bindPoints);
    void Handle(GfxOpTag_UpdateSkinBonesCompute, ComputeBufferID buffer, BoneMatricesRecord& bones);
    void Handle(GfxOpTag_IssuePluginEventAndData, GfxPluginRenderEventAndData callback, int eventId, void* data,
                size_t dataSize);
    void Handle(GfxOpTag_IssuePluginCustomBlit, GfxPluginRenderEventAndData callback, void* blitData);
    void Handle(GfxOpTag_IssuePluginCustomTextureUpdate, GfxPluginTextureUpdate callback,
                GfxTextureUpdateParams* params);
    void Handle(GfxOpTag_DispatchComputeProgramIndirect, ComputeProgramHandle program, ComputeBufferID arguments,
                uint32_t argumentsOffset);
    void Handle(GfxOpTag_SetShadersMainThread, ShaderSubProgram* const* subPrograms, const ShaderPropertySheet* globals,
                const ShaderPropertySheet* locals);
    void Handle(GfxOpTag_SetShaderPropertiesCopied, const ShaderPropertySheet& properties);
    void Handle(GfxOpTag_SetShaderPropertiesShared, const ShaderPropertySheet& properties);
    void Handle(GfxOpTag_UpdateComputeResources, const ComputeResourceBindings& resources);

private:
    GfxDevice* m_Backend = nullptr;
    int m_MirrorDepth = 0;
    bool m_Threaded;
    bool m_Serialize;
    std::unique_ptr<ThreadedStreamBuffer> m_Ring;
    GfxCommandWriter m_Writer;
    std::unique_ptr<GfxDeviceWorker> m_Worker;
    // Plays display lists on the calling thread when nothing is threaded.
    std::unique_ptr<GfxDeviceWorker> m_Replayer;

    // The one recording context besides the ring.
    std::unique_ptr<ThreadedStreamBuffer> m_RecordStream;
    int m_RecordingDepth = 0;
    GfxDisplayListPatches m_Patches;
    bool m_NotReplayable = false;
    // The stencil reference last given while recording; a call of the list leaves it in force.
    int m_RecordingStencilRef = 0;
    // Per context (0: the ring, 1: the recording): which stages have a program.
    uint8_t m_StageBytes[2][kShaderStageCount] = {};
    // The recording set shaders, so a call of its list leaves its stages bound.
    bool m_RecordingHasShaders = false;
    // Prepared values of the stages when the backend is called directly.
    dynamic_array<uint8_t> m_StageValues[kShaderStageCount];

    std::map<std::vector<uint8_t>, std::unique_ptr<ClientBlendState>> m_BlendStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<ClientDepthState>> m_DepthStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<ClientStencilState>> m_StencilStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<ClientRasterState>> m_RasterStates;
    // The process's shared declaration proxies (ThreadedVertexDeclarationCache).
    VertexDeclarationCache& m_Declarations;

    RectInt m_Viewport;
    RectInt m_ScissorRect;
    int m_ScissorState = -1;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    RenderTargetSetup m_ActiveTargets;
    uint64_t m_DeviceIdentity = 0;
    bool m_PresentPending = false;
    uint32_t m_PresentedFrames = 0;
    uint32_t m_FenceCounter = 0;
    int m_OwnershipCount = 0;
    ClientRenderSurface m_BackBufferColorRecord;
    ClientRenderSurface m_BackBufferDepthRecord;

    // The buffer being written on the main thread until EndBufferWrite sends it.
    GfxBuffer* m_WriteBuffer = nullptr;
    size_t m_WriteOffset = 0;
    size_t m_WriteSize = 0;
    dynamic_array<uint8_t> m_WriteData;
};
