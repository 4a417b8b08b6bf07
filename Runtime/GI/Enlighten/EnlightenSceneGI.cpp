// Scene GI loading within a time budget, and keeping the kit's systems and probe sets equal to what the
// loaded scenes want.
#include <climits>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/OrvixGPUTexture.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettingsHooks.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "StandIns/GIKit/GeoBlocks.h"

namespace
{
// Takes a start in nanoseconds from NowNs and gives whole milliseconds, rounding down, so 1.9 ms
// spent still counts as 1.
int64_t ElapsedMs(uint64_t startNs)
{
    return int64_t((MachTicksToNanoseconds(GetMonotonicTicks()) - startNs) / 1000000u);
}

uint64_t NowNs()
{
    return MachTicksToNanoseconds(GetMonotonicTicks());
}

void LogSystemError(const char* format, const Hash128& hash)
{
    ErrorString(FormatString(format, hash.ToHexString().c_str()).c_str());
}

// With onlyThatScene the result covers one scene's share of the mapping; otherwise sceneHandle is
// ignored and every mapped system is wanted. A null mapping wants nothing, which in a non-additive
// sync removes all registered systems.
Hash128Set WantedSystems(const EnlightenSceneMapping* mapping, int32_t sceneHandle, bool onlyThatScene)
{
    Hash128Set wanted;
    if (mapping == nullptr)
        return wanted;
    if (!onlyThatScene)
    {
        for (const EnlightenSystemInformation& system : mapping->m_Systems)
            wanted.Add(system.radiositySystemHash);
        return wanted;
    }
    for (const SceneRange& range : mapping->m_SceneSystemRanges)
    {
        if (range.sceneHandle != sceneHandle)
            continue;
        // A range is a slice of m_Systems: firstIndex 3 with count 2 names entries 3 and 4.
        // Indices outside the array are skipped, so with four systems just entry 3 is taken.
        for (int32_t i = range.firstIndex; i < range.firstIndex + range.count; ++i)
            if (i >= 0 && size_t(i) < mapping->m_Systems.size())
                wanted.Add(mapping->m_Systems[size_t(i)].radiositySystemHash);
        // Only the first range with a matching handle counts; later ones for the same scene are
        // not looked at.
        break;
    }
    return wanted;
}

// Unlike the systems, probe sets are not split by scene: the whole mapping's list is wanted, or
// nothing when skip is set. This is why ApplySync can remove unlisted probe sets even on an
// additive load.
Hash128Set WantedProbeSets(const EnlightenSceneMapping* mapping, bool skip)
{
    Hash128Set wanted;
    if (mapping != nullptr && !skip)
        for (const Hash128& hash : mapping->m_Probesets)
            wanted.Add(hash);
    return wanted;
}

// The scene's GI folder: beside the scene file, "GI/<scene name without extension>".
core::string SceneGIFolder(int32_t sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = scenes ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    // Without a scene manager or a scene for the handle the folder is an empty string, and the
    // load goes on with that.
    if (scene == nullptr)
        return core::string();
    const core::string& path = scene->GetPath();
    // A scene at "Levels/Cave.unity" gives "Levels/GI/Cave".
    return PathJoin(PathJoin(PathParent(path), "GI"), PathRemoveExtension(PathLastComponent(path)));
}

bool IsAdditive(int32_t loadMode)
{
    // Bit 4 is masked out before the comparison, so modes 1 and 5 are additive while 0, 3 and 4
    // are not.
    return (loadMode & ~4) == 1;
}
} // namespace

