#pragma once
// Frame pacing: a count of frames that may still be committed before the GPU
// completes one. Completion handlers signal it from the GPU's thread; the
// thread that submits frames is the only one that waits.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class MetalFrameSemaphore
{
public:
    MetalFrameSemaphore(int32_t count, int64_t cap) : m_Count(count), m_Cap(cap) {}

    void Wait();
    void Signal(int32_t n = 1);
    int32_t GetCount() const { return m_Count.load(); }
    // Tests: called on the waiting thread just before it blocks.
    void SetBeforeBlockObserver(std::function<void()> observer) { m_BeforeBlock = std::move(observer); }

private:
    std::atomic<int32_t> m_Count;
    int64_t m_Cap;
    // The operating-system semaphore.
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    int32_t m_Wakeups = 0;
    std::function<void()> m_BeforeBlock;
};

// Process-wide frame numbers shared by everything stamped per frame.
uint32_t GetMetalCurrentFrame();
uint32_t AdvanceMetalCurrentFrame(); // returns the new number
uint32_t GetMetalLastCompletedFrame();
void SetMetalLastCompletedFrame(uint32_t frame);
void ResetMetalFrameNumbers();
