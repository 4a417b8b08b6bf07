#pragma once
// Blocking reader-writer lock of one 64-bit word and two semaphores: readers
// wait while a writer is counted, writers wait for the active readers or the
// writer before them. Guards the rarely written placeholder-type table.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Threads/Semaphore.h"

class ReadWriteLock
{
public:
    ReadWriteLock() : m_Word(0) {}
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // Bits 0-20 active readers, 21-41 waiting readers, 42-62 writers.
    uint64_t GetStateWord() const { return m_Word.load(std::memory_order_acquire); }

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

private:
    std::atomic<uint64_t> m_Word;
    Semaphore m_ReaderSemaphore;
    Semaphore m_WriterSemaphore;
};