// Loads what the store does not hold yet and returns the milliseconds left, or -1 once a load
// reaches the budget. Progress lives in the data store, so a later call with the same hashes skips
// what is held and carries on.
int32_t EnlightenRuntimeManager::LoadSystemsWithinBudget(const core::string& folder, const Hash128Set& hashes,
                                                         int32_t budgetMs)
{
    uint64_t start = NowNs();
    for (const Hash128& hash : hashes.Sorted())
    {
        if (m_DataStore.HoldsSystem(hash))
            continue;
        bool ok = m_DataStore.LoadSystem(folder, hash);
        // The clock is read after a load, not before, so even a tiny budget lets one missing
        // system through per call. Running out on the last system also returns -1, and the caller
        // needs one more call to get past this stage.
        if (ElapsedMs(start) >= budgetMs)
            return -1;
        if (!ok)
            LogSystemError("Failed loading Enlighten system data for hash: 0x%s", hash);
    }
    return int32_t(budgetMs - ElapsedMs(start));
}

// Same contract as LoadSystemsWithinBudget, but the clock is checked after held sets too, and a
// failed load is not reported here: SyncProbeSets logs the set when it finds no data for it.
int32_t EnlightenRuntimeManager::LoadProbeSetsWithinBudget(const core::string& folder, const Hash128Set& hashes,
                                                           int32_t budgetMs)
{
    uint64_t start = NowNs();
    for (const Hash128& hash : hashes.Sorted())
    {
        if (!m_DataStore.HoldsProbeSet(hash))
            m_DataStore.LoadProbeSet(folder, hash);
        if (ElapsedMs(start) >= budgetMs)
            return -1;
    }
    return int32_t(budgetMs - ElapsedMs(start));
}

// Without light probe data the lookup is emptied, so no probe set has a place in the coefficients.
void EnlightenRuntimeManager::BuildLookup(ProbeSetLookup& lookup) const
{
    GIRuntimeInputs inputs = Inputs();
    if (inputs.lightProbeData != nullptr)
        BuildProbeSetLookup(*inputs.lightProbeData, lookup);
    else
        lookup.resize(0);
}

// Keeps the current coefficients only if both the probe count and the group of probe sets are
// unchanged. An equal count alone is not enough, since the same slots could then belong to
// different sets.
void EnlightenRuntimeManager::ResizeCoefficients(int32_t probeCount, const Hash128Set& wantedProbeSets)
{
    Hash128Set held;
    for (auto& entry : m_DataStore.GetProbeSetData())
        held.Add(entry.first);
    if (size_t(probeCount) == m_RealtimeCoefficients.size() && held.ContentHash() == wantedProbeSets.ContentHash())
        return;
    // The kit was given raw pointers into this array by SyncProbeSets, so its work has to be
    // flushed before the storage is resized or cleared.
    FlushKit();
    m_RealtimeCoefficients.resize_initialized(size_t(probeCount), SphericalHarmonicsL2());
    // Old entries are reset as well, so that no probe shows light solved for the previous sets.
    for (SphericalHarmonicsL2& sh : m_RealtimeCoefficients)
        sh = SphericalHarmonicsL2();
}

// Must run before ApplySync: the coefficients need their final size before SyncProbeSets hands out
// pointers into them, and both syncs return without doing anything when there is no update
// manager.
void EnlightenRuntimeManager::PrepareSync(const GIRuntimeInputs& inputs, const Hash128Set& wantedProbeSets,
                                          ProbeSetLookup& lookup)
{
    int32_t probeCount = inputs.lightProbeData ? int32_t(inputs.lightProbeData->m_Positions.size()) : 0;
    ResizeCoefficients(probeCount, wantedProbeSets);
    BuildLookup(lookup);
    if (m_UpdateManager == nullptr)
        CreateUpdateManager();
}

void EnlightenRuntimeManager::ApplySync(const Hash128Set& wantedSystems, const Hash128Set& wantedProbeSets,
                                        bool additive, const ProbeSetLookup& lookup)
{
    // An additive load only adds systems, because the wanted set may cover just the new scene and
    // removal would take out those of the other scenes. Probe sets are always brought in line with
    // the wanted set; additive only decides whether the data of removed ones is kept.
    SyncSystems(wantedSystems, true, additive);
    SyncProbeSets(wantedProbeSets, !additive, lookup);
    m_DataStore.CommitLoaded();
}

