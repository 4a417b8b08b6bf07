#pragma once
// The per-scene lightmap settings (manager slot 26): the lightmaps of every loaded scene with the run
// each contributed, the light probes, the GI settings and the GI scene mapping, merged as scenes load
// additively and cut back as they unload, with the texture snapshot that render jobs hold.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Lighting/Lightmaps/SharedLightmapData.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class AwakeFromLoadQueue;
class LightProbes;

// The textures of one lightmap index; references to textures are kept by instance ID.
struct LightmapData
{
    PPtr<Object> m_Lightmap;
    PPtr<Object> m_DirLightmap;
    PPtr<Object> m_ShadowMask;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class V> void Transfer(V& transfer);
};

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    // Mode 0 is realtime environment lighting; any mode is realtime when nothing is baked.
    bool UsesRealtimeEnvironmentLighting() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps);
    }

    static const char* GetTypeString() { return "GISettings"; }
    template <class V> void Transfer(V& transfer);
};

// Load modes the scene loader passes on; the others are not this manager's concern.
enum LightmapSceneLoadMode : int32_t
{
    kLightmapLoadSingle = 0,
    kLightmapLoadAdditive = 1,
    kLightmapLoadFirstScene = 2,
    kLightmapLoadAdditiveWithoutLoading = 5,
};

class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings)
public:
    enum
    {
        kSerializedVersion = 11,
        // 0xFFFE and 0xFFFF mean "no lightmap", so at most 0xFFFD lightmaps can be addressed.
        kMaxLightmaps = 0xFFFD,
        kNoLightmap = 0xFFFF,
    };

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;

    // The light probes, resolved (and loaded when needed); null when unset or missing.
    LightProbes* GetLightProbes() const;
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    const PPtr<Object>& GetLightProbesReference() const { return m_LightProbes; }
    void SetLightProbesReference(const PPtr<Object>& probes) { m_LightProbes = probes; }

    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // Another reference to the snapshot; the caller releases it.
    SharedLightmapData& AcquireLightmapData();
    // The snapshot as held now, for reads on the main thread.
    const SharedLightmapData& GetLightmapData() const { return *m_Data; }
    int32_t GetLightmapsMode() const { return m_Data->lightmapsMode; }
    void SetLightmapsMode(int32_t mode);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetSceneLightmapRanges() const { return m_SceneLightmapRanges; }

    void UpdateLightmapTextureIDs();
    void SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* ids, int32_t count);
    // False (with an error) when the lightmaps would pass the limit; nothing is appended then.
    bool AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    LightmapIndexShift RemoveLightmapsOfScene(int32_t sceneHandle);

    // The scene loader's call once a loaded scene's objects are integrated.
    static void OnSceneLoaded(int32_t sceneHandle, const AwakeFromLoadQueue& loadedObjects, int32_t loadMode);
    static void OnSceneUnloaded(int32_t sceneHandle);
    static void OnActiveSceneChanged(int32_t previousSceneHandle, int32_t nextSceneHandle);

    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_GISettings; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    void SetUseShadowmask(bool use) { m_UseShadowmask = use; }

protected:
    ~LightmapSettings() override;

private:
    // Makes the snapshot this manager's own before it changes.
    void UnshareLightmapData();
    void MergeAdditiveScene(int32_t sceneHandle, const AwakeFromLoadQueue& loadedObjects);
    void CopyFrom(const LightmapSettings& previous);
    template <class V> void TransferVersionConversions(V& transfer);
    void ApplyLegacyBakeMode();

    SharedLightmapData* m_Data;
    PPtr<Object> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_SceneLightmapRanges;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask = true;
};

// The manager of the active scene, or null.
LightmapSettings* GetLightmapSettings();
// The active manager's GI settings; the manager must exist.
GISettings& GetLightmapSettingsData();

// Every loaded renderer that is not an asset, in the registry's order: the renderers of the scenes.
void CollectSceneRenderers(dynamic_array<Object*>& renderers);

// Registers the class on the type registry (tests call it directly).
void RegisterLightmapSettingsClass();
// The scene-unloading and active-scene-changed entries of the global callback registry; a
// runtime-initialize entry makes them and its clean-up removes them.
void RegisterLightmapSettingsSceneCallbacks();
void UnregisterLightmapSettingsSceneCallbacks();

// Adds `delta` to a 16-bit lightmap index, computed wide: a result that would land on a reserved value
// or outside 16 bits reads as no lightmap (0xFFFF) rather than wrapping onto another lightmap.
uint16_t OffsetLightmapIndex(uint16_t index, int64_t delta);
