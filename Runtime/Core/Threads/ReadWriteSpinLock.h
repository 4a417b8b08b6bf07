#pragma once
// A reader/writer lock of one 64-bit word that spins instead of sleeping:
// 0 = free, n > 0 = n readers inside, kWriterValue = a writer inside. Readers
// never block each other; a writer waits until the word is 0 and has no
// priority over readers that arrive meanwhile.
#include <cstdint>

class ReadWriteSpinLock
{
public:
    // The 32-bit pattern of -15, stored zero-extended.
    static constexpr uint64_t kWriterValue = 0xFFFFFFF1u;

    ReadWriteSpinLock() : m_Word(0) {}

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    uint64_t GetWord() const { return __atomic_load_n(&m_Word, __ATOMIC_ACQUIRE); }

    // Guards remember the lock so that their release unlocks it.
    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteSpinLock& lock) : m_Lock(&lock) { m_Lock->ReadLock(); }
        ~AutoReadLock() { m_Lock->ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteSpinLock* m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteSpinLock& lock) : m_Lock(&lock) { m_Lock->WriteLock(); }
        ~AutoWriteLock() { m_Lock->WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteSpinLock* m_Lock;
    };

private:
    volatile uint64_t m_Word;
};

static_assert(sizeof(ReadWriteSpinLock) == 8, "the lock is one word");
