// The render-thread worker: the command loop, the generated dispatch and the
// commands that carry proxies, bulk data or results.
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

namespace
{
// More streams or ranges than any draw of the engine uses means a garbled stream.
// The client sends at most 4 streams; the array of them is set up for every
// draw, so it holds no more.
const int32_t kMaxStreamsRead = 4;
// That is 65536 ranges. The bound also keeps the byte size computed in RunDrawBuffers within 32
// bits for any range record smaller than 64 KB.
const int32_t kMaxRangesRead = 1 << 16;
} // namespace

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer& stream, GfxDevice* device)
    : m_Scratch(kMemDynamicArray), m_ProgramQueue(CreateAtomicQueue(kMemThread)), m_Device(device), m_Stream(stream)
{
    // One signal is there from the start, so the first wait in WaitOnCPUFence may return before
    // any fence has passed. That is harmless, because the waiter checks the counter again after
    // each wake-up.
    m_FenceSemaphore.Signal();
}

// The order matters: after Join no worker thread is left to take from the queue, so leftover
// requests can be served on the calling thread. This still uses m_Device, so the device must
// outlive the worker.
GfxDeviceWorker::~GfxDeviceWorker()
{
    Join();
    // A request nobody served would leave its requester waiting forever; serve it on the way out.
    if (!m_ProgramQueue->IsEmpty())
        ProcessProgramRequests();
    DestroyAtomicQueue(m_ProgramQueue, kMemThread);
}

// The output and the result slot are kept as pointers into the requester's memory. Both must stay
// alive until the request's done semaphore is signalled.
GpuProgramRequest::GpuProgramRequest(int32_t programType, const core::string& programSource,
                                     CreateGpuProgramOutput& programOutput, GpuProgram** resultSlot)
    : type(programType), source(programSource.data(), programSource.size(), kMemDynamicArray), output(&programOutput),
      result(resultSlot)
{
}

// The node carries just the address of the request, so the request must not move or die while it
// is queued. Enqueueing does not wake the worker; the queue is drained by a CreateGpuProgram
// command or by the destructor.
void GfxDeviceWorker::EnqueueProgramRequest(GpuProgramRequest& request)
{
    AtomicNode* node = EngineNew<AtomicNode>(kMemThread);
    node->data[0] = &request;
    m_ProgramQueue->Enqueue(node);
}

// Drains the whole queue, so one command may serve several requests and the command of a later
// request may then find nothing to do.
void GfxDeviceWorker::ProcessProgramRequests()
{
    while (AtomicNode* node = m_ProgramQueue->Dequeue())
    {
        GpuProgramRequest* request = static_cast<GpuProgramRequest*>(node->data[0]);
        // The node was allocated under kMemThread by EnqueueProgramRequest and is freed under the
        // same label. The request pointer has already been taken out of it.
        EngineDelete(node, kMemThread);
        *request->result = m_Device->CreateGpuProgram(request->type, request->source, *request->output);
        // This must be the last touch: the result is written before it, and once signalled the
        // requester may destroy the request.
        request->done.Signal();
    }
}

// The command has no payload. The request itself travels through m_ProgramQueue, and this command
// just makes the worker look there.
bool GfxDeviceWorker::RunCreateGpuProgram(GfxCommandReader&)
{
    ProcessProgramRequests();
    return false;
}

int32_t GfxDeviceWorker::GetThreadPriority() const
{
    return kRealtimePriority;
}

// Name, priority and temporary allocator size are set before Run. Start does not wait for the
// thread; ThreadMain signals m_StartedSemaphore once it holds the device.
void GfxDeviceWorker::Start()
{
    m_Thread.SetName("OrvixGfxDeviceWorker");
    m_Thread.SetPriority(GetThreadPriority());
    m_Thread.SetTempAllocatorSize(256 * 1024);
    m_Thread.Run(&ThreadMain, this, 0, GetThreadProcessorMask());
}

// A thread that has already returned from Quit must still be joined.
void GfxDeviceWorker::Join()
{
    m_Thread.WaitForExit();
}

void* GfxDeviceWorker::ThreadMain(void* data)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(data);
    // The device is taken and the thread ID published before m_StartedSemaphore is signalled, so
    // whoever waits on it finds both done.
    worker.m_Device->AcquireThreadOwnership();
    SetGfxThreadID(Thread::GetCurrentThreadID());
    worker.m_StartedSemaphore.Signal();
    worker.RunCommands(worker.m_Stream);
    return nullptr;
}

// Runs until a handler returns true, which RunQuit does for the live stream. Read space is handed
// back once per kCommandsPerRelease commands instead of after each one; the Release after the loop
// covers the last, partly filled batch. Some handlers also release on their own, around bulk data
// or before a signal.
void GfxDeviceWorker::RunCommands(ThreadedStreamBuffer& stream)
{
    GfxCommandReader reader(stream);
    for (int count = 0;;)
    {
        if (RunCommand(reader))
            break;
        if (++count == kCommandsPerRelease)
        {
            reader.Release();
            count = 0;
        }
    }
    reader.Release();
}

