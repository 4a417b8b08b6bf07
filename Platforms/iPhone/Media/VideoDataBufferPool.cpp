// The buffer pool behind the "vodovezezo" source: a deque of (buffer, age) guarded by a benaphore
// (an atomic count in front of a semaphore, so an uncontended lock never enters the kernel).
#include "Platforms/iPhone/Media/VideoDataBufferPool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Semaphore.h"

namespace
{
struct PoolEntry
{
    void* buffer;
    int32_t age;
};
typedef std::deque<PoolEntry> PoolQueue;

class PoolLock
{
public:
    PoolLock() { m_Semaphore.Create(); }
    ~PoolLock() { m_Semaphore.Release(); }
    void Lock()
    {
        if (m_Count.fetch_add(1, std::memory_order_acquire) >= 1)
            m_Semaphore.WaitForSignal();
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_release) > 1)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int32_t> m_Count{0};
    PlatformSemaphore m_Semaphore;
};

PoolLock& GetPoolLock()
{
    static PoolLock lock; // made on first use, destroyed at process exit
    return lock;
}

struct ScopedPoolLock
{
    ScopedPoolLock() { GetPoolLock().Lock(); }
    ~ScopedPoolLock() { GetPoolLock().Unlock(); }
};

// A thread that ticks at once and then once a second. Stop from inside the handler only marks it;
// the thread leaves after the handler returns and is joined by the next Start or at cleanup.
class ThreadTimer : public VideoDataBufferPoolTimer
{
public:
    ~ThreadTimer() override { Join(); }
    void Start(void (*handler)()) override
    {
        Join();
        m_Stopped = false;
        m_Thread = std::thread([this, handler] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            while (!m_Stopped)
            {
                lock.unlock();
                handler();
                lock.lock();
                m_Wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_Stopped; });
            }
        });
    }
    void Stop() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopped = true;
        m_Wake.notify_all();
    }
    void Join()
    {
        if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
            m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stopped = true;
    std::thread m_Thread;
};

PoolQueue* s_Pool = nullptr; // guarded by the pool lock
bool s_TimerRunning = false; // guarded by the pool lock
VideoDataBufferPoolTimer* s_Timer = nullptr;

ThreadTimer& GetThreadTimer()
{
    static ThreadTimer timer;
    return timer;
}

VideoDataBufferPoolTimer& CurrentTimer()
{
    return s_Timer != nullptr ? *s_Timer : GetThreadTimer();
}

void FreeBuffer(void* buffer)
{
    ENGINE_FREE(kMemVideo, buffer);
}

void PoolInitialize(void*)
{
    InitializeVideoDataBufferPool();
}
void PoolCleanup(void*)
{
    CleanupVideoDataBufferPool();
}
RegisterRuntimeInitializeAndCleanup s_PoolRegistration(PoolInitialize, PoolCleanup, 0);
} // namespace

void* AcquireVideoDataBuffer()
{
    {
        ScopedPoolLock lock;
        if (s_Pool != nullptr && !s_Pool->empty())
        {
            void* buffer = s_Pool->back().buffer;
            s_Pool->pop_back();
            return buffer;
        }
    }
    return ENGINE_MALLOC_ALIGNED(kMemVideo, kVideoDataBufferSize, 16);
}

void ReleaseVideoDataBuffer(void* buffer)
{
    if (buffer == nullptr)
        return;
    ScopedPoolLock lock;
    if (s_Pool == nullptr)
    {
        FreeBuffer(buffer);
        return;
    }
    s_Pool->push_back(PoolEntry{buffer, 0});
    if (s_Pool->size() == 1 && !s_TimerRunning)
    {
        s_TimerRunning = true;
        CurrentTimer().Start(TrimVideoDataBufferPool);
    }
}

void TrimVideoDataBufferPool()
{
    ScopedPoolLock lock;
    if (s_Pool == nullptr)
        return;
    PoolQueue& pool = *s_Pool;
    const int32_t count = static_cast<int32_t>(pool.size());
    // The more buffers sit idle the sooner they go; a full pool of ten keeps them for one tick.
    const int32_t limit = count == 10 ? 1 : 10 - count;
    size_t kept = 0;
    for (PoolEntry& entry : pool)
    {
        if (entry.age < limit)
            pool[kept++] = PoolEntry{entry.buffer, entry.age + 1};
        else
            FreeBuffer(entry.buffer);
    }
    pool.resize(kept);
    if (pool.empty() && s_TimerRunning)
    {
        s_TimerRunning = false;
        CurrentTimer().Stop();
    }
}

void InitializeVideoDataBufferPool()
{
    ScopedPoolLock lock;
    if (s_Pool == nullptr)
        s_Pool = new (ENGINE_MALLOC_ALIGNED(kMemVideo, sizeof(PoolQueue), 16)) PoolQueue();
}

void CleanupVideoDataBufferPool()
{
    bool stopTimer = false;
    {
        ScopedPoolLock lock;
        if (s_Pool != nullptr)
        {
            for (PoolEntry& entry : *s_Pool)
                FreeBuffer(entry.buffer);
            s_Pool->~PoolQueue();
            ENGINE_FREE(kMemVideo, s_Pool);
            s_Pool = nullptr;
        }
        stopTimer = s_TimerRunning;
        s_TimerRunning = false;
    }
    if (stopTimer)
        CurrentTimer().Stop();
    GetThreadTimer().Join();
}

void SetVideoDataBufferPoolTimer(VideoDataBufferPoolTimer* timer)
{
    ScopedPoolLock lock;
    s_Timer = timer;
}

size_t GetVideoDataBufferPoolCount()
{
    ScopedPoolLock lock;
    return s_Pool != nullptr ? s_Pool->size() : 0;
}

int32_t GetVideoDataBufferPoolAge(size_t index)
{
    ScopedPoolLock lock;
    return s_Pool != nullptr && index < s_Pool->size() ? (*s_Pool)[index].age : -1;
}

bool IsVideoDataBufferPoolTimerRunning()
{
    ScopedPoolLock lock;
    return s_TimerRunning;
}
