// Lock-free stack of ready job records with plain-read emptiness checks.
#include "Runtime/Core/Jobs/JobReadyStack.h"

#include "Runtime/Core/Threads/AtomicStack.h"

JobReadyStack::JobReadyStack()
{
    AtomicStoreTagged(&m_Top, AtomicTaggedPointer{nullptr, 0});
}

bool JobReadyStack::IsEmpty() const
{
    return __atomic_load_n(&m_Top.pointer, __ATOMIC_RELAXED) == nullptr;
}

bool JobReadyStack::HasSeveral() const
{
    // The top record may be taken and reused meanwhile; records stay allocated
    // while any queue exists, so reading its link is safe, only perhaps stale.
    const JobInfo* top = static_cast<const JobInfo*>(__atomic_load_n(&m_Top.pointer, __ATOMIC_ACQUIRE));
    AnnotateTaggedAcquire(&m_Top);
    return top != nullptr && __atomic_load_n(&top->next, __ATOMIC_RELAXED) != nullptr;
}

void JobReadyStack::PushAll(JobInfo* first, JobInfo* last)
{
    AtomicTaggedPointer top = LoadTaggedForSwap(&m_Top);
    do
    {
        LinkJob(last, static_cast<JobInfo*>(top.pointer));
    } while (!AtomicCompareExchangeTagged(&m_Top, top, AtomicTaggedPointer{first, top.tag + 1}));
}

JobInfo* JobReadyStack::Pop()
{
    AtomicTaggedPointer top = LoadTaggedForSwap(&m_Top);
    for (;;)
    {
        JobInfo* job = static_cast<JobInfo*>(top.pointer);
        if (job == nullptr)
            return nullptr;
        // The record may be popped and relinked by another thread meanwhile; then
        // the tag has moved on and the swap fails.
        JobInfo* next = __atomic_load_n(&job->next, __ATOMIC_RELAXED);
        if (AtomicCompareExchangeTagged(&m_Top, top, AtomicTaggedPointer{next, top.tag + 1}))
            return job;
    }
}
