// The data dispatcher: blocks to batches, batches to requests, answers to deletes and retries.
#include "Modules/Web/Cloud/DataDispatcher.h"

#include "Modules/Web/Cloud/CloudJobScheduler.h"
#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/DispatchConfig.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Hashing/SpookyHash.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/Platform/PlatformTime.h"

namespace OrvixEngine
{
namespace CloudWebService
{
namespace
{
constexpr uint32_t kDefaultRetryDelay = 60;
constexpr uint64_t kIdTimeScale = 100000;

uint32_t ElapsedSeconds()
{
    return static_cast<uint32_t>(GetElapsedTimeSinceStart());
}

void SetCountHeader(IRestClient* client, const char* name, uint64_t value)
{
    client->SetRequestHeader(name, FormatString("%u", static_cast<unsigned>(value)).c_str());
}
} // namespace

DataDispatcher::DataDispatcher(IRestClient* client) : m_Client(client)
{
    m_Sink.SetListener(this);
}

bool DataDispatcher::Start(const core::string& archivedFolder, char* buffer, size_t bufferSize,
                           ICloudJobScheduler* scheduler)
{
    if (GetState() != kStopped)
        return false;
    m_ArchivedFolder = archivedFolder;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = scheduler;
    m_CurrentBlock = nullptr;
    m_OwnBlock.Reset();
    m_OwnBlock.folder = archivedFolder;
    m_OpenBlockName.clear();
    m_Idle.store(true);
    m_Client->SetDownloader(&m_Sink);
    m_State.store(kInactive);
    return true;
}

void DataDispatcher::Stop()
{
    m_State.store(kStopped);
    m_Scheduler = nullptr;
}

bool DataDispatcher::Activate(const DispatchConfig* config)
{
    const int32_t state = GetState();
    if (state == kStopped)
        return false;
    if (state == kActive)
        return true;
    m_Config = config;
    m_State.store(kActive);
    if (m_CurrentBlock == nullptr)
        Schedule(&DispatchNextJob);
    return true;
}

bool DataDispatcher::Deactivate()
{
    int32_t expected = kActive;
    return m_State.compare_exchange_strong(expected, kInactive);
}

void DataDispatcher::OnResume()
{
    m_RetryIndex = 0;
    if (m_RetryDelay.load() != 0)
    {
        const bool empty = m_Config == nullptr || m_Config->retrySchedule.empty();
        m_RetryDelay.store(empty ? kDefaultRetryDelay : uint32_t(m_Config->retrySchedule[0]));
    }
}

void DataDispatcher::UpdateRetry()
{
    const uint32_t delay = m_RetryDelay.load();
    if (!IsActive() || delay == 0)
        return;
    if (int64_t(ElapsedSeconds()) - int64_t(m_RetryStart.load()) < int64_t(delay))
        return;
    m_RetryDelay.store(0);
    Schedule(&RetryNowJob);
}

void DataDispatcher::Schedule(JobFunc* job)
{
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(job, this);
}

void DataDispatcher::DispatchNextJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->DispatchNext();
}

void DataDispatcher::RetryNowJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->RetryNow();
}

void DataDispatcher::OnBatchSentJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->OnBatchSent();
}

void DataDispatcher::OnOpenBlockStored(DataBlock* block)
{
    m_OpenBlockName = block->name;
}

void DataDispatcher::OnBlockClosed(DataBlock* block)
{
    m_OpenBlockName.clear();
    if (m_Idle.load())
        SendBlock(block);
}

void DataDispatcher::DispatchNext()
{
    while (m_CurrentBlock == nullptr)
    {
        DataBlock* block = IsActive() ? FindNextArchivedBlock() : nullptr;
        if (block == nullptr)
        {
            m_Idle.store(true);
            m_ContinuousRequests = 0;
            return;
        }
        SendBlock(block);
    }
}

void DataDispatcher::DeleteStoredBlock(DataBlock& block, const core::string& name)
{
    if (block.Delete(name))
        m_FailedDeletes.erase(name);
    else
        ++m_FailedDeletes[name];
}