// Runs one command and returns true if the loop calling it must stop. The live stream and recorded
// display lists both come through here, so a handler must work with either kind of reader.
bool GfxDeviceWorker::RunCommand(GfxCommandReader& reader)
{
    const uint32_t id = reader.Begin();
    bool ends = false;
    switch (id)
    {
// F expands to nothing because the field list of a command is not needed here; GFX_RUN_Command
// ignores its fields argument.
#define F(alignment, type, name)
// The payload is read in full and End must accept the command before the action runs. The action
// text is pasted in as code, which is why the device and the payload are named d and p here:
// renaming either would break the actions that use them.
#define GFX_RUN_Command(family, commandId, trait, fields, action, name)                                                \
    case commandId:                                                                                                    \
    {                                                                                                                  \
        GfxCmd##name p;                                                                                                \
        ReadGfxCommandPayload(reader, p);                                                                              \
        if (reader.End(id))                                                                                            \
        {                                                                                                              \
            GfxDevice& d = *m_Device;                                                                                  \
            action;                                                                                                    \
        }                                                                                                              \
        break;                                                                                                         \
    }
// A handler written by hand reads its own payload, so End can come only after it. Its return value
// decides whether the loop stops.
#define GFX_RUN_BY_HAND(command, commandId)                                                                            \
    case commandId:                                                                                                    \
        ends = Run##command(reader);                                                                                   \
        reader.End(id);                                                                                                \
        break;
// The handler is found from the command argument: an entry whose command is Flush calls RunFlush.
// Create entries are treated the same way.
#define GFX_RUN_Custom(family, command, commandId, name) GFX_RUN_BY_HAND(command, commandId)
#define GFX_RUN_Create GFX_RUN_Custom
// Entries of these four kinds add no case of their own, so such an identifier reaches the default
// branch unless a GFX_STREAM entry names it.
#define GFX_RUN_Reserved(...)
#define GFX_RUN_ByHand(...)
#define GFX_RUN_Query(...)
#define GFX_RUN_Local(...)
#define GFX_BY_KIND_PREFIX GFX_RUN_
#define GFX_STREAM(name, commandId) GFX_RUN_BY_HAND(name, commandId)
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
#undef F
#undef GFX_BY_KIND_PREFIX
#undef GFX_STREAM
#undef GFX_RUN_BY_HAND
#undef GFX_RUN_Command
#undef GFX_RUN_Custom
#undef GFX_RUN_Create
#undef GFX_RUN_Reserved
#undef GFX_RUN_ByHand
#undef GFX_RUN_Query
#undef GFX_RUN_Local
    default:
        CommandNotHandled(id);
        break;
    }
    // Set after the command has run, so that CommandNotHandled can report the one before it.
    // Commands inside a display list set it too; when the list returns, it is set again to the
    // identifier of the calling command.
    m_LastCommand = id;
    return ends;
}

void GfxDeviceWorker::CommandNotHandled(uint32_t id)
{
    ErrorString(
        FormatToTempString("Gfx command not handled: %d (Last command: %d)", int(id), int(m_LastCommand)).c_str());
}

// Meant for a thread other than the worker: the counter advances in RunInsertCPUFence, so a worker
// waiting here for a later fence would block itself.
void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // The signed difference keeps the comparison right when the counter wraps. With fence 2 and
    // counter 0xFFFFFFFF the difference is -3, so it waits; at counter 5 it is 3, so it returns.
    // This holds while the two are less than 2^31 apart.
    while (int32_t(GetFenceCounter() - fence) < 0)
        m_FenceSemaphore.WaitForSignal();
}

// Fetches bulk data in one of three ways: from a pointer in the stream, copied through m_Scratch,
// or in place in the stream. The result stays usable until ReleaseBufferData or the next use of
// m_Scratch, so the device call has to come in between.
const void* GfxDeviceWorker::ReadBufferData(GfxCommandReader& reader, uint32_t size, bool byPointer)
{
    if (byPointer)
    {
        // Nothing is copied here: the device reads the sender's own memory, which must stay valid
        // until the upload has run. The stream held just the pointer, so its space can go back at
        // once.
        const void* pointer = reader.ReadPointer<const void>();
        reader.Release();
        return pointer;
    }
    // Nothing in the stream says which way the data was sent. The writer must reach the same
    // answer for the same stream and size, or the reader would lose its place.
    if (GfxStreamWantsStreaming(reader.GetStream(), size))
    {
        m_Scratch.resize(size);
        reader.ReadStreamed(m_Scratch.data(), size);
        return m_Scratch.data();
    }
    // Release comes before ReadInline because the returned bytes still lie in the stream.
    // Releasing after the read would let the writer overwrite them while the device uses them.
    reader.Release();
    return reader.ReadInline(size);
}

// The scratch memory stays for the rest of the frame: freed and taken again per
// upload, every streamed upload faulted in its pages anew, which cost more than
// the copy itself. PresentFrame gives it back.
void GfxDeviceWorker::ReleaseBufferData(GfxCommandReader& reader)
{
    // Inline data lies in the stream up to this point, so this may run only when the device is
    // done with it.
    reader.Release();
    m_Scratch.clear();
}

// The backend declaration is made on the first draw that uses the proxy and then kept in it, so
// later draws skip the lookup. A null proxy gives a null declaration.
VertexDeclaration* GfxDeviceWorker::ResolveDeclaration(void* proxy)
{
    ThreadedVertexDeclaration* declaration = static_cast<ThreadedVertexDeclaration*>(proxy);
    if (!declaration)
        return nullptr;
    if (!declaration->backend)
        declaration->backend = m_Device->GetVertexDeclaration(declaration->layout);
    return declaration->backend;
}

namespace
{
// The stream carries just the address of the client's record. The description is read from the
// record's sourceState and the device's object is written back into its backend field, where
// BackendState finds it. The client must therefore queue Create before the first Set that uses the
// record.
template <typename Record, typename Create> void CreateState(GfxCommandReader& reader, Create create)
{
    Record* record = reader.ReadPointer<Record>();
    if (record)
        record->backend = create(record->sourceState);
}
template <typename Record> const auto* BackendState(GfxCommandReader& reader)
{
    Record* record = reader.ReadPointer<Record>();
    return record ? record->backend : nullptr;
}
} // namespace

