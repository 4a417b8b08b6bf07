// The sprite asset: its stored form, bounds and texture-space values, atlas
// binding, the user list and the sprite ID.
#include "Runtime/Graphics/Sprite/Sprite.h"

#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Sprite/SpriteIDGenerator.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Handed to the type registry by RegisterSpriteClass.
ObjectTypeInfo Sprite::s_TypeRecord;

namespace
{
// The atlas reference as stored; the atlas class itself lives with the atlas code.
struct StoredAtlasReference
{
    // Points at the caller's integer, so a read or remap changes that value directly.
    int32_t* instanceID;
    static const char* GetTypeString() { return "PPtr<SpriteAtlas>"; }
    template <class V> void Transfer(V& transfer) { TransferPPtr(*instanceID, transfer); }
};

// The finite test is needed for infinity, which would pass the comparison with zero.
bool IsUsablePixelsToUnits(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// A user may leave the list while it is told, so the next node is taken first.
template <class Call> void ForEachUser(ListNode<SpriteUser>& head, Call call)
{
    // The list is circular and ends where it began, so an empty one makes no call. A callback may
    // unlink its own user, but the next node, already taken, has to stay linked.
    for (ListNode<SpriteUser>* node = head.GetNext(); node != &head;)
    {
        ListNode<SpriteUser>* next = node->GetNext();
        call(*node->GetOwner());
        node = next;
    }
}
} // namespace

// Must stand before Sprite::Transfer, which uses it to transfer the reference.
template <> struct SerializeTraits<StoredAtlasReference>
{
    static const char* GetTypeString(const StoredAtlasReference* = nullptr) { return "PPtr<SpriteAtlas>"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 12;
    template <class V> static void Transfer(StoredAtlasReference& data, V& transfer) { data.Transfer(transfer); }
};

// The function-local static is built on first use, so the binding can be filled in during static
// initialisation whatever the order of the source files. BindAtlasRenderData checks each hook for
// null before calling it.
SpriteAtlasBinding& GetSpriteAtlasBinding()
{
    static SpriteAtlasBinding s_Binding;
    return s_Binding;
}

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_Users.MakeEmptyHead();
}

// Users still linked here are detached without being told; the notice belongs to
// CleanupBeforeDestroy.
Sprite::~Sprite()
{
    m_Users.DetachAll();
}

// One routine reads, writes and remaps. The order of the fields and the Align calls is the stored
// layout, so moving one changes the format. The atlas goes through a local ID, which is stored
// back after the transfer.
template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    int32_t atlasID = m_SpriteAtlas.GetInstanceID();
    StoredAtlasReference atlas{&atlasID};
    // A remap pass visits just the members that hold references: the atlas and the render data.
    if constexpr (TransferFunction::IsRemap())
    {
        transfer.Transfer(atlas, "m_SpriteAtlas");
        m_SpriteAtlas.SetInstanceID(atlasID);
        transfer.Transfer(m_RD, "m_RD");
        return;
    }
    else
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_IsPolygon, "m_IsPolygon");
        transfer.Align();
        transfer.Transfer(m_RenderDataKey, "m_RenderDataKey");
        transfer.Transfer(m_AtlasTags, "m_AtlasTags");
        transfer.Align();
        transfer.Transfer(atlas, "m_SpriteAtlas");
        m_SpriteAtlas.SetInstanceID(atlasID);
        transfer.Align();
        transfer.Transfer(m_RD, "m_RD");
        transfer.Align();
        transfer.Transfer(m_PhysicsShape, "m_PhysicsShape");
        if constexpr (TransferFunction::IsReading())
        {
            // The name and the mesh have been read by now, so the message can give both the sprite
            // and the damage. Loading goes on afterwards.
            if (const char* damage = m_RD.TakeLoadDamage())
                ErrorStringObject(FormatString("Sprite '%s' mesh data is damaged: %s. The mesh is left empty%s.",
                                               GetName(), damage, DescribeObjectFile(GetInstanceID()).c_str())
                                      .c_str(),
                                  GetInstanceID());
            // Bounds, tiles and outlines divide by it: a zero, negative or
            // non-finite value would make them infinite.
            if (!IsUsablePixelsToUnits(m_PixelsToUnits))
                m_PixelsToUnits = kDefaultPixelsToUnits;
            // The flags must equal this one value; a combination with other flags does not count.
            // The copy's coordinates and buffers are then rebuilt on next use.
            if (transfer.GetFlags() == kTransferCopyLiveObject)
                MarkRenderDataDirty();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::SetPixelsToUnits(float pixelsToUnits)
{
    // An unusable value is replaced without a message. The render data is not marked dirty here.
    m_PixelsToUnits = IsUsablePixelsToUnits(pixelsToUnits) ? pixelsToUnits : kDefaultPixelsToUnits;
}

// Binds the atlas once the base class is awake. The mode flag turns off only the search by tag; a
// stored reference is still followed. An existing sprite ID is kept, so waking again does not
// allocate another.
void Sprite::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    BindAtlasRenderData((mode & kAwakeWithoutAtlasLookup) == 0);
    if (m_SpriteID == 0)
        m_SpriteID = GetSpriteIDGenerator().AllocateIndex();
}

