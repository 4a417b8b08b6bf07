#pragma once
// Helpers the shell's tests share: a fresh temporary folder per test and a record of log messages.
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"

// mkdtemp under $TMPDIR (else /tmp); removed with its contents when the test ends.
class ScopedTempFolder
{
public:
    ScopedTempFolder()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/shelltest-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~ScopedTempFolder()
    {
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

class ShellLogRecord
{
public:
    ShellLogRecord()
    {
        Messages().clear();
        GetLogHandlerCallbacks().Register(&Record);
    }
    ~ShellLogRecord() { GetLogHandlerCallbacks().Unregister(&Record); }
    static bool Has(const char* text)
    {
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Record(const LogRecord& record, LogType, bool) { Messages().push_back(record.message); }
};
