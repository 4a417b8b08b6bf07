#pragma once
// One asset cache: a folder of entry folders, indexed by last use on a
// "ReadCacheIndex" thread, bounded by a byte budget and by age (entries unused
// for 150 days are deleted when the index is built).
#include <atomic>
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"

class FileEntry;

struct CacheIndexEntry
{
    core::string path; // the entry folder
    int64_t size;
    int32_t number; // the decimal after the last "@" of the folder's name, 0 without one
    int64_t time;   // last use in seconds; 0 when unknown

    // Ordered by last use; equal times keep the order they were added in.
    bool operator<(const CacheIndexEntry& other) const { return time < other.time; }
};

class Cache : public ThreadSharedObject<Cache>
{
public:
    static const int32_t kDefaultExpirationDelay = 12960000; // 150 days

    Cache();
    ~Cache();

    // Reads the expiration time, then builds the index on a thread (or marks it ready).
    void StartReadIndex(bool withThread);
    // Blocks until the index thread has finished.
    void WaitForIndex();
    bool IsIndexReady() const { return m_IndexReady.load(); }

    // Indexes an entry folder of that many bytes, or deletes it when it expired.
    void AddToIndex(const core::string& path, int64_t size);
    void UpdateEntryTime(const core::string& path, int64_t time);
    // Evicts the least recently used entries until the bytes fit; false when they cannot.
    bool FreeSpace(int64_t needed);
    void WriteCacheInfoFile(bool setExpiration);
    // The cache folder joined with the name, created when asked (empty on failure).
    core::string GetEntryPath(const core::string& name, bool create);

    // A copy of the index, oldest first.
    std::multiset<CacheIndexEntry> GetIndex();
    int64_t GetUsedBytes();

    int32_t m_Number;
    bool m_ReadOnly;
    core::string m_Name;
    core::string m_Folder;
    int64_t m_ExpirationTime;
    int64_t m_MaximumBytes;
    int32_t m_ExpirationDelay;

private:
    static void* ReadCacheIndexThread(void* cache);

    int64_t m_UsedBytes;
    Thread m_IndexThread;
    Mutex m_Lock;
    std::atomic<bool> m_IndexReady;
    std::multiset<CacheIndexEntry> m_Index;
    std::map<core::string, FileEntry*> m_LockedEntries;
};

// The number after the last "@" of the path's last component; 0 without one.
int32_t GetCacheEntryNumber(const core::string& path);
// Folders under the folder and the bytes of the files directly inside each
// (folders without any are left out); at the top level only folders are looked at.
bool ScanCacheFolder(const core::string& folder, bool topLevel, std::set<std::pair<core::string, int64_t>>& out);
