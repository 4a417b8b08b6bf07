// The index of one asset cache and its eviction. The index thread and clients
// share the index, the used bytes and the locked entries under the cache's lock;
// eviction deletes folders while holding it.
#include "Runtime/Player/AssetCache/Cache.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/AssetCache/AssetCacheClock.h"
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"
#include "Runtime/Player/AssetCache/CachingManager.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

// Keeps entry folders sorted by last use so that space can be freed from the oldest end.
// StartReadIndex launches a thread that scans the cache folder, passes each folder found to
// AddToIndex, writes the cache's information file and then marks the index ready. FreeSpace later
// walks the same index from its start, lowering the used bytes with each folder it deletes. The
// ready flag has a second role: setting it while the thread runs tells the thread to stop adding
// folders. It starts as true because no thread is running yet.
Cache::Cache()
    : ThreadSharedObject<Cache>(kMemDefault), m_Number(0), m_ReadOnly(false), m_ExpirationTime(0),
      m_MaximumBytes(INT64_MAX), m_ExpirationDelay(kDefaultExpirationDelay), m_UsedBytes(0), m_IndexReady(true)
{
}

Cache::~Cache()
{
    m_IndexReady.store(true); // stops the walk
    // The thread works on this object's members, so it must end before they are destroyed. The
    // wait comes before taking m_Lock because the thread needs that lock to finish; the other
    // order would deadlock.
    m_IndexThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Lock);
    for (auto& locked : m_LockedEntries)
    {
        locked.second->Lock(kFileLockUnlock, nullptr);
        locked.second->Delete(false);
        EngineDelete(locked.second, kMemFile);
    }
    m_LockedEntries.clear();
}

int32_t GetCacheEntryNumber(const core::string& path)
{
    const core::string name = PathLastComponent(path);
    const char* at = strrchr(name.c_str(), '@');
    // Only the last '@' counts: "a@3@12" gives 12, while "a@" and "a@x" give 0 because strtol
    // finds no digits.
    return at != nullptr ? int32_t(strtol(at + 1, nullptr, 10)) : 0;
}

bool ScanCacheFolder(const core::string& folder, bool topLevel, std::set<std::pair<core::string, int64_t>>& out)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem == nullptr)
        return false;
    FileEntryInfoArray items(kMemTempAlloc);
    const uint32_t filter = topLevel ? kEnumerateSkipHiddenFiles | kEnumerateSkipVisibleFiles : 0;
    if (!fileSystem->Enumerate(folder.c_str(), items, false, filter))
        return false;
    int64_t sum = 0;
    for (const FileEntryInfo& item : items)
    {
        const core::string path(item.path);
        if (item.isDirectory)
            ScanCacheFolder(path, false, out);
        else
            sum += int64_t(GetFileLength(path));
    }
    // Each folder is listed with its own files only: files of 10 and 20 bytes in "a" and one of 5
    // in "a/b" give ("a", 30) and ("a/b", 5). At the top level files are filtered out, so the sum
    // stays 0 and the cache folder itself never becomes an entry that could be evicted.
    if (sum != 0)
        out.insert(std::make_pair(folder, sum));
    return true;
}

void Cache::StartReadIndex(bool withThread)
{
    // This default stands when the information file cannot be read; otherwise the stored
    // expiration replaces it.
    m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    int64_t oldest = 0;
    ReadCacheInfoFile(m_Folder, &m_ExpirationTime, &oldest);
    if (!withThread)
    {
        m_IndexReady.store(true);
        return;
    }
    // Must be cleared before the thread runs, since the thread takes a true flag as the order to
    // stop.
    m_IndexReady.store(false);
    {
        Mutex::AutoLock lock(m_Lock);
        m_UsedBytes = 0;
        m_Index.clear();
    }
    m_IndexThread.SetName("ReadCacheIndex");
    m_IndexThread.Run(&Cache::ReadCacheIndexThread, this);
}

