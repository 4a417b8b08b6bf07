// The device client's construction, hand-over and the operations it carries
// out by hand: state records, mirrored state, buffer proxies, frames, fences.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclarationCache.h"

namespace
{
// Draws of the engine use at most this many vertex streams (the worker's arrays hold no more).
const int kMaxDrawStreams = 4;
// The worker's constant-buffer arrays hold no more.
const int kMaxConstantBuffers = 16;
} // namespace

// In threaded mode the ring has a fixed size of ringBytes and a worker reads it; otherwise the
// buffer is growable and no worker is made. m_Writer is built from *m_Ring, so it relies on m_Ring
// being the earlier member. The reference to the declaration cache taken here is given back in the
// destructor.
GfxDeviceClient::GfxDeviceClient(bool threaded, size_t ringBytes)
    : m_Threaded(threaded), m_Serialize(threaded),
      m_Ring(std::make_unique<ThreadedStreamBuffer>(threaded ? ThreadedStreamBuffer::kModeThreaded
                                                             : ThreadedStreamBuffer::kModeGrowable,
                                                    threaded ? uint32_t(ringBytes) : 0, kMemGfxThread)),
      m_Writer(*m_Ring),
      m_RecordStream(std::make_unique<ThreadedStreamBuffer>(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread)),
      m_Declarations(ThreadedVertexDeclarationCache::Acquire()), m_WriteData(kMemGfxThread)
{
    // The records are cleared as raw memory and then given the few values that describe a
    // single-sample back buffer. One colour target is active from the start, so the getters for
    // active surfaces have an answer before any targets were set.
    std::memset(static_cast<void*>(&m_ActiveTargets), 0, sizeof(m_ActiveTargets));
    m_ActiveTargets.colorCount = 1;
    std::memset(static_cast<void*>(&m_BackBufferColorRecord), 0, sizeof(m_BackBufferColorRecord));
    std::memset(static_cast<void*>(&m_BackBufferDepthRecord), 0, sizeof(m_BackBufferDepthRecord));
    m_BackBufferColorRecord.samples = 1;
    m_BackBufferColorRecord.colorSurface = 1;
    m_BackBufferColorRecord.backBuffer = 1;
    m_BackBufferDepthRecord.samples = 1;
    m_BackBufferDepthRecord.backBuffer = 1;
    m_ActiveTargets.color[0] = &m_BackBufferColorRecord;
    m_ActiveTargets.depth = &m_BackBufferDepthRecord;
    // This worker has no backend and does not run yet. SetRealGfxDevice replaces it with one that
    // has the backend, and StartWorker starts that one.
    if (threaded)
        m_Worker = std::make_unique<GfxDeviceWorker>(*m_Ring, nullptr);
}

// Tears down in order of dependency: pending declarations and base resources first, since
// releasing them may still write commands, then Quit as the last command, then the worker, the
// declaration cache and the backend. The client owns the backend it was given and deletes it here.
GfxDeviceClient::~GfxDeviceClient()
{
    m_Declarations.MergePending();
    ReleaseBaseResources();
    if (m_Worker && m_Worker->IsRunning())
    {
        m_Writer.Begin(kGfxCmdQuit);
        m_Writer.End();
        // The worker has to get through the ring as far as Quit before its thread can be joined.
        // Once the thread is gone, this thread takes the device back, because the backend is
        // destroyed here.
        m_Worker->WaitForSync();
        m_Worker->Join();
        if (m_Backend)
            m_Backend->AcquireThreadOwnership();
    }
    // Both objects were given the backend's pointer, so they go before the backend does.
    m_Worker.reset();
    m_Replayer.reset();
    // Only now: commands still queued before Quit may have named a declaration of the cache.
    ThreadedVertexDeclarationCache::Release();
    if (m_Backend)
    {
        // The global pointer is cleared when it names this backend; a different device installed
        // there stays in place.
        if (GetBackendGfxDevicePointer() == m_Backend)
            SetBackendGfxDevice(nullptr);
        DeleteGfxDeviceObject(m_Backend);
    }
}

// Takes over the backend and copies its renderer, frame limit and identity, so that reading them
// needs no trip to the worker. It has to come before StartWorker, which does nothing without a
// backend. Without a worker, a replayer over the recording stream is made instead, and
// CallDisplayList uses it to run lists on the calling thread.
void GfxDeviceClient::SetRealGfxDevice(GfxDevice* backend)
{
    m_Backend = backend;
    if (!backend)
    {
        // Without a backend the client still answers queries, from these fixed values. The back
        // buffer records and the worker stay as they were.
        m_Renderer = kGfxRendererMetal;
        m_MaxBufferedFrames = 1;
        m_DeviceIdentity = 0;
        return;
    }
    m_Renderer = backend->GetRenderer();
    m_MaxBufferedFrames = backend->GetMaxBufferedFrames();
    m_DeviceIdentity = backend->GetDeviceIdentity();
    // The client's records keep their own addresses and merely point at the backend's surfaces, so
    // a handle to them given out before this call still names the same record.
    m_BackBufferColorRecord.backend = backend->GetBackBufferColorSurface();
    m_BackBufferDepthRecord.backend = backend->GetBackBufferDepthSurface();
    if (m_Worker)
        m_Worker = std::make_unique<GfxDeviceWorker>(*m_Ring, backend);
    else
        m_Replayer = std::make_unique<GfxDeviceWorker>(*m_RecordStream, backend);
}

// Does nothing when there is no worker, no backend, or the worker already runs, so a second call
// changes nothing.
void GfxDeviceClient::StartWorker()
{
    if (m_Worker && m_Backend && !m_Worker->IsRunning())
    {
        // The creating thread lets go of the device first: a GL context can be
        // current on one thread only, and the worker takes it as it starts.
        m_Backend->ReleaseThreadOwnership();
        // Until the worker is the graphics thread, the creating thread would
        // still count as it and make GPU programs itself, racing the worker.
        m_Worker->Start();
        m_Worker->WaitUntilStarted();
    }
}

// The ring too while a list records: small commands written before the
// recording began may still wait there for a publication.
void GfxDeviceClient::SubmitCommands()
{
    m_Writer.GetStream().WriteSubmitData();
    if (m_Threaded && &m_Writer.GetStream() != m_Ring.get())
        m_Ring->WriteSubmitData();
}

// Publishing comes first, because commands left by EndDeferred are not visible to the worker until
// then. On return the worker has caught up with the ring, which is what lets callers such as
// ReadbackImage put addresses of their own local variables into a command.
void GfxDeviceClient::WaitForWorker()
{
    SubmitCommands();
    m_Worker->WaitForSync();
}

void GfxDeviceClient::CommandNotCarried(const char* name)
{
    ErrorString(FormatToTempString("GfxDeviceClient: %s is not carried to the render thread yet", name).c_str());
}

// State objects: one record per distinct description, made once.
template <typename Record, typename Description, typename Create>
const Record* GfxDeviceClient::FindOrCreateState(std::map<std::vector<uint8_t>, std::unique_ptr<Record>>& map,
                                                 const Description& description, GfxCommandId command, Create create)
{
    // The key is the raw bytes of the description, padding included: two descriptions that agree
    // in their fields but differ in padding get two records.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&description);
    // For a new description operator[] inserts an empty entry, and the reference then receives the
    // record. A known description finds its record and writes no command. The map holds the
    // records through unique_ptr, so their addresses stay put as it grows and can serve as handles
    // and travel in commands.
    std::unique_ptr<Record>& record = map[std::vector<uint8_t>(bytes, bytes + sizeof(description))];
    if (record)
        return record.get();
    record = std::make_unique<Record>();
    record->sourceState = description;
    if (m_Serialize)
    {
        // The command carries the record's address and nothing else. The description is read from
        // sourceState, so that field has to be filled before the command is published.
        m_Writer.Begin(command);
        m_Writer.WritePointer(record.get());
        m_Writer.End();
    }
    else
        record->backend = create(description);
    return record.get();
}

const DeviceBlendState* GfxDeviceClient::Handle(GfxOpTag_CreateBlendState, const GfxBlendState& state)
{
    return FindOrCreateState(m_BlendStates, state, kGfxCmdCreateBlendState,
                             [this](const GfxBlendState& s) { return m_Backend->CreateBlendState(s); });
}
const DeviceDepthState* GfxDeviceClient::Handle(GfxOpTag_CreateDepthState, const GfxDepthState& state)
{
    return FindOrCreateState(m_DepthStates, state, kGfxCmdCreateDepthState,
                             [this](const GfxDepthState& s) { return m_Backend->CreateDepthState(s); });
}
const DeviceStencilState* GfxDeviceClient::Handle(GfxOpTag_CreateStencilState, const GfxStencilState& state)
{
    return FindOrCreateState(m_StencilStates, state, kGfxCmdCreateStencilState,
                             [this](const GfxStencilState& s) { return m_Backend->CreateStencilState(s); });
}
const DeviceRasterState* GfxDeviceClient::Handle(GfxOpTag_CreateRasterState, const GfxRasterState& state)
{
    return FindOrCreateState(m_RasterStates, state, kGfxCmdCreateRasterState,
                             [this](const GfxRasterState& s) { return m_Backend->CreateRasterState(s); });
}

