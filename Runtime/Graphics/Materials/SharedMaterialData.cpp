// The counted block of a material's built values, and its copy for a writer that is not alone.
#include "Runtime/Graphics/Materials/SharedMaterialData.h"

#include <algorithm>

// Creates, copies and queries the block. Clone goes through the copying constructor, which carries
// the built flag and hashes along, so a copy of built data needs no rebuild. Tag overrides are
// kept sorted by tag ID, which both the lookup and the setter rely on for their binary search.
SharedMaterialData::SharedMaterialData(MemoryLabel label)
    : ThreadSharedObject<SharedMaterialData>(label), properties(label), disabledPasses(label), overrideTags(label)
{
}

SharedMaterialData::SharedMaterialData(const SharedMaterialData& source, MemoryLabel label)
    : ThreadSharedObject<SharedMaterialData>(label), shader(source.shader), properties(source.properties, label),
      keywords(source.keywords), shadowCasterHash(source.shadowCasterHash), stateKey(source.stateKey),
      flags(source.flags), owner(source.owner), disabledPasses(label), overrideTags(label)
{
    disabledPasses.assign(source.disabledPasses.begin(), source.disabledPasses.end());
    overrideTags.assign(source.overrideTags.begin(), source.overrideTags.end());
}

SharedMaterialData* SharedMaterialData::Create(MemoryLabel label)
{
    return EngineNew<SharedMaterialData>(label, label);
}

SharedMaterialData* SharedMaterialData::Clone(const SharedMaterialData& source)
{
    // The copy is allocated under the source's own label.
    const MemoryLabel label = source.GetMemoryLabel();
    return EngineNew<SharedMaterialData>(label, source, label);
}

namespace
{
bool NameLess(const SharedMaterialData::TagOverride& entry, int32_t tagID)
{
    return entry.first < tagID;
}
} // namespace

int32_t SharedMaterialData::FindOverrideTag(int32_t tagID) const
{
    const auto it = std::lower_bound(overrideTags.begin(), overrideTags.end(), tagID, &NameLess);
    // The search stops at the first ID not below the tag, so equality must still be tested: with
    // (3,7) and (9,2), tag 5 lands on 9 and gives 0.
    return it != overrideTags.end() && it->first == tagID ? it->second : 0;
}

void SharedMaterialData::SetOverrideTag(int32_t tagID, int32_t valueID)
{
    TagOverride* it = std::lower_bound(overrideTags.begin(), overrideTags.end(), tagID, &NameLess);
    const bool present = it != overrideTags.end() && it->first == tagID;
    if (valueID <= 0)
    {
        if (present)
            overrideTags.erase(it);
        return;
    }
    // The insertion point is the search result, which keeps the order: adding tag 5 to 3 and 9
    // puts it between them.
    if (present)
        it->second = valueID;
    else
        overrideTags.insert(it, TagOverride(tagID, valueID));
}

bool SharedMaterialData::IsPassDisabled(int32_t lightModeTagID) const
{
    // A linear search, since the disabled passes are not kept in ID order.
    return std::find(disabledPasses.begin(), disabledPasses.end(), lightModeTagID) != disabledPasses.end();
}
