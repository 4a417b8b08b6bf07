#pragma once
// The loaded GI data by hash: one RadiosityData per system and one ProbeSetData per probe set, read
// from the GI data files, with the sets of what is committed and what was loaded since the last commit.
// Main thread only; the manager decides what to load and when to commit.
#include <map>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GI/Enlighten/Hash128Set.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"

class GIDataStore
{
public:
    GIDataStore() = default;
    // Frees the map nodes only; call ReleaseAll first to free the blocks.
    ~GIDataStore() = default;
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;

    // Each Load replaces (and frees) what an earlier load of the same part left in the record, so that a
    // system loaded again after a partial failure loses no memory.
    bool LoadInputWorkspace(const core::string& folder, const Hash128& hash);
    bool LoadVisibility(const core::string& folder, const Hash128& hash);
    bool LoadClusterAlbedoWorkspace(const core::string& folder, const Hash128& hash);
    // Reads "rsc", then "rgb" and "ecm"; a failure of either of those unloads the whole system.
    bool LoadSystemCore(const core::string& folder, const Hash128& hash);
    // The four parts in order; false when any failed (the later ones are still tried).
    bool LoadSystem(const core::string& folder, const Hash128& hash);
    // Reads "rpc", then "pos"; a failed "pos" unloads the probe set.
    bool LoadProbeSet(const core::string& folder, const Hash128& hash);

    void UnloadSystem(const Hash128& hash);
    void UnloadProbeSet(const Hash128& hash);
    RadiosityData* FindSystem(const Hash128& hash);
    ProbeSetData* FindProbeSet(const Hash128& hash);
    // Whether the system's core was read (it is new or committed).
    bool HoldsSystem(const Hash128& hash) const;
    bool HoldsProbeSet(const Hash128& hash) const;

    void CommitLoaded();
    void UnloadSystemsNotIn(const Hash128Set& wanted);
    void UnloadProbeSetsNotIn(const Hash128Set& wanted);
    // Unloads every system for which isActive answers false.
    template <typename IsActive> void UnloadUnusedSystems(IsActive isActive)
    {
        dynamic_array<Hash128> unused(kMemTempAlloc);
        for (auto& entry : m_SystemData)
            if (!isActive(entry.first))
                unused.push_back(entry.first);
        for (const Hash128& hash : unused)
            UnloadSystem(hash);
    }
    // Releases every record and empties all sets.
    void ReleaseAll();

    const Hash128Set& GetLoadedSystems() const { return m_LoadedSystems; }
    const Hash128Set& GetNewSystems() const { return m_NewSystems; }
    const Hash128Set& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const Hash128Set& GetNewProbeSets() const { return m_NewProbeSets; }
    const std::map<Hash128, RadiosityData>& GetSystemData() const { return m_SystemData; }
    const std::map<Hash128, ProbeSetData>& GetProbeSetData() const { return m_ProbeSetData; }

private:
    Hash128Set m_LoadedSystems;
    Hash128Set m_NewSystems;
    std::map<Hash128, RadiosityData> m_SystemData;
    Hash128Set m_LoadedProbeSets;
    Hash128Set m_NewProbeSets;
    std::map<Hash128, ProbeSetData> m_ProbeSetData;
};
