#pragma once
// LayoutSizes: a rect transform's minimum, preferred and flexible sizes when several components on
// its object report them: the highest layout priority wins, and among equal priorities the largest
// value; negative values and disabled behaviours take no part.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace OrvixEngine::UI
{
struct ILayoutMetrics;

struct LayoutSizes
{
    static KestromClass* ManagedClass();

    typedef float (*PropertyReader)(ILayoutMetrics* source);

    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // The three sizes of an axis (the preferred one never below the minimum) from one query of the
    // object's size sources, as the three queries would give them; all 0 for a missing rect.
    static void GetSizesOnAxis(RectTransform* rect, int32_t axis, float* min, float* preferred, float* flexible);
    // 0 for a missing rect transform; the component the value came from (or null) in *source.
    static float GetLayoutProperty(RectTransform* rect, PropertyReader property, float defaultValue,
                                   ILayoutMetrics** source = nullptr);
};
} // namespace OrvixEngine::UI
