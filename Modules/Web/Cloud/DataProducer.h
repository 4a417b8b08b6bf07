#pragma once
// Groups a session's queued events into data blocks on the session's worker, stores the blocks
// that must survive a restart and hands every closed block to its listener (the dispatcher).
#include <atomic>
#include <cstdint>

#include "Modules/Web/Cloud/DataBlock.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace OrvixEngine
{
namespace CloudWebService
{
class ICloudJobScheduler;
class SerializedEvent;

class IDataProducerListener
{
public:
    // A block still being filled was written because of a persist-now event.
    virtual void OnOpenBlockStored(DataBlock* block) = 0;
    // The listener may take the block (held) to send it.
    virtual void OnBlockClosed(DataBlock* block) = 0;
    virtual ~IDataProducerListener() = default;
};

class DataProducer
{
public:
    enum State : int32_t
    {
        kStopped = 0,
        kRunning = 1,
        kPaused = 2,
        kStarted = 3,
    };
    static constexpr uint32_t kBlockCount = 4;

    DataProducer();
    DataProducer(const DataProducer&) = delete;
    DataProducer& operator=(const DataProducer&) = delete;

    // Main thread unless said otherwise.
    bool Start(const core::string& archivedFolder, ICloudJobScheduler* scheduler);
    bool Stop();
    bool Begin(const core::string& headerText, int32_t maxEventsInBlock, int32_t blockTimeout);
    bool Pause(bool flush);
    bool End();
    bool ScheduleFlush();
    // Takes its own reference to the event.
    bool QueueEvent(SerializedEvent* event);
    // Once a frame.
    void UpdateTimer();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    // Tests: a slot, and the one being filled (kBlockCount: none).
    DataBlock& GetBlock(uint32_t index) { return m_Blocks[index]; }
    uint32_t GetCurrentIndex() const { return m_Current.load(std::memory_order_acquire); }

    // Worker.
    void AddEvent(SerializedEvent* event);
    void FlushCurrent();

private:
    struct QueuedEvent;
    static void AddEventJob(void* userData);
    static void FlushJob(void* userData);
    static void TimerJob(void* userData);

    bool OpenBlock();
    void CloseCurrent(DataBlock& block);
    void CloseBlock(DataBlock& block);
    static uint64_t MakeTimerKey(const DataBlock& block) { return (uint64_t(block.time) << 16) | block.index; }

    std::atomic<int32_t> m_State{kStopped};
    int32_t m_MaxEventsInBlock = 300;
    int32_t m_BlockTimeout = 300;
    core::string m_HeaderText;
    Mutex m_Mutex;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    DataBlock m_Blocks[kBlockCount];
    std::atomic<uint32_t> m_Current{kBlockCount};
    std::atomic<int32_t> m_Pending{0};
    std::atomic<uint32_t> m_TimerArmed{0};
    std::atomic<uint64_t> m_ArmedKey{0};
    uint64_t m_SeenKey = 0;
    uint32_t m_SeenTime = 0;
};
} // namespace CloudWebService
} // namespace OrvixEngine