// The handlers for depth, stencil and raster states below work the same way, differing in record
// type and device call.
bool GfxDeviceWorker::RunCreateBlendState(GfxCommandReader& reader)
{
    CreateState<ClientBlendState>(reader, [this](const GfxBlendState& s) { return m_Device->CreateBlendState(s); });
    return false;
}
bool GfxDeviceWorker::RunCreateDepthState(GfxCommandReader& reader)
{
    CreateState<ClientDepthState>(reader, [this](const GfxDepthState& s) { return m_Device->CreateDepthState(s); });
    return false;
}
bool GfxDeviceWorker::RunCreateStencilState(GfxCommandReader& reader)
{
    CreateState<ClientStencilState>(reader,
                                    [this](const GfxStencilState& s) { return m_Device->CreateStencilState(s); });
    return false;
}
bool GfxDeviceWorker::RunCreateRasterState(GfxCommandReader& reader)
{
    CreateState<ClientRasterState>(reader, [this](const GfxRasterState& s) { return m_Device->CreateRasterState(s); });
    return false;
}
bool GfxDeviceWorker::RunSetBlendState(GfxCommandReader& reader)
{
    m_Device->SetBlendState(BackendState<ClientBlendState>(reader));
    return false;
}
bool GfxDeviceWorker::RunSetDepthState(GfxCommandReader& reader)
{
    m_Device->SetDepthState(BackendState<ClientDepthState>(reader));
    return false;
}
bool GfxDeviceWorker::RunSetStencilState(GfxCommandReader& reader)
{
    // The pointer comes before the reference value in the stream. Reading both as arguments of one
    // call would leave their order to the compiler, so the state is read into a local first.
    const DeviceStencilState* state = BackendState<ClientStencilState>(reader);
    int32_t stencilRef = 0;
    reader.Read(stencilRef, 4);
    m_Device->SetStencilState(state, stencilRef);
    return false;
}
bool GfxDeviceWorker::RunSetRasterState(GfxCommandReader& reader)
{
    m_Device->SetRasterState(BackendState<ClientRasterState>(reader));
    return false;
}

// The setup arrives with client proxies in its surface fields. They are replaced in place by
// backend surfaces before the device sees the setup.
bool GfxDeviceWorker::RunSetRenderTargets(GfxCommandReader& reader)
{
    RenderTargetSetup setup;
    reader.Read(setup, 8);
    // The clamp keeps the loop inside setup.color: a count of -1 gives no turns, and a count above
    // kMaxColorRenderTargets gives that many.
    const int colors = setup.colorCount < 0                        ? 0
                       : setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets
                                                                   : setup.colorCount;
    // A surface the backend does not know (null, or not made yet) is the back buffer.
    for (int i = 0; i < colors; ++i)
    {
        ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(setup.color[i]);
        setup.color[i] = surface && surface->backend ? surface->backend : m_Device->GetBackBufferColorSurface();
    }
    ClientRenderSurface* depth = static_cast<ClientRenderSurface*>(setup.depth);
    setup.depth = depth && depth->backend ? depth->backend : m_Device->GetBackBufferDepthSurface();
    SetRenderTargets(*m_Device, setup);
    return false;
}

// Shared path of the texture uploads: read the record, fetch r.size bytes of data, make the device
// call, give the data back. The data pointer is dead once this returns, so the callback must not
// keep it.
template <typename Record, typename Call>
void GfxDeviceWorker::RunUpload(GfxCommandReader& reader, bool alwaysInStream, Call call)
{
    Record r;
    reader.Read(r, 4);
    bool byPointer = false;
    // Records without an uploadFlags field still compile and count as having their data in the
    // stream. Where the field exists, bit 0 means that a pointer follows instead of the bytes:
    // flags of 5 give a pointer, flags of 4 do not. alwaysInStream overrides the flag.
    if constexpr (requires { r.uploadFlags; })
        byPointer = !alwaysInStream && (r.uploadFlags & 1) != 0;
    call(r, static_cast<const uint8_t*>(ReadBufferData(reader, r.size, byPointer)));
    ReleaseBufferData(reader);
}

// The texture is passed on as it came: it has no proxy to resolve, unlike buffers and render
// surfaces.
bool GfxDeviceWorker::RunUploadTexture2D(GfxCommandReader& reader)
{
    RunUpload<GfxUploadTexture2DRecord>(reader, false,
                                        [this](const GfxUploadTexture2DRecord& r, const uint8_t* data)
                                        {
                                            m_Device->UploadTexture2D(r.texture, r.dimension, data, r.size, r.width,
                                                                      r.height, r.format, r.mipCount, r.uploadFlags,
                                                                      r.colorSpace);
                                        });
    return false;
}

bool GfxDeviceWorker::RunUploadTextureSubData2D(GfxCommandReader& reader)
{
    // Passing true makes the reader expect the bytes in the stream whatever the record's flags
    // say.
    RunUpload<GfxUploadTextureSubData2DRecord>(
        reader, true,
        [this](const GfxUploadTextureSubData2DRecord& r, const uint8_t* data)
        { m_Device->UploadTextureSubData2D(r.texture, data, r.size, r.mip, r.x, r.y, r.width, r.height, r.format); });
    return false;
}

bool GfxDeviceWorker::RunUploadTextureCube(GfxCommandReader& reader)
{
    RunUpload<GfxUploadTextureCubeRecord>(reader, false,
                                          [this](const GfxUploadTextureCubeRecord& r, const uint8_t* data)
                                          {
                                              m_Device->UploadTextureCube(r.texture, data, r.size, r.faceDataSize,
                                                                          r.edgeSize, r.format, r.mipCount,
                                                                          r.uploadFlags);
                                          });
    return false;
}

bool GfxDeviceWorker::RunUploadTexture3D(GfxCommandReader& reader)
{
    RunUpload<GfxUploadTexture3DRecord>(reader, false,
                                        [this](const GfxUploadTexture3DRecord& r, const uint8_t* data)
                                        {
                                            m_Device->UploadTexture3D(r.texture, data, r.size, r.width, r.height,
                                                                      r.depth, r.format, r.mipCount, r.uploadFlags);
                                        });
    return false;
}

bool GfxDeviceWorker::RunPresentFrame(GfxCommandReader& reader)
{
    GfxPresentFrameRecord r;
    reader.Read(r, 4);
    // A display of -1 stands for the plain present call; other values name a display.
    if (r.display == -1)
        m_Device->PresentFrame();
    else
        m_Device->PresentFrameForDisplay(r.display);
    // Signalled only on request, since signals nobody waits for would pile up and let a later wait
    // through too early.
    if (r.signal)
        m_PresentSemaphore.Signal();
    // Stored after the device call, so a frame number seen here means that its present call has
    // returned.
    m_PresentedFrame.store(r.frame, std::memory_order_seq_cst);
    reader.Release();
    m_Scratch.clear_dealloc();
    return false;
}

