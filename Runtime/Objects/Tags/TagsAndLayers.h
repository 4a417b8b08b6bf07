#pragma once
// The names behind the scene's small integer vocabularies: tags, the 32 layers
// and the sorting layers. The tag manager keeps one of these and adds the
// manager and serialization parts around it.
#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Tags/SortingLayerEntry.h"

class TagsAndLayers
{
public:
    enum
    {
        kLayerCount = 32,
        kFirstUserLayer = 8,
        kFirstUserTag = 20000,
        kLastUserTag = 30000,
        kSerializedVersion = 2,
    };

    // Starts with the built-in tags, layers and sorting layer.
    TagsAndLayers();

    // Back to the built-in names only.
    void Reset();
    // The instance ID that messages about duplicates are attached to.
    void SetLogInstanceID(int32_t instanceID) { m_LogInstanceID = instanceID; }

    // The first registration of a name and of a value wins; duplicates are
    // logged. Layers outside 0-31 are refused with an error.
    void RegisterDefaultTag(int32_t tag, const core::string& name);
    void RegisterDefaultLayer(uint32_t layer, const core::string& name);

    // -1 when no tag has the name.
    int32_t StringToTag(const core::string& name) const;
    // The shared empty string when the tag has no name.
    const core::string& TagToString(uint32_t tag) const;
    // Layers outside 0-31 log "Layer index out of bounds" and give "".
    const core::string& LayerToName(uint32_t layer) const;

    uint32_t GetSortingLayerUniqueIDFromValue(int32_t value) const;
    uint32_t GetSortingLayerUniqueIDFromName(const core::string& name) const;
    int32_t GetSortingLayerValueFromID(uint32_t uniqueID) const;
    bool IsSortingLayerIDValid(uint32_t uniqueID) const;
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }

    // Serialized form. Tags: the names of the user tags (20000-30000) by value;
    // when writing a serialized file, unnamed ones are left out.
    void GetUserTagNames(bool forSerializedFile, dynamic_array<core::string>& names) const;
    // The i-th name becomes tag 20000 + i.
    void RegisterUserTags(const core::string* names, size_t count);
    // Names at positions 8 up to min(count, 32); the built-in positions are ignored.
    void RegisterUserLayers(const core::string* names, size_t count);
    // All 32 names, index = layer.
    const core::string* GetLayerNames() const { return m_LayerNames; }
    // Replaces the sorting layers and makes sure "Default" (ID 0) is among them.
    void SetSortingLayers(const SortingLayerEntry* entries, size_t count);
    // Inserts {"Default", 0} at the front when no entry has ID 0, then finds it.
    void EnsureDefaultSortingLayer();
    // Version 1 stored each layer as its own field: "Builtin Layer %d" (0-7), "User Layer %d".
    static core::string GetVersion1LayerFieldName(int layer);

private:
    typedef std::map<core::string, int32_t, std::less<core::string>,
                     stl_allocator<std::pair<const core::string, int32_t>, kMemPermanent>>
        NameToTagMap;
    typedef std::map<uint32_t, core::string, std::less<uint32_t>,
                     stl_allocator<std::pair<const uint32_t, core::string>, kMemPermanent>>
        TagToNameMap;
    typedef std::map<core::string, uint32_t, std::less<core::string>,
                     stl_allocator<std::pair<const core::string, uint32_t>, kMemPermanent>>
        LayerNameMap;

    void LogDuplicate(const char* prefix, const core::string& name) const;

    NameToTagMap m_NameToTag;
    TagToNameMap m_TagToName;
    LayerNameMap m_LayerNameToIndex;
    core::string m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
    int32_t m_LogInstanceID;
};
