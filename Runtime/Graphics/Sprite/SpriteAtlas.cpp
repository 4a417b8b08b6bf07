// The sprite atlas: its registration, lookup by render-data key and its stored form.
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"

#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// Stores for each packed sprite the placement that binding copies into the sprite's render data.
// AddPackedSprite or a load fills the map and the two packed lists; GetRenderData then looks a
// sprite up by its render-data key, and ApplySpriteAtlasData copies the record found into the
// sprite's own data. The class enters the type registry through the static registrar at the end.
ObjectTypeInfo SpriteAtlas::s_TypeRecord;

SpriteAtlas::SpriteAtlas(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PackedSprites(kMemDynamicArray), m_PackedSpriteNamesToIndex(kMemDynamicArray),
      m_IsVariant(false)
{
}

SpriteAtlas::~SpriteAtlas() = default;

// The lookup goes by the sprite's current key, not by its identity, so changing that key after
// packing makes this miss. The result points into the map and is not a copy.
const SpriteAtlasData* SpriteAtlas::GetRenderData(const Sprite& sprite) const
{
    return m_RenderDataMap.Find(sprite.GetRenderDataKey());
}

void SpriteAtlas::AddPackedSprite(const Sprite& sprite, const SpriteAtlasData& placement)
{
    // Both lists grow together, so one index means the same sprite in each.
    m_PackedSprites.push_back(PPtr<Sprite>(&sprite));
    m_PackedSpriteNamesToIndex.push_back(core::string(sprite.GetName()));
    m_RenderDataMap.Insert(sprite.GetRenderDataKey(), placement);
}

// Fields of the target that are not assigned here keep the sprite's own values.
void ApplySpriteAtlasData(const SpriteAtlasData& data, SpriteRenderData& target)
{
    target.texture = data.texture;
    target.alphaTexture = data.alphaTexture;
    target.textureRect = data.textureRect;
    target.textureRectOffset = data.textureRectOffset;
    target.atlasRectOffset = data.atlasRectOffset;
    target.settingsRaw = data.settingsRaw;
    target.uvTransform = data.uvTransform;
    target.downscaleMultiplier = data.downscaleMultiplier;
}

// The order of these calls is the stored layout, so reordering them breaks existing data. The map
// does no aligning of its own, so the tag follows it directly.
template <class TransferFunction> void SpriteAtlas::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_PackedSprites, "m_PackedSprites");
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    transfer.Align();
    transfer.Transfer(m_RenderDataMap, "m_RenderDataMap");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsVariant, "m_IsVariant");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteAtlas)

void RegisterSpriteAtlasClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(SpriteAtlas::s_TypeRecord, NamedObject::GetClassTypeRecord(), "SpriteAtlas", "",
                                  kClassIDSpriteAtlas, sizeof(SpriteAtlas), &ProduceObjectOfClass<SpriteAtlas>, false));
}

static ClassRegistrar s_SpriteAtlasRegistrar(&RegisterSpriteAtlasClass);