void EnlightenRuntimeManager::LoadSceneGI(int32_t sceneHandle, int32_t loadMode)
{
    SyncSceneGI(sceneHandle, IsAdditive(loadMode), SceneGIFolder(sceneHandle), false);
}

// The blocking path: load everything, register it with the kit, drop what is no longer wanted,
// then match the kit to the store and rebind the outputs. LoadSceneGIStepFromFolder is the
// time-sliced counterpart and does not do the unloading, the probe hookup or the rebinding itself.
void EnlightenRuntimeManager::SyncSceneGI(int32_t sceneHandle, bool additive, const core::string& folder,
                                          bool skipProbeSets)
{
    FlushKit();
    GIRuntimeInputs inputs = Inputs();
    Hash128Set wantedSystems = WantedSystems(inputs.sceneMapping, sceneHandle, additive);
    Hash128Set wantedProbeSets = WantedProbeSets(inputs.sceneMapping, skipProbeSets);
    // INT_MAX milliseconds is about 24 days, so the budget never cuts the load short in practice
    // and the return values can be ignored.
    LoadSystemsWithinBudget(folder, wantedSystems, INT_MAX);
    LoadProbeSetsWithinBudget(folder, wantedProbeSets, INT_MAX);
    ProbeSetLookup lookup(kMemTempAlloc);
    PrepareSync(inputs, wantedProbeSets, lookup);
    ApplySync(wantedSystems, wantedProbeSets, additive, lookup);
    // Comes after ApplySync, when unwanted systems and probe sets have already been taken from the
    // kit, and also covers data that was loaded but not registered.
    if (!additive)
    {
        m_DataStore.UnloadSystemsNotIn(wantedSystems);
        m_DataStore.UnloadProbeSetsNotIn(wantedProbeSets);
    }
    ReAddLoadedData(lookup);
    // The light probes get the address of the manager's own array rather than a separate result.
    if (inputs.lightProbes != nullptr)
        inputs.lightProbes->SetRealtimeCoefficients(&m_RealtimeCoefficients);
    BindOutputTextures();
}

bool EnlightenRuntimeManager::LoadSceneGIStep(int32_t budgetMs, int32_t sceneHandle, LightmapSettings*,
                                              int32_t loadMode)
{
    // The lightmap settings argument is not used; the scene mapping comes from Inputs().
    return LoadSceneGIStepFromFolder(budgetMs, SceneGIFolder(sceneHandle), loadMode);
}

// Called repeatedly until it returns true. Until then it only fills the data store, and nothing is
// registered with the kit. The wanted sets are rebuilt on each call, so a mapping that changes
// between steps is picked up.
bool EnlightenRuntimeManager::LoadSceneGIStepFromFolder(int32_t budgetMs, const core::string& folder,
                                                        int32_t loadMode)
{
    GIRuntimeInputs inputs = Inputs();
    Hash128Set wantedSystems = WantedSystems(inputs.sceneMapping, 0, false);
    Hash128Set wantedProbeSets = WantedProbeSets(inputs.sceneMapping, false);
    int32_t left = LoadSystemsWithinBudget(folder, wantedSystems, budgetMs);
    // Probe sets get what the systems left over: with a budget of 5 ms and 2 ms spent, they have
    // 3. A remainder of 0 counts as used up, so a budget below 1 never completes.
    if (left < 1 || LoadProbeSetsWithinBudget(folder, wantedProbeSets, left) < 1)
        return false;
    ProbeSetLookup lookup(kMemTempAlloc);
    PrepareSync(inputs, wantedProbeSets, lookup);
    ApplySync(wantedSystems, wantedProbeSets, IsAdditive(loadMode), lookup);
    // CreateUpdateManager may have left no manager, in which case there is nothing to kick off.
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->EnqueueWorkerCommand();
        m_UpdateManager->Update();
    }
    // Lifts the suspension set by SuspendUpdates, and only once the load has completed.
    m_Suspended = false;
    return true;
}

