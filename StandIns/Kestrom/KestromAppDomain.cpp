// The application domain object and its unhandled-exception event.
#include "StandIns/Kestrom/KestromAppDomain.h"

#include <mutex>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Guards the making of the domain and changes of its handler list; a raise reads the list once.
std::mutex& DomainLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

KestromObject*& StaticCurrent()
{
    const KestromCorlibClasses& c = KestromCorlib();
    return *reinterpret_cast<KestromObject**>(static_cast<char*>(c.appDomainClass->staticData) +
                                              c.appDomainCurrent->offset);
}

KestromObject*& Handlers(KestromObject* domain)
{
    if (domain == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return *reinterpret_cast<KestromObject**>(reinterpret_cast<char*>(domain) +
                                              KestromCorlib().appDomainUnhandledException->offset);
}

struct EventArgs : KestromObject
{
    KestromObject* exception;
    bool isTerminating;
};
} // namespace

KestromObject* KestromAppDomainCurrent()
{
    std::lock_guard<std::mutex> guard(DomainLock());
    KestromObject*& current = StaticCurrent();
    if (current == nullptr)
        current = KestromAllocateObject(KestromCorlib().appDomainClass);
    return current;
}

void KestromAppDomainAddUnhandledException(KestromObject* domain, KestromObject* handler)
{
    KestromObject*& handlers = Handlers(domain);
    std::lock_guard<std::mutex> guard(DomainLock());
    handlers = KestromDelegateCombine(handlers, handler);
}

void KestromAppDomainRemoveUnhandledException(KestromObject* domain, KestromObject* handler)
{
    KestromObject*& handlers = Handlers(domain);
    std::lock_guard<std::mutex> guard(DomainLock());
    handlers = KestromDelegateRemove(handlers, handler);
}

KestromObject* KestromAppDomainUnhandledException(KestromObject* domain)
{
    KestromObject*& handlers = Handlers(domain);
    std::lock_guard<std::mutex> guard(DomainLock());
    return handlers;
}

void KestromAppDomainRaiseUnhandledException(KestromObject* domain, KestromObject* exception, bool isTerminating)
{
    KestromObject* handlers = KestromAppDomainUnhandledException(domain);
    if (handlers == nullptr)
        return;
    auto* args = static_cast<EventArgs*>(KestromAllocateObject(KestromCorlib().unhandledExceptionEventArgsClass));
    args->exception = exception;
    args->isTerminating = isTerminating;
    void* arguments[] = {domain, args};
    KestromDelegateInvoke(handlers, arguments);
}
