#pragma once
// The action delegates of OrvixEngine.Events: OrvixAction (no parameters) and OrvixAction<T...>
// with one to four parameters, no result. Value-type arguments have their own instances; every
// reference argument shares one form (ManagedGenericRef), its record inflated with the real class.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedAsyncCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine::Events
{
// The generic definition "OrvixAction`N" (N from 1 to 4), over System.MulticastDelegate.
KestromClass* OrvixActionDefinition(int32_t arity);
KestromClass* OrvixActionClass();

template <class... T> struct OrvixAction : KestromDelegate
{
    // The record of this instance: for the shared reference form, the arguments' classes decide.
    static KestromClass* ManagedClass()
    {
        if constexpr (sizeof...(T) == 0)
            return OrvixActionClass();
        else
            return KestromInflateClass(OrvixActionDefinition(int32_t(sizeof...(T))), {ManagedTypeOf<T>::Class()...});
    }
    static OrvixAction* New(KestromObject* target, const KestromMethod* method)
    {
        return static_cast<OrvixAction*>(KestromDelegateNew(ManagedClass(), target, method));
    }
    void Invoke(T... arguments)
    {
        void* slots[sizeof...(T) + 1] = {ManagedArgumentSlot(arguments)...};
        KestromDelegateInvoke(this, slots);
    }
    // The asynchronous call: the callback (a System.AsyncCallback, or null) hears its end.
    KestromAsyncResult* BeginInvoke(T... arguments, KestromObject* callback, KestromObject* state)
    {
        return ManagedBeginInvoke<T...>(this, callback, state, arguments...);
    }
    void EndInvoke(KestromObject* result) { KestromDelegateEndInvoke(this, result); }
};
} // namespace OrvixEngine::Events
