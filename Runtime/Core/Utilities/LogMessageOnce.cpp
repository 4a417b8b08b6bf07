// The key set is shared by every thread that logs, so it is locked; the message
// itself is logged outside the lock, since log handlers may log again.
#include "Runtime/Core/Utilities/LogMessageOnce.h"

#include <set>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
// Filters repeated log messages through a set of keys already seen. LogMessageOnce inserts the key
// under the mutex and goes on to log only if the insertion succeeded, so of several threads racing
// with one key a single one logs. The start-up and shutdown hooks create and destroy the set under
// that same mutex.
struct LogOnceKey
{
    core::string text;
    int32_t mode;
    int32_t instanceID;

    bool operator<(const LogOnceKey& o) const
    {
        // The integers are compared first, so the texts are only compared when both match.
        if (instanceID != o.instanceID)
            return instanceID < o.instanceID;
        if (mode != o.mode)
            return mode < o.mode;
        return text < o.text;
    }
};

typedef std::set<LogOnceKey> LogOnceSet;
} // namespace

static LogOnceSet* s_LogOnceSet = nullptr;

static Mutex& LogOnceMutex()
{
    // Built on first use, so a call during static initialisation already finds a constructed
    // mutex.
    static Mutex s_Mutex;
    return s_Mutex;
}

void CreateLogMessageOnceSet()
{
    Mutex::AutoLock lock(LogOnceMutex());
    // A second call keeps the existing set and its keys.
    if (s_LogOnceSet == nullptr)
        s_LogOnceSet = EngineNew<LogOnceSet>(kMemUtility);
}

void DestroyLogMessageOnceSet()
{
    Mutex::AutoLock lock(LogOnceMutex());
    EngineDelete(s_LogOnceSet, kMemUtility);
    // The pointer must be cleared: LogMessageOnce tests it, and a later create would otherwise
    // keep the dead set.
    s_LogOnceSet = nullptr;
}

void ClearLogMessageOnceSet()
{
    Mutex::AutoLock lock(LogOnceMutex());
    if (s_LogOnceSet)
        s_LogOnceSet->clear();
}

void LogMessageOnce(const char* message, int32_t mode, int32_t instanceID)
{
    {
        Mutex::AutoLock lock(LogOnceMutex());
        if (s_LogOnceSet)
        {
            // A null message gets the same key as an empty one.
            LogOnceKey key{core::string(message ? message : "", kMemUtility), mode, instanceID};
            if (!s_LogOnceSet->insert(key).second)
                return;
        }
    }
    LogMessage(message, 0, "", 0, mode, instanceID);
}

static void CreateHook(void*)
{
    CreateLogMessageOnceSet();
}

static void DestroyHook(void*)
{
    DestroyLogMessageOnceSet();
}

static RegisterRuntimeInitializeAndCleanup s_LogMessageOnceRegistration(CreateHook, DestroyHook, 0);
