// The managed strings of an unhandled exception, converted once and stored by crash capture.
#include "Platforms/iPhone/Bindings/CrashReportBindings.h"

#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingStringArg.h"

void StoreManagedExceptionForCrash(ScriptingStringPtr first, ScriptingStringPtr second, ScriptingStringPtr third)
{
    // The UTF-8 overload keeps the main-thread rule; converting first is harmless elsewhere.
    StoreManagedExceptionForCrash(ScriptingStringArg{first}.ToUTF8().c_str(),
                                  ScriptingStringArg{second}.ToUTF8().c_str(),
                                  ScriptingStringArg{third}.ToUTF8().c_str());
}

void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler(ScriptingStringPtr exceptionType,
                                                                      ScriptingStringPtr message,
                                                                      ScriptingStringPtr stackTrace)
{
    if (!Thread::CurrentThreadIsMainThread())
        return;
    StoreManagedExceptionForCrash(exceptionType, message, stackTrace);
    // The trap raises the crash signal, whose handler writes the report with the texts kept above.
    ForceCrashAfterUpload();
}
