// Construction and teardown of the device base, and its small base behaviours:
// state invalidation, plugin brackets, statistics, records and async commands.
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Serialises the lazy creation of the dynamic VBO.
Mutex& GetGfxDeviceMutex()
{
    // Built on the first call, which the language makes thread-safe, and shared by all devices.
    static Mutex mutex;
    return mutex;
}
} // namespace

void GfxRefCountedRecord::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes writes by other owners visible before the record is
    // destroyed.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The label is a member and must be copied out before the destructor ends its life; FreeMemory
    // needs it afterwards.
    const MemoryLabel recordLabel = label;
    this->~GfxRefCountedRecord();
    FreeMemory(this, recordLabel);
}

GfxDevice::GfxDevice()
{
    // Render state words of a fresh device.
    m_State.insideFrame = 0;
    m_State.cubeFace = -1;
    m_State.mipLevel = 0;
    m_State.depthLayer = 0;
    m_State.singlePassStereo = 0;
    m_State.activeStereoEye = 3;
    m_State.invertProjection = 0;
    m_State.userInvertWinding = 0;
    m_State.forceCullMode = -1;
    m_State.userDepthBias = 0.0f;
    m_State.userSlopeDepthBias = 0.0f;
    m_State.stateDirty = 1;
    m_Stats.ResetAll();

    // The head is a sentinel linked to itself, so an empty list needs no null checks and a walk
    // ends when it is back at the head.
    m_BufferListHead = EngineNew<GfxListLink>(kMemGfxDevice);
    m_BufferListHead->prev = m_BufferListHead;
    m_BufferListHead->next = m_BufferListHead;
}

GfxDevice::~GfxDevice()
{
    // The derived device is already gone here, so the base version is named outright. Geometry job
    // state is torn down before the dynamic VBO because those jobs may write into one of its
    // chunks.
    GfxDevice::EndGeometryJobFrame();
    DestroyGeometryJobState();
    DestroyBatchingRecords();
    DeleteDynamicVBO();
    if (m_BackBufferColor)
        ENGINE_FREE(kMemGfxDevice, m_BackBufferColor);
    if (m_BackBufferDepth)
        ENGINE_FREE(kMemGfxDevice, m_BackBufferDepth);
    // Buffers still listed belong to their creators; only detach them from the head.
    GfxListLink* head = m_BufferListHead;
    for (GfxListLink* link = head->next; link != head;)
    {
        GfxListLink* next = link->next;
        // A null prev makes IsInList false, so a buffer that outlives the device keeps no pointer
        // to the head freed below.
        link->prev = link->next = nullptr;
        link = next;
    }
    EngineDelete(m_BufferListHead, kMemGfxDevice);
}

// Resets just the winding, the forced cull mode and the immediate-mode values, and marks the state
// dirty. Depth bias, stereo mode and the other words keep their values.
void GfxDevice::InvalidateState()
{
    m_State.userInvertWinding = 0;
    m_State.forceCullMode = -1;
    m_State.stateDirty = 1;
    m_Immediate = GfxImmediateState();
}

void GfxDevice::BeforePluginRender() { InvalidateState(); }
void GfxDevice::AfterPluginRender() { InvalidateState(); }

void GfxDevice::SetActiveGraphicsTier(int tier) { GetGraphicsCaps().activeTier = tier; }
void GfxDevice::SetMaxBufferedFrames(int count) { m_MaxBufferedFrames = count; }

int GfxDevice::GetRenderJobCount(int itemCount)
{
    (void)itemCount;
    int (*workers)() = GetGfxDeviceHooks().getRenderJobWorkerCount;
    const int count = workers ? workers() : 0;
    // Callers can divide work by this result: a missing hook, zero or a negative count all give 1.
    return count > 0 ? count : 1;
}

void GfxDevice::SetStencilRef(int stencilRef) { m_StencilRef = stencilRef; }

void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    SetShaderPropertiesCopied(properties);
}

// Pending vertex declarations are merged only with graphics jobs switched on; without the settings
// hook or a settings object nothing happens.
void GfxDevice::SyncAsyncJobs()
{
    GfxPlayerSettings* (*settings)() = GetGfxDeviceHooks().getPlayerSettings;
    GfxPlayerSettings* playerSettings = settings ? settings() : nullptr;
    if (playerSettings && playerSettings->graphicsJobs)
        MergePendingVertexDeclarations();
}

void GfxDevice::AddSetPassCall() { ++m_Stats.draws.setPassCalls; }

void GfxDevice::ReleaseSharedMeshData(SharedGfxRecord* record)
{
    if (record)
        record->Release();
}

void GfxDevice::ReleaseSharedTextureData(SharedGfxRecord* record)
{
    if (record)
        record->Release();
}

void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg)
{
    if (arg)
        arg->Release();
}

// The base runs the commands in order on the calling thread, so all of them have finished when
// this returns. Each scratch gives up one reference after its call, while arg is left for the
// caller to release through ReleaseAsyncCommandArg.
void GfxDevice::ExecuteAsync(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandScratch** scratches,
                             const GfxDeviceAsyncCommandArg* arg, const JobFence& fence)
{
    // The fence arrives const, so the wait goes through a local copy.
    JobFence wait = fence;
    if (wait.IsSet())
        wait.Complete();
    for (int i = 0; i < count; ++i)
    {
        // Set before the call, as the command finds its device through the scratch.
        scratches[i]->device = this;
        function(scratches[i], arg);
        scratches[i]->Release();
    }
}

void GfxDevice::WrapAsyncRequest(void** out, void* request, int value)
{
    (void)value;
    // The request pointer itself serves as the wrapper, with nothing allocated; that is why
    // ReleaseAsyncRequest only clears the pointer.
    if (out)
        *out = request;
}

