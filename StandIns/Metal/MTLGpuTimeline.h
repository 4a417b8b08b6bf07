#pragma once
// The GPU's timeline: committed command buffers run (their encoded work, then
// their completion handlers) one after another on a thread of their own, in
// commit order. Tests pause it and complete command buffers one step at a time.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MTLGpuTimeline
{
public:
    MTLGpuTimeline();
    ~MTLGpuTimeline(); // completes what is queued, then ends the thread
    MTLGpuTimeline(const MTLGpuTimeline&) = delete;
    MTLGpuTimeline& operator=(const MTLGpuTimeline&) = delete;

    void Submit(std::function<void()> work);

    // Paused: nothing runs until Step or Resume.
    void Pause();
    void Resume();
    // Runs up to count queued items and returns once they are done; returns how many ran.
    size_t Step(size_t count = 1);
    size_t GetQueuedCount() const;
    // Blocks until at least count items wait in the queue (they come from another thread).
    void WaitUntilQueued(size_t count);
    // Waits until everything submitted so far has run (the timeline must not be paused).
    void Drain();

private:
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Queue;
    size_t m_Allowance = 0; // items the paused timeline may still run
    size_t m_Completed = 0;
    size_t m_Submitted = 0;
    bool m_Paused = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
