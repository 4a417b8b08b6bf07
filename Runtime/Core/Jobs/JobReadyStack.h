#pragma once
// The job queue's lock-free stack of ready job records. Like the general atomic
// stack it swaps the top and a tag as one 128-bit value, but it looks before it
// swaps: idle workers check many of these stacks over and over, and a locked
// swap on an empty one would pull its cache line away from the thread pushing to it.
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Threads/AtomicTaggedPointer.h"

class alignas(64) JobReadyStack
{
public:
    JobReadyStack();

    // A plain read: may be out of date the moment it returns.
    bool IsEmpty() const;
    // Whether at least two records were on it when looked at (a hint as well).
    bool HasSeveral() const;
    // Pushes a chain already linked from first to last in one step.
    void PushAll(JobInfo* first, JobInfo* last);
    // Null when empty, without a locked instruction.
    JobInfo* Pop();

private:
    volatile AtomicTaggedPointer m_Top;
};
