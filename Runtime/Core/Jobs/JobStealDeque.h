#pragma once
// A bounded ring of ready job records with one owning thread that pushes at
// the bottom and any number of threads (the owner too) that take the oldest at
// the top, one or several at a time. The owner also takes back its newest
// records, whose lines are still in its cache, while enough are left. A push
// writes only lines the takers read, never one they write, so a thread
// scheduling many small jobs does not wait on the workers' caches; a take of
// several pays for the lines once. The owner may also push records it has not
// handed over yet (a batch being collected): takers that ask for handed-over
// records only (the workers looking for work) leave those alone until the
// owner hands them over; every other taker (a thread waiting on a fence) and
// the owner take them as any other. That mark is a hint, never a claim: a
// record is still taken by the top's swap alone, and a taker that reads the
// mark late takes a record early, which does no harm.
#include <cstdint>

#include "Runtime/Core/Jobs/JobGroup.h"

class alignas(128) JobStealDeque
{
public:
    enum
    {
        // A power of two: a frame's burst of small jobs fits without spilling
        // to the shared stacks. Slots are written before they are first read,
        // so pages no push reached are never touched.
        kCapacity = 4096,
        // The most records one take moves (a worker takes this many from its
        // own deque at once). The owner's own pops keep that many clear of the
        // top, which a taker with an old look at the bottom may still move.
        kMaxTake = 4,
    };

    JobStealDeque();

    // Owner only. False when full: the caller hands the record over elsewhere.
    // A push that is not held hands over every record before it too.
    bool Push(JobInfo* job, bool held = false);
    // Owner only: hands over the records pushed held; false when there were none.
    bool HandOverHeld();
    // Any thread: the workers' hint alone, as if the records were handed over
    // (the owner's own copy of the mark then lags, which only ever hands over
    // its later held records early).
    void ClearHeldHint();
    // Owner only: the newest record while more than kMaxTake are there, else
    // null (the last few are taken from the top like everyone else's).
    JobInfo* PopNewest();
    // Any thread: up to `most` (kMaxTake at most) of the oldest records into
    // `jobs`, oldest first; 0 when empty or another thread took them first.
    // handedOnly: none of the records pushed held and not handed over yet.
    uint32_t Take(JobInfo** jobs, uint32_t most, bool handedOnly = false);
    // The oldest record, null when empty or another thread took it first.
    JobInfo* Steal(bool handedOnly = false);

    // Plain reads, out of date the moment they return.
    bool IsEmpty(bool handedOnly = false) const;
    bool HasSeveral(bool handedOnly = false) const;
    // Whether the oldest record is a share of a for-each (a hint as well).
    bool OldestIsShare(bool handedOnly = false) const;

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
    // the top, moved by the takers...
    alignas(128) volatile int64_t m_Top;
    // ...the bottom, written by the owner only and read by the takers, with
    // the index of the first record pushed held and not handed over yet
    // (the largest value when none)...
    alignas(128) volatile int64_t m_Bottom;
    volatile int64_t m_HeldFrom;
    // ...and what only the owner reads: its own copy of the bottom, so that a
    // push never waits to read back a line a taker just looked at, and its last
    // look at the top, so that a push reads the takers' line only when the
    // ring may be full.
    alignas(128) int64_t m_OwnBottom;
    int64_t m_TopSeen;
    int64_t m_OwnHeldFrom;
    volatile int32_t m_PendingJobs;
    // Records with a for-each share's mark in the low bit.
    alignas(128) volatile uintptr_t m_Slots[kCapacity];
};
