#pragma once
// The class library's asynchronous delegate call (a delegate's BeginInvoke and EndInvoke). The call
// runs on a thread of its own, attached to the collector, with the arguments unboxed by the
// delegate's Invoke parameters; once it finished, the completion callback (System.AsyncCallback)
// runs on that thread with the call's result object. EndInvoke waits for the call and returns its
// result (boxed for a value, null for none) or raises what it raised; a result of another delegate's
// call, or a second EndInvoke of one call, raises InvalidOperationException.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// System.Runtime.Remoting.Messaging.AsyncResult, the call's System.IAsyncResult.
struct KestromAsyncResult : KestromObject
{
    KestromObject* asyncDelegate;
    KestromObject* asyncState;
    KestromObject* callback;
    KestromArray* arguments;
    KestromObject* result;
    KestromObject* exception;
    int32_t completed;
    int32_t ended;
    // The native record of the running call (its lock and completion signal).
    void* call;
};

KestromClass* KestromAsyncResultClass();
// System.AsyncCallback: void Invoke (System.IAsyncResult).
KestromClass* KestromAsyncCallbackClass();

// Arguments: one element per Invoke parameter, values boxed. A null delegate raises
// NullReferenceException; an argument count that is not the parameter count, ArgumentException.
KestromAsyncResult* KestromDelegateBeginInvoke(KestromObject* delegate, KestromArray* arguments,
                                               KestromObject* callback, KestromObject* state);
KestromObject* KestromDelegateEndInvoke(KestromObject* delegate, KestromObject* asyncResult);
