#pragma once
// The reference-counted snapshot of every lightmap's texture identifiers and the lightmaps mode that
// render jobs hold while the main thread changes the lightmap settings (which copy it before writing).
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Texture identifiers of one lightmap index (or one realtime system atlas).
struct LightmapTextureIDs
{
    int32_t lightmap = 0;
    int32_t directional = 0;
    int32_t shadowMask = 0;
};

class SharedLightmapData
{
public:
    enum
    {
        kNonDirectional = 0,
        kDirectional = 1,
    };

    // A fresh block held once, without tables.
    static SharedLightmapData* Create();
    // A private copy of the values and both tables, held once.
    SharedLightmapData* Clone() const;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The holder that drops the last reference frees both tables and the block.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Replaces a table with `count` zeroed entries (none for 0) and gives it for filling.
    LightmapTextureIDs* ResetBakedTable(int32_t count);
    void SetRealtimeTable(const LightmapTextureIDs* ids, int32_t count);

    const LightmapTextureIDs* GetBakedTable() const { return m_BakedTable; }
    int32_t GetBakedCount() const { return m_BakedCount; }
    const LightmapTextureIDs* GetRealtimeTable() const { return m_RealtimeTable; }
    int32_t GetRealtimeCount() const { return m_RealtimeCount; }

    // Old data may carry 2, which every transfer turns into 1.
    int32_t legacyBakeMode = 1;
    int32_t lightmapsMode = kDirectional;
    // At least one lightmap index has a shadow-mask texture.
    bool hasShadowMasks = false;

private:
    template <typename T, typename... Args> friend T* EngineNew(MemoryLabel label, Args&&... args);
    template <typename T> friend void EngineDelete(T* object, MemoryLabel label);
    SharedLightmapData() = default;
    ~SharedLightmapData();
    SharedLightmapData(const SharedLightmapData&) = delete;
    SharedLightmapData& operator=(const SharedLightmapData&) = delete;

    static LightmapTextureIDs* CopyTable(const LightmapTextureIDs* ids, int32_t count);

    MemoryLabel m_Label = kMemDefault;
    std::atomic<int32_t> m_RefCount{1};
    LightmapTextureIDs* m_BakedTable = nullptr;
    int32_t m_BakedCount = 0;
    LightmapTextureIDs* m_RealtimeTable = nullptr;
    int32_t m_RealtimeCount = 0;
};
