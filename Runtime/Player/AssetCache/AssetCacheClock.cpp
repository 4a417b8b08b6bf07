// The injectable clock and folder of the asset cache.
#include "Runtime/Player/AssetCache/AssetCacheClock.h"

#include <ctime>

#include "Runtime/Core/Threads/Mutex.h"

namespace
{
// Holds the clock as an atomically swapped function pointer and the folder as a string under a
// mutex, so both can be replaced while other threads read them.
int64_t SystemClock()
{
    return int64_t(time(nullptr));
}

CacheClockFunction s_Clock = &SystemClock;
Mutex s_FolderMutex;
core::string s_LibraryFolder;
} // namespace

int64_t GetCacheTimeNow()
{
    return __atomic_load_n(&s_Clock, __ATOMIC_ACQUIRE)();
}

void SetCacheClock(CacheClockFunction clock)
{
    // Null is replaced before the store, so GetCacheTimeNow can call what it loads without a test.
    __atomic_store_n(&s_Clock, clock != nullptr ? clock : &SystemClock, __ATOMIC_RELEASE);
}

core::string GetCacheLibraryFolder()
{
    Mutex::AutoLock lock(s_FolderMutex);
    return s_LibraryFolder;
}

void SetCacheLibraryFolder(const core::string& folder)
{
    Mutex::AutoLock lock(s_FolderMutex);
    s_LibraryFolder = folder;
}