// Null is passed on in both modes. When serialized, the address sent is that of the client's
// record and not of the backend's state, which the worker may not have made yet; the creation
// command lies earlier in the stream, so it is carried out first. The depth, stencil and raster
// setters below work the same way.
void GfxDeviceClient::Handle(GfxOpTag_SetBlendState, const DeviceBlendState* state)
{
    if (!m_Serialize)
        return m_Backend->SetBlendState(state ? static_cast<const ClientBlendState*>(state)->backend : nullptr);
    m_Writer.Begin(kGfxCmdSetBlendState);
    m_Writer.WritePointer(state);
    m_Writer.End();
}
void GfxDeviceClient::Handle(GfxOpTag_SetDepthState, const DeviceDepthState* state)
{
    if (!m_Serialize)
        return m_Backend->SetDepthState(state ? static_cast<const ClientDepthState*>(state)->backend : nullptr);
    m_Writer.Begin(kGfxCmdSetDepthState);
    m_Writer.WritePointer(state);
    m_Writer.End();
}
void GfxDeviceClient::Handle(GfxOpTag_SetStencilState, const DeviceStencilState* state, int stencilRef)
{
    if (!m_Serialize)
        return m_Backend->SetStencilState(state ? static_cast<const ClientStencilState*>(state)->backend : nullptr,
                                          stencilRef);
    // The record's address takes 8 bytes and the reference 4 more, so this payload is 12 bytes
    // long where the other three state setters send 8.
    m_Writer.Begin(kGfxCmdSetStencilState);
    m_Writer.WritePointer(state);
    m_Writer.Write(int32_t(stencilRef), 4);
    m_Writer.End();
}
void GfxDeviceClient::Handle(GfxOpTag_SetRasterState, const DeviceRasterState* state)
{
    if (!m_Serialize)
        return m_Backend->SetRasterState(state ? static_cast<const ClientRasterState*>(state)->backend : nullptr);
    m_Writer.Begin(kGfxCmdSetRasterState);
    m_Writer.WritePointer(state);
    m_Writer.End();
}

// Keeps the rectangle before passing it on, so GetViewport can answer at once with the last value
// set, even while the command still waits in the stream. The scissor, sRGB and wireframe setters
// follow the same pattern.
void GfxDeviceClient::Handle(GfxOpTag_SetViewport, const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_Serialize)
        return m_Backend->SetViewport(rect);
    WriteGfxCommand(m_Writer, GfxCmdSetViewport{rect}, false);
}
RectInt GfxDeviceClient::GetViewport()
{
    return m_Viewport;
}

void GfxDeviceClient::Handle(GfxOpTag_SetScissorRect, const RectInt& rect)
{
    // Setting a rectangle also turns the scissor on. DisableScissor changes the state alone, so
    // GetScissorRect keeps returning the last rectangle afterwards.
    m_ScissorRect = rect;
    m_ScissorState = 1;
    if (!m_Serialize)
        return m_Backend->SetScissorRect(rect);
    WriteGfxCommand(m_Writer, GfxCmdSetScissorRect{rect}, false);
}
void GfxDeviceClient::Handle(GfxOpTag_DisableScissor)
{
    m_ScissorState = 0;
    if (!m_Serialize)
        return m_Backend->DisableScissor();
    WriteGfxCommand(m_Writer, GfxCmdDisableScissor{}, false);
}
bool GfxDeviceClient::IsScissorEnabled()
{
    return m_ScissorState == 1;
}
RectInt GfxDeviceClient::GetScissorRect()
{
    return m_ScissorRect;
}

// Kept in the client's state block too, so that code changing it for a while can put back what
// it found.
void GfxDeviceClient::Handle(GfxOpTag_SetUserInvertWinding, bool invert)
{
    m_State.userInvertWinding = invert ? 1 : 0;
    if (!m_Serialize)
        return m_Backend->SetUserInvertWinding(invert);
    WriteGfxCommand(m_Writer, GfxCmdSetUserInvertWinding{invert}, false);
}

void GfxDeviceClient::Handle(GfxOpTag_SetSRGBWrite, bool enable)
{
    m_SRGBWrite = enable;
    if (!m_Serialize)
        return m_Backend->SetSRGBWrite(enable);
    WriteGfxCommand(m_Writer, GfxCmdSetSRGBWrite{enable}, false);
}
bool GfxDeviceClient::GetSRGBWrite()
{
    return m_SRGBWrite;
}

void GfxDeviceClient::Handle(GfxOpTag_SetWireframe, bool wire)
{
    m_Wireframe = wire;
    if (!m_Serialize)
        return m_Backend->SetWireframe(wire);
    WriteGfxCommand(m_Writer, GfxCmdSetWireframe{wire}, false);
}
bool GfxDeviceClient::GetWireframe()
{
    return m_Wireframe;
}

bool GfxDeviceClient::IsShaderActive(ShaderType stage)
{
    // Slot 0 of m_StageBytes describes the immediate state and slot 1 the list being recorded, so
    // during a recording the answer is about the list. A stage outside the range counts as
    // inactive and does not index the table.
    return stage >= 0 && stage < kShaderStageCount && m_StageBytes[m_RecordingDepth > 0 ? 1 : 0][stage] != 0;
}
void GfxDeviceClient::BeforeDrawCall() {}
void GfxDeviceClient::ReloadResources() {}
DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return new ThreadedDynamicVBO(*this);
}
RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    // An index outside 0 to kMaxColorRenderTargets - 1 gives null. An index past colorCount but
    // inside the array is answered with whatever the last setup held there.
    return index >= 0 && index < kMaxColorRenderTargets ? m_ActiveTargets.color[index] : nullptr;
}
RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface()
{
    return m_ActiveTargets.depth;
}
int GfxDeviceClient::GetActiveRenderTargetCount()
{
    return m_ActiveTargets.colorCount;
}
size_t GfxDeviceClient::RenderSurfaceStructMemorySize(bool)
{
    // AllocRenderSurface casts what the base class allocates to ClientRenderSurface, and this is
    // the size of that type. Colour and depth surfaces share it, so the argument is ignored.
    return sizeof(ClientRenderSurface);
}

// Remembers the client's surfaces, which the getters for active targets return, and then either
// sends them as they are or translates them for the backend.
void GfxDeviceClient::Handle(GfxOpTag_SetRenderTargetsImpl, const RenderTargetSetup& setup)
{
    m_ActiveTargets = setup;
    // Reported, not refused: the targets are still set as the caller asked.
    const RenderSurfaceBase* color = setup.color[0];
    const RenderSurfaceBase* depth = setup.depth;
    // The back buffer is exempt from the comparison. For other surfaces one differing dimension is
    // enough: 512x512 colour with 512x256 depth is reported.
    if (color && !color->backBuffer && depth && (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serialize)
    {
        m_Writer.Begin(kGfxCmdSetRenderTargets);
        // The setup is copied whole with the client's surface addresses inside, hence the 8-byte
        // alignment. It is not translated here, since a surface's backend may still be waiting for
        // its own allocation command earlier in the stream.
        m_Writer.Write(setup, 8);
        m_Writer.End();
        return;
    }
    // Starting from a copy carries over the fields that are not surfaces and leaves null entries
    // null; the loop and the depth case then replace non-null surfaces with their backend
    // counterparts.
    RenderTargetSetup backend = setup;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(setup.color[i]))
            backend.color[i] = surface->backend;
    if (ClientRenderSurface* depth = static_cast<ClientRenderSurface*>(setup.depth))
        backend.depth = depth->backend;
    SetRenderTargets(*m_Backend, backend);
}

