#pragma once
// Tiling records of the sprite tests and of the colliders that follow a sprite's tiling.
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"

// A 1 x 1 sprite with borders of 0.25, pivot at its bottom-left corner: the inner
// lines are x = 0.25, x = 0.75, y = 0.25, y = 0.75.
inline SpriteTilingProperty BorderedProperty(const Vector2f& newSize, int drawMode)
{
    SpriteTilingProperty p;
    p.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    p.pivot = Vector2f(0.0f, 0.0f);
    p.oldSize = Vector2f(1.0f, 1.0f);
    p.newSize = newSize;
    p.drawMode = drawMode;
    p.adaptiveTiling = false;
    p.adaptiveTilingThreshold = 0.5f;
    return p;
}
