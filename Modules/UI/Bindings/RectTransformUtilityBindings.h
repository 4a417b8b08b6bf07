#pragma once
// The managed RectTransformUtility and UISystemProfilerApi internal calls: static, object
// arguments taken null-safely (a null or dead one gives null), no call raises an exception. The
// profiler's calls do nothing in the player.
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingTypes.h"

bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                            const Vector2f* screenPoint,
                                                                            ScriptingObjectPtr camera);
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element,
                                                                ScriptingObjectPtr canvas, Vector2f* result);
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas,
                                                               Rectf* result);
void UISystemProfilerApi_CUSTOM_BeginSample(int32_t sampleType);
void UISystemProfilerApi_CUSTOM_EndSample(int32_t sampleType);
void UISystemProfilerApi_CUSTOM_AddMarker(ScriptingStringPtr name, ScriptingObjectPtr object);

void RegisterRectTransformUtilityInternalCalls();
