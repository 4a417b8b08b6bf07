#pragma once
// Scrollbar: a selectable holding a value in 0..1, shown as a handle whose length is a fraction of
// its track (the handle's parent). Dragging the handle, pressing the track beside it (one handle
// length per frame towards the pointer) and move events change the value.
#include <cstdint>
#include <string>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine
{
struct Coroutine;
}

namespace OrvixEngine::UI
{
enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

struct Scrollbar : Selectable
{
    // The engine's one-argument event with the stepped value.
    struct ScrollbarValueEvent : Events::OrvixEvent<float>
    {
        static KestromClass* ManagedClass();
        static ScrollbarValueEvent* New();
    };

    RectTransform* m_HandleRect;
    ScrollbarDirection m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    ScrollbarValueEvent* m_OnValueChanged;
    RectTransform* m_ContainerRect;
    Vector2 m_DragOffset;
    Coroutine* m_RepeatTask;
    bool m_PressedOffTrackDrag;

    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    ScrollbarDirection get_direction() { return m_Direction; }
    void set_direction(ScrollbarDirection value);
    float get_value() { return SteppedValue(); }
    // NaN is ignored: a stored NaN would stay, as no comparison ever reports it changed.
    void set_value(float value) { SetValue(value, true); }
    void Set(float value) { SetValue(value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    ScrollbarValueEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollbarValueEvent* value) { m_OnValueChanged = value; }

    float StepSize() { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }
    float SteppedValue();
    void SetValue(float input, bool notify);
    int32_t GetAxis()
    {
        return m_Direction == ScrollbarDirection::LeftToRight || m_Direction == ScrollbarDirection::RightToLeft ? 0 : 1;
    }
    bool IsReversed()
    {
        return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom;
    }
    void SetDirection(ScrollbarDirection direction, bool includeRectLayouts);
    void CacheParts();
    void LayoutVisuals();
    bool CanDrag(EventSystems::PointerEventInfo* eventData);
    void DragTo(EventSystems::PointerEventInfo* eventData);
    // One round of paging towards the pointer; false once the press is over.
    bool ClickRepeatRound(EventSystems::PointerEventInfo* eventData);

    void OnBeginDrag(EventSystems::PointerEventInfo* eventData);
    void OnDrag(EventSystems::PointerEventInfo* eventData);
    void OnPointerDown(EventSystems::PointerEventInfo* eventData);
    void OnPointerUp(EventSystems::PointerEventInfo* eventData);
    void OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventData);
    void OnMove(EventSystems::MoveEventInfo* eventData);
    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();

    // The canvas element callbacks: nothing to rebuild.
    void RebuildForStage(CanvasUpdateStage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* ElementTransform() { return get_transform(); }
    bool IsDestroyed() { return UIComponentBehaviour::IsDestroyed(); }

    void OnEnable();
    void OnDisable() { Selectable::OnDisable(); }
    void OnRectTransformDimensionsChange();
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::ScrollbarDirection>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.ScrollbarDirection"; }
};
