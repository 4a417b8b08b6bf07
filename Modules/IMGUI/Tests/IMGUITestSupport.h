/*
 * Collects log entries in a static list while a GUILogCapture lives, so that a test can run code
 * and then count or read them. The list belongs to the class, so constructing another capture
 * empties it for both. The destructor unregisters the callback and puts the earlier hook back.
 */
#pragma once
// What the GUI tests share: a capture of the log with each entry's text and context object.
#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"

class GUILogCapture
{
public:
    struct Entry
    {
        std::string message;
        int32_t mode;
        int32_t instanceID;
    };
    GUILogCapture()
    {
        s_Entries.clear();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Swallow);
        GetLogHandlerCallbacks().Register(&Record);
    }
    ~GUILogCapture()
    {
        GetLogHandlerCallbacks().Unregister(&Record);
        SetConsoleHook(m_PreviousHook);
    }
    GUILogCapture(const GUILogCapture&) = delete;
    GUILogCapture& operator=(const GUILogCapture&) = delete;
    const std::vector<Entry>& Entries() const { return s_Entries; }
    size_t Count(const char* text) const
    {
        size_t count = 0;
        // An entry that holds the text twice still adds one.
        for (const Entry& e : s_Entries)
            count += e.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    static bool Swallow(int, const char*, va_list) { return true; }
    static void Record(const LogRecord& record, LogType, bool)
    {
        // A std::string can't be built from a null pointer, so a null message is stored as empty
        // text.
        s_Entries.push_back({record.message != nullptr ? record.message : "", record.mode, record.instanceID});
    }
    static inline std::vector<Entry> s_Entries;
    ConsoleHookFunc m_PreviousHook;
};
