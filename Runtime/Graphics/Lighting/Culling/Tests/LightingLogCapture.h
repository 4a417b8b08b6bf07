// Collects the log messages of a test's scope and keeps them off the console.
#pragma once

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"

#include <cstdint>
#include <string>
#include <vector>

class LightingLogCapture
{
public:
    LightingLogCapture() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &LightingLogCapture::Record, this);
        SetConsoleHook(&LightingLogCapture::Swallow);
    }
    ~LightingLogCapture()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&LightingLogCapture::Record, this);
    }
    LightingLogCapture(const LightingLogCapture&) = delete;
    LightingLogCapture& operator=(const LightingLogCapture&) = delete;

    std::vector<std::string> errors;
    // The instance ID each error names (0 = none), beside its message.
    std::vector<int32_t> errorObjects;

private:
    static void Record(void* self, const LogRecord& record, LogType type, bool)
    {
        if (type != kLogTypeError)
            return;
        static_cast<LightingLogCapture*>(self)->errors.push_back(record.message);
        static_cast<LightingLogCapture*>(self)->errorObjects.push_back(record.instanceID);
    }
    static bool Swallow(int, const char*, va_list) { return false; }
    ConsoleHookFunc m_PreviousHook;
};