// Returns a proxy at once. When serialized, the backend's buffer does not exist until the worker
// reaches the command. Bit 0 of flags sends the address of the data in place of its bytes, and
// then the caller's memory has to stay valid until the worker has read it.
GfxBuffer* GfxDeviceClient::Handle(GfxOpTag_CreateBuffer, const GfxBufferDesc& desc, const void* data, uint32_t flags)
{
    ThreadedBuffer* buffer = EngineNew<ThreadedBuffer>(kMemGfxThread, desc);
    RegisterBuffer(buffer);
    if (!m_Serialize)
    {
        buffer->backend = m_Backend->CreateBuffer(desc, data, flags);
        return buffer;
    }
    m_Writer.Begin(kGfxCmdCreateBuffer);
    m_Writer.WritePointer(buffer);
    // This word tells the reader whether data follows. It comes before the flags here but after
    // them in UpdateBuffer, so the two payloads need different reading orders.
    m_Writer.Write(uint32_t(data ? 1 : 0), 4);
    m_Writer.Write(flags, 4);
    if (data)
        m_Writer.WriteBufferData(data, uint32_t(desc.size), (flags & 1) != 0);
    m_Writer.End();
    return buffer;
}

// Serialized, this replaces the buffer's whole contents: data has to cover GetSize() bytes, and
// for a 256-byte buffer 256 bytes are sent even if fewer have changed. Bit 0 of flags again means
// by address. A null buffer is ignored, while null data still sends the command, marked as having
// no data.
void GfxDeviceClient::Handle(GfxOpTag_UpdateBuffer, GfxBuffer* buffer, const void* data, uint32_t flags)
{
    if (!buffer)
        return;
    if (!m_Serialize)
        return m_Backend->UpdateBuffer(BackendBuffer(buffer), data, flags);
    m_Writer.Begin(kGfxCmdUpdateBuffer);
    m_Writer.WritePointer(buffer);
    m_Writer.Write(flags, 4);
    m_Writer.Write(uint32_t(data ? 1 : 0), 4);
    if (data)
        m_Writer.WriteBufferData(data, uint32_t(buffer->GetSize()), (flags & 1) != 0);
    m_Writer.End();
}

// Serialized writes go through m_WriteData, since the device is in the worker's hands. One write
// is tracked at a time: beginning a second one replaces the first and may move the memory that the
// earlier pointer refers to.
void* GfxDeviceClient::Handle(GfxOpTag_BeginBufferWrite, GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!buffer)
        return nullptr;
    if (!m_Serialize)
        return m_Backend->BeginBufferWrite(BackendBuffer(buffer), offset, size);
    // Offset 0 with size 0 means the whole buffer. With any other offset a size of 0 is taken
    // literally.
    if (size == 0 && offset == 0)
        size = size_t(buffer->GetSize());
    // Subtracting after the offset has been checked avoids the overflow that offset + size could
    // have. For a 100-byte buffer with offset 60 and size 50, 50 is compared with the remaining 40
    // and the call is refused. The 32-bit limit matches the size that WriteBufferData takes.
    if (offset > buffer->GetSize() || size > buffer->GetSize() - offset || size > 0xFFFFFFFFu)
    {
        ErrorString("BeginBufferWrite: range outside the buffer");
        return nullptr;
    }
    // Written on the main thread, sent with EndBufferWrite.
    m_WriteBuffer = buffer;
    m_WriteOffset = offset;
    m_WriteSize = size;
    m_WriteData.resize(size);
    return m_WriteData.data();
}

void GfxDeviceClient::Handle(GfxOpTag_EndBufferWrite, GfxBuffer* buffer, size_t bytesWritten)
{
    if (!m_Serialize)
        return m_Backend->EndBufferWrite(BackendBuffer(buffer), bytesWritten);
    // The buffer has to be the one named in the latest successful BeginBufferWrite. The error also
    // appears for a second EndBufferWrite, as the first one cleared m_WriteBuffer.
    if (!buffer || buffer != m_WriteBuffer)
    {
        ErrorString("EndBufferWrite: the buffer has no write in progress");
        return;
    }
    // Cleared before the size test, so a refused write is over as well, and the caller has to
    // begin again.
    m_WriteBuffer = nullptr;
    // More than was mapped would send bytes the caller never had.
    if (bytesWritten > m_WriteSize)
    {
        ErrorString("EndBufferWrite: more bytes than were mapped; nothing written");
        return;
    }
    m_Writer.Begin(kGfxCmdEndBufferWrite);
    m_Writer.Write(GfxEndBufferWriteRecord{buffer, m_WriteOffset, bytesWritten}, 8);
    // The bytes are copied and not sent by address, because the next BeginBufferWrite reuses
    // m_WriteData. The count may be smaller than what was mapped. It is at most m_WriteSize, which
    // was held to 32 bits, so the cast loses nothing.
    m_Writer.WriteBufferData(m_WriteData.data(), uint32_t(bytesWritten), false);
    m_Writer.End();
}

// When serialized, the proxy is not freed here, because commands queued earlier may still name it.
// It goes with the command, and the client must not touch it afterwards. The direct path deletes
// the backend's buffer first and then the proxy that held its address.
void GfxDeviceClient::Handle(GfxOpTag_DeleteBuffer, GfxBuffer* buffer)
{
    if (!buffer)
        return;
    UnregisterBuffer(buffer);
    if (!m_Serialize)
    {
        if (GfxBuffer* backend = BackendBuffer(buffer))
            m_Backend->DeleteBuffer(backend);
        EngineDelete(static_cast<ThreadedBuffer*>(buffer), kMemGfxThread);
        return;
    }
    m_Writer.Begin(kGfxCmdDeleteBuffer);
    m_Writer.WritePointer(buffer);
    m_Writer.End();
}

// What callers get is a proxy from the cache. Its backend declaration may not exist yet; without a
// worker, DrawBuffers makes it at the first draw that needs it.
VertexDeclaration* GfxDeviceClient::Handle(GfxOpTag_GetVertexDeclaration, const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

void GfxDeviceClient::Handle(GfxOpTag_MergePendingVertexDeclarations)
{
    m_Declarations.MergePending();
}

uint64_t GfxDeviceClient::Handle(GfxOpTag_GetDeviceIdentity)
{
    return m_DeviceIdentity;
}

// The client's records stand for the backend's back buffer.
RenderSurfaceHandle GfxDeviceClient::Handle(GfxOpTag_GetBackBufferColorSurface)
{
    return &m_BackBufferColorRecord;
}
RenderSurfaceHandle GfxDeviceClient::Handle(GfxOpTag_GetBackBufferDepthSurface)
{
    return &m_BackBufferDepthRecord;
}

RenderSurfaceHandle GfxDeviceClient::Handle(GfxOpTag_GetRealRenderSurface, RenderSurfaceHandle surface)
{
    // The cast is unchecked, so the surface has to be one of the client's own records or null.
    // Null gives null, which lets callers pass an optional surface without testing it first.
    return surface ? static_cast<ClientRenderSurface*>(surface)->backend : nullptr;
}

// Without graphics jobs nothing else reads the declaration cache at the end of a frame.
void GfxDeviceClient::Handle(GfxOpTag_EndFrame)
{
    // Outside a frame the call is ignored, so ending a frame twice does not send a second
    // EndFrame.
    if (!IsInsideFrame())
        return;
    m_State.insideFrame = 0;
    if (!m_Serialize)
        m_Backend->EndFrame();
    else
        WriteGfxCommand(m_Writer, GfxCmdEndFrame{}, false);
    GfxPlayerSettings* (*settings)() = GetGfxDeviceHooks().getPlayerSettings;
    GfxPlayerSettings* playerSettings = settings ? settings() : nullptr;
    // A missing hook and null settings both count as graphics jobs being off, so the merge takes
    // place. With jobs on, it is left to an explicit MergePendingVertexDeclarations.
    if (!playerSettings || !playerSettings->graphicsJobs)
        MergePendingVertexDeclarations();
}

void GfxDeviceClient::Handle(GfxOpTag_DrawBuffers, GfxBuffer* indexBuffer, const VertexStreamSource* streams,
                             int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                             VertexDeclaration* declaration, int instanceCount)
{
    // The counts are tested before anything is written, so a refused draw leaves no partial
    // command. The limit also protects backendStreams below, which has four entries. Negative
    // counts are refused with the same message.
    if (streamCount < 0 || streamCount > kMaxDrawStreams || rangeCount < 0)
    {
        ErrorString("DrawBuffers: at most 4 vertex streams");
        return;
    }
    ThreadedVertexDeclaration* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Threaded)
    {
        VertexStreamSource backendStreams[kMaxDrawStreams];
        for (int i = 0; i < streamCount; ++i)
            backendStreams[i] = {BackendBuffer(streams[i].buffer), streams[i].stride};
        // The backend's declaration is made at the first draw that uses this proxy and kept there
        // for later draws. A null declaration is passed on as null.
        if (proxy && !proxy->backend)
            proxy->backend = m_Backend->GetVertexDeclaration(proxy->layout);
        return m_Backend->DrawBuffers(BackendBuffer(indexBuffer), backendStreams, streamCount, ranges, rangeCount,
                                      proxy ? proxy->backend : nullptr, instanceCount);
    }
    m_Writer.Begin(kGfxCmdDrawBuffers);
    // The counts in the record tell the reader how much follows. With two streams and three
    // ranges, the 32-byte record is followed by two 16-byte stream records and then three
    // DrawBuffersRange values as one inline array. The buffers and the declaration are proxies,
    // which the reader has to translate.
    m_Writer.Write(GfxDrawBuffersRecord{indexBuffer, streamCount, rangeCount, proxy, instanceCount, 0}, 8);
    for (int i = 0; i < streamCount; ++i)
        m_Writer.Write(GfxStreamRecord{streams[i].buffer, streams[i].stride, 0}, 8);
    m_Writer.WriteInline(ranges, uint32_t(rangeCount) * uint32_t(sizeof(DrawBuffersRange)));
    // Draws come in runs: the render thread gets them in batches, publishing each cost more than writing it.
    m_Writer.EndDeferred();
}

