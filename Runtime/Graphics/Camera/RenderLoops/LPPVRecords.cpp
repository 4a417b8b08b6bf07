// Proxy-volume records and the list the volume manager and the cameras keep them in.
#include "Runtime/Graphics/Camera/RenderLoops/LPPVRecords.h"

#include <algorithm>

#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/RenderLoops/LPPVHooks.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
bool SceneHasLightProbes()
{
    // No settings object counts as a scene without probes.
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr && settings->HasLightProbes();
}

bool CurrentTierEnablesVolumes()
{
    const GraphicsSettings* settings = static_cast<GraphicsSettings*>(GetManagerFromTable(kGraphicsSettingsSlot));
    if (settings == nullptr)
        return false;
    // A tier outside the table is pulled to its nearest end, so the index below stays within the
    // array.
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
    return settings->m_TierSettings[tier].enableLPPV;
}

bool DeviceSupportsVolumes()
{
    const LPPVHooks& hooks = GetLPPVHooks();
    // Without an installed hook the device counts as unable to sample volumes.
    return hooks.isDeviceSupported != nullptr && hooks.isDeviceSupported();
}
} // namespace

LPPVRecord LPPVRecord::Default()
{
    LPPVRecord record;
    record.texture = GetBuiltinDefaultTextureID(kTexDim3D);
    record.texelSize = 1.0f;
    record.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kInfinity, kInfinity, kInfinity));
    record.worldToObject = Matrix4x4f::identity;
    record.localSpace = 1;
    return record;
}

void LPPVRecordList::Init(MemoryLabel label)
{
    // Assigning a new array drops the old records and takes up the label. The list then stays
    // inactive until Reset, SetActive or a copy from an active list changes that.
    m_Records = dynamic_array<LPPVRecord>(label);
    m_Active = false;
}

void LPPVRecordList::CopyFrom(const LPPVRecordList& source)
{
    // Grows the capacity to the source's count when it is smaller, and keeps it otherwise.
    m_Records.assign(source.m_Records.begin(), source.m_Records.end());
    // GetRendererLPPVIndex tests this flag, so a copy has to answer as its source does.
    m_Active = source.m_Active;
}

void LPPVRecordList::Reset()
{
    // The flag is worked out only here, not in Add, so a later change of probes, hooks or tier
    // shows at the next Reset.
    m_Records.clear();
    m_Active = SceneHasLightProbes() && DeviceSupportsVolumes() && CurrentTierEnablesVolumes();
}

bool GetLPPVRecord(const LPPVRecordList& records, int index, LPPVRecord& out)
{
    // With three records, indices 0 to 2 are copied, while -1 and 3 give the default. The output
    // is written on both paths, so a caller may use it whatever the result.
    if (index < 0 || size_t(index) >= records.Size())
    {
        out = LPPVRecord::Default();
        return false;
    }
    out = records[size_t(index)];
    return true;
}
