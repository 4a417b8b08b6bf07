#pragma once
// Light probe proxy volumes: a box over a large renderer cut into a grid of up to 32 x 32 x 32 cells, whose
// cell centres are lit from the probes; the manager refreshes every volume once per frame before rendering
// and publishes one render-data record per volume, which renderers find by the volume's index. Volumes come
// from a component this system does not have, so in the player the list stays empty.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/References/PPtr.h"

class Texture3D;
class Transform;
struct LightProbeContext;

enum LightProbeProxyVolumeBoundsMode : int32_t
{
    kProxyVolumeBoundsAutomaticLocal = 0,
    kProxyVolumeBoundsAutomaticWorld = 1,
    kProxyVolumeBoundsCustom = 2,
};

enum LightProbeProxyVolumeRefreshMode : int32_t
{
    kProxyVolumeRefreshAutomatic = 0,
    kProxyVolumeRefreshEveryFrame = 1,
    // Any other value: only on request (dirty).
};

const int32_t kMaxProxyVolumeResolution = 32;

struct LightProbeProxyVolume
{
    // The volume's object; its local-to-world places the box in modes 0 and 2.
    PPtr<Transform> transform;
    int32_t boundingBoxMode = kProxyVolumeBoundsAutomaticLocal;
    // 0 automatic (from the density), otherwise custom.
    int32_t resolutionMode = 0;
    int32_t refreshMode = kProxyVolumeRefreshAutomatic;
    int32_t customResolution[3] = {4, 4, 4};
    float density = 1.0f;
    // Custom mode; +infinity: not computed yet.
    Vector3f boxSize = Vector3f::infinityVec;
    Vector3f boxOrigin = Vector3f::zero;
    bool texelCentred = false;

    AABB bounds;
    float worldBounds[6] = {};
    int32_t resolution[3] = {1, 1, 1};
    uint16_t index = 0;
    uint8_t dirty = 1;
    // The interpolated cells, four texels per cell: texel (x + k * resolution x, y, z) of a grid
    // 4 * resolution x wide; what the volume's texture is filled from.
    dynamic_array<Vector4f> coefficients{kMemRenderer};
    // The two "LPPV_SHCoefficients" textures (4 * resolution x by y by z, four floats a texel): a
    // refresh fills the one that is not current, which then becomes current.
    PPtr<Texture3D> textures[2];
    int32_t currentTexture = 0;
};

struct LightProbeProxyVolumeRenderData
{
    // Sampling box, widened unless texel-centred; a volume never filled has infinite bounds.
    AABB samplingBox;
    bool worldSpace = true;
    Matrix4x4f worldToVolume = Matrix4x4f::identity;
    bool filled = false;
};

// What the volumes' bounds need of the renderers of their hierarchy; until installed a volume has none.
struct LightProbeProxyVolumeHooks
{
    // The union of the active, enabled renderers' boxes with any extent in the hierarchy, in the local space
    // of the transform (world: false) or in world space; false when there are none.
    bool (*hierarchyBounds)(Transform& transform, bool world, AABB& bounds) = nullptr;
    // Whether the device, its capabilities and the graphics tier allow the volumes' textures; the second
    // answer is the packing flag (the order of the packed coefficients).
    bool (*isSupported)(bool& packing) = nullptr;
};
LightProbeProxyVolumeHooks& GetLightProbeProxyVolumeHooks();

class LightProbeProxyVolumeManager
{
public:
    void AddVolume(LightProbeProxyVolume& volume);
    void RemoveVolume(LightProbeProxyVolume& volume);
    int32_t GetVolumeCount() const { return int32_t(m_Volumes.size()); }

    // Light probes changed: every automatic volume refreshes.
    void MarkAutomaticVolumesDirty();
    // The per-frame step: with no volumes it returns at once; otherwise the render-data list is rebuilt,
    // one record per volume in list order, each volume refreshed as its mode says.
    void Update(const LightProbeContext& context, bool lightProbesPresent);

    const dynamic_array<LightProbeProxyVolumeRenderData>& GetRenderData() const { return m_RenderData; }
    bool IsRenderDataSupported() const { return m_Supported; }

    // One volume: bounds, world box, resolution and, when due, the cells.
    void UpdateVolume(LightProbeProxyVolume& volume, const LightProbeContext& context, bool packing);

private:
    dynamic_array<LightProbeProxyVolume*> m_Volumes{kMemDynamicArray};
    dynamic_array<LightProbeProxyVolumeRenderData> m_RenderData{kMemRenderer};
    bool m_Supported = false;
};

// Create and destroy the manager; the first registers the dirty marking on light-probe changes, the second
// removes it. Both are idempotent.
void InitializeLightProbeProxyVolumeManager();
void CleanupLightProbeProxyVolumeManager();
// Null outside those two.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager();
// The renderer refresh's step: the manager's update from the current probes, when there is a manager.
void UpdateLightProbeProxyVolumes();

// An automatic axis from its size and the density (clamped to [0.01, 1]): the nearer of the powers of two
// around size * density, at most 32; 1 below 2.
int32_t CalculateProxyVolumeAxisResolution(float size, float density);
// A custom axis: values below 2 (unsigned) become 1, above 32 become 32.
int32_t ClampProxyVolumeAxisResolution(int32_t value);
// The four texels of one cell from its coefficients (27 floats, channel-major) and probe occlusion.
void PackProxyVolumeCell(const float sh[27], const float occlusion[4], bool packing, Vector4f texels[4]);
