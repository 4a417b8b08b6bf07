#pragma once
// The sprite asset (class 213): a rectangle of a texture with pivot, nine-patch
// border and pixels per unit, its embedded render data, and the users it tells
// when that render data is replaced or the sprite goes away.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class Sprite;
class SpriteAtlas;

// What draws or follows a sprite. A user sits in at most one sprite's list.
class SpriteUser
{
public:
    SpriteUser() : m_SpriteNode(this) {}
    // The sprite is going away: forget any pointer to it.
    virtual void OnSpriteDestroyed() = 0;
    // The sprite's render data was replaced (atlas binding): rebuild what came from it.
    virtual void OnSpriteChanged() = 0;
    virtual ~SpriteUser() = default;
    // Re-resolves the referenced sprite and moves the node to that sprite's list.
    virtual void UpdateSprite(bool updateBounds) = 0;

    ListNode<SpriteUser>& GetSpriteUserNode() { return m_SpriteNode; }

private:
    ListNode<SpriteUser> m_SpriteNode;
};

// The key under which an atlas keeps this sprite's packed render data.
typedef std::pair<GUID, int64_t> SpriteRenderDataKey;

// The atlas side of binding, installed by the atlas manager; a sprite keeps its own
// render data while a function is missing.
struct SpriteAtlasBinding
{
    // The atlas carrying one of the sprite's tags, or null (a late request may be queued).
    Object* (*findAtlasForSprite)(Sprite& sprite) = nullptr;
    // Copies the placement fields the atlas stores under the sprite's key into the render
    // data; false when the atlas has no entry for it.
    bool (*copyAtlasRenderData)(Object& atlas, const Sprite& sprite, SpriteRenderData& target) = nullptr;
};
SpriteAtlasBinding& GetSpriteAtlasBinding();

class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite)
public:
    static const int32_t kClassID = kClassIDSprite;
    static constexpr float kDefaultPixelsToUnits = 100.0f;
    // Awake modes with this bit set must not look atlases up.
    static const int32_t kAwakeWithoutAtlasLookup = 4;

    Sprite(MemoryLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    DECLARE_OBJECT_SERIALIZE()

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    void SetRenderDataKey(const SpriteRenderDataKey& key) { m_RenderDataKey = key; }

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    // x left, y bottom, z right, w top, in pixels.
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    // A value that is not finite and positive becomes the default.
    void SetPixelsToUnits(float pixelsToUnits);
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector2f& pivot) { m_Pivot = pivot; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(uint32_t extrude) { m_Extrude = extrude; }
    bool IsPolygon() const { return m_IsPolygon; }
    void SetIsPolygon(bool polygon) { m_IsPolygon = polygon; }
    const std::vector<core::string>& GetAtlasTags() const { return m_AtlasTags; }
    void SetAtlasTags(const std::vector<core::string>& tags) { m_AtlasTags = tags; }
    // Outlines in pixels relative to the pivot.
    typedef std::vector<std::vector<Vector2f>> PhysicsShape;
    const PhysicsShape& GetPhysicsShape() const { return m_PhysicsShape; }
    void SetPhysicsShape(const PhysicsShape& shape) { m_PhysicsShape = shape; }

    PPtr<SpriteAtlas> GetSpriteAtlas() const { return m_SpriteAtlas; }
    // A late-registered atlas: stores it, binds again and tells every user, in list order.
    void SetSpriteAtlas(PPtr<SpriteAtlas> atlas);

    // The local box at the position, mirrored by the flips; z extent 0.1.
    AABB GetBounds(const Vector2f& position = Vector2f(0.0f, 0.0f), bool flipX = false, bool flipY = false) const;
    // Texture-space rectangles (x min, y min, x max, y max); (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    // Transparent pixels cut away on each side: left, bottom, right, top.
    Vector4f GetPadding() const;
    // Left plus right border, bottom plus top border.
    Vector2f GetMinSize() const;
    // Tight-packed sprites have no rectangle in their texture.
    bool IsTextureRectValid() const;

    // False when the texture does not resolve; else fresh UVs and, when asked, device buffers.
    bool PrepareRenderData(bool upload);
    void MarkRenderDataDirty();
    bool IsRenderDataReady() const;

    // 0 while none is held.
    uint32_t GetSpriteID() const { return m_SpriteID; }

    // Users link their own nodes here (SpriteUser::UpdateSprite); the sprite never frees one.
    void AddUser(SpriteUser& user);
    ListNode<SpriteUser>& GetUserListHead() { return m_Users; }

private:
    void BindAtlasRenderData(bool allowLookup);

    Rectf m_Rect;
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector4f m_Border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float m_PixelsToUnits = kDefaultPixelsToUnits;
    Vector2f m_Pivot = Vector2f(0.0f, 0.0f);
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteRenderDataKey m_RenderDataKey;
    std::vector<core::string> m_AtlasTags;
    PPtr<SpriteAtlas> m_SpriteAtlas;
    SpriteRenderData m_RD;
    PhysicsShape m_PhysicsShape;

    ListNode<SpriteUser> m_Users;
    uint32_t m_SpriteID = 0;
};

// Every loaded sprite's coordinates and buffers made stale (the textures reloaded).
void MarkAllSpritesDirty();

void RegisterSpriteClass();
