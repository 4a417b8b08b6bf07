// The script-cache map.
#include "Runtime/Mono/Scripts/ScriptCacheMap.h"

#include "Runtime/Mono/Scripts/MonoScriptCache.h"

ScriptCacheMap::~ScriptCacheMap()
{
    // Each entry gives up the map's own reference; a cache that still has holders outlives the
    // map.
    for (auto& entry : m_Caches)
        if (entry.second != nullptr && entry.second->refCount.fetch_sub(1) == 1)
            DestroyScriptCache(entry.second);
}

MonoScriptCache* ScriptCacheMap::Find(uint64_t key) const
{
    auto it = m_Caches.find(key);
    return it != m_Caches.end() ? it->second : nullptr;
}

MonoScriptCache* ScriptCacheMap::Register(MonoScriptCache* cache)
{
    // Indexing adds a null slot for a new key, which the test below fills. The count is not raised
    // here, although Release and the destructor each drop one reference for the entry.
    MonoScriptCache*& slot = m_Caches[cache->key];
    if (slot == nullptr)
        slot = cache;
    return slot;
}

void ScriptCacheMap::Release(uint64_t key)
{
    auto it = m_Caches.find(key);
    if (it == m_Caches.end() || it->second == nullptr || it->second->refCount.load() > 1)
        return;
    MonoScriptCache* cache = it->second;
    // Erasing before the count drops means the map never holds a pointer to a destroyed cache.
    m_Caches.erase(it);
    if (cache->refCount.fetch_sub(1) == 1)
        DestroyScriptCache(cache);
}
