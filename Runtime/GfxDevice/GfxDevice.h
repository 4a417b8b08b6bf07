#pragma once
// The one abstract graphics device every renderer draws through. Its virtual
// operations come from GfxDeviceOperations.def; the base class owns the state
// block, render targets and passes, default buffers and the buffer list.
#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"

template <typename Signature> class CallbackArray;

enum GfxThreadingMode
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreaded = 2,
};

enum GfxChangedMatrices
{
    kGfxChangedView = 1 << 0,
    kGfxChangedProjection = 1 << 1,
};

enum GfxStereoMatrixType
{
    kStereoMatrixProjection = 0,
    kStereoMatrixView = 1,
    kStereoMatrixViewProjection = 3, // read-only: derived from the device projection and the view
    kStereoMatrixType4 = 4,
    kStereoMatrixType5 = 5,
    kStereoMatrixType16 = 16,
    kStereoMatrixType17 = 17,
};

enum
{
    kDefaultVertexBufferKindCount = 3,
    kMaxInputAttachments = 8,
    kStereoEyeBoth = 2,
};

// Per-eye matrices, viewports and scissor rectangles of the device's stereo support.
struct GfxStereoSupport
{
    struct Eye
    {
        Matrix4x4f projection = Matrix4x4f::identity;
        Matrix4x4f deviceProjection = Matrix4x4f::identity;
        Matrix4x4f view = Matrix4x4f::identity;
        Matrix4x4f viewProjection = Matrix4x4f::identity;
        Matrix4x4f extra[4] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity,
                               Matrix4x4f::identity}; // types 4, 5, 16, 17
        RectInt viewport;
        RectInt scissor;
    };
    Eye eyes[2];
    Eye savedEyes[2];
    bool stereoEnabled = false;
    int singlePassMode = 0;
};

// Current immediate-mode values (what InvalidateState resets).
struct GfxImmediateState
{
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float color[4] = {1, 1, 1, 1};
    float texCoords[4][3] = {};
};

struct GfxImmediateRecord;
struct GfxDynamicBatchState;
struct GfxGeometryJobState;

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();

    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

#define GFX_PURE(family, result, name, params, args) virtual result name params = 0;
#define GFX_BASE(family, result, name, params, args) virtual result name params;
#define GFX_DEF(family, result, name, params, args, ...) virtual result name params;
#define GFX_DEFN GFX_DEF
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN

    // Not virtual: helpers and accessors of the base.
    void SetStereoEnabled(bool on) { m_Stereo.stereoEnabled = on; }
    bool IsStereoEnabled() const { return m_Stereo.stereoEnabled; }
    int GetStereoActiveEye() const { return m_State.activeStereoEye; }
    RectInt GetStereoEyeViewport(int eye) const { return m_Stereo.eyes[eye & 1].viewport; }
    const GfxDeviceState& GetBuiltinState() const { return m_State; }
    GfxDeviceState& GetBuiltinState() { return m_State; }
    uint32_t GetChangedMatrices() const { return m_ChangedMatrices; }
    void ClearChangedMatrices() { m_ChangedMatrices = 0; }
    int GetRenderer() const { return m_Renderer; }
    bool IsThreadable() const { return m_IsThreadable; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int GetStencilRef() const { return m_StencilRef; }
    bool IsInsideFrame() const { return m_State.insideFrame != 0; }
    bool IsStateDirty() const { return m_State.stateDirty != 0; }
    const GfxImmediateState& GetImmediateState() const { return m_Immediate; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }

    // Device buffer list.
    void RegisterBuffer(GfxBuffer* buffer);
    void UnregisterBuffer(GfxBuffer* buffer);
    const GfxListLink& GetBufferListHead() const { return *m_BufferListHead; }
    // A buffer of default vertex values for at least vertexCount vertices.
    GfxBuffer* GetDefaultVertexBuffer(int kind, int vertexCount, int* outStride = nullptr);
    void ReleaseBaseResources();
    DynamicVBO& GetDynamicVBO();
    void DeleteDynamicVBO();

    // Geometry jobs: a fence handle names the task it is given to; EndGeometryJob takes it back.
    uint32_t AllocateGeometryJobFence();
    // Waits for the jobs filling the shared dynamic chunk and releases it with their counts.
    void EndDynamicGeometryChunk();

    // Render-pass state.
    bool IsInsideRenderPass() const { return m_CurrentSubPass >= 0; }
    int GetCurrentSubPass() const { return m_CurrentSubPass; }
    void StartRenderPass(const RenderPassSetup& pass);
    bool AdvanceSubPass(); // false: already at the last subpass
    void FinishRenderPass() { m_CurrentSubPass = -1; }

protected:
    // The eye's device projection from its projection.
    void UpdateStereoDeviceProjection(GfxStereoSupport::Eye& eye);
    void ApplyStereoViewport();

    GfxDeviceState m_State;
    uint32_t m_ChangedMatrices = 0;
    GfxStereoSupport m_Stereo;
    int m_Renderer = kGfxRendererNone;
    bool m_IsThreadable = false;
    int m_MaxBufferedFrames = 1;
    int m_StencilRef = 0;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    DynamicVBO* m_DynamicVBO = nullptr;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    GfxBuffer* m_DefaultVertexBuffers[kDefaultVertexBufferKindCount] = {};
    GfxImmediateState m_Immediate;
    GfxImmediateRecord* m_ImmediateRecord = nullptr; // open primitive, created on first use
    GfxDynamicBatchState* m_DynamicBatch = nullptr;
    void DestroyBatchingRecords();
    GfxGeometryJobState* m_GeometryJobs = nullptr;
    GfxGeometryJobState& GetGeometryJobState();
    void DestroyGeometryJobState();
    void FinishGeometryJobSlot(uint32_t index);
    GfxListLink* m_BufferListHead = nullptr;

    // Render passes.
    struct SubPassActions
    {
        dynamic_array<int> colorLoad;
        dynamic_array<int> colorStore;
        int depthLoad = kLoadActionLoad;
        int depthStore = kStoreActionStore;
    };
    RenderPassSetup m_RenderPass;
    int m_CurrentSubPass = -1;
    dynamic_array<SubPassActions> m_SubPassActions;
};

