#pragma once
// The managed CanvasRenderer API's internal calls. Each finds the native renderer behind its
// wrapper (a null or dead one raises the managed null-reference exception); object arguments pass
// as their native objects, null when the managed object is null, dead or of another class.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Mono/ScriptingTypes.h"

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBA* color);
void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBA* color);
void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect);
void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptingObjectPtr self);
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObjectPtr self, bool value);
int32_t CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObjectPtr self);
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObjectPtr self, int32_t count);
void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index);
void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObjectPtr self, int32_t count);
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index);
void CanvasRenderer_CUSTOM_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
void CanvasRenderer_CUSTOM_SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
void CanvasRenderer_CUSTOM_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);
void CanvasRenderer_CUSTOM_Clear(ScriptingObjectPtr self);
bool CanvasRenderer_Get_Custom_PropCull(ScriptingObjectPtr self);
void CanvasRenderer_Set_Custom_PropCull(ScriptingObjectPtr self, bool value);
// -1 without a main record.
int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObjectPtr self);
// Pending transform changes are taken in first.
bool CanvasRenderer_Get_Custom_PropHasMoved(ScriptingObjectPtr self);

void RegisterCanvasRendererInternalCalls();
