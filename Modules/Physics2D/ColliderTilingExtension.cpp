// ColliderTilingExtension: taking tiling records from the sprite renderer and the bounds
// colliders fit themselves to.
#include "Modules/Physics2D/ColliderTilingExtension.h"

#include <cmath>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"

// Tiling records arrive in two ways: pushed here by the renderer's message, which stores and
// rebuilds, or pulled by ReadFromSpriteRenderer, which stores and leaves the rebuild to its
// caller. Both ignore a record equal to the stored one. Whether a stored record can be followed is
// decided later, when IsTilingActive asks IsTilingRecordUsable.
void ColliderTilingExtension::OnSpriteTilingPropertyChange(const SpriteTilingProperty& property)
{
    if (!(property != m_SpriteTilingProperty))
        return;
    m_SpriteTilingProperty = property;
    OnTilingChanged();
}

bool ColliderTilingExtension::IsTilingRecordUsable(const SpriteTilingProperty& property)
{
    const SpriteTilingProperty& p = property;
    const float values[] = {p.border.x,
                            p.border.y,
                            p.border.z,
                            p.border.w,
                            p.pivot.x,
                            p.pivot.y,
                            p.oldSize.x,
                            p.oldSize.y,
                            p.newSize.x,
                            p.newSize.y,
                            p.adaptiveTilingThreshold};
    for (float value : values)
    {
        // Comes before the layout so that the cell count below works on finite numbers only.
        if (!std::isfinite(value))
            return false;
    }
    // The vertex limit concerns tiled sprites alone; for other modes finite fields are enough.
    if (p.drawMode != kSpriteDrawModeTiled)
        return true;
    // Counted over the cells the shape generators lay out, as the sprite mesh counts them: a
    // negative size mirrors the layout and tiles as many times as its magnitude asks.
    NinePatchCell cells[kNinePatchMaxCells];
    const int cellCount = ComputeNinePatchCells(p.border, Vector2f(0.0f, 0.0f), p.newSize, p.oldSize, cells);
    const NinePatchCounts counts =
        CountNinePatchGeometry(p.adaptiveTilingThreshold, p.drawMode, p.adaptiveTiling, cells, cellCount);
    return counts.vertices <= double(kNinePatchMaxVertices);
}

bool ColliderTilingExtension::ReadFromSpriteRenderer(const GameObject& gameObject)
{
    SpriteTilingProperty property;
    if (!SpriteRendererHookTilingProperty(gameObject, property))
        return false;
    if (!(property != m_SpriteTilingProperty))
        return false;
    // OnTilingChanged is not called here; the true result tells the caller that the record
    // changed.
    m_SpriteTilingProperty = property;
    return true;
}

bool ColliderTilingExtension::GetSpriteBounds(const GameObject& gameObject, Vector3f& centre, Vector3f& extents)
{
    AABB bounds;
    if (SpriteRendererHookSpriteBounds(gameObject, bounds))
    {
        centre = bounds.GetCenter();
        extents = bounds.GetExtent();
        return true;
    }
    if (!SpriteRendererHookRendererBounds(gameObject, bounds))
        return false;
    const Vector3f& e = bounds.GetExtent();
    // Only a box with no extent on all three axes counts as empty: extents of (1, 0, 0) still
    // pass. On a false return centre and extents keep the caller's values.
    if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f)
        return false;
    centre = bounds.GetCenter();
    extents = e;
    return true;
}
