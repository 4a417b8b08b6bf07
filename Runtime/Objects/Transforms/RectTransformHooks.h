#pragma once
// What the rect transform asks of the layers above the object model: scripts
// that re-apply the layout values they drive, the sprite of a sprite renderer
// to fit to, and the animation system's binding registry. Each layer installs
// its hook when it starts; a missing hook means the layer is absent.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Modules/HookCatalog.h"

class GameObject;
struct ObjectTypeInfo;
class RectTransformPropertyBinding;
namespace UI
{
class RectTransform;
}

// What fitting needs of a sprite: its rectangle in pixels, pixels per unit and
// its bounds in units.
struct RectTransformSprite
{
    Vector2f rectSize;
    float pixelsPerUnit = 0.0f;
    Vector3f boundsCenter;
    Vector3f boundsExtents;
};

enum RectTransformSpriteLookup : int32_t
{
    kNoSpriteRenderer = 0,
    kSpriteRendererWithoutSprite = 1,
    kSpriteFound = 2,
};

struct RectTransformHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Objects/Transforms/RectTransformHooks.def"
#undef ENGINE_HOOK
};

// Tests reset it by assigning a default-constructed value.
RectTransformHooks& GetRectTransformHooks();
