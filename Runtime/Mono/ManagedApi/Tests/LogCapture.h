#pragma once
// The engine's log call as the managed API's tests see it: every record the default logger passes
// lands in CapturedLog() as "<type> <message>". Registered once for the test program; an internal
// call slot keeps the first function it found.
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromRuntime.h"

inline std::vector<std::string>& CapturedLog()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

inline void CaptureEngineLog(int32_t type, KestromString* message, KestromObject*)
{
    CapturedLog().push_back(std::to_string(type) + " " + std::string(ScriptingStringToUTF8(message).c_str()));
}

inline void StartLogCapture()
{
    static const bool s_Registered = [] {
        RuntimeAddInternalCall("OrvixEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&CaptureEngineLog));
        return true;
    }();
    (void)s_Registered;
    CapturedLog().clear();
}