// Undoes AddSystem for a hash; an unknown hash is ignored. The update manager must exist, which
// SyncSystems checks before calling.
void EnlightenRuntimeManager::RemoveSystem(const Hash128& hash)
{
    auto guidEntry = m_CurrentSystemGuids.find(hash);
    if (guidEntry == m_CurrentSystemGuids.end())
        return;
    Geo::GeoGuid guid = guidEntry->second;
    auto space = m_SystemSolutionSpaces.find(guid);
    // The solution space is released while the system is still registered, before the system
    // itself is removed.
    if (space != m_SystemSolutionSpaces.end())
    {
        m_UpdateManager->ReleaseSystemSolutionSpaces(&space->second, 1);
        m_SystemSolutionSpaces.erase(space);
    }
    m_UpdateManager->RemoveSystem(guid);
    m_SystemGuidToHash.erase(guid);
    m_SystemGuidToObject.erase(guid);
    m_CurrentSystems.Remove(hash);
    m_CurrentSystemGuids.erase(guidEntry);
    // Queued albedo work goes too, or the queues would name a system that is no longer there.
    m_PendingAlbedo.erase(guid);
    m_PendingRerender.erase(guid);
}

// Builds the kit's system, its two output textures and its solution space, then registers them.
// Each failure releases what was made so far, logs and returns false, and the manager's tables are
// written only after the kit has accepted the system.
bool EnlightenRuntimeManager::AddSystem(const Hash128& hash)
{
    RadiosityData* data = m_DataStore.FindSystem(hash);
    if (data == nullptr || data->systemCore == nullptr)
    {
        LogSystemError("Error adding Enlighten system data: %s. RadiosityData is missing.", hash);
        return false;
    }
    AtlasedSystem* system = static_cast<AtlasedSystem*>(m_UpdateManager->AllocateSystem(data->systemCore));
    if (system == nullptr)
    {
        LogSystemError("Error adding Enlighten system %s: Failed to allocate system.", hash);
        return false;
    }
    const Geo::GeoGuid guid = system->GetGuid();
    int32_t width = 0, height = 0;
    data->GetOutputSize(width, height);
    const LightmapSettingsHooks& hooks = GetLightmapSettingsHooks();
    const int32_t colorSpace = hooks.isLinearColorSpace && hooks.isLinearColorSpace() ? 1 : 0;
    Enlighten::IGpuTexture* outputs[2] = {};
    for (int32_t i = 0; i < 2; ++i)
    {
        // This call comes before GetAtlas() is read below. Without a destination the row size is 0
        // and the atlas is not touched.
        uint8_t* destination = GetAtlasOutputPointer(hash, system, i);
        // Only output 0 follows the irradiance format: RGB9E5 when it is HDR, RGBA8 otherwise.
        // Output 1 is RGBA8 either way.
        int32_t kitFormat = i == 0 && IsIrradianceFormatHDR(m_IrradianceFormat) ? Enlighten::kGpuTextureFormatRGB9E5
                                                                                 : Enlighten::kGpuTextureFormatRGBA8;
        int32_t rowBytes = destination != nullptr ? system->GetAtlas()->rowBytes[i] : 0;
        outputs[i] = CreateOrvixGPUTexture(
            CreateOrvixGPUTextureUpdater(kitFormat, rowBytes, destination, width, height, colorSpace, i));
    }
    // An output texture that could not be made is not handed to the kit: the system is skipped.
    if (outputs[0] == nullptr || outputs[1] == nullptr)
    {
        for (Enlighten::IGpuTexture* output : outputs)
            if (output != nullptr)
                output->Release();
        m_UpdateManager->ReleaseSystem(system);
        LogSystemError("Error adding Enlighten system %s: Failed to allocate output textures.", hash);
        return false;
    }
    int32_t formatCode = IsIrradianceFormatHDR(m_IrradianceFormat) ? 5 : 6;
    Enlighten::SolutionSpace* space =
        m_UpdateManager->AllocateSystemSolutionSpace(data->systemCore, outputs, 2, formatCode);
    if (space == nullptr)
    {
        for (Enlighten::IGpuTexture* output : outputs)
            output->Release();
        m_UpdateManager->ReleaseSystem(system);
        LogSystemError("Error adding Enlighten system %s: Failed to allocate system solution space.", hash);
        return false;
    }
    // A system object the kit refuses stays ours: it is freed here rather than removed by GUID, which
    // would take away another system already added under that GUID.
    if (!m_UpdateManager->AddSystem(system))
    {
        // The outputs are not released one by one here, unlike in the branches above, because the
        // solution space has taken them. The kit is flushed after the space is released and before
        // the system is freed.
        m_UpdateManager->ReleaseSystemSolutionSpaces(&space, 1);
        m_UpdateManager->FlushAndWait();
        m_UpdateManager->ReleaseSystem(system);
        LogSystemError("Error adding Enlighten system %s: Failed to add system to manager.", hash);
        return false;
    }
    m_UpdateManager->SetSystemSolutionSpace(system, space);
    m_UpdateManager->SetSystemEnvironment(guid, m_EnvironmentGuid);
    // These tables must change together: the set drives the next difference, and the hash and GUID
    // maps lead to each other and to the kit objects. RemoveSystem clears the same ones.
    m_CurrentSystems.Add(hash);
    m_CurrentSystemGuids[hash] = guid;
    m_SystemGuidToObject[guid] = system;
    m_SystemGuidToHash[guid] = hash;
    m_SystemSolutionSpaces[guid] = space;
    // A new system has no albedo or emission yet, so it is queued for a render.
    m_PendingRerender.insert(guid);
    return true;
}