bool GfxDeviceWorker::RunFlush(GfxCommandReader& reader)
{
    m_Device->Flush();
    // Hands back the stream space now instead of at the end of the batch.
    reader.Release();
    return false;
}

bool GfxDeviceWorker::RunFinishRendering(GfxCommandReader& reader)
{
    m_Device->FinishRendering();
    reader.Release();
    // m_SyncSemaphore is shared by all commands whose sender waits for an answer, such as this
    // one, the readback, Quit and the ownership changes. Each gives one signal and needs exactly
    // one wait; a signal left over would end some later wait early.
    m_SyncSemaphore.Signal();
    return false;
}

bool GfxDeviceWorker::RunInsertCPUFence(GfxCommandReader&)
{
    // The new value is stored before the signal, so a woken waiter finds it. The load can be
    // relaxed because the counter is advanced on the command thread; the release store makes the
    // work done before the fence visible to a thread that acquires the counter.
    m_FenceCounter.store(NextFence(m_FenceCounter.load(std::memory_order_relaxed)), std::memory_order_release);
    m_FenceSemaphore.Signal();
    return false;
}

// The image and the result slot belong to the waiting thread and are written directly, so both
// must live until the signal. Without an image the result is 0, and the signal is still given so
// that the sender does not hang.
bool GfxDeviceWorker::RunReadbackImage(GfxCommandReader& reader)
{
    GfxReadbackRecord r;
    reader.Read(r, 8);
    const bool done =
        r.image && m_Device->ReadbackImage(r.left, r.bottom, r.width, r.height, *static_cast<ImageReference*>(r.image));
    if (r.result)
        *r.result = done ? 1 : 0;
    m_SyncSemaphore.Signal();
    return false;
}

// The payload is the list pointer followed by one patch block for each kind that has patches, in
// order of kind. Block sizes come from the list and not from the stream, so sender and worker must
// see the same patch tables.
bool GfxDeviceWorker::RunCallDisplayList(GfxCommandReader& reader)
{
    ThreadedDisplayList* list = reader.ReadPointer<ThreadedDisplayList>();
    if (list == nullptr)
        return false;
    const GfxDisplayListPatches& patches = list->GetPatches();
    for (int kind = 0; kind < kGfxPatchKindCount; ++kind)
    {
        if (patches.kinds[kind].empty())
            continue;
        if (const void* block = reader.ReadInline(patches.BlockSize(kind)))
            list->ApplyBlock(kind, static_cast<const uint8_t*>(block));
    }
    // All patches must be in before the replay starts. A list may call another list, which comes
    // back here through RunCommand.
    RunDisplayList(*list);
    // The caller's reference: the owner may have dropped its own while the call was queued.
    list->Release();
    return false;
}

bool GfxDeviceWorker::RunEndDisplayList(GfxCommandReader&)
{
    // Ends the loop in RunDisplayList only. RunCallDisplayList returns false in its turn, so the
    // outer loop goes on.
    return true;
}

// Replays the recorded bytes through a reader of its own, so the position in the calling stream is
// left alone. A list of 64 bytes can run at most 16 commands.
void GfxDeviceWorker::RunDisplayList(ThreadedDisplayList& list)
{
    const dynamic_array<uint8_t>& bytes = list.GetBytes();
    ThreadedStreamBuffer view(bytes.data(), uint32_t(bytes.size()));
    GfxCommandReader reader(view);
    // Every command takes at least its 4-byte identifier, which bounds the loop
    // even if the end were missing.
    for (size_t left = bytes.size() / 4; left > 0; --left)
        if (RunCommand(reader))
            break;
}

namespace
{
// The stage, the count and the bindings in place; null when the count is negative.
const void* ReadBindings(GfxCommandReader& reader, int32_t& stage, int32_t& count, uint32_t bindingSize)
{
    reader.Read(stage, 4);
    reader.Read(count, 4);
    // A count of 0 also gives null. The callers tell the cases apart by the count: 0 is passed on
    // as an empty list, a negative one is dropped.
    if (count <= 0)
        return nullptr;
    // The bindings are used where they lie in the stream, so nothing may release the stream before
    // the device call has returned.
    return reader.ReadInline(uint32_t(count) * bindingSize);
}

// Constant-buffer lists: a count of at most 16, then the handles.
int ReadConstantBufferHandles(GfxCommandReader& reader, ThreadedConstantBuffer** handles)
{
    uint32_t count = 0;
    reader.Read(count, 4);
    // The second limit protects the callers' arrays of 16. A count of 20 would read 16 handles and
    // return 0, so that the callers handle none of them.
    for (uint32_t i = 0; i < count && i < 16; ++i)
        handles[i] = reader.ReadPointer<ThreadedConstantBuffer>();
    return int(count <= 16 ? count : 0);
}
} // namespace

bool GfxDeviceWorker::RunSetTextures(GfxCommandReader& reader)
{
    int32_t stage = 0, count = 0;
    const void* bindings = ReadBindings(reader, stage, count, sizeof(GfxTextureBinding));
    if (count >= 0 && (bindings || count == 0))
        m_Device->SetTextures(ShaderType(stage), count, static_cast<const GfxTextureBinding*>(bindings));
    return false;
}

bool GfxDeviceWorker::RunSetShaderBuffers(GfxCommandReader& reader)
{
    int32_t stage = 0, count = 0;
    const void* bindings = ReadBindings(reader, stage, count, sizeof(GfxBufferBinding));
    if (count >= 0 && (bindings || count == 0))
        m_Device->SetShaderBuffers(ShaderType(stage), count, static_cast<const GfxBufferBinding*>(bindings));
    return false;
}

// A null handle keeps its place with size 0. That way created[i] still belongs to handles[i] when
// the results are written back.
bool GfxDeviceWorker::RunCreateConstantBuffers(GfxCommandReader& reader)
{
    ThreadedConstantBuffer* handles[16] = {};
    const int count = ReadConstantBufferHandles(reader, handles);
    uint32_t sizes[16] = {};
    ConstantBufferHandle created[16];
    for (int i = 0; i < count; ++i)
        sizes[i] = handles[i] ? handles[i]->size : 0;
    m_Device->CreateConstantBuffers(count, sizes, created);
    for (int i = 0; i < count; ++i)
        if (handles[i])
            handles[i]->backend = created[i];
    return false;
}

