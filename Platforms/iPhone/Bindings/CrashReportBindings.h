#pragma once
// The managed side of crash capture: the unhandled-exception handler hands over its three managed
// strings, kept as text for the crash record.
#include "Runtime/Mono/ScriptingTypes.h"

// Main thread only (elsewhere nothing happens); a null string is an empty text.
void StoreManagedExceptionForCrash(ScriptingStringPtr first, ScriptingStringPtr second, ScriptingStringPtr third);

// The managed unhandled-exception handler's call: on the main thread the texts are kept, the crash
// report is written and the process ends (once a running upload has finished); elsewhere nothing
// happens.
void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler(ScriptingStringPtr exceptionType,
                                                                      ScriptingStringPtr message,
                                                                      ScriptingStringPtr stackTrace);