void Cache::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

void* Cache::ReadCacheIndexThread(void* data)
{
    Cache* cache = static_cast<Cache*>(data);
    std::set<std::pair<core::string, int64_t>> folders;
    ScanCacheFolder(cache->m_Folder, true, folders);
    for (const auto& folder : folders)
    {
        if (cache->m_IndexReady.load() || cache->m_IndexThread.IsQuitSignaled())
            break;
        cache->AddToIndex(folder.first, folder.second);
    }
    Mutex::AutoLock lock(cache->m_Lock);
    cache->WriteCacheInfoFile(false);
    cache->m_IndexReady.store(true);
    return nullptr;
}

void Cache::AddToIndex(const core::string& path, int64_t size)
{
    int64_t time = 0;
    // The reader may have set the time before failing on a later line, so it is put back to 0. An
    // entry with time 0 is not expired below, but it sorts first and is the first candidate for
    // eviction.
    if (!ReadEntryInfoFile(path, &time, nullptr))
        time = 0;
    // With the default delay of 12960000 and a current time of 1700000000, entries last used
    // before 1687040000 are deleted and never counted.
    if (time > 0 && time < GetCacheTimeNow() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path);
        return;
    }
    Mutex::AutoLock lock(m_Lock);
    m_UsedBytes += size;
    m_Index.insert(CacheIndexEntry{path, size, GetCacheEntryNumber(path), time});
}

void Cache::UpdateEntryTime(const core::string& path, int64_t time)
{
    Mutex::AutoLock lock(m_Lock);
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->path == path)
        {
            // The time is the sort key and elements of a set cannot be changed in place, so the
            // entry is copied, erased and inserted again at its new position.
            CacheIndexEntry entry = *it;
            m_Index.erase(it);
            entry.time = time;
            m_Index.insert(entry);
            return;
        }
    }
}

bool Cache::FreeSpace(int64_t needed)
{
    Mutex::AutoLock lock(m_Lock);
    // With a maximum of 100, 90 used and 30 needed, evicting an oldest entry of 10 leaves 20 free,
    // and evicting the next of 15 leaves 35, which ends the loop. Comparing the free room avoids
    // adding needed to the used bytes, a sum that could overflow.
    for (auto it = m_Index.begin(); m_MaximumBytes - m_UsedBytes < needed && it != m_Index.end();)
    {
        const bool evictable = IsDirectoryCreated(it->path) && m_LockedEntries.count(it->path) == 0 &&
                               !IsFileLocked(it->path) && DeleteFileOrDirectory(it->path);
        if (!evictable)
        {
            ++it;
            continue;
        }
        m_UsedBytes -= it->size;
        it = m_Index.erase(it);
    }
    return m_MaximumBytes - m_UsedBytes >= needed;
}

void Cache::WriteCacheInfoFile(bool setExpiration)
{
    if (m_ReadOnly || !IsDirectoryCreated(m_Folder))
        return;
    if (setExpiration)
        m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    Mutex::AutoLock lock(m_Lock);
    // The index is sorted by time, so its first element holds the oldest use.
    WriteCacheInfoFileText(m_Folder, m_ExpirationTime, m_Index.empty() ? 0 : m_Index.begin()->time);
}

core::string Cache::GetEntryPath(const core::string& name, bool create)
{
    core::string reason;
    if (!IsContainedDataPath(name, &reason))
    {
        ErrorString(FormatString("The cache entry '%s' is refused as a path inside the cache (%s).",
                                 DescribeDataPath(name).c_str(), reason.c_str())
                        .c_str());
        return core::string();
    }
    const core::string path = PathJoin(m_Folder, name);
    return create ? CreateCacheDirectory(path) : path;
}

std::multiset<CacheIndexEntry> Cache::GetIndex()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Index;
}

int64_t Cache::GetUsedBytes()
{
    Mutex::AutoLock lock(m_Lock);
    return m_UsedBytes;
}
