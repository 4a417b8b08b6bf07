#pragma once
// OrvixEngine.OrvixSynchronizationContext: the main thread's synchronization context. Work requests
// wait in a queue that is also their lock, and run on the main thread when the engine calls
// ExecuteTasks from its player loop.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine
{
// The class library's System.Threading.SendOrPostCallback: (state).
struct SendOrPostCallback : KestromDelegate
{
    static KestromClass* ManagedClass();
};
// The class library's System.Threading.EventWaitHandle, which a sender waits on. Nothing in this
// system sends, so none is ever made; the type gives the request its native-layout refusal.
struct EventWaitHandle : KestromObject
{
    static KestromClass* ManagedClass();
};

struct OrvixSynchronizationContext : KestromObject
{
    // A System.Collections.Queue of boxed work requests.
    KestromObject* m_WorkQueue;
    int32_t m_OwnerThreadId;

    struct WorkRequest
    {
        SendOrPostCallback* m_Callback;
        KestromObject* m_State;
        // Set once the callback ran (a sender waits on it), or null.
        EventWaitHandle* m_WaitHandle;

        static KestromClass* ManagedClass();
        void Run();
    };

    static KestromClass* ManagedClass();
    // System.Threading.SendOrPostCallback: (state).
    static KestromClass* SendOrPostCallbackClass();
    static OrvixSynchronizationContext* New();

    // Makes a new context current on the calling thread unless it has one (of any kind).
    static void InitializeSynchronizationContext();
    // Runs the queued work when the current context is exactly this class.
    static void ExecuteTasks();
    // Under the queue's lock, every request in order; a throwing callback leaves the lock and the
    // requests after it for the next pass.
    void RunQueuedWork();

    KestromQueue* Queue() { return static_cast<KestromQueue*>(m_WorkQueue); }
};
} // namespace OrvixEngine