DataBlock* DataDispatcher::FindNextArchivedBlock()
{
    const uint32_t now = GetCloudWallClockSeconds();
    for (int listing = 0; listing < 2; ++listing)
    {
        FolderContentNames entries;
        GetFolderContentsAtPath(m_ArchivedFolder, kFolderContentsAsListed, entries);
        if (entries.empty())
            return nullptr;
        for (const core::string& entry : entries)
        {
            if (!IsDirectoryCreated(entry))
                continue;
            const core::string name = PathLastComponent(entry);
            if (!m_OpenBlockName.empty() && name == m_OpenBlockName)
                return nullptr;
            m_OwnBlock.Reset();
            m_OwnBlock.folder = m_ArchivedFolder;
            if (m_FailedDeletes.find(name) == m_FailedDeletes.end())
            {
                const uint64_t id = std::strtoull(name.c_str(), nullptr, 10);
                const uint64_t time = id / kIdTimeScale;
                const uint32_t expiry = m_Config != nullptr ? m_Config->archivedExpiry : 0;
                if (expiry != 0 && time > 0 && time <= now && now - time >= expiry)
                    ++m_ExpiredBlocks;
                else if (!m_OwnBlock.HasDoneMarker(name) && m_OwnBlock.Load(name, m_Buffer, m_BufferSize))
                    return &m_OwnBlock;
            }
            m_OwnBlock.Reset();
            m_OwnBlock.folder = m_ArchivedFolder;
            DeleteStoredBlock(m_OwnBlock, name);
        }
    }
    return nullptr;
}

bool DataDispatcher::SendBlock(DataBlock* block)
{
    if (!IsActive())
        return false;
    m_Idle.store(false);
    block->inUse = true;
    block->held = true;
    m_CurrentBlock = block;
    if (SendNextBatch(block) != 0)
        return true;
    block->Delete();
    ReleaseCurrent(block);
    return false;
}

void DataDispatcher::ReleaseCurrent(DataBlock* block)
{
    core::string folder = block->folder;
    block->Reset();
    block->folder = folder;
    m_CurrentBlock = nullptr;
    m_Idle.store(true);
}

int32_t DataDispatcher::BlockProtocol(const DataBlock& block) const
{
    if (!block.groupKey.empty())
        return static_cast<int32_t>(StringToLong(block.groupKey.c_str()));
    return m_Config != nullptr ? m_Config->protocol : 1;
}

uint32_t DataDispatcher::SendNextBatch(DataBlock* block)
{
    static const DispatchConfig kDefaults;
    const DispatchConfig& config = m_Config != nullptr ? *m_Config : kDefaults;
    for (;;)
    {
        size_t n = block->events.size();
        if (config.maxEventsPerRequest != 0 && config.maxEventsPerRequest < n)
            n = config.maxEventsPerRequest;
        if (n == 0)
            return 0;
        const int32_t protocol = BlockProtocol(*block);
        if (protocol == 3)
        {
            const size_t bar = block->groupKey.find('|');
            const bool hasUrl = bar != core::string::npos && bar + 1 < block->groupKey.size();
            m_Client->SetUrl(hasUrl ? block->groupKey.substr(bar + 1) : block->groupKey);
            m_Body = block->events[0]->GetText();
            m_BatchSize = 1;
            m_Skipped = 0;
        }
        else
        {
            m_Client->SetUrl(protocol == 1 ? config.eventsEndPoint : config.newEventsEndPoint);
            const EnvelopeResult result =
                BuildEventEnvelope(protocol, block->events.data(), n, block->headerText, config, m_Body);
            m_BatchSize = result.written;
            m_Skipped = result.skipped;
        }
        if (m_BatchSize == 0)
        {
            // Nothing in this batch can be sent: it leaves the block without a request.
            block->DropFront(n);
            continue;
        }
        break;
    }
    PrepareRequest();
    ++m_ContinuousRequests;
    if (config.maxContinuousRequests != 0 && m_ContinuousRequests > config.maxContinuousRequests &&
        config.continuousPause != 0)
    {
        m_RetryStart.store(ElapsedSeconds());
        m_RetryDelay.store(config.continuousPause);
        m_ContinuousRequests = 1;
        return m_BatchSize;
    }
    SendRequest();
    return m_BatchSize;
}

void DataDispatcher::PrepareRequest()
{
    m_RetryCount = 0;
    m_Client->SetRequestHeader("Accept", "*/*");
    m_Client->SetRequestHeader("Content-Type", "application/json");
    SetCountHeader(m_Client, "event_count", m_BatchSize);
    m_Client->SetPostData(m_Body.c_str(), m_Body.size());
    uint64_t hash1 = 0, hash2 = 0;
    SpookyHash::Hash128(m_Body.c_str(), m_Body.size(), &hash1, &hash2);
    m_Client->SetRequestHeader("data_block_id", Hash128(hash1, hash2).ToHexString().c_str());
    SetCountHeader(m_Client, "expired_session_dropped", m_ExpiredBlocks);
    m_ExpiredBlocks = 0;
}

