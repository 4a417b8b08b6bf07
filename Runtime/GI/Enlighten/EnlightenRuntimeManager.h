#pragma once
// The realtime GI manager: it owns the kit's update manager, the loaded systems and probe sets with
// their data, the atlas output textures, the realtime probe coefficients and the queues of albedo
// updates, and runs the per-frame GI step. One exists only where the GI kit is available.
//
// What it reads of the scene (the GI scene mapping, the light probes, the GI settings, the CPU usage
// of the graphics tier) comes through GIRuntimeInputs: by default from the lightmap and graphics
// settings managers, in tests from an override.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/IEnlighten.h"
#include "Runtime/GI/Inputs/GIDeviceEnvironmentFaces.h"
#include "Runtime/GI/Inputs/GIEnvironment.h"
#include "Runtime/GI/Inputs/GILightSelection.h"
#include "Runtime/GI/Inputs/GILightSet.h"
#include "Runtime/GI/Inputs/GIMetaPass.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "StandIns/GIKit/EnlightenUpdateManager.h"

struct AtlasTextures;
class AtlasedSystem;
class EnlightenSceneMapping;
class HLRTManager;
class OrvixInputLightFalloffTable;
class Texture2D;

struct GIRuntimeInputs
{
    const EnlightenSceneMapping* sceneMapping = nullptr;
    // The probes of the current light probes asset; null without one.
    const LightProbeData* lightProbeData = nullptr;
    // Receives the realtime coefficients (may be null).
    LightProbes* lightProbes = nullptr;
    // Receives the realtime lightmap texture table (may be null).
    LightmapSettings* lightmapSettings = nullptr;
    bool enableRealtimeLightmaps = false;
    int32_t lightmapsMode = 0;
    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
    float temporalCoherenceThreshold = 1.0f;
    int32_t realtimeGICPUUsage = 0; // percent, of the current graphics tier
    // Realtime lightmaps on and the environment lit in realtime (mode 0, or nothing baked).
    bool realtimeEnvironment = false;
    // What the environment hash and capture read, and where its skybox faces come from (null: the
    // graphics device's, which a device that cannot render refuses, so the skybox is not sent).
    GIEnvironmentInputs environment;
    GIEnvironmentFaceSource* environmentFaces = nullptr;
    // The graphics settings' light switches.
    GILightHashSettings lightSwitches;
    // The meta pass that re-renders a system's albedo and emission, and what it reads.
    GIAlbedoRenderFunction renderAlbedo = &RenderGIAlbedo;
    GIEmissionRenderFunction renderEmission = &RenderGIEmission;
    GIMetaPassSettings metaPass;
};

// From the current lightmap settings and graphics settings (what is missing keeps the defaults).
GIRuntimeInputs GatherGIRuntimeInputs();

class EnlightenRuntimeManager final : public IEnlighten
{
public:
    explicit EnlightenRuntimeManager(int32_t processorCount);
    ~EnlightenRuntimeManager();
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    // IEnlighten.
    bool UpdateMaterialEmission(Object* renderer, const ColorRGBA& color) override;
    bool QueueRendererAlbedoUpdate(int32_t rendererInstanceID) override;
    void LoadSceneGI(int32_t sceneHandle, int32_t loadMode) override;
    void SyncSceneGI(int32_t sceneHandle, bool additive, const core::string& folder, bool skipProbeSets) override;
    bool LoadSceneGIStep(int32_t budgetMs, int32_t sceneHandle, LightmapSettings* lightmapSettings,
                         int32_t loadMode) override;
    void QueueAllAlbedoUpdates() override;
    void InvalidateEnvironment() override;
    void SuspendUpdates() override { m_Suspended = true; }

    // The per-frame step (the player loop's realtime GI slot).
    void Update();

    // Scene GI: the folder is the one the data of the scene's systems is read from.
    bool LoadSceneGIStepFromFolder(int32_t budgetMs, const core::string& folder, int32_t loadMode);
    bool IsSystemRegistered(const Hash128& systemHash) const;