template <typename Record>
bool GfxDeviceClient::WriteUpload(GfxCommandId id, const Record& record, const void* data, size_t size, bool byPointer)
{
    // The size travels as 32 bits, so larger data is refused. The test comes before NoteRunsOnce
    // and Begin, so a refused upload neither affects a recording nor leaves a partial command.
    if (size > 0xFFFFFFFFu)
    {
        ErrorString("Texture upload: image data beyond 4 GiB");
        return false;
    }
    NoteRunsOnce();
    m_Writer.Begin(id);
    // An alignment of 4 is enough because the four upload records consist of 32-bit fields. A
    // pointer or 64-bit field added to one of them would need 8 here.
    m_Writer.Write(record, 4);
    m_Writer.WriteBufferData(data, uint32_t(size), byPointer);
    m_Writer.End();
    return true;
}

void GfxDeviceClient::Handle(GfxOpTag_UploadTexture2D, TextureID texture, int dimension, const uint8_t* data,
                             size_t size, int width, int height, int format, int mipCount, uint32_t uploadFlags,
                             int usageMode)
{
    if (!m_Threaded && !m_Serialize)
        return m_Backend->UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
                                          usageMode);
    // Bit 0 of uploadFlags sends the address of the image in place of its bytes, and the pixels
    // then have to stay valid until the worker has read them. The cube and 3D uploads use the same
    // bit.
    WriteUpload(kGfxCmdUploadTexture2D,
                GfxUploadTexture2DRecord{uint32_t(texture), dimension, uint32_t(size), width, height, format, mipCount,
                                         uploadFlags, usageMode},
                data, size, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::Handle(GfxOpTag_UploadTextureSubData2D, TextureID texture, const uint8_t* data, size_t size,
                             int mip, int x, int y, int width, int height, int format)
{
    if (!m_Threaded && !m_Serialize)
        return m_Backend->UploadTextureSubData2D(texture, data, size, mip, x, y, width, height, format);
    // There is no flag here by which a caller could promise that the memory outlives the call, so
    // the data is copied into the stream, streamed in pieces when it is too large for a direct
    // write. The caller may free it on return.
    WriteUpload(kGfxCmdUploadTextureSubData2D,
                GfxUploadTextureSubData2DRecord{uint32_t(texture), uint32_t(size), mip, x, y, width, height, format},
                data, size, false);
}

void GfxDeviceClient::Handle(GfxOpTag_UploadTextureCube, TextureID texture, const uint8_t* data, size_t size,
                             int faceDataSize, int edgeSize, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Threaded && !m_Serialize)
        return m_Backend->UploadTextureCube(texture, data, size, faceDataSize, edgeSize, format, mipCount, uploadFlags);
    WriteUpload(kGfxCmdUploadTextureCube,
                GfxUploadTextureCubeRecord{uint32_t(texture), uint32_t(size), faceDataSize, edgeSize, format, mipCount,
                                           uploadFlags},
                data, size, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::Handle(GfxOpTag_UploadTexture3D, TextureID texture, const uint8_t* data, size_t size, int width,
                             int height, int depth, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Threaded && !m_Serialize)
        return m_Backend->UploadTexture3D(texture, data, size, width, height, depth, format, mipCount, uploadFlags);
    WriteUpload(kGfxCmdUploadTexture3D,
                GfxUploadTexture3DRecord{uint32_t(texture), uint32_t(size), width, height, depth, format, mipCount,
                                         uploadFlags},
                data, size, (uploadFlags & 1) != 0);
}

// Serialized, this blocks until the worker has caught up. The command holds the addresses of the
// caller's image and of the local result, and returning earlier would leave the worker writing
// into a stack frame that is gone. Because result starts at 0, the answer is false unless the
// worker sets it.
bool GfxDeviceClient::Handle(GfxOpTag_ReadbackImage, int left, int bottom, int width, int height, ImageReference& image)
{
    if (!m_Serialize)
        return m_Backend->ReadbackImage(left, bottom, width, height, image);
    uint8_t result = 0;
    m_Writer.Begin(kGfxCmdReadbackImage);
    m_Writer.Write(GfxReadbackRecord{left, bottom, width, height, &image, &result}, 8);
    m_Writer.End();
    WaitForWorker();
    return result != 0;
}

void GfxDeviceClient::Handle(GfxOpTag_BeginFrame)
{
    m_State.insideFrame = 1;
    if (!m_Serialize)
        m_Backend->BeginFrame();
    else
    {
        // At most one presented frame ahead of the render thread.
        if (m_PresentPending)
        {
            // Publishing before the wait makes sure the worker can see all it needs to reach the
            // present. Clearing the flag afterwards lets the next present ask for a signal again.
            SubmitCommands();
            m_Worker->WaitForPresent();
            m_PresentPending = false;
        }
        WriteGfxCommand(m_Writer, GfxCmdBeginFrame{}, false);
    }
    // The backend's identity can change between frames; callers read the copy.
    m_DeviceIdentity = m_Backend->GetDeviceIdentity();
}

void GfxDeviceClient::Handle(GfxOpTag_PresentFrame)
{
    Handle(GfxOpTag_PresentFrameForDisplay{}, -1);
}

void GfxDeviceClient::Handle(GfxOpTag_PresentFrameForDisplay, int display)
{
    // A display of -1 means that none was chosen, and it is how PresentFrame arrives here. It is
    // sent to the worker unchanged.
    if (!m_Serialize)
        return display == -1 ? m_Backend->PresentFrame() : m_Backend->PresentFrameForDisplay(display);
    // The signal is asked for by the first present since the last wait. Two presents without a
    // BeginFrame between them send 1 and then 0, which matches the single WaitForPresent that the
    // next BeginFrame makes.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentedFrames;
    m_Writer.Begin(kGfxCmdPresentFrame);
    m_Writer.Write(GfxPresentFrameRecord{uint8_t(wasPending ? 0 : 1), {0, 0, 0}, display, m_PresentedFrames}, 4);
    m_Writer.End();
}

int GfxDeviceClient::Handle(GfxOpTag_ShouldPresentAtEndOfFrame)
{
    // In threaded mode the answer is fixed, and the backend, which is in use on the other thread,
    // is not asked.
    return m_Threaded ? 1 : m_Backend->ShouldPresentAtEndOfFrame();
}

// Returns without waiting: End publishes the command and the flush happens when the worker gets
// there. FinishRendering below sends its command and then waits for the worker.
void GfxDeviceClient::Handle(GfxOpTag_Flush)
{
    if (!m_Serialize)
        return m_Backend->Flush();
    m_Writer.Begin(kGfxCmdFlush);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_FinishRendering)
{
    if (!m_Serialize)
        return m_Backend->FinishRendering();
    m_Writer.Begin(kGfxCmdFinishRendering);
    m_Writer.End();
    WaitForWorker();
}

// The command has no payload, so the fence number is not in the stream. The client gets it by
// stepping its own counter with NextFence, once for each command, and the worker has to count the
// same way. Without a worker the result is 0.
uint32_t GfxDeviceClient::Handle(GfxOpTag_InsertCPUFence)
{
    if (!m_Threaded)
        return 0;
    m_Writer.Begin(kGfxCmdInsertCPUFence);
    m_Writer.End();
    m_FenceCounter = GfxDeviceWorker::NextFence(m_FenceCounter);
    return m_FenceCounter;
}

uint32_t GfxDeviceClient::Handle(GfxOpTag_GetNextCPUFence)
{
    // Tells the number the next InsertCPUFence will return without advancing the counter, so a
    // caller can store the fence before inserting it.
    return m_Threaded ? GfxDeviceWorker::NextFence(m_FenceCounter) : 0;
}

void GfxDeviceClient::Handle(GfxOpTag_WaitOnCPUFence, uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference tells a fence not yet inserted from an older one, even across a wrap.
    // With the counter at 5, fence 6 gives 1 and is refused, while fence 3 gives -2 and is waited
    // for. With the counter at 2 after a wrap, fence 0xFFFFFFFE gives -4 and still counts as old.
    if (int32_t(fence - m_FenceCounter) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    // The fence command or commands before it may still be unpublished, and the worker cannot pass
    // a fence it cannot see.
    SubmitCommands();
    m_Worker->WaitOnCPUFence(fence);
}

// Ownership is counted. For acquire, acquire, release, release, the device moves at the first and
// the last call, and the inner pair merely changes the count. Without a worker there is nothing to
// hand over.
void GfxDeviceClient::Handle(GfxOpTag_AcquireThreadOwnership)
{
    if (!m_Threaded || m_OwnershipCount++ != 0)
        return;
    // The worker has to let go before this thread takes the device, hence the wait between the
    // two. m_Serialize turns false at the end, since the release command itself still goes through
    // the stream; from then on the handlers that test it call the backend directly.
    m_Writer.Begin(kGfxCmdReleaseThreadOwnership);
    m_Writer.End();
    WaitForWorker();
    m_Backend->AcquireThreadOwnership();
    SetGfxThreadID(Thread::GetCurrentThreadID());
    m_Serialize = false;
}

void GfxDeviceClient::Handle(GfxOpTag_ReleaseThreadOwnership)
{
    // A release without a matching acquire returns here, because the count is tested for zero
    // before it is decremented and so cannot go below it.
    if (!m_Threaded || m_OwnershipCount == 0 || --m_OwnershipCount != 0)
        return;
    // The mirror image of the acquisition: this thread lets go before the worker is asked to take
    // the device, and serialization is on again before that command is written. After the wait the
    // worker has handled the request.
    m_Backend->ReleaseThreadOwnership();
    m_Serialize = true;
    m_Writer.Begin(kGfxCmdAcquireThreadOwnership);
    m_Writer.End();
    WaitForWorker();
}

void GfxDeviceClient::Handle(GfxOpTag_LinkConstantBuffers, int a, int b, int c, int size)
{
    if (!m_Serialize)
        return m_Backend->LinkConstantBuffers(a, b, c, size);
    // The size is sign-extended on its way to 64 bits: 256 stays 256, and -1 becomes
    // 0xFFFFFFFFFFFFFFFF, which the reader can turn back into -1.
    WriteGfxCommand(m_Writer, GfxCmdLinkConstantBuffers{{a, b, c, 0, uint64_t(int64_t(size))}}, false);
}

void GfxDeviceClient::Handle(GfxOpTag_SetStereoScissorRects, const RectInt* rects)
{
    if (!m_Serialize)
        return m_Backend->SetStereoScissorRects(rects);
    // A null pointer sends the value-initialized record. Otherwise two rectangles are read, so the
    // caller's array has to hold at least that many.
    GfxStereoScissorRecord record{};
    if (rects)
        std::copy(rects, rects + 2, record.rects);
    WriteGfxCommand(m_Writer, GfxCmdSetStereoScissorRects{record}, false);
}

void GfxDeviceClient::Handle(GfxOpTag_RegisterNativeTexture, TextureID texture, intptr_t nativeTexture, int dimension)
{
    // The base class call is made in both modes and registers the texture with the client itself;
    // the backend gets its own registration, directly or through the command.
    GfxDevice::RegisterNativeTexture(texture, nativeTexture, dimension);
    if (!m_Serialize)
        return m_Backend->RegisterNativeTexture(texture, nativeTexture, dimension);
    WriteGfxCommand(m_Writer,
                    GfxCmdRegisterNativeTexture{{uint32_t(texture), 0, uint64_t(nativeTexture), dimension, 0}});
    SubmitCommands();
}

void GfxDeviceClient::Handle(GfxOpTag_ImmediateBegin, GfxPrimitiveType type, uint32_t channelMask)
{
    if (!m_Serialize)
        return m_Backend->ImmediateBegin(type, channelMask);
    WriteGfxCommand(m_Writer, GfxCmdImmediateBegin{{int32_t(type), channelMask}});
    SubmitCommands();
}

// Serves the commands whose whole payload is one surface address. A null surface is written as it
// is.
void GfxDeviceClient::WriteSurfaceCommand(GfxCommandId id, RenderSurfaceBase* surface)
{
    m_Writer.Begin(id);
    m_Writer.WritePointer(surface);
    m_Writer.End();
}

RenderSurfaceBase* GfxDeviceClient::Handle(GfxOpTag_AllocRenderSurface, bool color)
{
    // Two objects stand for a surface: this client record and the backend's own, reached through
    // the record's backend field. The second one is made at once in the direct path, or by the
    // worker when it reaches the command.
    ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(GfxDevice::AllocRenderSurface(color));
    surface->dim = 2;
    if (!m_Serialize)
    {
        surface->backend = m_Backend->AllocRenderSurface(color);
        return surface;
    }
    m_Writer.Begin(kGfxCmdAllocRenderSurface);
    m_Writer.WritePointer(surface);
    m_Writer.Write(uint32_t(color ? 1 : 0), 4);
    m_Writer.End();
    return surface;
}

void GfxDeviceClient::Handle(GfxOpTag_DeallocRenderSurface, RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    // The record is freed here or by the worker: the active targets must not keep pointing at it.
    for (RenderSurfaceHandle& color : m_ActiveTargets.color)
        if (color == surface)
            color = &m_BackBufferColorRecord;
    if (m_ActiveTargets.depth == surface)
        m_ActiveTargets.depth = &m_BackBufferDepthRecord;
    // Once the command is out, the worker may free the record at any moment, so the active targets
    // had to be cleaned up before this point. The direct path frees the backend's surface before
    // the record that holds its address.
    if (m_Serialize)
        return WriteSurfaceCommand(kGfxCmdDeallocRenderSurface, surface);
    if (RenderSurfaceBase* backend = static_cast<ClientRenderSurface*>(surface)->backend)
        m_Backend->DeallocRenderSurface(backend);
    GfxDevice::DeallocRenderSurface(surface);
}

bool GfxDeviceClient::CreateSurfacePlatform(GfxCommandId id, RenderSurfaceBase* surface, int format, bool color)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (!record)
        return false;
    if (m_Serialize)
    {
        m_Writer.Begin(id);
        m_Writer.WritePointer(record);
        m_Writer.Write(int32_t(format), 4);
        m_Writer.End();
        // True here means that the command was sent. A failure on the worker's side is not
        // reported back to this caller.
        return true;
    }
    if (!record->backend)
        return false;
    // The client's record has the description that the caller filled in, so it is copied over
    // before the backend creates anything from it. The copy is limited to RenderSurfaceBase and
    // leaves fields that the backend adds after that part untouched.
    std::memcpy(static_cast<void*>(record->backend), static_cast<const RenderSurfaceBase*>(record),
                sizeof(RenderSurfaceBase));
    return color ? m_Backend->CreateColorRenderSurfacePlatform(record->backend, format)
                 : m_Backend->CreateDepthRenderSurfacePlatform(record->backend, format);
}

bool GfxDeviceClient::Handle(GfxOpTag_CreateColorRenderSurfacePlatform, RenderSurfaceBase* surface, int format)
{
    return CreateSurfacePlatform(kGfxCmdCreateColorRenderSurfacePlatform, surface, format, true);
}

bool GfxDeviceClient::Handle(GfxOpTag_CreateDepthRenderSurfacePlatform, RenderSurfaceBase* surface, int depthFormat)
{
    return CreateSurfacePlatform(kGfxCmdCreateDepthRenderSurfacePlatform, surface, depthFormat, false);
}

void GfxDeviceClient::Handle(GfxOpTag_DestroyRenderSurfacePlatform, RenderSurfaceBase* surface)
{
    if (m_Serialize)
        return WriteSurfaceCommand(kGfxCmdDestroyRenderSurfacePlatform, surface);
    if (RenderSurfaceBase* backend = GetRealRenderSurface(surface))
        m_Backend->DestroyRenderSurfacePlatform(backend);
}

void GfxDeviceClient::Handle(GfxOpTag_DiscardContents, RenderSurfaceHandle& surface)
{
    if (m_Serialize)
        return WriteSurfaceCommand(kGfxCmdDiscardContents, surface);
    // The handle is passed by reference, so a local copy stands in for it and the caller's handle
    // keeps naming the client's record.
    RenderSurfaceHandle backend = GetRealRenderSurface(surface);
    m_Backend->DiscardContents(backend);
}

// Without native render passes the pass is emulated here, so the worker sees
// the targets, clears and loads the emulation chooses.
void GfxDeviceClient::Handle(GfxOpTag_BeginRenderPassImpl, const RenderPassSetup& pass)
{
    GfxDevice::BeginRenderPassImpl(pass);
}
void GfxDeviceClient::Handle(GfxOpTag_NextSubPassImpl)
{
    GfxDevice::NextSubPassImpl();
}
void GfxDeviceClient::Handle(GfxOpTag_EndRenderPassImpl)
{
    GfxDevice::EndRenderPassImpl();
}

// Display lists.

bool GfxDeviceClient::BeginRecording()
{
    // One recording context: a nested recording would interleave its commands with the outer one's.
    if (m_RecordingDepth > 0)
    {
        ErrorString("GfxDeviceClient: display list recording is already in progress; nested recording refused");
        return false;
    }
    ++m_RecordingDepth;
    // Resetting zeroes slot 1 of m_StageBytes, so it has to come before the copy from slot 0; the
    // other way round the recording would start with no stages.
    ResetRecordingContext();
    // The recording starts from the stages bound before it.
    std::memcpy(m_StageBytes[1], m_StageBytes[0], sizeof(m_StageBytes[1]));
    m_Writer.SetStream(*m_RecordStream);
    // Set without a worker too: this is what sends the handlers that test it to the recording
    // stream and not to the backend.
    m_Serialize = true;
    return true;
}

void GfxDeviceClient::ResetRecordingContext()
{
    // Also runs in EndRecording once the list has been built. Patch offsets refer to positions in
    // the recording stream, so the stream and the patches have to be emptied together.
    m_RecordStream->ResetGrowable();
    m_Patches.Clear();
    m_NotReplayable = false;
    m_RecordingStencilRef = 0;
    m_RecordingHasShaders = false;
    std::memset(m_StageBytes[1], 0, sizeof(m_StageBytes[1]));
}

// The reference travels with SetStencilState; the client only keeps it, and a
// recording keeps the one a call of its list must leave behind.
void GfxDeviceClient::Handle(GfxOpTag_SetStencilRef, int stencilRef)
{
    GfxDevice::SetStencilRef(stencilRef);
    if (m_RecordingDepth > 0)
        m_RecordingStencilRef = stencilRef;
}

bool GfxDeviceClient::AddDisplayListPatch(GfxPatchKind kind, const GfxDisplayListPatch& patch)
{
    if (m_RecordingDepth == 0 || kind < 0 || kind >= kGfxPatchKindCount)
    {
        ErrorString("GfxDeviceClient: a display list patch needs a recording and a known kind");
        return false;
    }
    const uint64_t size = GfxDisplayListPatches::PatchSize(kind, patch);
    // The size is compared with the bytes left after the offset, which avoids an overflow in
    // offset + size. At position 100, a patch of 8 bytes at offset 96 has 4 bytes left and is
    // refused; at offset 92 it fits exactly. The patched command therefore has to be written
    // before its patch is added.
    if (patch.offset > GetRecordingPosition() || size > GetRecordingPosition() - patch.offset)
    {
        ErrorString("GfxDeviceClient: a display list patch lies outside the recorded commands");
        return false;
    }
    m_Patches.Add(kind, patch);
    return true;
}

// Builds a list from the recording, calls it once, and hands it out if it can be replayed. The
// result is false with *outList null both when no recording was in progress and when the list
// holds commands that may run once; in the second case its commands have still been issued.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const GpuProgramPropertySource* properties)
{
    if (outList)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("GfxDeviceClient: EndRecording without BeginRecording");
        return false;
    }
    // Written while the writer still points at the recording stream, so the end mark is part of
    // the bytes the list is made from.
    m_Writer.Begin(kGfxCmdEndDisplayList);
    m_Writer.End();
    ThreadedDisplayList* list =
        EngineNew<ThreadedDisplayList>(kMemGfxDevice, kMemGfxDevice, *this, m_RecordStream->GetReadBuffer(),
                                       m_RecordStream->GetAllocatedSize(), m_Patches, m_RecordingStencilRef);
    list->SetShaderStages(m_RecordingHasShaders, m_StageBytes[1]);
    // Saved now, because ResetRecordingContext clears the flag. The list likewise receives its
    // bytes, patches, stencil reference and stages before that reset.
    const bool replayable = !m_NotReplayable;
    ResetRecordingContext();
    --m_RecordingDepth;
    // The depth, the stream and m_Serialize have to be back to normal before list->Call, or the
    // call would go into the recording stream. Serialization does not simply follow m_Threaded:
    // while this thread owns the device it stays off.
    m_Writer.SetStream(*m_Ring);
    m_Serialize = m_Threaded && m_OwnershipCount == 0;
    list->Call(properties);
    if (!replayable)
    {
        // Its commands have run once through that call.
        list->Release();
        return false;
    }
    if (outList)
        *outList = list;
    else
        list->Release();
    return true;
}

