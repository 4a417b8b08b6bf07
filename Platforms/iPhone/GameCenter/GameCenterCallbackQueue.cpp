// The queue is the one structure GameKit's completion threads write and the main thread reads. The
// engine mutex is recursive, so a callback that queues another while being delivered does not block.
#include "Platforms/iPhone/GameCenter/GameCenterCallbackQueue.h"

#include <deque>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScopedScriptingThreadAttach.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

namespace
{
// One managed call waiting for the main thread. Delivery rebuilds the argument list in a fixed
// order: the callback object if the entry passes one, then the ints, then the text.
struct PendingCallback
{
    // Only the pointer is kept, so the name must outlive the entry; a string literal does.
    const char* methodName;
    // Entries of the callback variants pass the object first, null included, so the managed
    // method always gets the arguments it declares.
    bool passesCallback = false;
    // Empty when the caller passed null; otherwise it keeps the object alive until the entry is
    // delivered or cleared.
    ScriptingGCHandle callback;
    // Ints only: delivery reads each value here as int32, so an object or string added to this
    // list would be misread.
    ScriptingArguments arguments;
    // Texts live here until delivery; the managed string is made on the delivering thread.
    bool hasText = false;
    // Keeps a null text apart from an empty one, which the string member alone cannot do.
    bool textIsNull = true;
    core::string text;
};

Mutex& QueueMutex()
{
    // Constructed on first use, so it does not depend on the order in which other files' statics
    // are set up.
    static Mutex mutex;
    return mutex;
}

std::deque<PendingCallback>& Queue()
{
    static std::deque<PendingCallback> queue;
    return queue;
}

GameCenterMethodInvoker s_Invoker = nullptr;

void InvokeThroughRuntime(const char* methodName, ScriptingArguments& arguments)
{
    // The attachment is scoped to the whole function, so it covers both the method lookup and the
    // call.
    ScopedScriptingThreadAttach attach(GetScriptingDomain());
    ScriptingInvocation invocation;
    invocation.InitWithClassAndMethodNames("OrvixEngine.GameCenterModule.dll", "OrvixEngine.SocialPlatforms.GameCenter",
                                           "GameCenterPlatform", methodName);
    // A method that is not found ends the call quietly, and the arguments are dropped.
    if (invocation.method == nullptr)
        return;
    invocation.arguments = arguments;
    invocation.Invoke();
}

void Append(PendingCallback&& entry)
{
    // Callers build the entry first, so the lock covers only the push.
    Mutex::AutoLock lock(QueueMutex());
    Queue().push_back(std::move(entry));
}

PendingCallback MakeEntry(const char* methodName, bool passesCallback, ScriptingObjectPtr callback)
{
    PendingCallback entry;
    entry.methodName = methodName;
    entry.passesCallback = passesCallback;
    if (callback != nullptr)
        entry.callback.AcquireStrong(callback);
    return entry;
}
} // namespace

void InvokeGameCenterPlatformMethod(const char* methodName, ScriptingArguments& arguments)
{
    if (s_Invoker != nullptr)
        s_Invoker(methodName, arguments);
    else
        InvokeThroughRuntime(methodName, arguments);
}

void QueueGameCenterCallback(const char* methodName, int32_t value, const char* text)
{
    PendingCallback entry = MakeEntry(methodName, false, nullptr);
    entry.arguments.AddInt(value);
    entry.hasText = true;
    entry.textIsNull = text == nullptr;
    if (text != nullptr)
        entry.text = text;
    Append(std::move(entry));
}

void QueueGameCenterCallback(const char* methodName, int32_t value)
{
    PendingCallback entry = MakeEntry(methodName, false, nullptr);
    entry.arguments.AddInt(value);
    Append(std::move(entry));
}

void QueueGameCenterCallback(const char* methodName, ScriptingObjectPtr callback)
{
    Append(MakeEntry(methodName, true, callback));
}

void QueueGameCenterCallback(const char* methodName, ScriptingObjectPtr callback, int32_t value)
{
    PendingCallback entry = MakeEntry(methodName, true, callback);
    entry.arguments.AddInt(value);
    Append(std::move(entry));
}

void DispatchPendingGameCenterCallback()
{
    Mutex::AutoLock lock(QueueMutex());
    std::deque<PendingCallback>& queue = Queue();
    if (queue.empty())
        return;
    // The entry is moved out and popped before the call, so a callback that queues another cannot
    // disturb it. The new entry goes to the back and waits for a later dispatch.
    PendingCallback entry = std::move(queue.front());
    queue.pop_front();
    // The callback object comes first, then the values in the order they were queued.
    ScriptingArguments arguments;
    // An entry with no handle still adds a null argument: a score report with a null callback
    // arrives as (null, 0), not (0).
    if (entry.passesCallback)
        arguments.AddObject(entry.callback.HasHandle() ? entry.callback.Resolve() : nullptr);
    for (int32_t i = 0; i < entry.arguments.GetCount(); ++i)
        arguments.AddInt(entry.arguments.values[i].int32);
    if (entry.hasText)
    {
        if (entry.textIsNull)
            arguments.AddScriptingString(nullptr);
        else
            arguments.AddString(entry.text.c_str());
    }
    InvokeGameCenterPlatformMethod(entry.methodName, arguments);
    // Released only after the call returns, so the object stays held while the managed method
    // runs.
    entry.callback.ReleaseAndClear();
}

size_t GetPendingGameCenterCallbackCount()
{
    Mutex::AutoLock lock(QueueMutex());
    return Queue().size();
}

GameCenterMethodInvoker SetGameCenterMethodInvoker(GameCenterMethodInvoker invoker)
{
    // Returning the old invoker lets a caller put it back afterwards.
    GameCenterMethodInvoker previous = s_Invoker;
    s_Invoker = invoker;
    return previous;
}

void ClearGameCenterCallbackQueue()
{
    Mutex::AutoLock lock(QueueMutex());
    // Handles are released explicitly before the entries that own them are destroyed.
    for (PendingCallback& entry : Queue())
        entry.callback.ReleaseAndClear();
    Queue().clear();
}
