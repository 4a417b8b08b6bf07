// The RectTransformUtility and UISystemProfilerApi internal calls (see the header).
#include "Modules/UI/Bindings/RectTransformUtilityBindings.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/RectTransformUtility.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

// Forwards static managed helpers for rectangles and pixel snapping to their native counterparts,
// and gives the profiler calls empty bodies. Object arguments are unwrapped on the way in, with
// null standing for one that cannot be used, so the native helpers have to cope with null. Vectors
// and rectangles are read and written through pointers. Nothing is kept between calls, and the
// table at the end makes the functions reachable from managed code.
bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                            const Vector2f* screenPoint,
                                                                            ScriptingObjectPtr camera)
{
    return UI::RectTransformUtility::RectangleContainsScreenPoint(GetNativeOrNull<UI::RectTransform>(rect),
                                                                  *screenPoint, GetNativeOrNull<Camera>(camera));
}

// Any Transform will do as the element. On a pixel-perfect canvas of scale 2, x 10.3 comes back as
// 10.5; on one that is not pixel perfect it stays 10.3.
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element,
                                                                ScriptingObjectPtr canvas, Vector2f* result)
{
    *result = UI::RectTransformUtility::PixelAdjustPoint(*point, GetNativeOrNull<Transform>(element),
                                                         GetNativeOrNull<UI::Canvas>(canvas));
}

// The element must be a RectTransform here; a plain Transform arrives as null.
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas,
                                                               Rectf* result)
{
    *result = UI::RectTransformUtility::PixelAdjustRect(GetNativeOrNull<UI::RectTransform>(rect),
                                                        GetNativeOrNull<UI::Canvas>(canvas));
}

// The empty body still has to be registered, because the managed class declares a slot that must
// resolve.
void UISystemProfilerApi_CUSTOM_BeginSample(int32_t) {}

void UISystemProfilerApi_CUSTOM_EndSample(int32_t) {}

void UISystemProfilerApi_CUSTOM_AddMarker(ScriptingStringPtr, ScriptingObjectPtr) {}

void RegisterRectTransformUtilityInternalCalls()
{
    // The profiler rows belong to another managed class but are registered together with these, so
    // one call covers both.
    static const InternalCallEntry kCalls[] = {
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
         reinterpret_cast<const void*>(&RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
         reinterpret_cast<const void*>(&RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
         reinterpret_cast<const void*>(&RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect)},
        {"OrvixEngine.UISystemProfilerApi::BeginSample",
         reinterpret_cast<const void*>(&UISystemProfilerApi_CUSTOM_BeginSample)},
        {"OrvixEngine.UISystemProfilerApi::EndSample",
         reinterpret_cast<const void*>(&UISystemProfilerApi_CUSTOM_EndSample)},
        {"OrvixEngine.UISystemProfilerApi::AddMarker",
         reinterpret_cast<const void*>(&UISystemProfilerApi_CUSTOM_AddMarker)},
    };
    RegisterInternalCallTable(kCalls);
}
