#pragma once
// The managed side of crash capture: the unhandled-exception handler hands over its three managed
// strings, kept as text for the crash record.
#include "Runtime/Mono/ScriptingTypes.h"

// Main thread only (elsewhere nothing happens); a null string is an empty text.
void StoreManagedExceptionForCrash(ScriptingStringPtr first, ScriptingStringPtr second, ScriptingStringPtr third);
