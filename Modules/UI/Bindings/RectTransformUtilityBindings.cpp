// The RectTransformUtility and UISystemProfilerApi internal calls (see the header).
#include "Modules/UI/Bindings/RectTransformUtilityBindings.h"

#include "Modules/UI/Bindings/UIBindingSupport.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/RectTransformUtility.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                            const Vector2f* screenPoint,
                                                                            ScriptingObjectPtr camera)
{
    return UI::RectTransformUtility::RectangleContainsScreenPoint(UIBindingArgument<UI::RectTransform>(rect),
                                                                  *screenPoint, UIBindingArgument<Camera>(camera));
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element,
                                                                ScriptingObjectPtr canvas, Vector2f* result)
{
    *result = UI::RectTransformUtility::PixelAdjustPoint(*point, UIBindingArgument<Transform>(element),
                                                         UIBindingArgument<UI::Canvas>(canvas));
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas,
                                                               Rectf* result)
{
    *result = UI::RectTransformUtility::PixelAdjustRect(UIBindingArgument<UI::RectTransform>(rect),
                                                        UIBindingArgument<UI::Canvas>(canvas));
}

void UISystemProfilerApi_CUSTOM_BeginSample(int32_t) {}

void UISystemProfilerApi_CUSTOM_EndSample(int32_t) {}

void UISystemProfilerApi_CUSTOM_AddMarker(ScriptingStringPtr, ScriptingObjectPtr) {}

void RegisterRectTransformUtilityInternalCalls()
{
    static const UIInternalCall kCalls[] = {
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
         UI_CALL(RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
         UI_CALL(RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
         UI_CALL(RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect)},
        {"OrvixEngine.UISystemProfilerApi::BeginSample", UI_CALL(UISystemProfilerApi_CUSTOM_BeginSample)},
        {"OrvixEngine.UISystemProfilerApi::EndSample", UI_CALL(UISystemProfilerApi_CUSTOM_EndSample)},
        {"OrvixEngine.UISystemProfilerApi::AddMarker", UI_CALL(UISystemProfilerApi_CUSTOM_AddMarker)},
    };
    RegisterUIInternalCalls(kCalls, sizeof(kCalls) / sizeof(kCalls[0]));
}
