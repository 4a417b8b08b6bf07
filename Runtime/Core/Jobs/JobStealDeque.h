#pragma once
// A bounded work-stealing deque of ready job records: one owning thread pushes
// and pops at the bottom (newest first), any thread steals at the top (oldest
// first). A push writes only lines the thieves read, never one they write, so
// a thread scheduling many small jobs does not wait on the workers' caches.
#include <cstdint>

#include "Runtime/Core/Jobs/JobGroup.h"

class alignas(128) JobStealDeque
{
public:
    enum
    {
        kCapacity = 512, // a power of two
    };

    JobStealDeque();

    // Owner only. False when full: the caller hands the record over elsewhere.
    bool Push(JobInfo* job);
    // Owner only: the newest record, null when empty or the last one was stolen.
    JobInfo* Pop();
    // Any thread: the oldest record, null when empty or another thread took it first.
    JobInfo* Steal();

    // Plain reads, out of date the moment they return.
    bool IsEmpty() const;
    bool HasSeveral() const;

    // One thread at a time owns the deque; a new owner starts from the deque as
    // the thieves left it.
    void Claim();

    // Jobs the owners of this deque scheduled, less those they ran themselves:
    // changed by the owner only, without a locked instruction, and summed with
    // the queue's other counts when read. Kept across owners.
    void AddPendingJobs(int32_t delta)
    {
        __atomic_store_n(&m_PendingJobs, __atomic_load_n(&m_PendingJobs, __ATOMIC_RELAXED) + delta, __ATOMIC_RELEASE);
    }
    int32_t GetPendingJobs() const { return __atomic_load_n(&m_PendingJobs, __ATOMIC_ACQUIRE); }

private:
    // Three groups of lines 128 bytes apart (processors fetch lines in pairs):
    // the top, moved by thieves (and by the owner taking the last record)...
    alignas(128) volatile int64_t m_Top;
    // ...the bottom, written by the owner only and read by thieves...
    alignas(128) volatile int64_t m_Bottom;
    // ...and what only the owner reads: its own copy of the bottom, so that a
    // push never waits to read back a line a thief just looked at, and its last
    // look at the top, so that a push reads the thieves' line only when the
    // ring may be full.
    alignas(128) int64_t m_OwnBottom;
    int64_t m_TopSeen;
    volatile int32_t m_PendingJobs;
    alignas(128) JobInfo* volatile m_Slots[kCapacity];
};
