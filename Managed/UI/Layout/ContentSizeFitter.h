#pragma once
// ContentSizeFitter: sets its rect's width and/or height to the minimum or preferred size the
// layout components on its object report, when the layout rebuild reaches it.
#include <cstdint>
#include <string>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace OrvixEngine::UI
{
enum class FitMode : int32_t
{
    NoFit = 0,
    MinimumSize = 1,
    PreferredSize = 2,
};

struct ContentSizeFitter : EventSystems::UIComponentBehaviour
{
    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    RectTransform* m_Rect;

    static KestromClass* ManagedClass();

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    RectTransform* get_rectTransform();

    void OnEnable() { MarkDirty(); }
    void OnDisable();
    void OnRectTransformDimensionsChange() { MarkDirty(); }
    void ApplyHorizontal();
    void ApplyVertical() { FitAxis(1); }

    void MarkDirty();
    void FitAxis(int32_t axis);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::FitMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.FitMode"; }
};
