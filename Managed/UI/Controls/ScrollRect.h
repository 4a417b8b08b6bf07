#pragma once
// ScrollRect: the scroll view. It moves a content rect inside a view rect by drag, wheel, inertia
// after release and its scrollbars, keeps the content in the view (free, elastic or clamped) and
// reports the normalized position. ScrollRect.cpp holds the motion, ScrollRectLayout.cpp the
// rebuild stages, the viewport's room for the bars and the bars' visibility.
#include <cstdint>
#include <string>

#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace OrvixEngine::EventSystems
{
struct PointerEventInfo;
}

namespace OrvixEngine::UI
{
enum class MovementType : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

enum class ScrollbarVisibility : int32_t
{
    Permanent = 0,
    AutoHide = 1,
    AutoHideAndExpandViewport = 2,
};

struct ScrollRect : EventSystems::UIComponentBehaviour
{
    typedef EventSystems::PointerEventInfo PointerEventInfo;

    RectTransform* m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    RectTransform* m_Viewport;
    Scrollbar* m_HorizontalScrollbar;
    Scrollbar* m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility;
    ScrollbarVisibility m_VerticalScrollbarVisibility;
    float m_HorizontalScrollbarSpacing;
    float m_VerticalScrollbarSpacing;
    Events::OrvixEvent<Vector2>* m_OnValueChanged;

    Vector2 m_DragStartCursor;
    Vector2 m_DragStartContentPosition;
    RectTransform* m_ViewRect;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout;
    bool m_ExpandForHorizontalBar;
    bool m_ExpandForVerticalBar;
    float m_HorizontalBarHeight;
    float m_VerticalBarWidth;
    RectTransform* m_Rect;
    RectTransform* m_HorizontalBarRect;
    RectTransform* m_VerticalBarRect;
    ManagedArray<Vector3>* m_ContentCorners;

    static KestromClass* ManagedClass();
    void Construct();

    RectTransform* get_content() { return m_Content; }
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    Events::OrvixEvent<Vector2>* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Events::OrvixEvent<Vector2>* value) { m_OnValueChanged = value; }

    // ScrollRectLayout.cpp: setters that refresh the cached layout data.
    RectTransform* get_viewport() { return m_Viewport; }
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);

    RectTransform* get_viewRect();
    RectTransform* get_rectTransform();
    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value);
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value);
    // The listeners on the bars' value events.
    void OnHorizontalScrollbarValue(float value) { set_horizontalNormalizedPosition(value); }
    void OnVerticalScrollbarValue(float value) { set_verticalNormalizedPosition(value); }
    void StopMovement() { m_Velocity = Vector2{0.0f, 0.0f}; }

    // Overridable: every internal move goes through these.
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int32_t axis);

    bool IsActive();
    void OnInitializePotentialDrag(PointerEventInfo* eventData);
    void OnBeginDrag(PointerEventInfo* eventData);
    void OnDrag(PointerEventInfo* eventData);
    void OnEndDrag(PointerEventInfo* eventData);
    void OnScroll(PointerEventInfo* eventData);
    void LateUpdate();

    Bounds GetContentBounds();
    static Bounds BoundsOfCorners(ManagedArray<Vector3>* corners, const Matrix4x4& viewWorldToLocal);
    static void AdjustBounds(const Bounds& view, Vector2 contentPivot, Vector3* contentSize, Vector3* contentPos);
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta);
    static float ElasticStretch(float overStretching, float viewSize);

    // ScrollRectLayout.cpp.
    void RebuildForStage(CanvasUpdateStage stage);
    Transform* ElementTransform() { return get_transform(); }
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    void PrepareHorizontal() {}
    void PrepareVertical() {}
    float get_minWidth() { return -1.0f; }
    float get_preferredWidth() { return -1.0f; }
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return -1.0f; }
    float get_preferredHeight() { return -1.0f; }
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return -1; }
    void ApplyHorizontal();
    void ApplyVertical();
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange() { SetDirty(); }
    void UpdateCachedData();
    bool HorizontalScrollingNeeded();
    bool VerticalScrollingNeeded();
    void UpdateScrollbarVisibility();
    static void UpdateOneScrollbarVisibility(bool scrollingNeeded, bool axisEnabled, ScrollbarVisibility visibility,
                                             Scrollbar* scrollbar);
    void UpdateScrollbarLayout();
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    void SetDirty();
    void SetDirtyCaching();

private:
    void MeasureViewAndContent();
    void ListenToBar(Scrollbar* bar, bool horizontal, bool listen);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::MovementType>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.MovementType"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::ScrollbarVisibility>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.ScrollbarVisibility"; }
};
