// The per-camera shadow map cache.
#include "Runtime/Graphics/Lighting/Shadows/ShadowMapCache.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

const CachedShadowMap* ShadowMapCache::Find(int32_t lightInstanceID) const
{
    const EntryMap::const_iterator found = m_Entries.find(lightInstanceID);
    // The pointer aims into the map's own node, so later Adds leave it valid, but Clear ends its
    // life.
    return found != m_Entries.end() ? &found->second : nullptr;
}

bool ShadowMapCache::Add(const CachedShadowMap& entry, int32_t lightInstanceID)
{
    // emplace leaves an existing entry untouched and returns false in second: with cascadeValue 1
    // stored for light 9, adding 3 keeps 1.
    if (m_Entries.emplace(lightInstanceID, entry).second)
        return true;
    ErrorString(
        FormatString("A shadow map of light %i is cached already; the new one is not kept.", int(lightInstanceID))
            .c_str());
    return false;
}

void ShadowMapCache::Clear()
{
    for (EntryMap::value_type& entry : m_Entries)
    {
        if (entry.second.shadowMap != nullptr)
            GetTemporaryRenderTexturePool().Release(entry.second.shadowMap);
    }
    // Without this, a second Clear would release the same maps again.
    m_Entries.clear();
}

ShadowMapCache* CreateShadowMapCache()
{
    return EngineNew<ShadowMapCache>(kMemShadow);
}

// Deletion frees the entries but releases no maps, so Clear must run first while any are held.
void DestroyShadowMapCache(ShadowMapCache* cache)
{
    EngineDelete(cache, kMemShadow);
}