// Patches are values worked out anew for each call. With a worker they travel in the call command
// and the list's bytes are left alone, since an earlier call of the same list may still be waiting
// to run. Without one they are written straight into the bytes before the replay.
void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const GpuProgramPropertySource* properties)
{
    const GfxDisplayListPatches& patches = list.GetPatches();
    if (m_Threaded)
    {
        // Retained before the address goes out, so that the caller may release the list while the
        // call is still in the ring.
        list.Retain();
        m_Writer.Begin(kGfxCmdCallDisplayList);
        m_Writer.WritePointer(&list);
        for (int kind = 0; kind < kGfxPatchKindCount; ++kind)
        {
            if (patches.kinds[kind].empty())
                continue;
            // Neither kinds nor counts are written: the reader has to derive them from the same
            // list, in the order of kinds and without the empty ones. Within a block the patches
            // lie back to back, so a 16-byte patch at offset 0 puts the next one at 16.
            uint8_t* block = static_cast<uint8_t*>(m_Writer.Reserve(patches.BlockSize(kind)));
            if (block == nullptr)
                continue;
            for (const GfxDisplayListPatch& patch : patches.kinds[kind])
            {
                EvaluateGfxPatch(kind, patch, *this, properties, block);
                block += GfxDisplayListPatches::PatchSize(kind, patch);
            }
        }
        m_Writer.End();
        RestoreAfterDisplayList(list);
        return;
    }
    uint8_t* bytes = list.GetBytes().data();
    for (int kind = 0; kind < kGfxPatchKindCount; ++kind)
        for (const GfxDisplayListPatch& patch : patches.kinds[kind])
            EvaluateGfxPatch(kind, patch, *this, properties, bytes + patch.offset);
    if (m_Replayer)
        m_Replayer->RunDisplayList(list);
    RestoreAfterDisplayList(list);
}

