#pragma once
// The sprite atlas asset: for every sprite packed into its texture pages, the
// placement the sprite takes over when it binds to the atlas, found by the
// sprite's render-data key; plus the packed sprites, their names and the tag by
// which sprites and scripts find the atlas.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Sprite/SpriteAtlasData.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Sprite;
class SpriteRenderData;

class SpriteAtlas : public NamedObject
{
    DECLARE_OBJECT_CLASS(SpriteAtlas)
public:
    SpriteAtlas(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteAtlas() override;

    DECLARE_OBJECT_SERIALIZE()

    // Null when the sprite is not packed here (always for the all-zero key).
    const SpriteAtlasData* GetRenderData(const Sprite& sprite) const;
    const SpriteAtlasData* GetRenderData(const SpriteRenderDataKey& key) const { return m_RenderDataMap.Find(key); }

    const core::string& GetTag() const { return m_Tag; }
    void SetTag(const core::string& tag) { m_Tag = tag; }
    bool IsVariant() const { return m_IsVariant; }
    void SetIsVariant(bool variant) { m_IsVariant = variant; }

    const dynamic_array<PPtr<Sprite>>& GetPackedSprites() const { return m_PackedSprites; }
    const dynamic_array<core::string>& GetPackedSpriteNames() const { return m_PackedSpriteNamesToIndex; }
    const SpriteAtlasDataMap& GetRenderDataMap() const { return m_RenderDataMap; }
    // Tools and tests: packs a sprite under its key with its placement; a key already
    // packed keeps its first placement.
    void AddPackedSprite(const Sprite& sprite, const SpriteAtlasData& placement);

private:
    SpriteAtlasDataMap m_RenderDataMap;
    dynamic_array<PPtr<Sprite>> m_PackedSprites;
    dynamic_array<core::string> m_PackedSpriteNamesToIndex;
    core::string m_Tag;
    bool m_IsVariant;
};

// What binding takes over from the atlas: the placement fields, not the mesh.
void ApplySpriteAtlasData(const SpriteAtlasData& data, SpriteRenderData& target);

void RegisterSpriteAtlasClass();
