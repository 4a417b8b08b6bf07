#pragma once
// The lights the solver holds, by their GI identity (the light hash extended with the lightmapping
// mask), and what goes to the kit for one light. A light whose relevant settings change gets a new
// identity, so it is taken out and added again.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Hashing/Hash128.h"
#include "StandIns/GIKit/EnlightenUpdateManager.h"

class SharedLightData;

struct GILightEntry
{
    Hash128 hash;
    int32_t instanceID = 0;
};

class GILightSet
{
public:
    // Takes `current` as the new content (any order, equal hashes kept as often as they come) and
    // reports the hashes that left and the entries that came; false when nothing changed.
    bool Update(std::vector<GILightEntry> current, std::vector<Hash128>& removed, std::vector<GILightEntry>& added);
    const std::vector<GILightEntry>& GetEntries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

private:
    // Sorted by hash.
    std::vector<GILightEntry> m_Entries;
};

// The kit's record of the light (GUID left to the caller): false for what is not sent, area lights
// and lights without bounce. The colour is the final linear colour times the bounce intensity with
// linear intensity, else intensity x channel x bounce made linear (alpha as it comes).
bool BuildGILightRecord(const SharedLightData& light, bool lightsUseLinearIntensity, Enlighten::LightRecord& record);
