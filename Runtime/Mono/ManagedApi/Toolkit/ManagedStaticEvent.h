#pragma once
// A static event's multicast delegate, kept in a static field and replaced as a whole on every add
// or remove with a compare-and-exchange, so adds and removes from several threads all stay.
#include <atomic>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"

// An instance event's field: the handler added (or removed) by the same compare-and-exchange loop.
inline void ManagedEventChange(KestromObject*& field, KestromObject* handler, bool add)
{
    std::atomic_ref<KestromObject*> slot(field);
    KestromObject* seen = slot.load();
    for (;;)
    {
        KestromObject* next = add ? KestromDelegateCombine(seen, handler) : KestromDelegateRemove(seen, handler);
        if (slot.compare_exchange_weak(seen, next))
            return;
    }
}

// Adds (or removes) the handler; a result of another class than the event's raises
// InvalidCastException and leaves the event as it was.
inline void ManagedStaticEventChange(KestromField* field, KestromClass* handlerClass, KestromObject* handler, bool add)
{
    std::atomic_ref<KestromObject*> slot(ManagedStatic<KestromObject*>(field));
    KestromObject* current = slot.load();
    for (;;)
    {
        KestromObject* next = add ? KestromDelegateCombine(current, handler) : KestromDelegateRemove(current, handler);
        if (next != nullptr && next->klass != handlerClass)
            KestromThrowCorlib("InvalidCastException", "The handler is not of the event's delegate class.");
        if (slot.compare_exchange_weak(current, next))
            return;
    }
}

inline KestromObject* ManagedStaticEventHandlers(KestromField* field)
{
    return std::atomic_ref<KestromObject*>(ManagedStatic<KestromObject*>(field)).load();
}
