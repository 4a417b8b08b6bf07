#pragma once
// The render thread of the threaded device: reads the client's commands and
// carries them out on the backend device, hands results back through
// semaphores, keeps the fence counter and the presented frame.
#include <atomic>
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceOperationKinds.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

class AtomicQueue;
class GfxDevice;
class GfxCommandReader;
class GpuProgram;
struct CreateGpuProgramOutput;
class ThreadedStreamBuffer;
class ThreadedDisplayList;
class VertexDeclaration;

// A GPU program the main thread waits for; it owns the request, the worker
// fills the result and signals.
struct GpuProgramRequest
{
    explicit GpuProgramRequest(int32_t programType, const core::string& programSource,
                               CreateGpuProgramOutput& programOutput, GpuProgram** resultSlot);

    int32_t type;
    core::string source; // a copy with its length: program code may hold zero bytes
    CreateGpuProgramOutput* output;
    GpuProgram** result;
    Semaphore done;
};

class GfxDeviceWorker
{
public:
    enum
    {
        kCommandsPerRelease = 64,
    };

    GfxDeviceWorker(ThreadedStreamBuffer& stream, GfxDevice* device);
    // Joins the thread if it still runs; the backend device stays its creator's.
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Starts "OrvixGfxDeviceWorker", which takes the device and runs the commands until Quit.
    void Start();
    // Returns once the thread has taken the device and become the graphics thread.
    void WaitUntilStarted() { m_StartedSemaphore.WaitForSignal(); }
    void Join();
    bool IsRunning() const { return m_Thread.IsRunning(); }

    virtual void RunCommands(ThreadedStreamBuffer& stream);
    // True for the commands that end the loop over the current stream (Quit).
    bool RunCommand(GfxCommandReader& reader);
    virtual void CommandNotHandled(uint32_t id);
    // Replays a display list's recorded commands up to its end.
    void RunDisplayList(ThreadedDisplayList& list);
    virtual int32_t GetThreadProcessorMask() const { return -1; }
    virtual int32_t GetThreadPriority() const;

    GfxDevice& GetDevice() { return *m_Device; }
    uint32_t GetLastCommand() const { return m_LastCommand; }
    // The client's side of the exchanges.
    void WaitForSync() { m_SyncSemaphore.WaitForSignal(); }
    void WaitForPresent() { m_PresentSemaphore.WaitForSignal(); }
    uint32_t GetPresentedFrame() const { return m_PresentedFrame.load(std::memory_order_acquire); }
    uint32_t GetFenceCounter() const { return m_FenceCounter.load(std::memory_order_acquire); }
    // Sleeps until the worker has passed the fence (wrap-around safe).
    void WaitOnCPUFence(uint32_t fence);
    bool OwnsDevice() const { return m_OwnsDevice.load(std::memory_order_acquire); }
    const dynamic_array<uint8_t>& GetScratch() const { return m_Scratch; }
    // Queues a program for the next CreateGpuProgram command (any thread).
    void EnqueueProgramRequest(GpuProgramRequest& request);
    // Creates every queued program, also those queued while it runs.
    void ProcessProgramRequests();
    // The statistics the render thread last synchronized, copied under the worker's mutex.
    void CopyStatsSnapshot(GfxDeviceStats& to);

    // Threads: the next fence value after `fence`, skipping 0.
    static uint32_t NextFence(uint32_t fence) { return fence + 1 == 0 ? 1 : fence + 1; }

private:
    static void* ThreadMain(void* worker);

    // Bulk data: by pointer, streamed into the scratch array, or in place in the stream.
    const void* ReadBufferData(GfxCommandReader& reader, uint32_t size, bool byPointer);
    void ReleaseBufferData(GfxCommandReader& reader);
    VertexDeclaration* ResolveDeclaration(void* proxy);
    bool CreateSurfacePlatform(GfxCommandReader& reader, bool color);
    // Texture uploads: the header, the data (by pointer when flags bit 0 says so), the call, the release.
    template <typename Record, typename Call> void RunUpload(GfxCommandReader& reader, bool alwaysInStream, Call call);

    // The commands written by hand: Custom and Create operations, and the stream's own.
#define GFX_RUN_Custom(family, command, commandId, name) bool Run##command(GfxCommandReader& reader);
#define GFX_RUN_Create GFX_RUN_Custom
#define GFX_RUN_Command(...)
#define GFX_RUN_Reserved(...)
#define GFX_RUN_ByHand(...)
#define GFX_RUN_Query(...)
#define GFX_RUN_Local(...)
#define GFX_BY_KIND_PREFIX GFX_RUN_
#define GFX_STREAM(name, commandId) bool Run##name(GfxCommandReader& reader);
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
#undef GFX_BY_KIND_PREFIX
#undef GFX_STREAM
#undef GFX_RUN_Custom
#undef GFX_RUN_Create
#undef GFX_RUN_Command
#undef GFX_RUN_Reserved
#undef GFX_RUN_ByHand
#undef GFX_RUN_Query
#undef GFX_RUN_Local

    // A name sent after its object: the bytes, terminated, in the scratch array.
    const char* ReadName(GfxCommandReader& reader);

    dynamic_array<uint8_t> m_Scratch;
    AtomicQueue* m_ProgramQueue;
    Mutex m_StatsMutex;
    GfxDeviceStats m_StatsSnapshot;
    Semaphore m_PresentSemaphore;
    Semaphore m_FenceSemaphore;
    Semaphore m_SyncSemaphore;
    Semaphore m_StartedSemaphore;
    uint32_t m_LastCommand = 0;
    GfxDevice* m_Device;
    Thread m_Thread;
    ThreadedStreamBuffer& m_Stream;
    std::atomic<uint32_t> m_FenceCounter{0};
    std::atomic<uint32_t> m_PresentedFrame{0};
    std::atomic<bool> m_OwnsDevice{true};
    // The backend chunk each client chunk of the frame was copied into, by the client's handle.
    std::map<uint64_t, DynamicVBOChunkHandle> m_Chunks;
};