bool GfxDeviceWorker::RunDestroyConstantBuffers(GfxCommandReader& reader)
{
    ThreadedConstantBuffer* handles[16] = {};
    const int count = ReadConstantBufferHandles(reader, handles);
    ConstantBufferHandle backends[16];
    for (int i = 0; i < count; ++i)
    {
        // The backend handle is copied out before the proxy is freed, because the device call
        // comes after the loop and needs it.
        if (handles[i])
            backends[i] = handles[i]->backend;
        EngineDelete(handles[i], kMemGfxThread);
    }
    m_Device->DestroyConstantBuffers(count, backends);
    return false;
}

// The program's bytes are streamed into m_Scratch whatever their size, without the choice
// ReadBufferData makes. The scratch memory is reused by later commands, so the device gets the
// bytes just for the length of this call.
bool GfxDeviceWorker::RunCreateComputeProgram(GfxCommandReader& reader)
{
    ThreadedComputeProgram* record = reader.ReadPointer<ThreadedComputeProgram>();
    uint64_t size = 0;
    reader.Read(size, 8);
    m_Scratch.resize(size_t(size));
    reader.ReadStreamed(m_Scratch.data(), uint32_t(size));
    const ComputeProgramHandle program = m_Device->CreateComputeProgram(m_Scratch.data(), size_t(size));
    if (record)
        record->backend = program;
    return false;
}

// The device object goes first, since its handle is stored in the record freed next.
bool GfxDeviceWorker::RunDestroyComputeProgram(GfxCommandReader& reader)
{
    ThreadedComputeProgram* record = reader.ReadPointer<ThreadedComputeProgram>();
    if (record)
    {
        m_Device->DestroyComputeProgram(record->backend);
        EngineDelete(record, kMemGfxThread);
    }
    return false;
}

namespace
{
// A null record gives a default-constructed handle, which is passed on to the device like any
// other.
ComputeProgramHandle ReadComputeProgram(GfxCommandReader& reader)
{
    const ThreadedComputeProgram* record = reader.ReadPointer<ThreadedComputeProgram>();
    return record ? record->backend : ComputeProgramHandle();
}
} // namespace

bool GfxDeviceWorker::RunSetComputeProgram(GfxCommandReader& reader)
{
    m_Device->SetComputeProgram(ReadComputeProgram(reader));
    return false;
}

// The program travels with each dispatch, so this does not depend on an earlier SetComputeProgram
// in the stream.
bool GfxDeviceWorker::RunDispatchComputeProgram(GfxCommandReader& reader)
{
    const ComputeProgramHandle program = ReadComputeProgram(reader);
    uint32_t x = 0, y = 0, z = 0;
    reader.Read(x, 4);
    reader.Read(y, 4);
    reader.Read(z, 4);
    m_Device->DispatchComputeProgram(program, int(x), int(y), int(z));
    return false;
}

bool GfxDeviceWorker::RunDispatchComputeProgramIndirect(GfxCommandReader& reader)
{
    const ComputeProgramHandle program = ReadComputeProgram(reader);
    uint32_t arguments = 0, offset = 0;
    reader.Read(arguments, 4);
    reader.Read(offset, 4);
    // The arguments buffer is named by its ID, so there is no proxy to look up.
    m_Device->DispatchComputeProgramIndirect(program, ComputeBufferID(arguments), offset);
    return false;
}

// Gives the numbers of the last RunSynchronizeStats, not live ones. Both groups are copied under
// one lock, so they come from the same snapshot.
void GfxDeviceWorker::CopyStatsSnapshot(GfxDeviceStats& to)
{
    Mutex::AutoLock lock(m_StatsMutex);
    to.CopyDrawGroups(m_StatsSnapshot);
    to.CopyFrameGroup(m_StatsSnapshot);
}

bool GfxDeviceWorker::RunSynchronizeStats(GfxCommandReader&)
{
    Mutex::AutoLock lock(m_StatsMutex);
    GfxDeviceStats& stats = m_Device->GetFrameStats();
    // Prepare runs on the live statistics before they are copied. The lock keeps CopyStatsSnapshot
    // from seeing one new group and one old one. No semaphore is signalled, so a reader gets
    // whichever snapshot is current.
    stats.Prepare();
    m_StatsSnapshot.CopyDrawGroups(stats);
    m_StatsSnapshot.CopyFrameGroup(stats);
    return false;
}

bool GfxDeviceWorker::RunIssuePluginEvent(GfxCommandReader& reader)
{
    // The function's address travels as a plain pointer and is cast back to its type here.
    GfxPluginRenderEvent callback = reinterpret_cast<GfxPluginRenderEvent>(reader.ReadPointer<void>());
    int32_t eventId = 0;
    reader.Read(eventId, 4);
    m_Device->IssuePluginEvent(callback, eventId);
    return false;
}

// The name comes as a length and bytes without a terminator, which is added here: for "Sky" the
// length is 3, the scratch memory grows to 4 bytes and index 3 becomes 0. The result lies in
// m_Scratch, so it is good until the next command or read that uses it.
const char* GfxDeviceWorker::ReadName(GfxCommandReader& reader)
{
    uint32_t length = 0;
    reader.Read(length, 4);
    const void* bytes = reader.ReadInline(length);
    m_Scratch.resize(size_t(length) + 1);
    if (bytes && length)
        std::memcpy(m_Scratch.data(), bytes, length);
    m_Scratch[length] = 0;
    return reinterpret_cast<const char*>(m_Scratch.data());
}

bool GfxDeviceWorker::RunSetTextureName(GfxCommandReader& reader)
{
    uint32_t texture = 0;
    reader.Read(texture, 4);
    m_Device->SetTextureName(TextureID(texture), ReadName(reader));
    return false;
}

