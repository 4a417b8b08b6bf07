/*
 * Gives a test a private memory manager and a list of the log messages sent while it runs.
 * LocalMemoryManager builds the manager inside a heap block it owns and passes calls on through
 * its operators. LogRecorder hooks into the process-wide log handlers and console hook on
 * construction and undoes both on destruction, so nested recorders must end in reverse order.
 */
#pragma once
// Test helpers: a memory manager of the test's own (so routing can be checked in
// every build configuration) and a recorder of log messages.
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

class LocalMemoryManager
{
public:
    LocalMemoryManager()
        : m_Arena(aligned_alloc(64, RoundUp(MemoryManager::GetArenaSize()))),
          m_Manager(MemoryManager::CreateInArena(m_Arena, MemoryManager::GetArenaSize()))
    {
    }
    ~LocalMemoryManager()
    {
        // The manager lives inside the arena, so its destructor is called by hand, and before the
        // arena is freed.
        m_Manager->~MemoryManager();
        free(m_Arena);
    }
    MemoryManager* operator->() const { return m_Manager; }
    MemoryManager& operator*() const { return *m_Manager; }

    BaseAllocator* FindListed(const char* name) const
    {
        for (int i = 0; i < m_Manager->GetAllocatorCount(); ++i)
        {
            if (std::string(m_Manager->GetAllocatorAt(i)->GetName()) == name)
                return m_Manager->GetAllocatorAt(i);
        }
        return nullptr;
    }

private:
    // Rounds up to a multiple of the 64-byte alignment given to aligned_alloc: 100 becomes 128,
    // and 128 stays 128.
    static size_t RoundUp(size_t size) { return (size + 63) & ~size_t(63); }

    // Must stay declared before m_Manager, whose initializer uses it.
    void* m_Arena;
    MemoryManager* m_Manager;
};

// Records every dispatched log message while alive, and keeps them off the console.
class LogRecorder
{
public:
    struct Entry
    {
        std::string message;
        LogType type;
        int32_t mode;
    };

    LogRecorder() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &LogRecorder::Record, this);
        SetConsoleHook(&LogRecorder::Swallow);
    }
    ~LogRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&LogRecorder::Record, this);
    }

    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    static void Record(void* self, const LogRecord& record, LogType type, bool)
    {
        // The entry holds its own copy of the text, so it can be read after the dispatch is over.
        static_cast<LogRecorder*>(self)->m_Entries.push_back({record.message, type, record.mode});
    }

    static bool Swallow(int, const char*, va_list) { return false; }

    ConsoleHookFunc m_PreviousHook;
    std::vector<Entry> m_Entries;
};
