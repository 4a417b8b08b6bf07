#pragma once
// OrvixEngine.RectTransformUtility: screen points against UI rectangles (rays, points on a
// rectangle's plane and in its local space, containment), pixel snapping, and mirroring or
// transposing layouts. The plane maths runs here; containment and snapping are the canvas module's.
// OrvixEngine.UISystemProfilerApi: the UI package's profiler hooks, which do nothing here.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"

namespace OrvixEngine
{
struct RectTransformUtility
{
    static KestromClass* ManagedClass();

    // Through a live camera its own ray for (x, y, 0); without one from (x, y, -100) along +z.
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPos);
    // False, with the point left at zero, when the ray runs along the rectangle's plane or meets it
    // behind its origin.
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector3* worldPoint);
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector2* localPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    // Children are flipped first, always without keeping their positions; an axis other than 0 or 1
    // raises IndexOutOfRangeException once they are.
    static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);

private:
    static Vector2 GetTransposed(Vector2 input);
};

struct UISystemProfilerApi
{
    enum class SampleType : int32_t
    {
        Layout = 0,
        Render = 1,
    };
    static KestromClass* SampleTypeClass();
    static KestromClass* ManagedClass();

    static void BeginSample(SampleType type);
    static void EndSample(SampleType type);
    static void AddMarker(KestromString* name, Object* obj);
};
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::UISystemProfilerApi::SampleType>
{
    static KestromClass* Class() { return OrvixEngine::UISystemProfilerApi::SampleTypeClass(); }
    static std::string Name() { return "OrvixEngine.UISystemProfilerApi/SampleType"; }
};
