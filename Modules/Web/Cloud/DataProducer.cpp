// The data producer: events into blocks on the worker, the block timer on the main thread.
#include "Modules/Web/Cloud/DataProducer.h"

#include "Modules/Web/Cloud/CloudJobScheduler.h"
#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/Platform/PlatformTime.h"

namespace OrvixEngine
{
namespace CloudWebService
{
// Payload of one AddEventJob. QueueEvent creates it together with an event reference; the job
// gives up both, or QueueEvent does when scheduling fails.
struct DataProducer::QueuedEvent
{
    DataProducer* producer;
    SerializedEvent* event;
};

namespace
{
// Names a slot, not a particular block: when the job runs, the slot may already hold another
// block, so TimerJob checks the slot's timer flags again.
struct TimerRecord
{
    DataProducer* producer;
    uint32_t index;
};
} // namespace

DataProducer::DataProducer() : m_HeaderText(kMemCloudService) {}

bool DataProducer::Start(const core::string& archivedFolder, ICloudJobScheduler* scheduler)
{
    if (GetState() != kStopped)
        return false;
    // kBlockCount (4) is one past the last slot and stands for no open block.
    m_Current.store(kBlockCount);
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        m_Blocks[i].Reset();
        m_Blocks[i].index = static_cast<uint16_t>(i);
        m_Blocks[i].producer = this;
        m_Blocks[i].folder = archivedFolder;
    }
    m_Scheduler = scheduler;
    m_State.store(kStarted);
    return true;
}

bool DataProducer::Stop()
{
    if (GetState() == kStopped)
        return false;
    m_State.store(kStopped);
    return true;
}

// Works from kStarted and kPaused; when already running it returns true and leaves the settings as
// they are. The state is stored last, so a thread that sees kRunning also sees the new limits and
// the cleared timer.
bool DataProducer::Begin(const core::string& headerText, int32_t maxEventsInBlock, int32_t blockTimeout)
{
    const int32_t state = GetState();
    if (state == kStopped)
        return false;
    if (state == kRunning)
        return true;
    {
        // OpenBlock copies this text on the worker, so both sides take the mutex.
        Mutex::AutoLock lock(m_Mutex);
        m_HeaderText = headerText;
    }
    m_MaxEventsInBlock = maxEventsInBlock;
    m_BlockTimeout = blockTimeout;
    m_TimerArmed.store(0);
    m_ArmedKey.store(0);
    m_SeenKey = 0;
    m_State.store(kRunning);
    return true;
}

// A paused producer still accepts events, but UpdateTimer starts no more timer jobs, so without a
// flush a partly filled block can stay open.
bool DataProducer::Pause(bool flush)
{
    if (GetState() != kRunning)
        return false;
    m_State.store(kPaused);
    if (flush)
        m_Scheduler->ScheduleJob(&FlushJob, this);
    return true;
}

bool DataProducer::End()
{
    const int32_t state = GetState();
    if (state != kRunning && state != kPaused)
        return false;
    // Leaving the running state first keeps CloseBlock from calling the listener and lets AddEvent
    // close the block after the last queued event. With three events pending, their jobs see
    // counts of 3, 2 and 1, and the third closes it. With none pending, the block is closed here.
    m_State.store(kStarted);
    m_TimerArmed.store(0);
    const uint32_t current = m_Current.load();
    if (m_Pending.load() == 0 && current < kBlockCount)
        CloseBlock(m_Blocks[current]);
    return true;
}

bool DataProducer::ScheduleFlush()
{
    if (GetState() == kStopped)
        return false;
    return m_Scheduler->ScheduleJob(&FlushJob, this);
}

bool DataProducer::QueueEvent(SerializedEvent* event)
{
    const int32_t state = GetState();
    if (event == nullptr || (state != kRunning && state != kPaused))
        return false;
    // Counted before scheduling, because the job may run and subtract before ScheduleJob returns.
    m_Pending.fetch_add(1);
    event->SetProducer(this);
    event->AddRef();
    QueuedEvent* job = EngineNew<QueuedEvent>(kMemCloudService, QueuedEvent{this, event});
    if (!m_Scheduler->ScheduleJob(&AddEventJob, job))
    {
        m_Pending.fetch_sub(1);
        event->Release();
        EngineDelete(job, kMemCloudService);
        return false;
    }
    return true;
}

void DataProducer::AddEventJob(void* userData)
{
    QueuedEvent* job = static_cast<QueuedEvent*>(userData);
    job->producer->AddEvent(job->event);
    job->event->Release();
    // Subtracted only after AddEvent, which therefore still counts its own event and tests for 1
    // rather than 0 to find the last one.
    job->producer->m_Pending.fetch_sub(1);
    EngineDelete(job, kMemCloudService);
}

void DataProducer::FlushJob(void* userData)
{
    static_cast<DataProducer*>(userData)->FlushCurrent();
}

// Takes the first free slot. Blocks held by the listener keep theirs, so all slots can be taken;
// then there is no current block and the caller drops its event.
bool DataProducer::OpenBlock()
{
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        DataBlock& block = m_Blocks[i];
        if (block.inUse)
            continue;
        {
            Mutex::AutoLock lock(m_Mutex);
            block.inUse = true;
            block.headerText = m_HeaderText;
            block.headerDirty = true;
        }
        m_Current.store(i);
        return true;
    }
    m_Current.store(kBlockCount);
    return false;
}

