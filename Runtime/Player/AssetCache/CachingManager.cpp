// The cache list and the cache folders.
#include "Runtime/Player/AssetCache/CachingManager.h"

#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/AssetCache/AssetCacheClock.h"
#include "Runtime/Player/AssetCache/Cache.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

namespace
{
// Builds the process's one manager on demand and works out where caches live on disk. The first
// Get creates the manager and runs Initialize, which adds the shared cache, starts its index
// thread and clears the Temp folder. AddCache fixes a cache's folder from the Library folder known
// at that moment, so SetCacheLibraryFolder has to come before the first Get. The path functions at
// the end keep no state of their own and report a refusal or failure as an empty string.
const char* const kDefaultCacheName = "Shared";
CachingManager* s_Manager = nullptr;
Mutex s_ManagerMutex;
Mutex s_CreateDirectoryMutex;
} // namespace

CachingManager& CachingManager::Get()
{
    Mutex::AutoLock lock(s_ManagerMutex);
    if (s_Manager == nullptr)
    {
        s_Manager = EngineNew<CachingManager>(kMemDefault);
        // Runs with s_ManagerMutex held, so other threads never receive a half-initialised
        // manager.
        s_Manager->Initialize();
    }
    return *s_Manager;
}

void CachingManager::Destroy()
{
    Mutex::AutoLock lock(s_ManagerMutex);
    EngineDelete(s_Manager, kMemDefault);
    s_Manager = nullptr;
}

CachingManager::CachingManager()
    : m_Caches(kMemDynamicArray), m_WritableCache(nullptr), m_CurrentCache(nullptr), m_NextNumber(0)
{
}

CachingManager::~CachingManager()
{
    ReleaseCaches();
}

void CachingManager::Initialize()
{
    ReleaseCaches();
    AddCache(core::string(kDefaultCacheName), INT64_MAX);
    CleanTempFolder();
}

Cache* CachingManager::AddCache(const core::string& name, int64_t maximumBytes)
{
    Cache* cache = EngineNew<Cache>(kMemDefault);
    m_Caches.push_back(cache);
    // ReleaseCaches does not reset the counter, so a cache added after a second Initialize gets 1,
    // not 0 again.
    cache->m_Number = m_NextNumber++;
    cache->m_Name = name;
    cache->m_Folder = GetCacheFolder(name, false);
    cache->m_MaximumBytes = maximumBytes;
    // The index thread reads the folder, so the fields above must be set before it starts.
    cache->StartReadIndex(true);
    m_WritableCache = cache;
    m_CurrentCache = cache;
    return cache;
}

void CachingManager::ReleaseCaches()
{
    for (Cache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    m_WritableCache = nullptr;
    m_CurrentCache = nullptr;
}

void CachingManager::CleanTempFolder()
{
    const core::string root = GetCacheRootFolder();
    if (root.empty())
        return;
    const core::string temp = PathJoin(root, core::string("Temp"));
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem == nullptr || !IsDirectoryCreated(temp))
        return;
    FileEntryInfoArray items(kMemTempAlloc);
    if (!fileSystem->Enumerate(temp.c_str(), items, false, 0))
        return;
    for (const FileEntryInfo& item : items)
    {
        const core::string path(item.path);
        // An item is spared only when it has a "__lock" file and is also reported locked; a
        // leftover "__lock" that nobody holds does not save it.
        if (PathExists(PathJoin(path, core::string("__lock"))) && IsFileLocked(path))
            continue;
        DeleteFileOrDirectory(path);
    }
}

core::string GetCacheRootFolder()
{
    const core::string library = GetCacheLibraryFolder();
    return library.empty() ? core::string() : PathJoin(library, core::string("OrvixCache"));
}

core::string GetCacheFolder(const core::string& name, bool create)
{
    core::string reason;
    // An empty name skips the check because it stands for the root folder itself.
    if (!name.empty() && !IsPlainDataName(name, &reason))
    {
        ErrorString(FormatString("The cache name '%s' is refused as a folder name (%s).",
                                 DescribeDataPath(name).c_str(), reason.c_str())
                        .c_str());
        return core::string();
    }
    const core::string root = GetCacheRootFolder();
    const core::string folder = !name.empty() || create ? PathJoin(root, name) : root;
    return create ? CreateCacheDirectory(folder) : folder;
}

core::string CreateCacheDirectory(const core::string& path)
{
    if (IsDirectoryCreated(path))
        return path;
    // Creation is serialised so that two threads do not build the same chain of parent folders at
    // once; a folder that already exists returns above without taking the lock.
    Mutex::AutoLock lock(s_CreateDirectoryMutex);
    return CreateDirectoryRecursive(path) ? path : core::string();
}
