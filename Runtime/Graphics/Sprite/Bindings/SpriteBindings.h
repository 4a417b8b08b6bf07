#pragma once
// The managed sprite API's internal calls (the sprite's properties and the nine-patch data utility),
// registered under their managed names when the engine registers its internal calls.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Value results are written through the managed side's out pointer.
void Sprite_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value);
void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value);
float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObjectPtr self);
ScriptingObjectPtr Sprite_Get_Custom_PropTexture(ScriptingObjectPtr self);
ScriptingObjectPtr Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(ScriptingObjectPtr self);
// Raises the engine exception for a tight-packed sprite, which has no rectangle in its texture.
void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* value);
bool Sprite_Get_Custom_PropPacked(ScriptingObjectPtr self);
void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* value);

void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* value);
void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* value);
void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, Vector4f* value);
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* value);

void RegisterSpriteInternalCalls();
// Adds RegisterSpriteInternalCalls to the engine's internal-call registrations (once).
void RegisterSpriteBindings();
