#pragma once
// The managed Canvas and CanvasGroup API's internal calls. Each instance call finds the native
// component behind its wrapper; a null or dead wrapper raises the managed null-reference exception.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

int32_t Canvas_Get_Custom_PropRenderMode(ScriptingObjectPtr self);
void Canvas_Set_Custom_PropRenderMode(ScriptingObjectPtr self, int32_t mode);
bool Canvas_Get_Custom_PropIsRootCanvas(ScriptingObjectPtr self);
// The wrapper of the camera the canvas's camera reference resolves to; null when none.
ScriptingObjectPtr Canvas_Get_Custom_PropWorldCamera(ScriptingObjectPtr self);
// A null (or dead) camera clears the reference.
void Canvas_Set_Custom_PropWorldCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera);
float Canvas_Get_Custom_PropScaleFactor(ScriptingObjectPtr self);
void Canvas_Set_Custom_PropScaleFactor(ScriptingObjectPtr self, float value);
float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self);
void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self, float value);
bool Canvas_Get_Custom_PropPixelPerfect(ScriptingObjectPtr self);
// Its index in the manager's root list, or the list's length when it is not in it.
int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObjectPtr self);
bool Canvas_Get_Custom_PropOverrideSorting(ScriptingObjectPtr self);
void Canvas_Set_Custom_PropOverrideSorting(ScriptingObjectPtr self, bool value);
int32_t Canvas_Get_Custom_PropSortingOrder(ScriptingObjectPtr self);
// Truncated to 16 bits: 70000 stores 4464.
void Canvas_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value);
int32_t Canvas_Get_Custom_PropTargetDisplay(ScriptingObjectPtr self);
int32_t Canvas_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self);
void Canvas_Set_Custom_PropSortingLayerID(ScriptingObjectPtr self, int32_t value);
ScriptingObjectPtr Canvas_Get_Custom_PropRootCanvas(ScriptingObjectPtr self);
ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial();
ScriptingObjectPtr Canvas_CUSTOM_GetETC1SupportedCanvasMaterial();

float CanvasGroup_Get_Custom_PropAlpha(ScriptingObjectPtr self);
void CanvasGroup_Set_Custom_PropAlpha(ScriptingObjectPtr self, float value);
bool CanvasGroup_Get_Custom_PropInteractable(ScriptingObjectPtr self);
bool CanvasGroup_Get_Custom_PropBlocksRaycasts(ScriptingObjectPtr self);
bool CanvasGroup_Get_Custom_PropIgnoreParentGroups(ScriptingObjectPtr self);

void RegisterCanvasInternalCalls();
