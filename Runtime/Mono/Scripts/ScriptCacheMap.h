#pragma once
// The scripting manager's map from class key to script cache. The main and the
// loading thread both find, create, register and release caches: every step
// runs under the map's one lock, so one class never gets two caches.
#include <cstdint>
#include <map>
#include <mutex>

struct MonoScriptCache;

class ScriptCacheMap
{
public:
    ScriptCacheMap() = default;
    ~ScriptCacheMap();
    ScriptCacheMap(const ScriptCacheMap&) = delete;
    ScriptCacheMap& operator=(const ScriptCacheMap&) = delete;

    std::mutex& GetLock() { return m_Lock; }
    // The callers below hold the lock.
    MonoScriptCache* Find(uint64_t key) const;
    // Keeps an entry that already holds a cache; returns the mapped cache.
    MonoScriptCache* Register(MonoScriptCache* cache);
    // Erases the entry and drops the map's reference when only that is left.
    void Release(uint64_t key);
    size_t GetCount() const { return m_Caches.size(); }

private:
    std::mutex m_Lock;
    std::map<uint64_t, MonoScriptCache*> m_Caches;
};
