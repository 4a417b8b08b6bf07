#pragma once
// Which proxy volume a renderer samples, worked out when its render node is flattened.
#include <cstdint>

class GameObject;
class LPPVRecordList;

enum
{
    kLightProbeUsageUseProxyVolume = 2,
    kLastComponentRendererKind = 10, // renderer kinds up to this one are components
};

// What the lookup reads of a renderer.
struct LPPVRendererInput
{
    int lightProbeUsage = 0; // 0 off, 1 blend probes, 2 use a proxy volume
    int rendererKind = 0;
    const GameObject* gameObject = nullptr; // the renderer's own, for renderers that are components
    int32_t lightProbeVolumeOverride = 0;   // instance ID of a game object with the volume, 0 none
};

// -1 unless the volumes are active and the renderer uses a proxy volume; then the index of the
// volume on the renderer's own game object, else on the override game object, else -1.
int GetRendererLPPVIndex(const LPPVRecordList& volumes, const LPPVRendererInput& renderer);
