// The lightmap snapshot's tables, copies and release.
#include "Runtime/Graphics/Lighting/Lightmaps/SharedLightmapData.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"

// Allocated under the same label that m_Label starts with, which Release later frees it by.
SharedLightmapData* SharedLightmapData::Create()
{
    return EngineNew<SharedLightmapData>(kMemDefault);
}

SharedLightmapData::~SharedLightmapData()
{
    delete[] m_BakedTable;
    delete[] m_RealtimeTable;
}

// Null or empty input gives null, so callers derive the stored count from the returned pointer.
LightmapTextureIDs* SharedLightmapData::CopyTable(const LightmapTextureIDs* ids, int32_t count)
{
    if (ids == nullptr || count <= 0)
        return nullptr;
    LightmapTextureIDs* copy = new LightmapTextureIDs[size_t(count)]();
    std::copy(ids, ids + count, copy);
    return copy;
}

// The reference count is deliberately left out: the copy starts at 1, whatever the number of
// holders here.
SharedLightmapData* SharedLightmapData::Clone() const
{
    SharedLightmapData* copy = EngineNew<SharedLightmapData>(m_Label);
    copy->m_Label = m_Label;
    copy->legacyBakeMode = legacyBakeMode;
    copy->lightmapsMode = lightmapsMode;
    copy->hasShadowMasks = hasShadowMasks;
    copy->m_BakedTable = CopyTable(m_BakedTable, m_BakedCount);
    // Taken from the copied pointer, so a null table is never paired with a positive count.
    copy->m_BakedCount = copy->m_BakedTable != nullptr ? m_BakedCount : 0;
    copy->m_RealtimeTable = CopyTable(m_RealtimeTable, m_RealtimeCount);
    copy->m_RealtimeCount = copy->m_RealtimeTable != nullptr ? m_RealtimeCount : 0;
    return copy;
}

void SharedLightmapData::Release()
{
    // Acquire-release: every write of the other holders is seen before the block goes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, m_Label);
}

// The old table is freed at once, so pointers taken from GetBakedTable before this call are no
// longer valid.
LightmapTextureIDs* SharedLightmapData::ResetBakedTable(int32_t count)
{
    delete[] m_BakedTable;
    m_BakedTable = count > 0 ? new LightmapTextureIDs[size_t(count)]() : nullptr;
    m_BakedCount = count > 0 ? count : 0;
    return m_BakedTable;
}

// The old table goes before `ids` is read, so `ids` must not point into this object's own realtime
// table.
void SharedLightmapData::SetRealtimeTable(const LightmapTextureIDs* ids, int32_t count)
{
    delete[] m_RealtimeTable;
    m_RealtimeTable = CopyTable(ids, count);
    m_RealtimeCount = m_RealtimeTable != nullptr ? count : 0;
}
