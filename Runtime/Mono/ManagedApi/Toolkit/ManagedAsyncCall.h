#pragma once
// A delegate's BeginInvoke and EndInvoke over the runtime's asynchronous call: value arguments are
// boxed into the argument array (references go as they are), then the call, the completion callback
// and the state object are handed to the runtime.
#include <type_traits>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromAsyncCall.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

template <class T> KestromObject* ManagedBoxedArgument(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<KestromObject*>(value);
    else
    {
        KestromObject* box = KestromAllocateObject(ManagedTypeOf<T>::Class());
        *static_cast<T*>(RuntimeObjectUnbox(box)) = value;
        return box;
    }
}

template <class... T>
KestromAsyncResult* ManagedBeginInvoke(KestromObject* delegate, KestromObject* callback, KestromObject* state,
                                       T... arguments)
{
    KestromArray* boxed = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), sizeof...(T));
    if constexpr (sizeof...(T) > 0)
    {
        KestromObject* values[] = {ManagedBoxedArgument<T>(arguments)...};
        for (size_t i = 0; i < sizeof...(T); ++i)
            reinterpret_cast<KestromObject**>(boxed->elements)[i] = values[i];
    }
    return KestromDelegateBeginInvoke(delegate, boxed, callback, state);
}
