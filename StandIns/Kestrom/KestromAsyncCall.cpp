// Asynchronous delegate calls on threads of their own.
#include "StandIns/Kestrom/KestromAsyncCall.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
struct AsyncCall
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
};

AsyncCall* CallOf(const KestromAsyncResult* result)
{
    return static_cast<AsyncCall*>(result->call);
}

// The record is freed with the result object: the running call keeps that alive by a handle until
// it no longer touches the record.
void FinalizeAsyncResult(KestromObject* object)
{
    auto* result = static_cast<KestromAsyncResult*>(object);
    delete CallOf(result);
    result->call = nullptr;
}

const KestromMethod* InvokeOf(const KestromObject* delegate)
{
    for (const KestromClass* k = delegate->klass; k != nullptr; k = k->parent)
        for (const KestromMethod* method : k->methods)
            if (method->name == "Invoke")
                return method;
    return nullptr;
}

bool IsValueParameter(const KestromType* type)
{
    return type != nullptr && type->klass != nullptr && (type->klass->kind & kKestromClassValueType) != 0;
}

void RunCall(uint32_t handle)
{
    KestromThread* thread = KestromThreadAttach();
    auto* result = static_cast<KestromAsyncResult*>(KestromHandleGetTarget(handle));
    const KestromMethod* invoke = InvokeOf(result->asyncDelegate);
    auto** boxes =
        result->arguments != nullptr ? reinterpret_cast<KestromObject**>(result->arguments->elements) : nullptr;
    std::vector<void*> slots(invoke->parameters.size() + 1, nullptr);
    for (size_t i = 0; i < invoke->parameters.size(); ++i)
        slots[i] = IsValueParameter(invoke->parameters[i]) && boxes[i] != nullptr ? RuntimeObjectUnbox(boxes[i])
                                                                                  : static_cast<void*>(boxes[i]);
    try
    {
        result->result = KestromDelegateInvoke(result->asyncDelegate, slots.data());
    }
    catch (const KestromException& thrown)
    {
        result->exception = thrown.GetObject();
    }
    AsyncCall* call = CallOf(result);
    {
        std::lock_guard<std::mutex> guard(call->lock);
        result->completed = 1;
        call->done = true;
    }
    call->finished.notify_all();
    if (result->callback != nullptr)
    {
        void* callbackArguments[] = {result, nullptr};
        try
        {
            KestromDelegateInvoke(result->callback, callbackArguments);
        }
        catch (const KestromException& thrown)
        {
            // Nobody waits for the callback: what it raised is logged.
            const std::string message = "An asynchronous call's completion callback raised " +
                                        thrown.GetObject()->klass->nameSpace + "." + thrown.GetObject()->klass->name;
            LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        }
    }
    KestromHandleFree(handle);
    KestromThreadDetach(thread);
}

[[noreturn]] void ThrowInvalidOperation(const char* message)
{
    KestromThrowCorlib("InvalidOperationException", message);
}
} // namespace

KestromClass* KestromAsyncResultClass()
{
    static KestromClass* s_Class = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromType* object = &corlib.objectClass->type;
        KestromClass* klass =
            KestromDefineClass(corlib.image, "System.Runtime.Remoting.Messaging", "AsyncResult", nullptr, 0, 0x100101);
        KestromAddField(klass, "async_delegate", object, 0x1);
        KestromAddField(klass, "async_state", object, 0x1);
        KestromAddField(klass, "async_callback", object, 0x1);
        KestromAddField(klass, "args", &KestromArrayClass(corlib.objectClass, 1)->type, 0x1);
        KestromAddField(klass, "return_value", object, 0x1);
        KestromAddField(klass, "exception", object, 0x1);
        KestromAddField(klass, "completed", &corlib.int32Class->type, 0x1);
        KestromAddField(klass, "endinvoke_called", &corlib.int32Class->type, 0x1);
        KestromAddField(klass, "call", &corlib.intPtrClass->type, 0x1);
        klass->finalizer = &FinalizeAsyncResult;
        return klass;
    }();
    return s_Class;
}

KestromClass* KestromAsyncCallbackClass()
{
    static KestromClass* s_Class = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromClass* klass =
            KestromDefineClass(corlib.image, "System", "AsyncCallback", corlib.multicastDelegateClass, 0, 0x101);
        KestromAddDelegateInvoke(klass, &corlib.voidClass->type, {&KestromAsyncResultClass()->type});
        return klass;
    }();
    return s_Class;
}

KestromAsyncResult* KestromDelegateBeginInvoke(KestromObject* delegate, KestromArray* arguments,
                                               KestromObject* callback, KestromObject* state)
{
    if (delegate == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const KestromMethod* invoke = InvokeOf(delegate);
    const uint64_t count = arguments != nullptr ? arguments->length : 0;
    if (invoke == nullptr || count != invoke->parameters.size())
        KestromThrowCorlib("ArgumentException", "The argument count is not the delegate's parameter count.");
    auto* result = static_cast<KestromAsyncResult*>(KestromAllocateObject(KestromAsyncResultClass()));
    result->asyncDelegate = delegate;
    result->asyncState = state;
    result->callback = callback;
    result->arguments = arguments;
    result->call = new AsyncCall();
    // The handle roots the call's objects while the thread, which the collector cannot see into
    // before it attaches, runs it.
    const uint32_t handle = KestromHandleNew(result);
    std::thread(&RunCall, handle).detach();
    return result;
}

KestromObject* KestromDelegateEndInvoke(KestromObject* delegate, KestromObject* asyncResult)
{
    if (asyncResult == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("result"));
    if (asyncResult->klass != KestromAsyncResultClass())
        KestromThrowCorlib("ArgumentException", "The IAsyncResult object was not returned by BeginInvoke.");
    auto* result = static_cast<KestromAsyncResult*>(asyncResult);
    if (result->asyncDelegate != delegate)
        ThrowInvalidOperation("The IAsyncResult object provided does not match this delegate.");
    AsyncCall* call = CallOf(result);
    {
        std::unique_lock<std::mutex> guard(call->lock);
        if (result->ended != 0)
            ThrowInvalidOperation("EndInvoke can only be called once for each asynchronous operation.");
        result->ended = 1;
        call->finished.wait(guard, [call] { return call->done; });
    }
    if (result->exception != nullptr)
        KestromThrow(result->exception);
    return result->result;
}

namespace
{
const KestromImageRegistrar s_KestromAsyncCallRegistrar(
    []
    {
        KestromAsyncResultClass();
        KestromAsyncCallbackClass();
    });
} // namespace
