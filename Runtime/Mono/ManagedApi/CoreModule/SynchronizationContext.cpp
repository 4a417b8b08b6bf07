// The main-thread synchronization context's record, its installation and its work pass.
#include "Runtime/Mono/ManagedApi/CoreModule/SynchronizationContext.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace OrvixEngine
{
namespace
{
// Leaves the monitor on every way out of the pass.
class QueueLock
{
public:
    explicit QueueLock(KestromObject* queue) : m_Queue(queue) { KestromMonitorEnter(m_Queue); }
    ~QueueLock() { KestromMonitorExit(m_Queue); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    KestromObject* m_Queue;
};
} // namespace

KestromClass* OrvixSynchronizationContext::SendOrPostCallbackClass()
{
    static KestromClass* s_Class =
        KestromDefineDelegateClass(KestromCorlib().image, "System.Threading", "SendOrPostCallback",
                                   ManagedTypeRecord<void>(), {ManagedTypeRecord<KestromObject*>()});
    return s_Class;
}

KestromClass* SendOrPostCallback::ManagedClass()
{
    return OrvixSynchronizationContext::SendOrPostCallbackClass();
}

KestromClass* EventWaitHandle::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineClass(KestromCorlib().image, "System.Threading", "EventWaitHandle", KestromCorlib().objectClass);
    return s_Class;
}

KestromClass* OrvixSynchronizationContext::WorkRequest::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<WorkRequest>(ManagedClassOf<OrvixSynchronizationContext>(),
                                                                       "WorkRequest", nullptr, kKestromClassValueType)
                                       .Field<&WorkRequest::m_Callback>("m_Callback", 0x21)
                                       .Field<&WorkRequest::m_State>("m_State", 0x21)
                                       .Field<&WorkRequest::m_WaitHandle>("m_WaitHandle", 0x21)
                                       .Method<&WorkRequest::Run>("Run")
                                       .Done();
    return s_Class;
}

void OrvixSynchronizationContext::WorkRequest::Run()
{
    KestromObject* state = m_State;
    void* arguments[] = {state};
    KestromDelegateInvoke(m_Callback, arguments);
    if (m_WaitHandle != nullptr)
        ManagedVirtualCall<void>(m_WaitHandle, ManagedMethodNamed(m_WaitHandle->klass, "Set"));
}

KestromClass* OrvixSynchronizationContext::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<OrvixSynchronizationContext>(CoreModuleImage(), "OrvixEngine",
                                                            "OrvixSynchronizationContext",
                                                            KestromCorlib().synchronizationContextClass, 0, 0x100100)
            .Field<&OrvixSynchronizationContext::m_WorkQueue>("m_WorkQueue", 0x21)
            .Field<&OrvixSynchronizationContext::m_OwnerThreadId>("m_OwnerThreadId", 0x21)
            .Method<&OrvixSynchronizationContext::InitializeSynchronizationContext>("InitializeSynchronizationContext")
            .Method<&OrvixSynchronizationContext::ExecuteTasks>("ExecuteTasks")
            .Method<&OrvixSynchronizationContext::RunQueuedWork>("RunQueuedWork")
            .Done();
    return s_Class;
}

OrvixSynchronizationContext* OrvixSynchronizationContext::New()
{
    auto* context = static_cast<OrvixSynchronizationContext*>(KestromAllocateObject(ManagedClass()));
    context->m_WorkQueue = KestromQueueNew(20);
    context->m_OwnerThreadId = KestromManagedThreadId();
    return context;
}

void OrvixSynchronizationContext::InitializeSynchronizationContext()
{
    if (KestromSynchronizationContextCurrent() == nullptr)
        KestromSynchronizationContextSetCurrent(New());
}

void OrvixSynchronizationContext::ExecuteTasks()
{
    KestromObject* current = KestromSynchronizationContextCurrent();
    if (current != nullptr && current->klass == ManagedClass())
        static_cast<OrvixSynchronizationContext*>(current)->RunQueuedWork();
}

void OrvixSynchronizationContext::RunQueuedWork()
{
    QueueLock lock(m_WorkQueue);
    while (KestromQueueCount(Queue()) > 0)
    {
        KestromObject* request = KestromQueueDequeue(Queue());
        static_cast<WorkRequest*>(RuntimeObjectUnbox(request))->Run();
    }
}

namespace
{
const KestromImageRegistrar s_SynchronizationContextRegistrar(
    []
    {
        OrvixSynchronizationContext::SendOrPostCallbackClass();
        OrvixSynchronizationContext::ManagedClass();
        OrvixSynchronizationContext::WorkRequest::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
