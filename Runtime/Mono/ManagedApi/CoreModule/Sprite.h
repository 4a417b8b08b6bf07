#pragma once
// OrvixEngine.Sprite, OrvixEngine.SpriteRenderer and OrvixEngine.Sprites.DataUtility: what a sprite
// covers of its texture (rectangles in pixels, borders as left, bottom, right, top) and the
// texture coordinates the UI package draws sprites with.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Sprite : Object
{
    static KestromClass* ManagedClass();

    Bounds get_bounds();
    Rect get_rect();
    float get_pixelsPerUnit();
    Texture2D* get_texture();
    Texture2D* get_associatedAlphaSplitTexture();
    // A tightly packed sprite raises OrvixException "Sprite is not rectangle-packed. TextureRect is
    // invalid.".
    Rect get_textureRect();
    bool get_packed();
    Vector4 get_border();
};

struct SpriteRenderer : Renderer
{
    static KestromClass* ManagedClass();

    Sprite* get_sprite();
    void set_sprite(Sprite* value);
    void set_color(Color value);
};

namespace Sprites
{
struct DataUtility : KestromObject
{
    static KestromClass* ManagedClass();

    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    // (left + right border, bottom + top border).
    static Vector2 GetMinSize(Sprite* sprite);
};
} // namespace Sprites
} // namespace OrvixEngine
