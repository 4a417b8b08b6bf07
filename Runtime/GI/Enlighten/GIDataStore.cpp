// Loading, committing and unloading GI data by hash.
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "StandIns/GIKit/GeoBlocks.h"
#include "StandIns/GIKit/GeoMemory.h"

namespace
{
// Keeps the GI blocks of each system and probe set in a record under their hash. A load reads into
// a local or a cleared field, then stores the block in the record. A core that loads completely
// puts its hash in the "new" set, CommitLoaded moves that set into the "loaded" set, and the
// UnloadNotIn calls compare only the loaded set with what is wanted. Unloading drops the record
// and takes the hash out of both sets.
void CommitInto(Hash128Set& from, Hash128Set& into)
{
    for (const Hash128& hash : from.Sorted())
        into.Add(hash);
    from.Free();
}

// Loaded {A, B} against wanted {B, C} unloads A; C, wanted but not loaded, is left for the caller
// to load. The differences go into separate arrays because unload removes hashes from the loaded
// set itself.
template <typename Unload> void UnloadNotIn(const Hash128Set& loaded, const Hash128Set& wanted, Unload unload)
{
    dynamic_array<Hash128> wantedNotLoaded(kMemTempAlloc);
    dynamic_array<Hash128> loadedNotWanted(kMemTempAlloc);
    DifferenceHash128Sets(wanted, loaded, wantedNotLoaded, loadedNotWanted);
    for (const Hash128& hash : loadedNotWanted)
        unload(hash);
}
} // namespace

bool GIDataStore::LoadInputWorkspace(const core::string& folder, const Hash128& hash)
{
    Enlighten::InputWorkspace* block = nullptr;
    if (!ReadInputWorkspaceFile(block, folder, hash, -1, false))
        return false;
    // The record is looked up, and created if absent, only after the read succeeded, so a missing
    // file leaves no empty record and keeps an earlier block.
    RadiosityData& data = m_SystemData[hash];
    Enlighten::DeleteInputWorkspace(data.inputWorkspace);
    data.inputWorkspace = block;
    return true;
}

bool GIDataStore::LoadVisibility(const core::string& folder, const Hash128& hash)
{
    void* block = nullptr;
    if (!ReadVisibilityFile(block, folder, hash, -1, false))
        return false;
    RadiosityData& data = m_SystemData[hash];
    Geo::AlignedFree(data.visibilityData, "VisibilityData");
    data.visibilityData = block;
    return true;
}

bool GIDataStore::LoadClusterAlbedoWorkspace(const core::string& folder, const Hash128& hash)
{
    Enlighten::ClusterAlbedoWorkspaceMaterialData* block = nullptr;
    if (!ReadClusterAlbedoWorkspaceFile(block, folder, hash, -1, false))
        return false;
    RadiosityData& data = m_SystemData[hash];
    Enlighten::DeleteClusterAlbedoWorkspaceMaterialData(data.clusterAlbedoMaterialData);
    data.clusterAlbedoMaterialData = block;
    return true;
}

// The system counts as held only once all three files are read. If the core file itself fails, the
// record stays as it was; a later failure drops all of it, including parts read by the other
// loads.
bool GIDataStore::LoadSystemCore(const core::string& folder, const Hash128& hash)
{
    Enlighten::RadSystemCore* core = nullptr;
    if (!ReadSystemCoreFile(core, folder, hash, -1, false))
        return false;
    RadiosityData& data = m_SystemData[hash];
    Enlighten::DeleteRadSystemCore(data.systemCore);
    data.systemCore = core;
    // The texture and chart map belong to the core just replaced. Both fields are cleared before
    // the readers write straight into them, so UnloadSystem meets no stale pointer if the first
    // read fails.
    if (data.rgbxTexture != nullptr)
        data.rgbxTexture->Release();
    data.rgbxTexture = nullptr;
    GITexelImage::Release(data.chartMap);
    data.chartMap = nullptr;
    if (!ReadRGBXTextureFile(data.rgbxTexture, folder, hash, -1, false) ||
        !ReadChartMapFile(data.chartMap, folder, hash, -1, false))
    {
        UnloadSystem(hash);
        return false;
    }
    m_NewSystems.Add(hash);
    return true;
}

