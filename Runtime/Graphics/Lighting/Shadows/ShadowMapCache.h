#pragma once
// A camera's shadow maps of the current frame by light, with what sampling them needs, so that each
// light's map is rendered once per camera and frame; emptying the cache gives the maps back to the
// temporary render-texture pool.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

class RenderTexture;

struct CachedShadowMap
{
    enum
    {
        kMaxCascades = 4,
    };
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[kMaxCascades];
    float splitDistances[kMaxCascades + 1] = {};
    Vector4f splitSpheres[kMaxCascades];
    int32_t cascadeValue = 0;
};

class ShadowMapCache
{
public:
    ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;

    // The entry of the light (by instance ID), or null: its map is still to be rendered.
    const CachedShadowMap* Find(int32_t lightInstanceID) const;
    // Keeps a copy of the entry under the light. A light already present keeps its first entry: the
    // refusal is reported and false returned, and the caller gives its own map back to the pool.
    bool Add(const CachedShadowMap& entry, int32_t lightInstanceID);
    // Gives every entry's map back to the temporary pool and empties the cache.
    void Clear();

    size_t Size() const { return m_Entries.size(); }
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    typedef std::map<int32_t, CachedShadowMap, std::less<int32_t>,
                     stl_allocator<std::pair<const int32_t, CachedShadowMap>, kMemShadow>>
        EntryMap;
    EntryMap m_Entries;
};

// Made by a camera when it is made, destroyed with it (null: nothing).
ShadowMapCache* CreateShadowMapCache();
void DestroyShadowMapCache(ShadowMapCache* cache);
