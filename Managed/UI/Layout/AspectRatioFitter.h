#pragma once
// AspectRatioFitter: keeps its rect at a width-to-height ratio, deriving one side from the other or
// fitting inside or covering the parent's rect. It applies its rule at once on every change.
#include <cstdint>
#include <string>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace OrvixEngine::UI
{
enum class AspectMode : int32_t
{
    NoFitting = 0,
    WidthDrivesHeight = 1,
    HeightDrivesWidth = 2,
    FitInsideParent = 3,
    CoverParent = 4,
};

struct AspectRatioFitter : EventSystems::UIComponentBehaviour
{
    AspectMode m_AspectMode;
    // Width divided by height.
    float m_AspectRatio;
    RectTransform* m_Rect;

    static KestromClass* ManagedClass();
    void Construct() { m_AspectRatio = 1.0f; }

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    RectTransform* get_rectTransform();

    void OnEnable() { UpdateRect(); }
    void OnDisable();
    void OnRectTransformDimensionsChange() { UpdateRect(); }
    void ApplyHorizontal() {}
    void ApplyVertical() {}

    // A size that is not finite (a ratio of 0 or one from broken data) leaves the rect alone.
    void UpdateRect();
    float SizeDeltaFor(float size, int32_t axis);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::AspectMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.AspectMode"; }
};
