#pragma once
// Streams texture pixels from resource files to the device: loaders queue
// commands from any thread; on the device thread the manager issues reads into a
// staging ring through up to 32 read slots, collects them in issue order and
// uploads within a time budget per update.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadRequest.h"

class GfxDevice;
class UploadRingBuffer;
struct AsyncUploadCommand;

// Where the manager's reads go: the AsyncReadManager thread by default; tests script one.
class AsyncUploadReader
{
public:
    virtual ~AsyncUploadReader() = default;
    virtual void Request(AsyncReadRequest& request) = 0;
    virtual void WaitDone(AsyncReadRequest& request) = 0;
};

class AsyncUploadManager
{
public:
    static const int kReadSlotCount = 32;
    typedef double (*Clock)(); // seconds

    // Null reader: the process-wide AsyncReadManager. Null clock: a monotonic clock.
    explicit AsyncUploadManager(AsyncUploadReader* reader = nullptr, Clock clock = nullptr);
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // A command from the pool (fence at least 1), to be filled and queued.
    AsyncUploadCommand* AllocateCommand();
    // Any thread. Returns the fence the command completes past.
    uint32_t QueueCommand(AsyncUploadCommand* command);
    static bool IsDone(const AsyncUploadCommand* command, uint32_t fence);
    // Waits for the read the next collection looks at, when anything is queued.
    void WaitForCurrentRead();

    // Device thread: collect finished reads, upload ready commands until the
    // budget is spent (or after stopAfter), then size the ring and issue reads.
    void Update(GfxDevice& device, int budgetMs, int ringSizeMiB, TextureID stopAfter);

    int GetIssuedCount() const { return m_IssuedCount; }
    int GetCompletedCount() const { return m_CompletedCount; }
    int GetQueuedCount() const { return m_QueuedCount.load(); }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint32_t GetRingCapacity() const;
    bool HasPendingCommand() const { return m_Pending != nullptr; }

private:
    void CollectReads();
    void IssueReads();
    enum IssueResult
    {
        kIssueWait,    // no slot or no ring space: stays pending
        kIssueStarted, // the read is under way in the slot
        kIssueRefused, // completed as a failed read without a slot
    };
    IssueResult IssueRead(AsyncUploadCommand* command, AsyncReadRequest* slot);
    void ResizeBuffer(int ringSizeMiB);
    bool Upload(GfxDevice& device, AsyncUploadCommand& command);
    void Complete(AsyncUploadCommand& command);
    void RecycleSlot(AsyncReadRequest& slot);
    void ReleaseCommand(AsyncUploadCommand* command);
    AsyncUploadCommand* PopIncoming();
    AsyncUploadCommand* PopReady();

    AsyncUploadReader* m_Reader;
    Clock m_Clock;
    int m_IssuedCount = 0;
    int m_CompletedCount = 0;
    std::atomic<int> m_QueuedCount{0};
    uint32_t m_BufferSize = 0;
    uint64_t m_RequiredSize = 0;
    int m_CompletionIndex = 0;
    int m_IssueIndex = 0;
    uint32_t m_PeakSize = 0;
    // Loaders push from any thread; the device thread pops. Each list is short-lived under its lock.
    std::mutex m_QueueMutex;
    AsyncUploadCommand* m_IncomingHead = nullptr;
    AsyncUploadCommand* m_IncomingTail = nullptr;
    AsyncUploadCommand* m_ReadyHead = nullptr;
    AsyncUploadCommand* m_ReadyTail = nullptr;
    AsyncUploadCommand* m_FreeCommands = nullptr;
    AsyncUploadCommand* m_Pending = nullptr;
    std::mutex m_SlotMutex;
    AsyncReadRequest m_Slots[kReadSlotCount];
    UploadRingBuffer* m_Ring = nullptr;
};

void InitializeAsyncUploadManager();
void CleanupAsyncUploadManager();
// Null outside its lifetime.
AsyncUploadManager* GetAsyncUploadManager();

// The device step of each frame: the quality level's budget and ring size, no stop texture.
void ScheduleAsyncResourceUpload(GfxDevice& device);
// Returns once the command's fence moved past `fence`; each pass stops after the texture.
void SyncAsyncResourceUpload(AsyncUploadManager& manager, GfxDevice& device, TextureID texture,
                             AsyncUploadCommand* command, uint32_t fence, int ringSizeMiB);
// The same on the process-wide manager; nothing without one.
void SyncAsyncResourceUpload(GfxDevice& device, TextureID texture, AsyncUploadCommand* command, uint32_t fence,
                             int ringSizeMiB);