void DataDispatcher::SendRequest()
{
    m_Sink.Reset();
    ++m_RetryCount;
    SetCountHeader(m_Client, "data_retry_count", m_RetryCount);
    SetCountHeader(m_Client, "continuous_request", m_ContinuousRequests);
    if (m_Client->Post())
    {
        // The call could not start (the web module is not running): retried like a failed one.
        OnDownloaderDone(nullptr);
    }
}

void DataDispatcher::OnDownloaderDone(RestDownloader*)
{
    if (!IsActive())
        return;
    const int32_t status = m_Client->GetResponseCode();
    const bool failed = m_Sink.IsFailed() || !m_Sink.IsDone();
    if (failed && (status < 400 || status > 499))
    {
        if (m_Config != nullptr)
        {
            const dynamic_array<int32_t>& schedule = m_Config->retrySchedule;
            if (!schedule.empty() && m_RetryIndex + 1 < schedule.size())
                ++m_RetryIndex;
            m_RetryStart.store(ElapsedSeconds());
            m_RetryDelay.store(schedule.empty() ? kDefaultRetryDelay : uint32_t(schedule[m_RetryIndex]));
        }
        return;
    }
    m_RetryDelay.store(0);
    m_RetryIndex = 0;
    Schedule(&OnBatchSentJob);
}

void DataDispatcher::RetryNow()
{
    DataBlock* block = m_CurrentBlock;
    if (block == nullptr || !IsActive())
        return;
    const uint32_t now = GetCloudWallClockSeconds();
    const uint32_t expiry = m_Config != nullptr ? m_Config->archivedExpiry : 0;
    if (block->time == 0 || block->time > now || expiry == 0 || now - block->time < expiry)
    {
        SendRequest();
        return;
    }
    ++m_ExpiredBlocks;
    if (FinishBlock(block, true))
        DispatchNext();
}

void DataDispatcher::OnBatchSent()
{
    DataBlock* block = m_CurrentBlock;
    if (block != nullptr)
    {
        block->DropFront(m_BatchSize + m_Skipped);
        if (!IsActive())
        {
            SaveBlockRemainder(block);
            return;
        }
        if (SendNextBatch(block) != 0)
            return;
        if (!FinishBlock(block, true))
            return;
    }
    DispatchNext();
}

bool DataDispatcher::FinishBlock(DataBlock* block, bool report)
{
    if (block->Delete() || !report)
    {
        ReleaseCurrent(block);
        return true;
    }
    block->CreateDoneMarker();
    ReportDeleteFailure(block);
    return false;
}

void DataDispatcher::ReportDeleteFailure(DataBlock* block)
{
    DataErrorEvent error;
    DeleteFailure& failure = error.GetDeleteFailure();
    failure.path = m_ArchivedFolder;
    failure.folder = block->name;
    failure.files[0].result = block->deleteResults.eventsDeleted ? 1 : 0;
    failure.files[0].locked = block->deleteResults.eventsLocked ? 1 : 0;
    failure.files[1].result = block->deleteResults.headerDeleted ? 1 : 0;
    failure.files[1].locked = block->deleteResults.headerLocked ? 1 : 0;
    core::string text;
    error.ToJson(text, 0, nullptr);
    m_FailedDeletes[block->name] = 1;
    m_BatchSize = 0;
    m_Skipped = 0;
    static const DispatchConfig kDefaults;
    const DispatchConfig& config = m_Config != nullptr ? *m_Config : kDefaults;
    const int32_t protocol = BlockProtocol(*block);
    if (protocol == 3)
    {
        // No envelope of its own: the report goes to the events end point like a protocol 1 one.
        BuildErrorEnvelope(1, text, block->headerText, config, m_Body);
        m_Client->SetUrl(config.eventsEndPoint);
    }
    else
    {
        BuildErrorEnvelope(protocol, text, block->headerText, config, m_Body);
        m_Client->SetUrl(protocol == 1 ? config.eventsEndPoint : config.newEventsEndPoint);
    }
    ReleaseCurrent(block);
    PrepareRequest();
    SendRequest();
}

void DataDispatcher::SaveBlockRemainder(DataBlock* block)
{
    if (block->dirty)
    {
        if (block->events.empty())
            block->Delete();
        else
            block->RewriteEvents();
    }
    ReleaseCurrent(block);
}
} // namespace CloudWebService
} // namespace OrvixEngine
