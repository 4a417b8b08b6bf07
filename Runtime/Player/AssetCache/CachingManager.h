#pragma once
// The process's asset caches: "Shared" is the one cache, and the current one.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class Cache;

class CachingManager
{
public:
    // Created, and initialised, on first use.
    static CachingManager& Get();
    // Releases the caches and the manager; the next Get starts afresh (tests).
    static void Destroy();

    void Initialize();
    Cache* AddCache(const core::string& name, int64_t maximumBytes);
    void ReleaseCaches();
    Cache* GetCurrentCache() const { return m_CurrentCache; }
    // Deletes the items of the Temp folder that are not held locked.
    void CleanTempFolder();

    // Only Get and Destroy make and free the one manager.
    CachingManager();
    ~CachingManager();

private:

    dynamic_array<Cache*> m_Caches;
    Cache* m_WritableCache;
    Cache* m_CurrentCache;
    int32_t m_NextNumber;
};

// The Library folder joined with "OrvixCache"; empty while the Library folder is unknown.
core::string GetCacheRootFolder();
core::string GetCacheFolder(const core::string& name, bool create);
// The path when it is (or could be made) a directory, else empty.
core::string CreateCacheDirectory(const core::string& path);
