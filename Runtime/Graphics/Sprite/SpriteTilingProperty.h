#pragma once
// What a sprite renderer tells the colliders of its game object about how it
// lays its sprite out, and the two messages sprite shapes travel in.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"

struct MessageDescriptor;

struct SpriteTilingProperty
{
    Vector4f border;  // world units: left, bottom, right, top
    Vector2f pivot;   // fraction of the sprite's size
    Vector2f oldSize; // the sprite's own size in world units
    Vector2f newSize; // the size the renderer draws it at
    int32_t drawMode = 0;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0.0f;
};

// Every field exactly, but the threshold within 1e-6: an edited threshold that only
// wobbles in its last bits must not rebuild collider shapes.
bool operator==(const SpriteTilingProperty& a, const SpriteTilingProperty& b);
inline bool operator!=(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return !(a == b);
}

// Carries a SpriteTilingProperty to the colliders that follow a renderer's tiling.
extern MessageDescriptor kSpriteTilingPropertyChangeMessage;
// Carries a Polygon2D to the colliders that fit themselves to it.
extern MessageDescriptor kSetPolygon2DMessage;