// Users are told first, while the render data and ID still exist. Only then are the list, the
// device buffers and the ID given up, with the base class last.
void Sprite::CleanupBeforeDestroy()
{
    ForEachUser(m_Users, [](SpriteUser& user) { user.OnSpriteDestroyed(); });
    m_Users.DetachAll();
    m_RD.ReleaseDeviceBuffers();
    if (m_SpriteID != 0)
        GetSpriteIDGenerator().Release(m_SpriteID);
    // Zero means no ID, so a second cleanup does not release it again.
    m_SpriteID = 0;
    NamedObject::CleanupBeforeDestroy();
}

// The stored reference comes first. Only if it does not resolve, lookup is allowed and the sprite
// has tags is the hook asked for an atlas.
void Sprite::BindAtlasRenderData(bool allowLookup)
{
    const SpriteAtlasBinding& binding = GetSpriteAtlasBinding();
    Object* atlas = PPtrResolveInstanceID(m_SpriteAtlas.GetInstanceID());
    if (atlas == nullptr && allowLookup && !m_AtlasTags.empty() && binding.findAtlasForSprite != nullptr)
    {
        atlas = binding.findAtlasForSprite(*this);
        // Remembering the ID lets the next bind resolve the atlas without a search.
        if (atlas != nullptr)
            m_SpriteAtlas.SetInstanceID(atlas->GetInstanceID());
    }
    // Only the placement comes from the atlas: the mesh stays the sprite's own.
    if (atlas != nullptr && binding.copyAtlasRenderData != nullptr && binding.copyAtlasRenderData(*atlas, *this, m_RD))
        MarkRenderDataDirty();
}

// Lookup is off so that a null atlas stays null instead of being replaced by one found through the
// tags. Users are told after the bind and so see the new placement.
void Sprite::SetSpriteAtlas(PPtr<SpriteAtlas> atlas)
{
    m_SpriteAtlas = atlas;
    BindAtlasRenderData(false);
    ForEachUser(m_Users, [](SpriteUser& user) { user.OnSpriteChanged(); });
}

// Unlinking first keeps a user from being listed twice and moves it over from another sprite.
// Inserting before the head puts it at the end, so users are told in the order they were added.
void Sprite::AddUser(SpriteUser& user)
{
    ListNode<SpriteUser>& node = user.GetSpriteUserNode();
    node.RemoveFromList();
    node.InsertBefore(&m_Users);
}

