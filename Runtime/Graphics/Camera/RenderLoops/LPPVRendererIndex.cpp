// The renderer's proxy-volume index.
#include "Runtime/Graphics/Camera/RenderLoops/LPPVRendererIndex.h"

#include "Runtime/Graphics/Camera/RenderLoops/LPPVHooks.h"
#include "Runtime/Graphics/Camera/RenderLoops/LPPVRecords.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Writes the index only on success; a null game object or an uninstalled hook counts as no volume.
bool FindVolumeIndex(const GameObject* gameObject, int* outIndex)
{
    const LPPVHooks& hooks = GetLPPVHooks();
    int16_t index = -1;
    if (gameObject == nullptr || hooks.findVolumeIndex == nullptr || !hooks.findVolumeIndex(*gameObject, &index))
        return false;
    *outIndex = index;
    return true;
}

// Only objects already live: nodes are flattened on job threads, where nothing may load.
const GameObject* FindLiveGameObject(int32_t instanceID)
{
    // 0 means no override, which is answered without taking the registry lock.
    if (instanceID == 0)
        return nullptr;
    // Held over both the fetch of the map and the lookup in it.
    ObjectRegistryAutoLock lock;
    const InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? dynamic_object_cast<GameObject>(map->Find(instanceID)) : nullptr;
}
} // namespace

int GetRendererLPPVIndex(const LPPVRecordList& volumes, const LPPVRendererInput& renderer)
{
    // These cheap tests come first, so other renderers reach neither the hooks nor the registry.
    if (!volumes.IsActive() || renderer.lightProbeUsage != kLightProbeUsageUseProxyVolume)
        return -1;
    int index = -1;
    if (renderer.rendererKind <= kLastComponentRendererKind && FindVolumeIndex(renderer.gameObject, &index))
        return index;
    // Reached by kinds above 10, whose own game object is not consulted, and by components whose
    // own object has no volume.
    if (FindVolumeIndex(FindLiveGameObject(renderer.lightProbeVolumeOverride), &index))
        return index;
    return -1;
}