bool GfxDeviceWorker::RunSetRenderSurfaceName(GfxCommandReader& reader)
{
    ClientRenderSurface* surface = reader.ReadPointer<ClientRenderSurface>();
    // The name is read even when the surface is null; otherwise its bytes would be left in the
    // stream.
    const char* name = ReadName(reader);
    m_Device->SetRenderSurfaceName(surface ? surface->backend : nullptr, name);
    return false;
}

bool GfxDeviceWorker::RunSetBufferName(GfxCommandReader& reader)
{
    ThreadedBuffer* buffer = reader.ReadPointer<ThreadedBuffer>();
    const char* name = ReadName(reader);
    m_Device->SetBufferName(buffer ? buffer->backend : nullptr, name);
    return false;
}

bool GfxDeviceWorker::RunSetGpuProgramName(GfxCommandReader& reader)
{
    // This is the device's own program and not a proxy: ProcessProgramRequests hands the created
    // object straight to the requester.
    GpuProgram* program = reader.ReadPointer<GpuProgram>();
    m_Device->SetGpuProgramName(program, ReadName(reader));
    return false;
}

bool GfxDeviceWorker::RunSetComputeProgramName(GfxCommandReader& reader)
{
    // Read into a local first, because the program comes before the name in the stream and the
    // order of two reads inside one argument list is not fixed.
    const ComputeProgramHandle program = ReadComputeProgram(reader);
    m_Device->SetComputeProgramName(program, ReadName(reader));
    return false;
}

// Completes a proxy the client already has. Commands queued later can name the buffer by the
// proxy's address, as they run after this one.
bool GfxDeviceWorker::RunCreateGPUSkinPoseBuffer(GfxCommandReader& reader)
{
    ThreadedGPUSkinPoseBuffer* proxy = reader.ReadPointer<ThreadedGPUSkinPoseBuffer>();
    GPUSkinPoseBuffer* backend = m_Device->CreateGPUSkinPoseBuffer();
    if (proxy)
        proxy->backend = backend;
    return false;
}

bool GfxDeviceWorker::RunDeleteGPUSkinPoseBuffer(GfxCommandReader& reader)
{
    ThreadedGPUSkinPoseBuffer* proxy = reader.ReadPointer<ThreadedGPUSkinPoseBuffer>();
    if (proxy && proxy->backend)
        m_Device->DeleteGPUSkinPoseBuffer(proxy->backend);
    // The proxy is freed here, on the worker, so that commands queued earlier can still use it.
    // The client must not name it in any later command.
    EngineDelete(proxy, kMemGfxThread);
    return false;
}

bool GfxDeviceWorker::RunUpdateSkinPoseBuffer(GfxCommandReader& reader)
{
    ThreadedGPUSkinPoseBuffer* proxy = reader.ReadPointer<ThreadedGPUSkinPoseBuffer>();
    // The bone matrices are not in the stream, just their address. They must stay alive and
    // unchanged until this command has run.
    BoneMatricesRecord* bones = reader.ReadPointer<BoneMatricesRecord>();
    if (proxy && bones)
        m_Device->UpdateSkinPoseBuffer(proxy->backend, *bones);
    return false;
}

bool GfxDeviceWorker::RunSkinOnGPU(GfxCommandReader& reader)
{
    GfxSkinOnGPURecord r;
    reader.Read(r, 8);
    // The record holds client proxies; this turns one into its backend buffer and leaves null as
    // null.
    auto backend = [](GfxBuffer* buffer) { return buffer ? static_cast<ThreadedBuffer*>(buffer)->backend : nullptr; };
    VertexStreamSource source{backend(r.source), uint32_t(r.stride)};
    GPUSkinPoseBuffer* pose = r.pose ? static_cast<ThreadedGPUSkinPoseBuffer*>(r.pose)->backend : nullptr;
    m_Device->SkinOnGPU(source, backend(r.skinBuffer), pose, backend(r.destination), r.vertexCount, r.bonesPerVertex,
                        r.channelMask, r.lastThisFrame != 0);
    return false;
}

bool GfxDeviceWorker::RunDestroySubProgram(GfxCommandReader& reader)
{
    m_Device->DestroySubProgram(reader.ReadPointer<RuntimeSubProgram>());
    return false;
}

bool GfxDeviceWorker::RunDestroyGpuProgram(GfxCommandReader& reader)
{
    m_Device->DestroyGpuProgram(reader.ReadPointer<GpuProgram>());
    return false;
}

bool GfxDeviceWorker::RunQuit(GfxCommandReader&)
{
    // The device is destroyed on another thread, which can only take a GL
    // context this thread lets go of (it would stay bound to an ended thread).
    if (m_OwnsDevice.load(std::memory_order_acquire))
    {
        // The device is let go before the signal, so the thread that wakes can take it at once. If
        // it was already given up through RunReleaseThreadOwnership, this is skipped.
        m_Device->ReleaseThreadOwnership();
        m_OwnsDevice.store(false, std::memory_order_release);
    }
    // The worker still runs for a moment after this signal: RunCommand and RunCommands touch the
    // worker and the stream on their way out. Waiting for the signal therefore does not replace
    // Join.
    m_SyncSemaphore.Signal();
    return true;
}

bool GfxDeviceWorker::RunCreateBuffer(GfxCommandReader& reader)
{
    ThreadedBuffer* buffer = reader.ReadPointer<ThreadedBuffer>();
    uint32_t hasData = 0, flags = 0;
    reader.Read(hasData, 4);
    reader.Read(flags, 4);
    // The size is not sent; it comes from the proxy, so the description must not change between
    // queueing and this point.
    const uint32_t size = buffer ? uint32_t(buffer->GetSize()) : 0;
    // Just the low byte of hasData counts: 0x100 means no data, 0x101 means data. Bit 0 of flags
    // selects a pointer instead of bytes, as in RunUpload.
    const void* data = (hasData & 0xFF) ? ReadBufferData(reader, size, (flags & 1) != 0) : nullptr;
    if (buffer)
        buffer->backend = m_Device->CreateBuffer(buffer->GetDesc(), data, flags);
    if (hasData & 0xFF)
        ReleaseBufferData(reader);
    return false;
}

