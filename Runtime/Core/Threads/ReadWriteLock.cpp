// The reader-writer lock's word protocol. Every field change is one atomic
// update of the word, so a thread's decision to wait and the count it adds are
// never seen apart.
#include "Runtime/Core/Threads/ReadWriteLock.h"

static const int kWaitingShift = 21;
static const int kWriterShift = 42;
static const uint64_t kFieldMask = (uint64_t(1) << 21) - 1;
static const uint64_t kOneWaitingReader = uint64_t(1) << kWaitingShift;
static const uint64_t kOneWriter = uint64_t(1) << kWriterShift;

static uint64_t ActiveReaders(uint64_t word)
{
    return word & kFieldMask;
}

static uint64_t WaitingReaders(uint64_t word)
{
    return (word >> kWaitingShift) & kFieldMask;
}

static uint64_t Writers(uint64_t word)
{
    return (word >> kWriterShift) & kFieldMask;
}

void ReadWriteLock::ReadLock()
{
    uint64_t previous = m_Word.load(std::memory_order_relaxed);
    uint64_t next;
    do
    {
        next = Writers(previous) == 0 ? previous + 1 : previous + kOneWaitingReader;
    } while (!m_Word.compare_exchange_weak(previous, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (Writers(previous) != 0)
        m_ReaderSemaphore.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    const uint64_t previous = m_Word.fetch_sub(1, std::memory_order_acq_rel);
    if (ActiveReaders(previous) == 1 && Writers(previous) != 0)
        m_WriterSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    const uint64_t previous = m_Word.fetch_add(kOneWriter, std::memory_order_acq_rel);
    if (ActiveReaders(previous) != 0 || Writers(previous) != 0)
        m_WriterSemaphore.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    uint64_t previous = m_Word.load(std::memory_order_relaxed);
    uint64_t next;
    uint64_t waiting;
    do
    {
        next = previous - kOneWriter;
        waiting = WaitingReaders(previous);
        if (waiting != 0)
        {
            // The waiting readers become the active ones; no reader is active
            // while a writer holds the lock.
            next &= ~(kFieldMask << kWaitingShift);
            next += waiting;
        }
    } while (!m_Word.compare_exchange_weak(previous, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    if (waiting != 0)
    {
        for (uint64_t i = 0; i < waiting; ++i)
            m_ReaderSemaphore.Signal();
    }
    else if (Writers(previous) > 1)
    {
        m_WriterSemaphore.Signal();
    }
}