void GfxDeviceClient::RestoreAfterDisplayList(const ThreadedDisplayList& list)
{
    // What the list did to the stencil reference and the stages is what the client must answer afterwards.
    SetStencilRef(list.GetStencilRef());
    // The slot follows the recording state: a list called while another is being recorded changes
    // the stages of that recording and not the immediate ones.
    if (list.HasShaders())
        std::memcpy(m_StageBytes[m_RecordingDepth > 0 ? 1 : 0], list.GetStageBytes(), kShaderStageCount);
}

// Shader bindings and compute constant buffers.

bool GfxDeviceClient::WriteBindings(GfxCommandId id, ShaderType stage, int count, const void* bindings,
                                    uint32_t bindingSize)
{
    // The bindings go inline in one reservation, so they have to fit. The product is formed in 64
    // bits: 0x40000000 bindings of 8 bytes are 8 GiB, which 32-bit arithmetic would turn into 0. A
    // count of zero needs no array and is still sent.
    if (count < 0 || (count > 0 && bindings == nullptr) || uint64_t(count) * bindingSize > MaxInPlaceBytes())
    {
        ErrorString(
            FormatToTempString("GfxDeviceClient: %d shader bindings cannot be sent; nothing written", count).c_str());
        return false;
    }
    m_Writer.Begin(id);
    m_Writer.Write(int32_t(stage), 4);
    m_Writer.Write(int32_t(count), 4);
    m_Writer.WriteInline(bindings, uint32_t(count) * bindingSize);
    m_Writer.End();
    return true;
}

void GfxDeviceClient::Handle(GfxOpTag_SetTextures, ShaderType stage, int count, const GfxTextureBinding* bindings)
{
    if (!m_Serialize)
        return m_Backend->SetTextures(stage, count, bindings);
    WriteBindings(kGfxCmdSetTextures, stage, count, bindings, sizeof(GfxTextureBinding));
}

