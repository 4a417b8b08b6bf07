// The sprite renderer's hooks with their "none" answers.
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"

namespace
{
// Holds one table of function pointers that the renderer's layer fills in, and helpers that test a
// pointer before calling through it.
SpriteRendererHooks s_Hooks;

// The included definition file works from these three names, so they must be defined before it.
#define ENGINE_HOOK_TABLE SpriteRendererHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/Graphics/Sprite/SpriteRendererHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

SpriteRendererHooks& GetSpriteRendererHooks()
{
    return s_Hooks;
}

void ResetSpriteRendererHooks()
{
    // Assigns over the same object, so references handed out earlier stay valid and see the
    // emptied table.
    s_Hooks = SpriteRendererHooks();
}

bool SpriteRendererHookTilingProperty(const GameObject& gameObject, SpriteTilingProperty& property)
{
    // Without a hook `property` is left unwritten, so callers test the result first.
    return s_Hooks.tilingProperty != nullptr && s_Hooks.tilingProperty(gameObject, property);
}

Sprite* SpriteRendererHookSprite(const GameObject& gameObject)
{
    return s_Hooks.sprite != nullptr ? s_Hooks.sprite(gameObject) : nullptr;
}

bool SpriteRendererHookSpriteBounds(const GameObject& gameObject, AABB& bounds)
{
    return s_Hooks.spriteBounds != nullptr && s_Hooks.spriteBounds(gameObject, bounds);
}

bool SpriteRendererHookRendererBounds(const GameObject& gameObject, AABB& bounds)
{
    return s_Hooks.rendererBounds != nullptr && s_Hooks.rendererBounds(gameObject, bounds);
}
