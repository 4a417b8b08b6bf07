// The GPU-timeline thread of the stand-in.
#include "StandIns/Metal/MTLGpuTimeline.h"

// Runs queued callables in submission order on one worker thread, which executes Run from
// construction until the destructor joins it. One mutex guards the queue, counters and flags;
// m_Wake tells the worker it may proceed, and m_Done tells waiting callers that the queue grew or
// an item completed. m_Thread is declared last, so the state Run reads is initialised before the
// thread starts.
MTLGpuTimeline::MTLGpuTimeline() : m_Thread([this] { Run(); }) {}

MTLGpuTimeline::~MTLGpuTimeline()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        // Run returns only when stopping with an empty queue, so a pause left in place would block
        // the join while items remain.
        m_Paused = false;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void MTLGpuTimeline::Submit(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back(std::move(work));
        ++m_Submitted;
    }
    m_Wake.notify_all();
    // WaitUntilQueued sleeps on m_Done, so a submission has to signal it as well.
    m_Done.notify_all();
}

void MTLGpuTimeline::Pause()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Paused = true;
    m_Allowance = 0;
}

void MTLGpuTimeline::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Paused = false;
    }
    m_Wake.notify_all();
}

size_t MTLGpuTimeline::Step(size_t count)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Clamping keeps the wait finite: Step(5) with 2 items queued and 7 completed waits for 9, not
    // 12.
    const size_t runnable = count < m_Queue.size() ? count : m_Queue.size();
    const size_t target = m_Completed + runnable;
    m_Allowance += runnable;
    m_Wake.notify_all();
    m_Done.wait(lock, [&] { return m_Completed >= target; });
    return runnable;
}

size_t MTLGpuTimeline::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queue.size();
}

void MTLGpuTimeline::WaitUntilQueued(size_t count)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Queue.size() >= count; });
}

void MTLGpuTimeline::Drain()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Fixing the target here keeps later submissions from prolonging the wait.
    const size_t target = m_Submitted;
    m_Done.wait(lock, [&] { return m_Completed >= target || m_Paused; });
}

void MTLGpuTimeline::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [&] { return (!m_Queue.empty() && (!m_Paused || m_Allowance > 0)) || (m_Stopping && m_Queue.empty()); });
        if (m_Queue.empty())
            return;
        std::function<void()> work = std::move(m_Queue.front());
        m_Queue.pop_front();
        if (m_Paused)
            --m_Allowance;
        // The lock is released while the item runs, so the work itself may call Submit and other
        // threads may queue or pause meanwhile.
        lock.unlock();
        work();
        lock.lock();
        ++m_Completed;
        m_Done.notify_all();
    }
}