void GfxDeviceClient::Handle(GfxOpTag_SetShaderBuffers, ShaderType stage, int count, const GfxBufferBinding* bindings)
{
    if (!m_Serialize)
        return m_Backend->SetShaderBuffers(stage, count, bindings);
    WriteBindings(kGfxCmdSetShaderBuffers, stage, count, bindings, sizeof(GfxBufferBinding));
}

void GfxDeviceClient::Handle(GfxOpTag_CreateConstantBuffers, int count, const uint32_t* sizes,
                             ConstantBufferHandle* out)
{
    // The limit also covers the local array below. It is tested before the first handle is made,
    // so a refused call leaves out untouched.
    if (count < 0 || count > kMaxConstantBuffers)
    {
        ErrorString(FormatToTempString("CreateConstantBuffers: %d buffers; at most %d per call, nothing created", count,
                                       kMaxConstantBuffers)
                        .c_str());
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        ThreadedConstantBuffer* handle = EngineNew<ThreadedConstantBuffer>(kMemGfxThread);
        // The command carries just the handles' addresses, so the size has to be stored in the
        // handle before the command is published.
        handle->size = sizes[i];
        out[i].object = handle;
    }
    if (m_Serialize)
    {
        m_Writer.Begin(kGfxCmdCreateConstantBuffers);
        m_Writer.Write(uint32_t(count), 4);
        for (int i = 0; i < count; ++i)
            m_Writer.WritePointer(out[i].object);
        m_Writer.End();
        return;
    }
    ConstantBufferHandle created[kMaxConstantBuffers];
    // The backend fills its own array in the same order, so created[i] belongs to out[i].
    m_Backend->CreateConstantBuffers(count, sizes, created);
    for (int i = 0; i < count; ++i)
        static_cast<ThreadedConstantBuffer*>(out[i].object)->backend = created[i];
}

void GfxDeviceClient::Handle(GfxOpTag_DestroyConstantBuffers, int count, ConstantBufferHandle* buffers)
{
    if (count < 0 || count > kMaxConstantBuffers)
    {
        ErrorString(FormatToTempString("DestroyConstantBuffers: %d buffers; at most %d per call, nothing destroyed",
                                       count, kMaxConstantBuffers)
                        .c_str());
        return;
    }
    if (m_Serialize)
    {
        // The handles are not deleted here, since queued commands may still name them; that is
        // left to the worker.
        m_Writer.Begin(kGfxCmdDestroyConstantBuffers);
        m_Writer.Write(uint32_t(count), 4);
        for (int i = 0; i < count; ++i)
            m_Writer.WritePointer(buffers[i].object);
        m_Writer.End();
    }
    else
    {
        // The backend's handles are collected before the client objects holding them are deleted,
        // then destroyed together in one call.
        ConstantBufferHandle backends[kMaxConstantBuffers];
        for (int i = 0; i < count; ++i)
        {
            ThreadedConstantBuffer* handle = static_cast<ThreadedConstantBuffer*>(buffers[i].object);
            if (handle)
                backends[i] = handle->backend;
            EngineDelete(handle, kMemGfxThread);
        }
        m_Backend->DestroyConstantBuffers(count, backends);
    }
    // Done in both modes, so the caller's array does not keep addresses of objects that are
    // deleted now or later by the worker.
    for (int i = 0; i < count; ++i)
        buffers[i].object = nullptr;
}

// Compute programs: the client's 8-byte handle stands for the backend's.

namespace
{
ComputeProgramHandle BackendProgram(ComputeProgramHandle program)
{
    return program.object ? static_cast<ThreadedComputeProgram*>(program.object)->backend : ComputeProgramHandle();
}
} // namespace

ComputeProgramHandle GfxDeviceClient::Handle(GfxOpTag_CreateComputeProgram, const uint8_t* code, size_t size)
{
    // WriteStreamed takes a 32-bit size, so anything larger is refused before a record is made.
    if (size > 0xFFFFFFFFu)
    {
        ErrorString("CreateComputeProgram: program beyond 4 GiB");
        return ComputeProgramHandle();
    }
    ThreadedComputeProgram* record = EngineNew<ThreadedComputeProgram>(kMemGfxThread);
    ComputeProgramHandle handle;
    handle.object = record;
    if (!m_Serialize)
    {
        record->backend = m_Backend->CreateComputeProgram(code, size);
        return handle;
    }
    NoteRunsOnce();
    m_Writer.Begin(kGfxCmdCreateComputeProgram);
    m_Writer.WritePointer(record);
    m_Writer.Write(uint64_t(size), 8);
    // Streamed whatever its size, so a program may be larger than the ring. The code is copied on
    // the way, and the caller may free it on return. The size also goes ahead as a word of its
    // own, which lets the reader provide the memory first.
    m_Writer.WriteStreamed(code, uint32_t(size));
    m_Writer.End();
    return handle;
}

void GfxDeviceClient::Handle(GfxOpTag_DestroyComputeProgram, ComputeProgramHandle& program)
{
    if (!program.object)
        return;
    if (m_Serialize)
    {
        // Replaying a destruction would free the handle twice.
        NoteRunsOnce();
        m_Writer.Begin(kGfxCmdDestroyComputeProgram);
        m_Writer.WritePointer(program.object);
        m_Writer.End();
    }
    else
    {
        // Taken out of the record before the record is deleted. It is a named variable because the
        // backend takes the handle by reference.
        ComputeProgramHandle backend = BackendProgram(program);
        m_Backend->DestroyComputeProgram(backend);
        EngineDelete(static_cast<ThreadedComputeProgram*>(program.object), kMemGfxThread);
    }
    // The caller's handle is emptied in both modes, but copies of it made earlier still hold the
    // old address.
    program.object = nullptr;
}

void GfxDeviceClient::Handle(GfxOpTag_SetComputeProgram, ComputeProgramHandle program)
{
    if (!program.object)
        return;
    if (!m_Serialize)
        return m_Backend->SetComputeProgram(BackendProgram(program));
    m_Writer.Begin(kGfxCmdSetComputeProgram);
    m_Writer.WritePointer(program.object);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_DispatchComputeProgram, ComputeProgramHandle program, int x, int y, int z)
{
    if (!program.object)
        return;
    if (!m_Serialize)
        return m_Backend->DispatchComputeProgram(BackendProgram(program), x, y, z);
    m_Writer.Begin(kGfxCmdDispatchComputeProgram);
    m_Writer.WritePointer(program.object);
    m_Writer.Write(uint32_t(x), 4);
    m_Writer.Write(uint32_t(y), 4);
    m_Writer.Write(uint32_t(z), 4);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_DispatchComputeProgramIndirect, ComputeProgramHandle program,
                             ComputeBufferID arguments, uint32_t argumentsOffset)
{
    if (!program.object)
        return;
    if (!m_Serialize)
        return m_Backend->DispatchComputeProgramIndirect(BackendProgram(program), arguments, argumentsOffset);
    // The arguments themselves stay in the buffer; its ID and the offset travel. The buffer
    // therefore has to hold the right values when the worker gets to the dispatch, not when this
    // call is made.
    m_Writer.Begin(kGfxCmdDispatchComputeProgramIndirect);
    m_Writer.WritePointer(program.object);
    m_Writer.Write(uint32_t(arguments), 4);
    m_Writer.Write(argumentsOffset, 4);
    m_Writer.End();
}

// Statistics, plugin events and object names.

void GfxDeviceClient::Handle(GfxOpTag_SynchronizeStats)
{
    GfxDeviceStats& stats = GetFrameStats();
    // Without a worker these are the backend's current numbers. With one, this call does not wait,
    // so the statistics lag behind by at least one synchronization.
    if (!m_Threaded)
    {
        stats.CopyDrawGroups(m_Backend->GetFrameStats());
        stats.CopyFrameGroup(m_Backend->GetFrameStats());
        return;
    }
    // The snapshot the worker took at the previous synchronization; this command asks for the next.
    m_Worker->CopyStatsSnapshot(stats);
    m_Writer.Begin(kGfxCmdSynchronizeStats);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_IssuePluginEvent, GfxPluginRenderEvent callback, int eventId)
{
    if (!m_Serialize)
        return m_Backend->IssuePluginEvent(callback, eventId);
    m_Writer.Begin(kGfxCmdIssuePluginEvent);
    // Just the function's address travels, so the code behind it has to stay loaded until the
    // worker has made the call.
    m_Writer.WritePointer(reinterpret_cast<const void*>(callback));
    m_Writer.Write(int32_t(eventId), 4);
    m_Writer.End();
}

