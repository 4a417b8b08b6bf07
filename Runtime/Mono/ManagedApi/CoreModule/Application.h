#pragma once
// OrvixEngine.Application's log hooks: scripts' handlers of the engine's log records. Handlers of
// the main list hear records logged on the main thread, threaded handlers hear every record. The
// engine calls CallLogCallback once its callback is registered, which the first added handler does.
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
struct Application
{
    static KestromClass* ManagedClass();

    // OrvixEngine.Application/LogCallback: (message, stack trace, log type).
    struct LogCallback : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static void AddLogHandler(LogCallback* handler);
    static void RemoveLogHandler(LogCallback* handler);
    static void AddThreadedLogHandler(LogCallback* handler);
    static void RemoveThreadedLogHandler(LogCallback* handler);
    static void SetLogCallbackDefined(bool defined);
    static void CallLogCallback(KestromString* message, KestromString* stackTrace, LogType type,
                                bool invokedOnMainThread);
};
} // namespace OrvixEngine
