// Tag, layer and sorting-layer tables.
#include "Runtime/Objects/Tags/TagsAndLayers.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

static const core::string& SharedEmptyString()
{
    static const core::string s_Empty(kMemString);
    return s_Empty;
}

TagsAndLayers::TagsAndLayers() : m_SortingLayers(kMemResource), m_DefaultSortingLayerIndex(0), m_LogInstanceID(0)
{
    Reset();
}

void TagsAndLayers::Reset()
{
    m_NameToTag.clear();
    m_TagToName.clear();
    m_LayerNameToIndex.clear();
    for (core::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();

    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerIndex = 0;

    RegisterDefaultTag(0, "Untagged");
    RegisterDefaultTag(1, "Respawn");
    RegisterDefaultTag(2, "Finish");
    RegisterDefaultTag(3, "EditorOnly");
    RegisterDefaultTag(5, "MainCamera");
    RegisterDefaultTag(7, "GameController");
    RegisterDefaultTag(6, "Player");

    RegisterDefaultLayer(0, "Default");
    RegisterDefaultLayer(1, "TransparentFX");
    RegisterDefaultLayer(2, "Ignore Raycast");
    RegisterDefaultLayer(4, "Water");
    RegisterDefaultLayer(5, "UI");
}

void TagsAndLayers::LogDuplicate(const char* prefix, const core::string& name) const
{
    core::string message(prefix);
    message.append(name);
    message.append(" already registered");
    LogMessage(message.c_str(), 0, "", __LINE__, kLogModeLog, m_LogInstanceID);
}

void TagsAndLayers::RegisterDefaultTag(int32_t tag, const core::string& name)
{
    if (!m_NameToTag.emplace(name, tag).second && !name.empty())
        LogDuplicate("Default GameObject Tag: ", name);
    if (!m_TagToName.emplace(uint32_t(tag), name).second)
        LogDuplicate("Default GameObject Tag for name: ", name);
}

void TagsAndLayers::RegisterDefaultLayer(uint32_t layer, const core::string& name)
{
    // The layer indexes a fixed table of 32 names.
    if (layer >= kLayerCount)
    {
        LogMessage("Layer index out of bounds", 0, "", __LINE__, kLogModeError, m_LogInstanceID);
        return;
    }
    if (!m_LayerNameToIndex.emplace(name, layer).second && !name.empty())
        LogDuplicate("Default GameObject BitMask: ", name);
    if (!m_LayerNames[layer].empty())
        LogDuplicate("Default GameObject BitMask for name: ", name);
    else
        m_LayerNames[layer] = name;
}

int32_t TagsAndLayers::StringToTag(const core::string& name) const
{
    NameToTagMap::const_iterator it = m_NameToTag.find(name);
    return it != m_NameToTag.end() ? it->second : -1;
}

const core::string& TagsAndLayers::TagToString(uint32_t tag) const
{
    TagToNameMap::const_iterator it = m_TagToName.find(tag);
    return it != m_TagToName.end() ? it->second : SharedEmptyString();
}

const core::string& TagsAndLayers::LayerToName(uint32_t layer) const
{
    if (layer < kLayerCount)
        return m_LayerNames[layer];
    LogMessage("Layer index out of bounds", 0, "", __LINE__, kLogModeError, m_LogInstanceID);
    return SharedEmptyString();
}

uint32_t TagsAndLayers::GetSortingLayerUniqueIDFromValue(int32_t value) const
{
    const int64_t position = int64_t(value) + m_DefaultSortingLayerIndex;
    if (position < 0 || position >= int64_t(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[size_t(position)].uniqueID;
}

uint32_t TagsAndLayers::GetSortingLayerUniqueIDFromName(const core::string& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.name == name)
            return entry.uniqueID;
    }
    return 0;
}

int32_t TagsAndLayers::GetSortingLayerValueFromID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int32_t(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

bool TagsAndLayers::IsSortingLayerIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == uniqueID)
            return true;
    }
    return false;
}

void TagsAndLayers::GetUserTagNames(bool forSerializedFile, dynamic_array<core::string>& names) const
{
    names.clear();
    for (TagToNameMap::const_iterator it = m_TagToName.lower_bound(kFirstUserTag);
         it != m_TagToName.end() && it->first <= uint32_t(kLastUserTag); ++it)
    {
        if (forSerializedFile && it->second.empty())
            continue;
        names.push_back(it->second);
    }
}

void TagsAndLayers::RegisterUserTags(const core::string* names, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        RegisterDefaultTag(int32_t(kFirstUserTag + i), names[i]);
}

void TagsAndLayers::RegisterUserLayers(const core::string* names, size_t count)
{
    const size_t end = count < size_t(kLayerCount) ? count : size_t(kLayerCount);
    for (size_t layer = kFirstUserLayer; layer < end; ++layer)
        RegisterDefaultLayer(uint32_t(layer), names[layer]);
}

void TagsAndLayers::SetSortingLayers(const SortingLayerEntry* entries, size_t count)
{
    m_SortingLayers.assign(entries, entries + count);
    EnsureDefaultSortingLayer();
}

void TagsAndLayers::EnsureDefaultSortingLayer()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = int32_t(i);
            return;
        }
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerIndex = 0;
}

core::string TagsAndLayers::GetVersion1LayerFieldName(int layer)
{
    return FormatString(layer < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", layer);
}