bool GfxDeviceWorker::RunDeleteBuffer(GfxCommandReader& reader)
{
    ThreadedBuffer* buffer = reader.ReadPointer<ThreadedBuffer>();
    if (!buffer)
        return false;
    // The backend is deleted first, as its address is stored in the proxy. A buffer whose backend
    // was never made loses just the proxy.
    if (buffer->backend)
        m_Device->DeleteBuffer(buffer->backend);
    EngineDelete(buffer, kMemGfxThread);
    return false;
}

bool GfxDeviceWorker::RunUpdateBuffer(GfxCommandReader& reader)
{
    struct
    {
        ThreadedBuffer* buffer;
        uint32_t flags;
        uint32_t hasData;
    } r;
    // An 8-byte pointer and two 4-byte fields make 16. On a platform with 4-byte pointers the size
    // would differ and the build would stop here.
    static_assert(sizeof(r) == 16, "stream format");
    reader.Read(r, 8);
    const uint32_t size = r.buffer ? uint32_t(r.buffer->GetSize()) : 0;
    // The data covers the whole buffer, since the size is the proxy's. It is fetched before the
    // backend is checked, so that it leaves the stream even when there is nothing to update.
    const void* data = r.hasData ? ReadBufferData(reader, size, (r.flags & 1) != 0) : nullptr;
    if (r.buffer && r.buffer->backend)
        m_Device->UpdateBuffer(r.buffer->backend, data, r.flags);
    if (r.hasData)
        ReleaseBufferData(reader);
    return false;
}

// Begin, copy and end of the write on the real buffer all happen here, in one command.
bool GfxDeviceWorker::RunEndBufferWrite(GfxCommandReader& reader)
{
    GfxEndBufferWriteRecord r;
    reader.Read(r, 8);
    GfxBuffer* backend = r.buffer ? static_cast<ThreadedBuffer*>(r.buffer)->backend : nullptr;
    const uint64_t limit = backend ? backend->GetSize() : 0;
    // The data follows in any case; leaving it unread would turn it into commands.
    const void* data = r.size <= 0xFFFFFFFFu ? ReadBufferData(reader, uint32_t(r.size), false) : nullptr;
    // The sum alone is not enough, because a huge offset plus a size could wrap to a small number;
    // so each is also checked by itself. With a limit of 256, offset 192 and size 64 fit, while
    // size 65 does not.
    const bool inside = r.offset + r.size <= limit && r.offset <= limit && r.size <= limit;
    // Null data is accepted for a write of size 0. If the device returns no memory from
    // BeginBufferWrite, the copy is skipped.
    if (!backend || !inside || (!data && r.size != 0))
        ErrorString("Illegal offset/size in BeginBufferWrite()");
    else if (void* destination = m_Device->BeginBufferWrite(backend, size_t(r.offset), size_t(r.size)))
    {
        std::memcpy(destination, data, size_t(r.size));
        m_Device->EndBufferWrite(backend, size_t(r.size));
    }
    ReleaseBufferData(reader);
    return false;
}

// The payload is the record, then one GfxStreamRecord per stream, then the ranges. The counts are
// checked before they are used, as they size the loop over a fixed array and the read of the
// ranges.
bool GfxDeviceWorker::RunDrawBuffers(GfxCommandReader& reader)
{
    GfxDrawBuffersRecord r;
    reader.Read(r, 8);
    if (r.streamCount < 0 || r.streamCount > kMaxStreamsRead || r.rangeCount < 0 || r.rangeCount > kMaxRangesRead)
    {
        ErrorString("DrawBuffers: stream or range count out of range in the command stream");
        return false;
    }
    VertexStreamSource streams[kMaxStreamsRead];
    for (int32_t i = 0; i < r.streamCount; ++i)
    {
        GfxStreamRecord s;
        reader.Read(s, 8);
        streams[i].buffer = s.buffer ? static_cast<ThreadedBuffer*>(s.buffer)->backend : nullptr;
        streams[i].stride = s.stride;
    }
    // The ranges stay in the stream and are not copied, so no Release may come before DrawBuffers
    // returns.
    const DrawBuffersRange* ranges = static_cast<const DrawBuffersRange*>(
        reader.ReadInline(uint32_t(r.rangeCount) * uint32_t(sizeof(DrawBuffersRange))));
    GfxBuffer* index = r.indexBuffer ? static_cast<ThreadedBuffer*>(r.indexBuffer)->backend : nullptr;
    m_Device->DrawBuffers(index, streams, r.streamCount, ranges, r.rangeCount, ResolveDeclaration(r.declaration),
                          r.instanceCount);
    return false;
}

// Ownership moves between threads by a handshake: the other thread must have let go of the device
// before it queues this, and it waits on m_SyncSemaphore until the worker has it. m_OwnsDevice
// records the state for RunQuit.
bool GfxDeviceWorker::RunAcquireThreadOwnership(GfxCommandReader&)
{
    m_Device->AcquireThreadOwnership();
    SetGfxThreadID(Thread::GetCurrentThreadID());
    m_OwnsDevice.store(true, std::memory_order_release);
    m_SyncSemaphore.Signal();
    return false;
}

bool GfxDeviceWorker::RunReleaseThreadOwnership(GfxCommandReader&)
{
    // From here until the next AcquireThreadOwnership command the device belongs to another
    // thread, so commands that use it must not be queued in between.
    m_Device->ReleaseThreadOwnership();
    m_OwnsDevice.store(false, std::memory_order_release);
    m_SyncSemaphore.Signal();
    return false;
}