    // Worker threads and the update manager.
    static int32_t GetWorkerThreadCount(int32_t processorCount, int32_t cpuUsagePercent);
    void CreateUpdateManager();
    bool UpdateManagerNeedsRecreate() const;

    // Atlases.
    uint8_t* GetAtlasOutputPointer(const Hash128& systemHash, AtlasedSystem* system, int32_t outputIndex);
    int32_t GetAtlasRowBytes(const Hash128& systemHash, int32_t outputIndex) const;
    Texture2D* GetSystemOutputTexture(const Hash128& systemHash, int32_t index) const;
    bool AreOutputsReady() const;
    void BindOutputTextures();
    static bool IsIrradianceFormatHDR(int32_t format) { return format == 22; }
    int32_t GetIrradianceFormat() const { return m_IrradianceFormat; }
    // Recomputed when the device starts (texture format 22 where the device takes it, else 4).
    void UpdateIrradianceFormat();

    // The 16-entry falloff table the lights hand to the kit, made on first use and kept by the manager
    // (the caller counts it up before keeping it).
    OrvixInputLightFalloffTable* GetInputLightFalloffTable();

    // Tests: the inputs to use instead of the managers' (null: the managers' again).
    void SetInputsOverride(const GIRuntimeInputs* inputs);
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    GIDataStore& GetDataStore() { return m_DataStore; }
    const dynamic_array<SphericalHarmonicsL2>& GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }
    size_t GetSystemCount() const { return m_SystemGuidToObject.size(); }
    size_t GetProbeSetCount() const { return m_ProbeSets.size(); }
    size_t GetAtlasCount() const { return m_Atlases.size(); }
    int32_t GetOutputVersion() const { return m_OutputVersion; }
    int32_t GetAlbedoVersion() const { return m_AlbedoVersion; }
    uint64_t GetFrameCount() const { return m_FrameCount; }
    bool GetOutputsReadyFlag() const { return m_OutputsReady; }
    bool IsSuspended() const { return m_Suspended; }
    int32_t GetWorkerThreadCountInUse() const { return m_WorkerThreadCount; }
    const std::set<Geo::GeoGuid>& GetPendingAlbedo() const { return m_PendingAlbedo; }
    const GILightSet& GetLightSet() const { return m_LightSet; }
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    // Sends a system's albedo and emission buffers to the kit; false (logged) without its data or a
    // buffer.
    bool ApplyAlbedo(const Geo::GeoGuid& system);
    // Re-renders queued systems, in GUID order, for about budgetMs; true when none is left. A system
    // that fails is dropped, one that succeeds goes on to the albedo send.
    bool ProcessPendingRerenders(int32_t budgetMs);
    const std::set<Geo::GeoGuid>& GetPendingRerender() const { return m_PendingRerender; }

    // The GI debug visualisation's texture of a system (view types 1 albedo, 2 emission, 3
    // irradiance, 4 directionality; others, and lit input points, which the kit stand-in does not
    // give, make none), and the hash of what it shows: the view type seeded with the GUID, then the
    // albedo version (types 1, 2) or the output version (3, 4, 7).
    Texture2D* BuildVisualisationTexture(const Geo::GeoGuid& system, int32_t viewType);
    Hash128 GetVisualisationHash(const Geo::GeoGuid& system, int32_t viewType) const;
    void SetIrradianceFormatForTests(int32_t format) { m_IrradianceFormat = format; }