// Device-wide values.
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePointer();
GfxDevice& GetBackendGfxDevice();
GfxDevice* GetBackendGfxDevicePointer();
bool IsGfxDevicePresent();
void SetGfxDevice(GfxDevice* device);
void SetBackendGfxDevice(GfxDevice* device);
void DestroyGfxDevice();
void DestroyBackendGfxDevice();
void SetGfxThreadID(pthread_t thread);
bool IsGfxThread();
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();
// Devices are allocated under the "GfxDevice" label; this frees one made that way.
void DeleteGfxDeviceObject(GfxDevice* device);

void ApplyMaskInteractionStencil(GfxDevice& device, const DeviceStencilState* state);

enum GfxReloadFlags
{
    kGfxReloadRenderTextures = 1,
    kGfxReloadShaders = 2,
    kGfxReloadTextures = 4,
    kGfxReloadAll = 7,
};
// Re-creates device resources after a lost context, by flag bits.
void ReloadGfxResources(uint32_t flags);
// Run by the texture step of ReloadGfxResources, after every texture was uploaded again, in the
// order of registration: modules that keep textures or meshes of their own re-create them here.
// Modules register when they start and unregister when they stop; empty at start.
CallbackArray<void()>& GetGfxTexturesReloadedCallbacks();
// Tests: the two handle counters back at their start values.
void ResetGfxHandleCounters();

// Render targets and passes: validate, then call the device's ...Impl operation.
void SetRenderTargets(GfxDevice& device, const RenderTargetSetup& setup);
void BeginRenderPass(GfxDevice& device, const RenderPassSetup& pass);
void NextSubPass(GfxDevice& device);
void EndRenderPass(GfxDevice& device);
RenderSurfaceBase* AliasRenderSurface(GfxDevice& device, TextureID newID, const RenderSurfaceBase* source);

// Renderer helpers of the transform state.
void SetupOrthoProjection(GfxDevice& device, float zNear, float zFar);
void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);

// Remembers world, view and the caller's projection; restores them when it goes.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
// Recomputes the camera frustum built-ins after matrices were restored; installed by the camera code.
void SetUpdateCameraFrustumValuesHook(void (*hook)(GfxDevice& device));
