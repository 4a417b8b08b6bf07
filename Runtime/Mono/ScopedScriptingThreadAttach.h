#pragma once
// Attaches a thread other than the main thread to the managed runtime before its
// first call into managed code. The thread stays attached after the scope; the
// runtime detaches it when the thread exits.
#include "Runtime/Mono/ScriptingTypes.h"

class ScopedScriptingThreadAttach
{
public:
    explicit ScopedScriptingThreadAttach(ScriptingDomainPtr domain);
    ScopedScriptingThreadAttach(const ScopedScriptingThreadAttach&) = delete;
    ScopedScriptingThreadAttach& operator=(const ScopedScriptingThreadAttach&) = delete;
};