AABB Sprite::GetBounds(const Vector2f& position, bool flipX, bool flipY) const
{
    const float p = m_PixelsToUnits;
    float minX = -0.5f * m_Rect.width / p - m_Offset.x / p + position.x;
    float maxX = 0.5f * m_Rect.width / p - m_Offset.x / p + position.x;
    float minY = -0.5f * m_Rect.height / p - m_Offset.y / p + position.y;
    float maxY = 0.5f * m_Rect.height / p - m_Offset.y / p + position.y;
    // The flip mirrors about zero after the position was added, so the position is mirrored too:
    // -0.28 to 0.36 becomes -0.36 to 0.28. Swapping the ends keeps the minimum below the maximum.
    if (flipX)
    {
        const float oldMin = minX;
        minX = -maxX;
        maxX = -oldMin;
    }
    if (flipY)
    {
        const float oldMin = minY;
        minY = -maxY;
        maxY = -oldMin;
    }
    const Vector3f center((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f);
    // A small fixed depth keeps the box of a flat sprite from having no volume.
    const Vector3f extent((maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.1f);
    return AABB(center, extent);
}

namespace
{
// A pixel rectangle (x min, y min, x max, y max) of the render data's texture in
// texture space; (0, 0, 1, 1) when the texture does not resolve.
Vector4f PixelsToTextureSpace(const SpriteRenderData& data, float x0, float y0, float x1, float y1)
{
    const Texture2D* texture = data.GetTexture();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    float tx = 0.0f, ty = 0.0f;
    texture->GetTexelSize(tx, ty);
    const float d = data.downscaleMultiplier;
    return Vector4f(d * tx * x0, d * ty * y0, d * tx * x1, d * ty * y1);
}
} // namespace

Vector4f Sprite::GetOuterUV() const
{
    const Rectf& r = m_RD.textureRect;
    return PixelsToTextureSpace(m_RD, r.x, r.y, r.x + r.width, r.y + r.height);
}

// Subtracting the offset finds where the untrimmed sprite would begin in the texture; the borders
// then move inwards from there. With x = 10, offset 2, width 64 and borders 4 and 8, the range is
// 12 to 64 pixels.
Vector4f Sprite::GetInnerUV() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& t = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    return PixelsToTextureSpace(m_RD, r.x - t.x + b.x, r.y - t.y + b.y, r.x - t.x + m_Rect.width - b.z,
                                r.y - t.y + m_Rect.height - b.w);
}

// The space trimmed from each side, in pixels, as left, bottom, right, top. A 64 wide sprite with
// offset 2 and a 50 wide texture rectangle has 2 on the left and 64 - 52 = 12 on the right.
Vector4f Sprite::GetPadding() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& t = m_RD.textureRectOffset;
    return Vector4f(t.x, t.y, m_Rect.width - (t.x + r.width), m_Rect.height - (t.y + r.height));
}

// In pixels: below this size the opposite borders no longer fit side by side.
Vector2f Sprite::GetMinSize() const
{
    return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w);
}

// Bit 0 marks a packed sprite and bit 1 rectangle packing. Only bit 0 alone gives false; 0, 2 and
// 3 give true.
bool Sprite::IsTextureRectValid() const
{
    const bool packed = (m_RD.settingsRaw & 1u) != 0;
    const bool rectanglePacked = (m_RD.settingsRaw & 2u) != 0;
    return !packed || rectanglePacked;
}

// Without a texture it returns false and changes nothing. Coordinates are regenerated before the
// upload so that the buffers do not receive old ones.
bool Sprite::PrepareRenderData(bool upload)
{
    if (m_RD.GetTexture() == nullptr)
        return false;
    m_RD.RegenerateUVs(false, m_Pivot, m_Rect);
    if (upload)
        m_RD.UploadToDevice();
    return true;
}

// Sets flags only; the rebuilding waits for PrepareRenderData.
void Sprite::MarkRenderDataDirty()
{
    m_RD.uvsDirty = true;
    m_RD.buffersDirty = true;
}

bool Sprite::IsRenderDataReady() const
{
    return !m_RD.uvsDirty && !m_RD.buffersDirty;
}

// A change of the global texture settings reloaded every texture: sprite
// coordinates and buffers made against the old sizes are stale.
void MarkAllSpritesDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    // The search is limited to the sprite type, which is what makes the static cast below valid.
    Object::FindObjectsOfType(Sprite::GetClassTypeRecord(), sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->MarkRenderDataDirty();
}

void RegisterSpriteClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Sprite::s_TypeRecord, NamedObject::GetClassTypeRecord(), "Sprite", "",
                                  Sprite::kClassID, sizeof(Sprite), &ProduceObjectOfClass<Sprite>, false));
}

// Constructed during static initialisation, which is how the registration function is handed over
// without a call from elsewhere in the code.
static ClassRegistrar s_SpriteRegistrar(&RegisterSpriteClass);