// Finds or opens a block whose group fits the event, closing the current one if it does not. The
// key is "3|u" for protocol 3 with URL u, "2" for protocol 2 and empty for the rest; events with
// an empty key share a block.
void DataProducer::AddEvent(SerializedEvent* event)
{
    core::string key(kMemCloudService);
    if (event->GetProtocol() == 3)
        key = FormatString("%u|%s", 3u, event->GetUrl().c_str());
    else if (event->GetProtocol() == 2)
        key = "2";
    DataBlock* block = nullptr;
    for (;;)
    {
        if (m_Current.load() == kBlockCount && !OpenBlock())
        {
            WarningString("Cloud services: every event block is in use; an event was dropped");
            return;
        }
        block = &m_Blocks[m_Current.load()];
        if (key.empty() && block->groupKey.empty())
            break;
        // A block without events takes on whatever group comes first, which also ends the loop
        // after a close.
        if (block->events.empty())
        {
            block->groupKey = key;
            block->headerDirty = true;
            break;
        }
        // A protocol 3 event never joins a block that already has events, even under an equal key;
        // protocol 2 events do share one.
        if (event->GetProtocol() != 3 && key == block->groupKey)
            break;
        CloseCurrent(*block);
    }

    block->Append(event);
    // With a limit of 300, the 300th event fills the block. The signed comparison makes a limit of
    // zero or less close the block after each event.
    const bool full = int64_t(block->events.size()) >= int64_t(m_MaxEventsInBlock);
    const int32_t state = GetState();
    if (state == kRunning || state == kPaused)
    {
        bool close;
        if ((event->GetFlags() & CloudServiceEvent::kSendNow) != 0)
            close = true;
        else
        {
            close = full;
            if ((event->GetFlags() & CloudServiceEvent::kPersistNow) != 0)
            {
                block->Write();
                if (block->events.size() == 1 && m_Listener != nullptr)
                    m_Listener->OnOpenBlockStored(block);
            }
        }
        // The first event that leaves the block open arms the timer, and later ones do not extend
        // it. m_TimerArmed is set last because UpdateTimer tests it before reading the key.
        if (!block->timerArmed && !close)
        {
            m_ArmedKey.store(MakeTimerKey(*block));
            block->timerArmed = true;
            block->timerFired = false;
            m_TimerArmed.store(1);
        }
        if (close)
            CloseCurrent(*block);
    }
    else if (full || m_Pending.load() <= 1)
        CloseCurrent(*block);
}

void DataProducer::CloseCurrent(DataBlock& block)
{
    m_TimerArmed.store(0);
    CloseBlock(block);
}

void DataProducer::CloseBlock(DataBlock& block)
{
    uint32_t expected = block.index;
    // Gives up the current index only if it still names this block, so closing another slot leaves
    // the open block alone.
    m_Current.compare_exchange_strong(expected, kBlockCount);
    block.timerArmed = false;
    block.timerFired = false;
    if (block.dirty)
        block.Write();
    // After End or Stop the block is still written if dirty, but it is not handed over.
    const int32_t state = GetState();
    if ((state == kRunning || state == kPaused) && m_Listener != nullptr)
        m_Listener->OnBlockClosed(&block);
    // The listener marks the block held during the call above to keep it for sending; its slot
    // then stays occupied.
    if (!block.held)
        block.Reset();
}

void DataProducer::FlushCurrent()
{
    const uint32_t current = m_Current.load();
    if (current >= kBlockCount)
        return;
    m_TimerArmed.store(0);
    CloseBlock(m_Blocks[current]);
}

void DataProducer::UpdateTimer()
{
    if (GetState() != kRunning || m_TimerArmed.load() == 0)
        return;
    const uint32_t now = static_cast<uint32_t>(GetElapsedTimeSinceStart());
    const uint64_t armed = m_ArmedKey.load();
    uint32_t start;
    // The timeout runs from the first frame that sees this key, not from the arming. First seen at
    // 101 with a timeout of 300, the block is due at 401.
    if (armed == m_SeenKey)
        start = m_SeenTime;
    else
    {
        m_SeenKey = armed;
        m_SeenTime = start = now;
    }
    if (int64_t(now) - int64_t(start) < int64_t(m_BlockTimeout))
        return;
    m_TimerArmed.store(0);
    // The low 16 bits of the key are the slot: time 5 in slot 2 gives 5 * 65536 + 2 = 327682, and
    // the mask returns 2.
    const uint32_t index = static_cast<uint32_t>(armed & 0xFFFF);
    if (index >= kBlockCount)
        return;
    m_Blocks[index].timerFired = true;
    TimerRecord* record = EngineNew<TimerRecord>(kMemCloudService, TimerRecord{this, index});
    if (!m_Scheduler->ScheduleJob(&TimerJob, record))
        EngineDelete(record, kMemCloudService);
}

void DataProducer::TimerJob(void* userData)
{
    TimerRecord* record = static_cast<TimerRecord*>(userData);
    DataProducer& producer = *record->producer;
    DataBlock& block = producer.m_Blocks[record->index];
    const int32_t state = producer.GetState();
    // CloseBlock clears both flags and arming clears timerFired, so a block closed in the
    // meantime, or a newer one in the same slot, is not closed by a stale job.
    if (block.timerArmed && block.timerFired && (state == kRunning || state == kPaused))
        producer.CloseCurrent(block);
    EngineDelete(record, kMemCloudService);
}
} // namespace CloudWebService
} // namespace OrvixEngine
