// ColliderTilingExtension: taking tiling records from the sprite renderer and the bounds
// colliders fit themselves to.
#include "Modules/Physics2D/ColliderTilingExtension.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"

void ColliderTilingExtension::OnSpriteTilingPropertyChange(const SpriteTilingProperty& property)
{
    if (!(property != m_SpriteTilingProperty))
        return;
    m_SpriteTilingProperty = property;
    OnTilingChanged();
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