bool GIDataStore::LoadSystem(const core::string& folder, const Hash128& hash)
{
    bool ok = LoadInputWorkspace(folder, hash);
    // The load stands left of && so that it runs even when an earlier part failed.
    ok = LoadVisibility(folder, hash) && ok;
    ok = LoadClusterAlbedoWorkspace(folder, hash) && ok;
    ok = LoadSystemCore(folder, hash) && ok;
    return ok;
}

bool GIDataStore::LoadProbeSet(const core::string& folder, const Hash128& hash)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!ReadProbeSetCoreFile(core, folder, hash, -1, false))
        return false;
    ProbeSetData& data = m_ProbeSetData[hash];
    // Core and positions are replaced as a pair, and only once the new core is in hand.
    data.Release();
    data.probeSetCore = core;
    if (!ReadProbeSetPositionsFile(data.positions, folder, hash, -1, false))
    {
        UnloadProbeSet(hash);
        return false;
    }
    m_NewProbeSets.Add(hash);
    return true;
}

// The hash must not refer to the key inside the map: it is read again after the erase has
// destroyed that node.
void GIDataStore::UnloadSystem(const Hash128& hash)
{
    auto found = m_SystemData.find(hash);
    if (found != m_SystemData.end())
    {
        found->second.Release();
        m_SystemData.erase(found);
    }
    m_LoadedSystems.Remove(hash);
    m_NewSystems.Remove(hash);
}

void GIDataStore::UnloadProbeSet(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    if (found != m_ProbeSetData.end())
    {
        found->second.Release();
        m_ProbeSetData.erase(found);
    }
    m_LoadedProbeSets.Remove(hash);
    m_NewProbeSets.Remove(hash);
}

// The pointer stays good while other systems come and go, since map nodes do not move, but ends
// with this system's unload.
RadiosityData* GIDataStore::FindSystem(const Hash128& hash)
{
    auto found = m_SystemData.find(hash);
    return found != m_SystemData.end() ? &found->second : nullptr;
}

ProbeSetData* GIDataStore::FindProbeSet(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    return found != m_ProbeSetData.end() ? &found->second : nullptr;
}

bool GIDataStore::HoldsSystem(const Hash128& hash) const
{
    // Asks the sets and not the map, because a record can exist with some parts read and no core.
    return m_LoadedSystems.Contains(hash) || m_NewSystems.Contains(hash);
}

bool GIDataStore::HoldsProbeSet(const Hash128& hash) const
{
    return m_LoadedProbeSets.Contains(hash) || m_NewProbeSets.Contains(hash);
}

void GIDataStore::CommitLoaded()
{
    CommitInto(m_NewSystems, m_LoadedSystems);
    CommitInto(m_NewProbeSets, m_LoadedProbeSets);
}

void GIDataStore::UnloadSystemsNotIn(const Hash128Set& wanted)
{
    UnloadNotIn(m_LoadedSystems, wanted, [this](const Hash128& hash) { UnloadSystem(hash); });
}

void GIDataStore::UnloadProbeSetsNotIn(const Hash128Set& wanted)
{
    UnloadNotIn(m_LoadedProbeSets, wanted, [this](const Hash128& hash) { UnloadProbeSet(hash); });
}

void GIDataStore::ReleaseAll()
{
    // Blocks are released first, as clearing the maps would only drop the pointers to them.
    for (auto& entry : m_SystemData)
        entry.second.Release();
    for (auto& entry : m_ProbeSetData)
        entry.second.Release();
    m_SystemData.clear();
    m_ProbeSetData.clear();
    m_LoadedSystems.Free();
    m_NewSystems.Free();
    m_LoadedProbeSets.Free();
    m_NewProbeSets.Free();
}