void EnlightenRuntimeManager::SyncSystems(const Hash128Set& wanted, bool dropRemovedData, bool onlyAdd)
{
    if (m_UpdateManager == nullptr)
        return;
    dynamic_array<Hash128> toAdd(kMemTempAlloc);
    dynamic_array<Hash128> toRemove(kMemTempAlloc);
    // With A and B wanted and B and C current, A is added and C removed, while B is left
    // untouched.
    DifferenceHash128Sets(wanted, m_CurrentSystems, toAdd, toRemove);
    if (toAdd.empty() && (onlyAdd || toRemove.empty()))
        return;
    bool changed = false;
    if (!onlyAdd)
    {
        for (const Hash128& hash : toRemove)
        {
            RemoveSystem(hash);
            changed = true;
        }
    }
    for (const Hash128& hash : toAdd)
        changed = AddSystem(hash) || changed;
    if (changed)
        m_UpdateManager->UpdateEverything(-1);
    // Data is unloaded only after its system has left the kit, and the flush before each unload
    // keeps kit work from still reading it.
    if (dropRemovedData && !onlyAdd)
    {
        for (const Hash128& hash : toRemove)
        {
            FlushKit();
            m_DataStore.UnloadSystem(hash);
        }
    }
}

void EnlightenRuntimeManager::SyncProbeSets(const Hash128Set& wanted, bool dropRemovedData, const ProbeSetLookup& lookup)
{
    if (m_UpdateManager == nullptr)
        return;
    dynamic_array<Hash128> toAdd(kMemTempAlloc);
    dynamic_array<Hash128> toRemove(kMemTempAlloc);
    DifferenceHash128Sets(wanted, m_CurrentProbeSets, toAdd, toRemove);
    if (toAdd.empty() && toRemove.empty())
        return;
    bool changed = false;
    for (const Hash128& hash : toRemove)
    {
        // The hash comes from m_CurrentProbeSets, which is kept in step with this map, so the
        // entry exists. The GUID is copied because the entry is erased below.
        Geo::GeoGuid guid = m_CurrentProbeSetGuids[hash];
        m_UpdateManager->RemoveProbeSet(guid);
        m_ProbeSetGuidToHash.erase(guid);
        m_ProbeSets.erase(guid);
        m_CurrentProbeSets.Remove(hash);
        m_CurrentProbeSetGuids.erase(hash);
        changed = true;
    }
    for (const Hash128& hash : toAdd)
    {
        ProbeSetData* data = m_DataStore.FindProbeSet(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            LogSystemError("Error adding Enlighten probeset %s: Data not available.", hash);
            continue;
        }
        int32_t offset = FindProbeSetOffset(lookup, hash);
        uint32_t count = data->probeSetCore->count;
        // A set the light probes do not list, or one that would reach past the coefficients, is skipped.
        if (offset < 0 || uint64_t(offset) + count > m_RealtimeCoefficients.size())
            continue;
        // The kit receives a pointer to this set's slice of m_RealtimeCoefficients and its size in
        // bytes, so the array must not be resized while the set is in use without a flush. Missing
        // positions are passed as null.
        Enlighten::ProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(
            data->probeSetCore, data->positions ? data->positions->positions.data() : nullptr, 9,
            m_RealtimeCoefficients.data() + offset, count * uint32_t(sizeof(SphericalHarmonicsL2)));
        if (probeSet == nullptr)
        {
            LogSystemError("Error adding Enlighten probe set: Failed to allocate probe set %s.", hash);
            continue;
        }
        Geo::GeoGuid guid = probeSet->guid;
        // As with systems, a refused set is still ours to release, and no table has been touched
        // yet.
        if (!m_UpdateManager->AddProbeSet(probeSet))
        {
            m_UpdateManager->ReleaseProbeSet(probeSet);
            LogSystemError("Error adding Enlighten probe set: Failed to add probe set %s to update manager.", hash);
            continue;
        }
        m_UpdateManager->SetProbeSetEnvironment(guid, m_EnvironmentGuid);
        m_ProbeSets[guid] = ProbeSetEntry{probeSet, 0};
        m_ProbeSetGuidToHash[guid] = hash;
        m_CurrentProbeSets.Add(hash);
        m_CurrentProbeSetGuids[hash] = guid;
        changed = true;
    }
    if (changed)
        m_UpdateManager->UpdateEverything(-1);
    if (dropRemovedData)
    {
        for (const Hash128& hash : toRemove)
        {
            FlushKit();
            m_DataStore.UnloadProbeSet(hash);
        }
    }
}