private:
    struct ProbeSetEntry
    {
        Enlighten::ProbeSet* object = nullptr;
        int32_t lastUpdateCounter = 0;
    };

    GIRuntimeInputs Inputs() const;
    void FlushKit();
    void SyncSystems(const Hash128Set& wanted, bool dropRemovedData, bool onlyAdd);
    void SyncProbeSets(const Hash128Set& wanted, bool dropRemovedData, const ProbeSetLookup& lookup);
    void ReAddLoadedData(const ProbeSetLookup& lookup);
    void RemoveEverything(bool dropData);
    bool AddSystem(const Hash128& hash);
    void RemoveSystem(const Hash128& hash);
    // What a sync needs before the difference: coefficients of the probe count, the probe-set lookup,
    // an update manager.
    void PrepareSync(const GIRuntimeInputs& inputs, const Hash128Set& wantedProbeSets, ProbeSetLookup& lookup);
    void ApplySync(const Hash128Set& wantedSystems, const Hash128Set& wantedProbeSets, bool additive,
                   const ProbeSetLookup& lookup);
    void ResizeCoefficients(int32_t probeCount, const Hash128Set& wantedProbeSets);
    void BuildLookup(ProbeSetLookup& lookup) const;
    int32_t LoadSystemsWithinBudget(const core::string& folder, const Hash128Set& hashes, int32_t budgetMs);
    int32_t LoadProbeSetsWithinBudget(const core::string& folder, const Hash128Set& hashes, int32_t budgetMs);
    void UpdateSolveParameters(bool force);
    void UpdateEnvironment();
    void UpdateLights();
    bool RerenderSystem(const Geo::GeoGuid& guid, const GIRuntimeInputs& inputs);
    bool ApplyAlbedo(const Geo::GeoGuid& system, bool logFailure);
    void SendPendingAlbedo();
    void UploadAndReleaseAtlases(bool& outputsChanged, bool& probesChanged);
    void ReleaseUnusedAtlases();

    bool m_SynchronousMode = false;
    std::set<Geo::GeoGuid> m_PendingRerender;
    std::set<Geo::GeoGuid> m_PendingAlbedo;
    // Systems whose failed albedo send was already logged.
    std::set<Geo::GeoGuid> m_AlbedoFailureLogged;
    int32_t m_AlbedoVersion = 0;
    int32_t m_OutputVersion = 0;
    GIDataStore m_DataStore;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::SolveParameters m_SolveParameters;
    std::map<Geo::GeoGuid, Hash128> m_SystemGuidToHash;
    std::map<Geo::GeoGuid, AtlasedSystem*> m_SystemGuidToObject;
    std::map<Geo::GeoGuid, Enlighten::SolutionSpace*> m_SystemSolutionSpaces;
    std::map<Hash128, AtlasTextures*> m_Atlases;
    std::map<Geo::GeoGuid, ProbeSetEntry> m_ProbeSets;
    std::map<Geo::GeoGuid, Hash128> m_ProbeSetGuidToHash;
    dynamic_array<SphericalHarmonicsL2> m_RealtimeCoefficients;
    Hash128Set m_CurrentSystems;
    std::map<Hash128, Geo::GeoGuid> m_CurrentSystemGuids;
    Hash128Set m_CurrentProbeSets;
    std::map<Hash128, Geo::GeoGuid> m_CurrentProbeSetGuids;
    Hash128 m_EnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    // resolution x resolution texels per face, six faces.
    dynamic_array<GIEnvironmentTexel> m_EnvironmentBuffer{kMemGI};
    GIDeviceEnvironmentFaces m_DeviceFaces;
    GILightSet m_LightSet;
    Geo::GeoGuid m_EnvironmentGuid{0, 8};
    bool m_TextureUploadEnabled = true;
    bool m_Suspended = false;
    bool m_OutputsReady = false;
    uint64_t m_FrameCount = 0;
    int32_t m_ProcessorCount;
    int32_t m_IrradianceFormat = 22;
    // What the update manager was built with, for UpdateManagerNeedsRecreate.
    int32_t m_BuiltIrradianceFormat = 22;
    int32_t m_LightmapsMode = 0;
    OrvixInputLightFalloffTable* m_FalloffTable = nullptr;
    bool m_HasInputsOverride = false;
    GIRuntimeInputs m_InputsOverride;
};

// The process-wide manager, or null (no GI kit).
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
