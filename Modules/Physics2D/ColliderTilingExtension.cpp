// ColliderTilingExtension: taking tiling records from the sprite renderer and the bounds
// colliders fit themselves to.
#include "Modules/Physics2D/ColliderTilingExtension.h"

#include <cmath>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"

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
        if (!std::isfinite(value))
            return false;
    }
    if (p.drawMode != kSpriteDrawModeTiled)
        return true;
    // Tiles across the centre cell on each axis; a sliced sprite has nine cells at most.
    const float lowBorder[2] = {p.border.x, p.border.y};
    const float highBorder[2] = {p.border.z, p.border.w};
    const float oldSize[2] = {p.oldSize.x, p.oldSize.y};
    const float newSize[2] = {p.newSize.x, p.newSize.y};
    double tiles = 1.0;
    for (int axis = 0; axis < 2; ++axis)
    {
        const double oldInner = double(oldSize[axis]) - lowBorder[axis] - highBorder[axis];
        const double newInner = double(newSize[axis]) - lowBorder[axis] - highBorder[axis];
        if (oldInner > 0.0 && newInner > 0.0)
            tiles *= std::ceil(newInner / oldInner);
    }
    return tiles <= double(kNinePatchMaxVertices / 4);
}

bool ColliderTilingExtension::ReadFromSpriteRenderer(const GameObject& gameObject)
{
    SpriteTilingProperty property;
    if (!SpriteRendererHookTilingProperty(gameObject, property))
        return false;
    if (!(property != m_SpriteTilingProperty))
        return false;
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
    if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f)
        return false;
    centre = bounds.GetCenter();
    extents = e;
    return true;
}