// Makes the kit match what the store has loaded, in both directions: loaded but unregistered items
// are added, and registered ones without loaded data are removed. The hashes are copied into local
// sets first, since the syncs can unload from the store.
void EnlightenRuntimeManager::ReAddLoadedData(const ProbeSetLookup& lookup)
{
    if (m_UpdateManager == nullptr)
        CreateUpdateManager();
    Hash128Set systems;
    for (const Hash128& hash : m_DataStore.GetLoadedSystems().Sorted())
        systems.Add(hash);
    Hash128Set probeSets;
    for (const Hash128& hash : m_DataStore.GetLoadedProbeSets().Sorted())
        probeSets.Add(hash);
    SyncSystems(systems, true, false);
    SyncProbeSets(probeSets, true, lookup);
}

// Syncs against empty sets, so everything current counts as removed. An empty lookup is enough
// because nothing is added. Without an update manager it returns at once, and no data is dropped
// either.
void EnlightenRuntimeManager::RemoveEverything(bool dropData)
{
    if (m_UpdateManager == nullptr)
        return;
    ProbeSetLookup lookup(kMemTempAlloc);
    SyncSystems(Hash128Set(), dropData, false);
    SyncProbeSets(Hash128Set(), dropData, lookup);
    FlushKit();
}

bool EnlightenRuntimeManager::IsSystemRegistered(const Hash128& systemHash) const
{
    // Both sides must agree: the hash has to be in the manager's table and its GUID known to the
    // kit.
    auto guid = m_CurrentSystemGuids.find(systemHash);
    return guid != m_CurrentSystemGuids.end() && m_UpdateManager != nullptr &&
           m_UpdateManager->IsSystemRegistered(guid->second);
}
