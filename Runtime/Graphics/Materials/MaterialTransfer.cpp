// The material's stored record, one transfer function for every visitor: saved values keyed by
// property name and written in name order, tag overrides and disabled passes as names, and older
// sheets whose keys were records of their own.
#include <map>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/OrvixPropertySheet.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// A key of a sheet stored with version 2 or lower: a record holding the name.
struct StoredPropertyKey
{
    core::string name;
    bool hasName = false;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(name, "name");
        hasName = transfer.DidReadLastProperty();
    }
    bool operator<(const StoredPropertyKey& other) const { return name < other.name; }
};

const char* KeyName(const core::string& key, bool& valid)
{
    valid = true;
    return key.c_str();
}

const char* KeyName(const StoredPropertyKey& key, bool& valid)
{
    valid = key.hasName;
    return key.name.c_str();
}

// Refills the map from what was read: names become IDs (new names are registered), and an ID that
// is already present keeps its first entry.
template <class Key, class T> void StoreByID(const std::map<Key, T>& read, OrvixPropertySheet::PropertyMap<T>& target)
{
    target.clear();
    for (const auto& entry : read)
    {
        bool valid = false;
        const char* text = KeyName(entry.first, valid);
        if (!valid)
            continue;
        FastPropertyName name;
        name.Init(text);
        if (name.IsValid())
            target.emplace(name, entry.second);
    }
}

template <class V, class T>
void TransferPropertyMap(V& transfer, OrvixPropertySheet::PropertyMap<T>& map, const char* fieldName)
{
    if constexpr (V::IsReading())
    {
        if (transfer.IsVersionAtMost(2))
        {
            std::map<StoredPropertyKey, T> read;
            transfer.Transfer(read, fieldName);
            if (transfer.DidReadLastProperty())
                StoreByID(read, map);
            return;
        }
    }
    // Files hold the entries by name, in name order whatever the IDs are.
    std::map<core::string, T> byName;
    if constexpr (V::IsWriting())
        for (const auto& entry : map)
            byName.emplace(entry.first.GetName(), entry.second);
    transfer.Transfer(byName, fieldName);
    if constexpr (V::IsReading())
        if (transfer.DidReadLastProperty())
            StoreByID(byName, map);
}
} // namespace

template <class V> void OrvixTexEnv::Transfer(V& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

template <class V> void OrvixPropertySheet::Transfer(V& transfer)
{
    transfer.SetVersion(3);
    TransferPropertyMap(transfer, m_TexEnvs, "m_TexEnvs");
    TransferPropertyMap(transfer, m_Floats, "m_Floats");
    TransferPropertyMap(transfer, m_Colors, "m_Colors");
}

template <class V> void Material::Transfer(V& transfer)
{
    transfer.SetVersion(6);
    if constexpr (V::IsWriting())
        AddShaderPropertiesBeforeWrite();
    // Reading replaces the saved entries the slots point at.
    if constexpr (V::IsReading())
        m_Slots.Invalidate();
    NamedObject::Transfer(transfer);
    // The remap visitor sees the shader and the textures only.
    if constexpr (V::IsRemap())
    {
        transfer.Transfer(m_Shader, "m_Shader");
        for (auto& entry : m_SavedProperties.m_TexEnvs)
            transfer.Transfer(entry.second.m_Texture, "m_Texture");
        return;
    }
    else
    {
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
        transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
        transfer.Align();
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

        std::map<core::string, core::string> tags;
        std::vector<core::string> disabled;
        if constexpr (V::IsWriting())
            if (m_SharedData != nullptr)
            {
                for (const SharedMaterialData::TagOverride& tag : m_SharedData->overrideTags)
                    tags.emplace(GetShaderTagName(ShaderTag(tag.first)), GetShaderTagName(ShaderTag(tag.second)));
                for (int32_t pass : m_SharedData->disabledPasses)
                    disabled.push_back(GetShaderTagName(ShaderTag(pass)));
            }
        transfer.Transfer(tags, "stringTagMap");
        transfer.Transfer(disabled, "disabledShaderPasses");
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");

        // The keyword set, the instancing flag and the built sheet wait for the awake call.
        if constexpr (V::IsReading())
        {
            UnshareSharedMaterialData();
            SharedMaterialData& data = *m_SharedData;
            data.overrideTags.clear();
            for (const auto& tag : tags)
            {
                const SharedMaterialData::TagOverride entry(GetShaderTagID(tag.first).id,
                                                            GetShaderTagID(tag.second).id);
                auto* at = std::lower_bound(data.overrideTags.begin(), data.overrideTags.end(), entry,
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
                if (at != data.overrideTags.end() && at->first == entry.first)
                    at->second = entry.second;
                else
                    data.overrideTags.insert(at, entry);
            }
            data.disabledPasses.clear();
            for (const core::string& pass : disabled)
                data.disabledPasses.push_back(GetShaderTagID(pass).id);
        }
    }
}

// The sheet is also read and written on its own (tests, and records that embed one).
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(OrvixTexEnv)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(OrvixPropertySheet)
IMPLEMENT_OBJECT_SERIALIZE(Material)