void GfxDevice::ReleaseAsyncRequest(void** request)
{
    if (request)
        *request = nullptr;
}

uint64_t GfxDevice::CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount)
{
    (void)texture, (void)width, (void)height, (void)format, (void)mipCount;
    // No sparse support: a tile of 1 by 1 (width in the low word, height in the high word).
    return (uint64_t(1) << 32) | 1u;
}

void GfxDevice::PresentFrameForDisplay(int display)
{
    (void)display;
    PresentFrame();
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Held across both the test and the creation, so two threads asking first cannot each make a
    // buffer. The job device is set under the same lock, before another caller can get the buffer
    // from here. Later use of the buffer is not covered by the lock.
    Mutex::AutoLock lock(GetGfxDeviceMutex());
    if (!m_DynamicVBO)
    {
        m_DynamicVBO = CreateDynamicVBO();
        m_DynamicVBO->SetJobDevice(this);
    }
    return *m_DynamicVBO;
}

void GfxDevice::DeleteDynamicVBO()
{
    delete m_DynamicVBO;
    // Cleared so that the next GetDynamicVBO creates a new buffer.
    m_DynamicVBO = nullptr;
}

void GfxDevice::EndDynamicVBOFrame(uint32_t frameIndex)
{
    // A frame that never asked for dynamic geometry does not create the buffer just to end it.
    if (m_DynamicVBO)
        m_DynamicVBO->EndFrame(frameIndex);
}

void GfxDevice::ResetFrameStats() { m_Stats.ResetFrame(); }
void GfxDevice::BeginStatsTiming() { m_Stats.BeginTiming(); }
void GfxDevice::EndStatsTiming() { m_Stats.EndTiming(!Thread::CurrentThreadIsMainThread()); }

// There is one saved copy, so a second save replaces the first and snapshots do not nest.
// Restoring discards whatever the copied groups gained since the save.
void GfxDevice::SaveStatsSnapshot()
{
    m_SavedStats.CopyDrawGroups(m_Stats);
    m_SavedStats.CopyFrameGroup(m_Stats);
}

void GfxDevice::RestoreStatsSnapshot()
{
    m_Stats.CopyDrawGroups(m_SavedStats);
    m_Stats.CopyFrameGroup(m_SavedStats);
}

void GfxDevice::SetUserDepthBias(float bias, float slopeBias)
{
    m_State.userDepthBias = bias;
    m_State.userSlopeDepthBias = slopeBias;
    m_State.stateDirty = 1;
}

void GfxDevice::GetUserDepthBias(float& bias, float& slopeBias)
{
    bias = m_State.userDepthBias;
    slopeBias = m_State.userSlopeDepthBias;
}

RenderSurfaceHandle GfxDevice::GetRealRenderSurface(RenderSurfaceHandle surface) { return surface; }

void GfxDevice::IssuePluginEvent(GfxPluginRenderEvent callback, int eventId)
{
    // Both invalidations run even for a null callback, so the device state ends up dirty either
    // way.
    BeforePluginRender();
    if (callback)
        callback(eventId);
    AfterPluginRender();
}

void GfxDevice::IssuePluginEventAndData(GfxPluginRenderEventAndData callback, int eventId, void* data,
                                        size_t dataSize)
{
    (void)dataSize;
    // The callback runs before this returns and receives the caller's own pointer, so no copy is
    // made and the size is not needed. State is not invalidated around it, unlike in
    // IssuePluginEvent.
    if (callback)
        callback(eventId, data);
}

void GfxDevice::IssuePluginCustomBlit(GfxPluginRenderEventAndData callback, void* blitData)
{
    IssuePluginEventAndData(callback, kGfxPluginCustomBlitEvent, blitData, 0);
}

void GfxDevice::SendPluginDeviceEvent(int eventType)
{
    GfxDevice* backend = GetBackendGfxDevicePointer();
    if (!IsGfxDevicePresent() || !backend)
        return;
    // The invalidations bracket each callback separately and go to the backend device, which may
    // be a different object from this one. Every plugin thus starts from invalidated state,
    // whatever the one before it did.
    ForEachPluginDeviceEventCallback([&](GfxPluginDeviceEventCallback callback) {
        backend->BeforePluginRender();
        callback(eventType);
        backend->AfterPluginRender();
    });
}

void GfxDevice::SetSinglePassStereo(int mode)
{
    // Setting the current mode again returns early and does not dirty the state.
    if (m_Stereo.singlePassMode == mode)
        return;
    m_Stereo.singlePassMode = mode;
    m_State.singlePassStereo = mode;
    m_State.stateDirty = 1;
}

void GfxDevice::SaveState(GfxDeviceState& out) { out = m_State; }
void GfxDevice::RestoreState(const GfxDeviceState& in) { m_State = in; }

void GfxDevice::CopyStateFrom(GfxDevice& other)
{
    // Goes through the virtual SaveState and RestoreState, so overrides on either device take
    // part. In the base only the state block moves; statistics, render targets and stereo matrices
    // stay behind.
    GfxDeviceState state;
    other.SaveState(state);
    RestoreState(state);
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, int a, int b)
{
    (void)a, (void)b;
    const int maxSize = GetGraphicsCaps().GetMaxRenderTextureSize();
    // The limit is inclusive and applies to each side: with a maximum of 4096, 4096 by 4096 passes
    // and 4097 by 16 does not.
    return width <= maxSize && height <= maxSize;
}

RectInt GfxDevice::GetViewportForStereo() { return GetViewport(); }