// Takes a real chunk from the device's dynamic VBO, streams the vertices and indices straight into
// it and stores it in m_Chunks under the client's handle. RunDynamicVBODrawChunk looks it up
// there.
bool GfxDeviceWorker::RunDynamicVBOReleaseChunk(GfxCommandReader& reader)
{
    struct
    {
        uint32_t stride, vertexCount, indexCount;
        int32_t topology;
        GfxStreamChunk chunk;
    } r;
    reader.Read(r, 8);
    DynamicVBOChunkHandle chunk;
    const bool ok =
        m_Device->IsValidState() &&
        m_Device->GetDynamicVBO().GetChunk(r.stride, r.vertexCount, r.indexCount, GfxPrimitiveType(r.topology), chunk);
    // Consumed either way: a device that cannot draw drops the bytes.
    reader.ReadStreamed(ok ? chunk.vertices : nullptr, r.vertexCount * r.stride);
    // Indices take 2 bytes each, so 6 of them are 12 bytes. With no indices there is no second
    // block to read.
    if (r.indexCount)
        reader.ReadStreamed(ok ? chunk.indices : nullptr, r.indexCount * 2);
    // Handles of an earlier frame never come back.
    const uint32_t frame = uint32_t(r.chunk.handle >> 32);
    // The upper 32 bits of a handle are its frame. When a chunk of frame 7 arrives, entries whose
    // upper half is 6 go. Taking the iterator that erase returns keeps the walk valid.
    for (auto it = m_Chunks.begin(); it != m_Chunks.end();)
        it = uint32_t(it->first >> 32) != frame ? m_Chunks.erase(it) : std::next(it);
    // Nothing is stored under the handle in this case, so later draws of it find no entry and are
    // dropped.
    if (!ok)
        return false;
    m_Device->GetDynamicVBO().ReleaseChunk(chunk, r.vertexCount, r.indexCount);
    m_Chunks[r.chunk.handle] = chunk;
    return false;
}

bool GfxDeviceWorker::RunDynamicVBODrawChunk(GfxCommandReader& reader)
{
    struct
    {
        uint32_t channels, presentChannels;
        void* declaration;
        GfxStreamChunk chunk;
        uint32_t rangeCount, padding;
    } r;
    reader.Read(r, 8);
    // The ranges are read before the early returns below, so that a dropped draw still takes its
    // payload out of the stream.
    const DynamicVBODrawRange* ranges = static_cast<const DynamicVBODrawRange*>(
        reader.ReadInline(r.rangeCount * uint32_t(sizeof(DynamicVBODrawRange))));
    if (!m_Device->IsValidState())
        return false;
    auto it = m_Chunks.find(r.chunk.handle);
    if (it == m_Chunks.end())
        return false;
    // With no ranges the device gets null and 0 instead of a pointer to an empty block.
    m_Device->GetDynamicVBO().DrawChunk(it->second, r.channels, r.presentChannels, ResolveDeclaration(r.declaration),
                                        r.rangeCount ? ranges : nullptr, int(r.rangeCount));
    return false;
}

namespace
{
ClientRenderSurface* ReadSurface(GfxCommandReader& reader)
{
    return reader.ReadPointer<ClientRenderSurface>();
}
} // namespace

bool GfxDeviceWorker::RunAllocRenderSurface(GfxCommandReader& reader)
{
    ClientRenderSurface* surface = ReadSurface(reader);
    uint32_t color = 0;
    reader.Read(color, 4);
    // This makes just the backend surface object. CreateSurfacePlatform needs it, so the
    // allocation has to come earlier in the stream.
    if (surface)
        surface->backend = m_Device->AllocRenderSurface((color & 0xFF) != 0);
    return false;
}

bool GfxDeviceWorker::CreateSurfacePlatform(GfxCommandReader& reader, bool color)
{
    ClientRenderSurface* surface = ReadSurface(reader);
    int32_t format = 0;
    // Read before the check below, so that the format leaves the stream even if the surface cannot
    // be made.
    reader.Read(format, 4);
    if (!surface || !surface->backend)
        return false;
    // Brings the backend up to date with the client's description before the platform call uses
    // it. The cast limits the copy to the RenderSurfaceBase part, so the proxy's own fields, such
    // as backend, are not copied.
    std::memcpy(static_cast<void*>(surface->backend), static_cast<const RenderSurfaceBase*>(surface),
                sizeof(RenderSurfaceBase));
    const bool made = color ? m_Device->CreateColorRenderSurfacePlatform(surface->backend, format)
                            : m_Device->CreateDepthRenderSurfacePlatform(surface->backend, format);
    // The client gets no direct answer to this command. The flag is set on the backend and on the
    // proxy, so a failure shows in the client's own record.
    if (!made)
    {
        surface->backend->flags |= kSurfaceCreateFailed;
        surface->flags |= kSurfaceCreateFailed;
    }
    // False means that the command loop goes on; it says nothing about whether the surface was
    // made.
    return false;
}

bool GfxDeviceWorker::RunCreateColorRenderSurfacePlatform(GfxCommandReader& reader)
{
    return CreateSurfacePlatform(reader, true);
}

bool GfxDeviceWorker::RunCreateDepthRenderSurfacePlatform(GfxCommandReader& reader)
{
    return CreateSurfacePlatform(reader, false);
}

// Undoes the platform part only. The backend object and the proxy stay until
// RunDeallocRenderSurface.
bool GfxDeviceWorker::RunDestroyRenderSurfacePlatform(GfxCommandReader& reader)
{
    ClientRenderSurface* surface = ReadSurface(reader);
    if (surface && surface->backend)
        m_Device->DestroyRenderSurfacePlatform(surface->backend);
    return false;
}

bool GfxDeviceWorker::RunDiscardContents(GfxCommandReader& reader)
{
    ClientRenderSurface* surface = ReadSurface(reader);
    // A missing surface is passed on as null, where RunDestroyRenderSurfacePlatform skips the
    // device call instead.
    RenderSurfaceHandle backend = surface ? surface->backend : nullptr;
    m_Device->DiscardContents(backend);
    return false;
}

bool GfxDeviceWorker::RunDeallocRenderSurface(GfxCommandReader& reader)
{
    ClientRenderSurface* surface = ReadSurface(reader);
    if (!surface)
        return false;
    // The backend must go before the proxy that holds its address.
    if (surface->backend)
        m_Device->DeallocRenderSurface(surface->backend);
    // Made by the client's base allocation, so freed the same way.
    ENGINE_FREE(kMemGfxDevice, surface);
    return false;
}
