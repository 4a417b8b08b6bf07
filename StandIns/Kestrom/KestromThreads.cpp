// Thread attachment: a thread that touches managed objects registers with the
// collector so its stack is scanned, and unregisters before it exits, which
// this collector requires of every registered thread.
#include <mutex>

#include "StandIns/Kestrom/KestromGC.h"
#include "StandIns/Kestrom/KestromHeap.h"

struct KestromThread
{
    bool attached = false;
    // Threads the collector registered on its own (the one that started it) stay registered.
    bool registeredHere = false;

    ~KestromThread()
    {
        if (registeredHere)
            GC_unregister_my_thread();
    }
};

static thread_local KestromThread t_Thread;

KestromThread* KestromThreadCurrent()
{
    if (t_Thread.attached)
        return &t_Thread;
    // The thread that started the collector is registered with it already.
    if (KestromIsMainThread())
    {
        KestromEnsureCollector();
        if (GC_thread_is_registered())
        {
            t_Thread.attached = true;
            return &t_Thread;
        }
    }
    return nullptr;
}

KestromThread* KestromThreadAttach()
{
    KestromEnsureCollector();
    if (t_Thread.attached)
        return &t_Thread;
    if (!GC_thread_is_registered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) != GC_SUCCESS)
            return nullptr;
        if (GC_register_my_thread(&base) == GC_SUCCESS)
            t_Thread.registeredHere = true;
    }
    t_Thread.attached = true;
    return &t_Thread;
}

void KestromThreadDetach(KestromThread* thread)
{
    if (thread == nullptr || thread != &t_Thread || !thread->attached)
        return;
    thread->attached = false;
    if (thread->registeredHere)
    {
        thread->registeredHere = false;
        GC_unregister_my_thread();
    }
}
