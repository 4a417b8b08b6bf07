#pragma once
// Slider: a selectable holding a value between a minimum and a maximum, shown by stretching a fill
// rect (or a filled image's amount) and placing a handle, both through their anchors. Presses and
// drags with the left button set it, move events along its axis step it, and onValueChanged carries
// each new value. A NaN value is refused: through the anchors it would leave the handle nowhere.
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Runtime/Mono/ManagedApi/CoreModule/EditorMarkers.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine
{
struct Camera;
}

namespace OrvixEngine::UI
{
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

struct Slider : Selectable
{
    // The engine's one-argument event with the new value.
    struct SliderEvent : Events::OrvixEvent<float>
    {
        static KestromClass* ManagedClass();
        static SliderEvent* New();
    };

    RectTransform* m_FillRect;
    RectTransform* m_HandleRect;
    SliderDirection m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    SliderEvent* m_OnValueChanged;
    Image* m_FillImage;
    Transform* m_FillTransform;
    RectTransform* m_FillParentRect;
    Transform* m_HandleTransform;
    RectTransform* m_HandleParentRect;
    Vector2 m_DragOffset;
    DrivenPropertyTracker m_DrivenTracker;

    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    RectTransform* get_fillRect() { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    SliderDirection get_direction() { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    float get_stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    void SetDirection(SliderDirection direction, bool includeRectLayouts);

    // Virtual, in slot order.
    float get_value();
    void set_value(float value) { SetValueVirtual(value, true); }
    void SetValue(float input, bool notify);

    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();
    void OnMove(EventSystems::MoveEventInfo* eventData);
    void OnPointerDown(EventSystems::PointerEventInfo* eventData);
    void OnDrag(EventSystems::PointerEventInfo* eventData);
    void OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventData);

    // The canvas element callbacks: nothing to rebuild.
    void RebuildForStage(CanvasUpdateStage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* ElementTransform() { return get_transform(); }
    bool IsDestroyed() { return UIComponentBehaviour::IsDestroyed(); }

    // The base's hooks.
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    void OnDidApplyAnimationProperties();

private:
    int32_t AxisIndex()
    {
        return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1;
    }
    bool IsReversed()
    {
        return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    }
    float ClampToRange(float input);
    void SetValueVirtual(float input, bool notify);
    float ValueVirtual();
    void CacheParts();
    void LayoutVisuals();
    void DragTo(EventSystems::PointerEventInfo* eventData, Camera* camera);
    bool CanDrag(EventSystems::PointerEventInfo* eventData);
    void RaiseValueChanged(float value);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::SliderDirection>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.SliderDirection"; }
};
