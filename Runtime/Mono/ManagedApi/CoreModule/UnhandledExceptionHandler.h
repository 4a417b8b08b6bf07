#pragma once
// OrvixEngine.UnhandledExceptionHandler: an exception nothing caught is logged with every inner
// exception, outermost first, and its type, message and stack trace go to the engine's crash
// handling.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// System.UnhandledExceptionEventArgs (the class library's) as the handler reads it.
struct UnhandledExceptionEventArgs : KestromObject
{
    KestromObject* m_Exception;
    bool m_IsTerminating;
    static KestromClass* ManagedClass();
};

struct UnhandledExceptionHandler
{
    static KestromClass* ManagedClass();

    // Adds the cached handler (made on the first call) to the current domain's UnhandledException
    // event; the engine calls it once the managed assemblies are loaded.
    static void RegisterUECatcher();
    static void OnDomainUnhandledException(KestromObject* sender, UnhandledExceptionEventArgs* args);
    static void NativeUnhandledExceptionHandler(KestromString* exceptionType, KestromString* message,
                                                KestromString* stackTrace);
};
} // namespace OrvixEngine
