#pragma once
// Sends a session's data blocks to the service: closed blocks from memory, stored ones from the
// archived-events folder, a batch of events per request through the session's REST client;
// deletes a block once all its events were accepted, retries failures on the schedule, pauses
// after many requests in a row and drops blocks that are too old.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

#include "Modules/Web/Cloud/DataBlock.h"
#include "Modules/Web/Cloud/DataProducer.h"
#include "Modules/Web/Cloud/RestClient.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace CloudWebService
{
class ICloudJobScheduler;
class IRestClient;
struct DispatchConfig;

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : int32_t
    {
        kStopped = 0,
        kActive = 1,
        kInactive = 3,
    };

    explicit DataDispatcher(IRestClient* client);
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    // Main thread.
    bool Start(const core::string& archivedFolder, char* buffer, size_t bufferSize, ICloudJobScheduler* scheduler);
    void Stop();
    bool Activate(const DispatchConfig* config);
    bool Deactivate();
    void OnResume();
    // Once a frame while active.
    void UpdateRetry();

    // Worker (the producer's listener).
    void OnOpenBlockStored(DataBlock* block) override;
    void OnBlockClosed(DataBlock* block) override;
    // The response sink's completion, from the web request's thread.
    void OnDownloaderDone(RestDownloader* downloader) override;

    // Worker.
    void DispatchNext();

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsIdle() const { return m_Idle.load(std::memory_order_acquire); }
    // Tests: the retry wait now pending (0: none), and (on the worker only) the folders that could
    // not be deleted with their counts.
    uint32_t GetRetryDelay() const { return m_RetryDelay.load(std::memory_order_acquire); }
    const std::map<core::string, uint32_t>& GetFailedDeletes() const { return m_FailedDeletes; }

    static void DispatchNextJob(void* dispatcher);

private:
    static void RetryNowJob(void* dispatcher);
    static void OnBatchSentJob(void* dispatcher);

    DataBlock* FindNextArchivedBlock();
    bool SendBlock(DataBlock* block);
    uint32_t SendNextBatch(DataBlock* block);
    void PrepareRequest();
    void SendRequest();
    void RetryNow();
    void OnBatchSent();
    bool FinishBlock(DataBlock* block, bool report);
    void ReportDeleteFailure(DataBlock* block);
    void SaveBlockRemainder(DataBlock* block);
    void ReleaseCurrent(DataBlock* block);
    void DeleteStoredBlock(DataBlock& block, const core::string& name);
    bool IsActive() const { return GetState() == kActive; }
    int32_t BlockProtocol(const DataBlock& block) const;
    void Schedule(JobFunc* job);

    std::atomic<int32_t> m_State{kStopped};
    const DispatchConfig* m_Config = nullptr;
    core::string m_ArchivedFolder;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IRestClient* m_Client;
    core::string m_OpenBlockName;
    std::atomic<bool> m_Idle{true};
    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    uint32_t m_BatchSize = 0;
    uint32_t m_Skipped = 0;
    uint64_t m_RetryCount = 0;
    uint32_t m_RetryIndex = 0;
    std::atomic<uint32_t> m_RetryStart{0};
    std::atomic<uint32_t> m_RetryDelay{0};
    uint32_t m_ContinuousRequests = 0;
    uint32_t m_ExpiredBlocks = 0;
    RestDownloader m_Sink;
    core::string m_Body;
    DataBlock* m_CurrentBlock = nullptr;
    DataBlock m_OwnBlock;
    std::map<core::string, uint32_t> m_FailedDeletes;
};
} // namespace CloudWebService
} // namespace OrvixEngine
