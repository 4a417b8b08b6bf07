#pragma once
// What 2D physics asks of the sprite renderer, which draws in a layer above it.
// Until the renderer installs them every answer is "none": colliders then keep
// their own shapes and sizes, and never wait for a renderer.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"

class GameObject;
class Sprite;

struct SpriteRendererHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.def"
#undef ENGINE_HOOK
};

SpriteRendererHooks& GetSpriteRendererHooks();
void ResetSpriteRendererHooks();

// Call-through helpers: false or null while the hook is absent.
bool SpriteRendererHookTilingProperty(const GameObject& gameObject, SpriteTilingProperty& property);
Sprite* SpriteRendererHookSprite(const GameObject& gameObject);
bool SpriteRendererHookSpriteBounds(const GameObject& gameObject, AABB& bounds);
bool SpriteRendererHookRendererBounds(const GameObject& gameObject, AABB& bounds);
