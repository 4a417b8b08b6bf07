#pragma once
// The managed sprite renderer's internal calls: its sprite and its colour. A null or dead wrapper,
// or one of another class, raises the managed null-reference exception.
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The managed object of the renderer's sprite when it resolves; null otherwise.
ScriptingObjectPtr SpriteRenderer_CUSTOM_GetSprite_INTERNAL(ScriptingObjectPtr self);
// A null wrapper, a dead one or one of another class clears the sprite.
void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite);
// Only the colour: it reaches the vertices through the next frame's node.
void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value);

void RegisterSpriteRendererInternalCalls();
