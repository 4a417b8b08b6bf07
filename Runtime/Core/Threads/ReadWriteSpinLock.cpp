// Spinning reader/writer lock over compare-and-swap on one word.
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"

#include "Runtime/Core/Threads/AtomicOps.h"

// Readers raise the word by one and a writer swaps it from 0 to its marker; acquire on entry pairs
// with release on exit.
void ReadWriteSpinLock::ReadLock()
{
    uint64_t expected = 0;
    while (!__atomic_compare_exchange_n(&m_Word, &expected, expected + 1, true, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
    {
        // A failed swap left the current word in expected.
        if (expected == kWriterValue)
        {
            // Kept as it was, expected would match the writer's word and the swap would add a
            // reader to it.
            expected = 0;
            ProcessorYieldHint();
        }
    }
}

void ReadWriteSpinLock::ReadUnlock()
{
    __atomic_sub_fetch(&m_Word, 1, __ATOMIC_RELEASE);
}

void ReadWriteSpinLock::WriteLock()
{
    uint64_t expected = 0;
    while (!__atomic_compare_exchange_n(&m_Word, &expected, kWriterValue, true, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
    {
        // A writer may enter only from 0; expecting the word just read would let it overwrite
        // active readers.
        expected = 0;
        ProcessorYieldHint();
    }
}

void ReadWriteSpinLock::WriteUnlock()
{
    __atomic_store_n(&m_Word, 0, __ATOMIC_RELEASE);
}
