#pragma once
// What renderers and pass set-up read of a material: the built property sheet with the keywords,
// hashes, tag overrides and disabled passes, in one counted block. Holders keep a reference for as
// long as they draw; the material copies the block before it writes while anyone else holds it.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

class Shader;

class SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
public:
    enum Flags : uint8_t
    {
        kFlagBuilt = 1 << 0,
        kFlagInstancingVariants = 1 << 1,
        kFlagHashesStale = 1 << 2,
    };
    // (tag-name ID, tag-value ID), sorted by name, one entry per name.
    typedef std::pair<int32_t, int32_t> TagOverride;

    // Count 1, nothing built.
    static SharedMaterialData* Create(MemoryLabel label);
    // A private copy (count 1) of everything but the count.
    static SharedMaterialData* Clone(const SharedMaterialData& source);

    bool IsBuilt() const { return (flags & kFlagBuilt) != 0; }
    bool HasStaleHashes() const { return (flags & kFlagHashesStale) != 0; }
    // Built from a shader and still current: what every accessor tests before it reads the sheet.
    bool IsFresh() const { return IsBuilt() && shader != nullptr; }

    // Binary search of the sorted overrides; 0 when the tag has none.
    int32_t FindOverrideTag(int32_t tagID) const;
    // A value of 0 or less removes the tag's override.
    void SetOverrideTag(int32_t tagID, int32_t valueID);
    bool IsPassDisabled(int32_t lightModeTagID) const;

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t shadowCasterHash = 0;
    uint32_t stateKey = 0;
    uint8_t flags = 0;
    int32_t owner = 0;
    dynamic_array<int32_t> disabledPasses;
    dynamic_array<TagOverride> overrideTags;

    explicit SharedMaterialData(MemoryLabel label);
    SharedMaterialData(const SharedMaterialData& source, MemoryLabel label);
    virtual ~SharedMaterialData() = default;
};