template <typename Object> void GfxDeviceClient::WriteName(GfxCommandId id, const Object& object, const char* name)
{
    // Null is treated as an empty name: the length is 0 and WriteInline returns before it looks at
    // the pointer. The terminator is not sent. A three-letter name happens to get a zero byte as
    // padding, but a four-letter one fills its word exactly, so the reader has to go by the
    // length.
    const size_t length = name ? std::strlen(name) : 0;
    if (length > MaxInPlaceBytes())
    {
        ErrorString("GfxDeviceClient: object name too long to send; not set");
        return;
    }
    NoteRunsOnce();
    m_Writer.Begin(id);
    // Objects known by address need 8 bytes at 8-byte alignment, while a texture is named by a
    // 4-byte ID. The choice is made at compile time, because the pointer branch would not compile
    // for an integer.
    if constexpr (std::is_pointer_v<Object>)
        m_Writer.WritePointer(object);
    else
        m_Writer.Write(object, 4);
    m_Writer.Write(uint32_t(length), 4);
    m_Writer.WriteInline(name, uint32_t(length));
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_SetTextureName, TextureID texture, const char* name)
{
    if (!m_Serialize)
        return m_Backend->SetTextureName(texture, name);
    WriteName(kGfxCmdSetTextureName, uint32_t(texture), name);
}

void GfxDeviceClient::Handle(GfxOpTag_SetRenderSurfaceName, RenderSurfaceBase* surface, const char* name)
{
    if (!m_Serialize)
        return m_Backend->SetRenderSurfaceName(GetRealRenderSurface(surface), name);
    WriteName(kGfxCmdSetRenderSurfaceName, static_cast<const void*>(surface), name);
}

void GfxDeviceClient::Handle(GfxOpTag_SetBufferName, GfxBuffer* buffer, const char* name)
{
    if (!m_Serialize)
        return m_Backend->SetBufferName(BackendBuffer(buffer), name);
    WriteName(kGfxCmdSetBufferName, static_cast<const void*>(buffer), name);
}

void GfxDeviceClient::Handle(GfxOpTag_SetGpuProgramName, GpuProgram* program, const char* name)
{
    if (!m_Serialize)
        return m_Backend->SetGpuProgramName(program, name);
    WriteName(kGfxCmdSetGpuProgramName, static_cast<const void*>(program), name);
}

void GfxDeviceClient::Handle(GfxOpTag_SetComputeProgramName, ComputeProgramHandle program, const char* name)
{
    if (!m_Serialize)
        return m_Backend->SetComputeProgramName(BackendProgram(program), name);
    WriteName(kGfxCmdSetComputeProgramName, static_cast<const void*>(program.object), name);
}

// Skinning: pose buffers through proxies; the skin info travels by address.

namespace
{
GPUSkinPoseBuffer* BackendPose(GPUSkinPoseBuffer* pose)
{
    return pose ? static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->backend : nullptr;
}
} // namespace

GPUSkinPoseBuffer* GfxDeviceClient::Handle(GfxOpTag_CreateGPUSkinPoseBuffer)
{
    // The proxy goes back to the caller at once; with a worker, its backend buffer is made later,
    // when the command is reached.
    ThreadedGPUSkinPoseBuffer* proxy = EngineNew<ThreadedGPUSkinPoseBuffer>(kMemGfxThread);
    if (!m_Threaded)
    {
        proxy->backend = m_Backend->CreateGPUSkinPoseBuffer();
        return proxy;
    }
    m_Writer.Begin(kGfxCmdCreateGPUSkinPoseBuffer);
    m_Writer.WritePointer(proxy);
    m_Writer.End();
    return proxy;
}

void GfxDeviceClient::Handle(GfxOpTag_DeleteGPUSkinPoseBuffer, GPUSkinPoseBuffer* pose)
{
    if (pose == nullptr)
        return;
    if (m_Threaded)
    {
        // The proxy stays alive for commands already queued, such as a pose update or a skinning
        // call, and must not be used by the client after this.
        m_Writer.Begin(kGfxCmdDeleteGPUSkinPoseBuffer);
        m_Writer.WritePointer(pose);
        m_Writer.End();
        return;
    }
    if (GPUSkinPoseBuffer* backend = BackendPose(pose))
        m_Backend->DeleteGPUSkinPoseBuffer(backend);
    EngineDelete(static_cast<ThreadedGPUSkinPoseBuffer*>(pose), kMemGfxThread);
}

void GfxDeviceClient::Handle(GfxOpTag_UpdateSkinPoseBuffer, GPUSkinPoseBuffer* pose, BoneMatricesRecord& bones)
{
    if (pose == nullptr)
        return;
    // Stored on the caller's side at once in both modes, without waiting for the worker.
    static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->count = uint32_t(bones.boneCount);
    if (!m_Threaded)
        return m_Backend->UpdateSkinPoseBuffer(BackendPose(pose), bones);
    m_Writer.Begin(kGfxCmdUpdateSkinPoseBuffer);
    m_Writer.WritePointer(pose);
    // The matrices are not copied into the stream, so bones has to stay alive and unchanged until
    // the worker has handled the command.
    m_Writer.WritePointer(&bones);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_SkinOnGPU, const VertexStreamSource& source, GfxBuffer* skinBuffer,
                             GPUSkinPoseBuffer* pose, GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                             uint32_t channelMask, bool lastThisFrame)
{
    if (!m_Threaded)
    {
        VertexStreamSource backendSource{BackendBuffer(source.buffer), source.stride};
        return m_Backend->SkinOnGPU(backendSource, BackendBuffer(skinBuffer), BackendPose(pose),
                                    BackendBuffer(destination), vertexCount, bonesPerVertex, channelMask,
                                    lastThisFrame);
    }
    // The initializer is positional and has to follow the field order of GfxSkinOnGPURecord.
    // Buffers and pose are proxies here, whereas the direct path above translates them first. The
    // padding is set to zero so that all 56 bytes sent are defined.
    GfxSkinOnGPURecord record{source.buffer,  source.stride, skinBuffer,
                              pose,           destination,   vertexCount,
                              bonesPerVertex, channelMask,   uint8_t(lastThisFrame ? 1 : 0),
                              {0, 0, 0}};
    m_Writer.Begin(kGfxCmdSkinOnGPU);
    m_Writer.Write(record, 8);
    m_Writer.End();
}

// Program destruction runs once: a display list replaying it would destroy the program again.

void GfxDeviceClient::Handle(GfxOpTag_DestroySubProgram, RuntimeSubProgram* subProgram)
{
    if (!m_Serialize)
        return m_Backend->DestroySubProgram(subProgram);
    NoteRunsOnce();
    m_Writer.Begin(kGfxCmdDestroySubProgram);
    m_Writer.WritePointer(subProgram);
    m_Writer.End();
}

// The caller needs the program at once: it waits for the render thread, which
// serves every queued request when it reaches the command. The command goes to
// the ring even while a display list records, so it is never replayed.
GpuProgram* GfxDeviceClient::Handle(GfxOpTag_CreateGpuProgram, int programType, const core::string& source,
                                    CreateGpuProgramOutput& output)
{
    // On the graphics thread the program is made directly. Queuing it there would wait for a
    // command that the same thread has to read. A thread that has acquired the device is
    // registered as the graphics thread and takes this path too.
    if (!m_Threaded || IsGfxThread())
        return m_Backend->CreateGpuProgram(programType, source, output);
    GpuProgram* program = nullptr;
    // The request refers to the local program and the caller's output, so this function must not
    // return before the signal. After the signal the request is this thread's to delete.
    GpuProgramRequest* request = EngineNew<GpuProgramRequest>(kMemTempJobAlloc, programType, source, output, &program);
    // Queued before the command is published, so that the worker finds the request when it reaches
    // the command.
    m_Worker->EnqueueProgramRequest(*request);
    // A writer of its own leaves m_Writer and a recording in progress untouched. Its End publishes
    // the ring up to this command, including earlier commands that were deferred there.
    GfxCommandWriter ringWriter(*m_Ring);
    ringWriter.Begin(kGfxCmdCreateGpuProgram);
    ringWriter.End();
    request->done.WaitForSignal();
    EngineDelete(request, kMemTempJobAlloc);
    return program;
}

void GfxDeviceClient::Handle(GfxOpTag_DestroyGpuProgram, GpuProgram* program)
{
    // On the graphics thread the program goes at once. From another thread the destruction is
    // queued behind commands already written, which may still use the program.
    if (!m_Threaded || IsGfxThread())
        return m_Backend->DestroyGpuProgram(program);
    NoteRunsOnce();
    m_Writer.Begin(kGfxCmdDestroyGpuProgram);
    m_Writer.WritePointer(program);
    m_Writer.End();
}
