#include "Managed/UI/Controls/Scrollbar.h"

#include <cmath>

#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace ScrollbarPaging
{
const char kValueMarker[] = "Scrollbar.value";

// The click-repeat coroutine: a round per frame, at the end of the frame, while the press lasts.
struct ScrollbarClickRepeat : KestromObject
{
    Scrollbar* m_Bar;
    EventSystems::PointerEventInfo* m_Event;
    KestromObject* m_Current;

    static KestromClass* ManagedClass();
    bool MoveNext()
    {
        if (!m_Bar->ClickRepeatRound(m_Event))
            return false;
        m_Current = WaitForEndOfFrame::New();
        return true;
    }
    KestromObject* get_Current() { return m_Current; }
    void Reset() {}
};

KestromClass* ScrollbarClickRepeat::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ScrollbarClickRepeat>(UIImage(), "OrvixEngine.UI", "ScrollbarClickRepeat", nullptr)
            .Field<&ScrollbarClickRepeat::m_Bar>("m_Bar", kKestromFieldPrivate)
            .Field<&ScrollbarClickRepeat::m_Event>("m_Event", kKestromFieldPrivate)
            .Field<&ScrollbarClickRepeat::m_Current>("m_Current", kKestromFieldPrivate)
            .Method<&ScrollbarClickRepeat::MoveNext>("MoveNext")
            .Method<&ScrollbarClickRepeat::get_Current>("get_Current")
            .Method<&ScrollbarClickRepeat::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

float& OnAxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace ScrollbarPaging

using namespace ScrollbarPaging;

KestromClass* Scrollbar::ScrollbarValueEvent::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ScrollbarValueEvent> definition(ManagedClassOf<Scrollbar>(), "ScrollbarValueEvent",
                                                               Events::OrvixEvent<float>::ManagedClass());
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Method<&ScrollbarValueEvent::Construct>(".ctor").Done();
    }();
    return s_Class;
}

Scrollbar::ScrollbarValueEvent* Scrollbar::ScrollbarValueEvent::New()
{
    return static_cast<ScrollbarValueEvent*>(Events::OrvixEvent<float>::New(ManagedClass()));
}

KestromClass* Scrollbar::DeclaredClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Scrollbar>::Declare(UIImage(), "OrvixEngine.UI", "Scrollbar",
                                                                              ManagedClassOf<Selectable>());
    return s_Class;
}

KestromClass* Scrollbar::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Scrollbar> definition(DeclaredClass());
        return definition.Field<&Scrollbar::m_HandleRect>("m_HandleRect")
            .Field<&Scrollbar::m_Direction>("m_Direction")
            .Field<&Scrollbar::m_Value>("m_Value")
            .Field<&Scrollbar::m_Size>("m_Size")
            .Field<&Scrollbar::m_NumberOfSteps>("m_NumberOfSteps")
            .Field<&Scrollbar::m_OnValueChanged>("m_OnValueChanged")
            .Field<&Scrollbar::m_ContainerRect>("m_ContainerRect", kPrivate)
            .Field<&Scrollbar::m_DragOffset>("m_DragOffset", kPrivate)
            .Field<&Scrollbar::m_RepeatTask>("m_RepeatTask", kPrivate)
            .Field<&Scrollbar::m_PressedOffTrackDrag>("m_PressedOffTrackDrag", kPrivate)
            .Method<&Scrollbar::Construct>(".ctor")
            .Method<&Scrollbar::get_handleRect>("get_handleRect")
            .Method<&Scrollbar::set_handleRect>("set_handleRect")
            .Method<&Scrollbar::get_direction>("get_direction")
            .Method<&Scrollbar::set_direction>("set_direction")
            .Method<&Scrollbar::get_value>("get_value")
            .Method<&Scrollbar::set_value>("set_value")
            .Method<&Scrollbar::Set>("Set", kVirtual)
            .Method<&Scrollbar::get_size>("get_size")
            .Method<&Scrollbar::set_size>("set_size")
            .Method<&Scrollbar::get_numberOfSteps>("get_numberOfSteps")
            .Method<&Scrollbar::set_numberOfSteps>("set_numberOfSteps")
            .Method<&Scrollbar::get_onValueChanged>("get_onValueChanged")
            .Method<&Scrollbar::set_onValueChanged>("set_onValueChanged")
            .Method<&Scrollbar::SetDirection>("SetDirection")
            .Method<&Scrollbar::OnBeginDrag>("OnBeginDrag", kVirtual)
            .Method<&Scrollbar::OnDrag>("OnDrag", kVirtual)
            .Method<&Scrollbar::OnPointerDown>("OnPointerDown", kVirtual)
            .Overriding()
            .Method<&Scrollbar::OnPointerUp>("OnPointerUp", kVirtual)
            .Overriding()
            .Method<&Scrollbar::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual)
            .Method<&Scrollbar::OnMove>("OnMove", kVirtual)
            .Overriding()
            .Method<&Scrollbar::FindSelectableOnLeft>("FindSelectableOnLeft", kVirtual)
            .Overriding()
            .Method<&Scrollbar::FindSelectableOnRight>("FindSelectableOnRight", kVirtual)
            .Overriding()
            .Method<&Scrollbar::FindSelectableOnUp>("FindSelectableOnUp", kVirtual)
            .Overriding()
            .Method<&Scrollbar::FindSelectableOnDown>("FindSelectableOnDown", kVirtual)
            .Overriding()
            .Method<&Scrollbar::RebuildForStage>("RebuildForStage", kVirtual)
            .Method<&Scrollbar::OnLayoutRebuilt>("OnLayoutRebuilt", kVirtual)
            .Method<&Scrollbar::OnGraphicRebuilt>("OnGraphicRebuilt", kVirtual)
            .Method<&Scrollbar::ElementTransform>("ElementTransform")
            .Method<&Scrollbar::IsDestroyed>("IsDestroyed")
            .Method<&Scrollbar::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Scrollbar::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&Scrollbar::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            // The runtime's interface call takes the mapped method, not an override of it.
            .Implementing(ManagedClassOf<EventSystems::IBeginDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IInitializePotentialDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerDownReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerUpReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IMoveReceiver>())
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            .Done();
    }();
    return s_Class;
}

void Scrollbar::Construct()
{
    m_Size = 0.2f;
    m_OnValueChanged = ScrollbarValueEvent::New();
    Selectable::Construct();
}

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (!PropertySetUtility::SetClass(m_HandleRect, value))
        return;
    CacheParts();
    LayoutVisuals();
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (PropertySetUtility::SetStruct(m_Direction, value))
        LayoutVisuals();
}

void Scrollbar::set_size(float value)
{
    if (std::isnan(value))
        return;
    if (PropertySetUtility::SetStruct(m_Size, Mathf::ClampToUnit(value)))
        LayoutVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (!PropertySetUtility::SetStruct(m_NumberOfSteps, value))
        return;
    SetValue(m_Value, true);
    LayoutVisuals();
}

float Scrollbar::SteppedValue()
{
    if (m_NumberOfSteps <= 1)
        return m_Value;
    const float steps = static_cast<float>(m_NumberOfSteps - 1);
    return Mathf::RoundFloat(m_Value * steps) / steps;
}

void Scrollbar::SetValue(float input, bool notify)
{
    if (std::isnan(input))
        return;
    const float old = m_Value;
    m_Value = Mathf::ClampToUnit(input);
    // The old raw value against the new stepped one: an off-step value set again notifies again.
    if (old == SteppedValue())
        return;
    LayoutVisuals();
    if (!notify)
        return;
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8(kValueMarker), this);
    m_OnValueChanged->Invoke(SteppedValue());
}

void Scrollbar::CacheParts()
{
    m_ContainerRect = nullptr;
    if (Object::op_Implicit(m_HandleRect) && Object::op_Implicit(m_HandleRect->get_parent()))
        m_ContainerRect = ManagedAs<RectTransform>(m_HandleRect->get_parent());
}

void Scrollbar::LayoutVisuals()
{
    if (!Object::op_Implicit(m_ContainerRect))
        return;
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    const float movement = SteppedValue() * (1.0f - m_Size);
    const int32_t axis = GetAxis();
    if (IsReversed())
    {
        OnAxisOf(anchorMin, axis) = 1.0f - movement - m_Size;
        OnAxisOf(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        OnAxisOf(anchorMin, axis) = movement;
        OnAxisOf(anchorMax, axis) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

bool Scrollbar::CanDrag(EventSystems::PointerEventInfo* eventData)
{
    return IsActiveVirtual() && IsInteractableVirtual() && eventData->m_Button == EventSystems::PointerButton::Left;
}

void Scrollbar::OnBeginDrag(EventSystems::PointerEventInfo* eventData)
{
    m_PressedOffTrackDrag = false;
    if (!CanDrag(eventData) || !Object::op_Implicit(m_ContainerRect))
        return;
    m_DragOffset = Vector2{0.0f, 0.0f};
    if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->m_Position,
                                                            eventData->get_enteredCamera()))
        return;
    Vector2 local{0.0f, 0.0f};
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->m_Position,
                                                                 eventData->get_pressCamera(), &local))
        m_DragOffset = Vector2::OperatorSubtract(local, m_HandleRect->get_rect().GetCenter());
}

void Scrollbar::OnDrag(EventSystems::PointerEventInfo* eventData)
{
    if (CanDrag(eventData) && Object::op_Implicit(m_ContainerRect))
        DragTo(eventData);
}

void Scrollbar::DragTo(EventSystems::PointerEventInfo* eventData)
{
    if (eventData->m_Button != EventSystems::PointerButton::Left || !Object::op_Implicit(m_ContainerRect))
        return;
    Vector2 local{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->m_Position,
                                                                  eventData->get_pressCamera(), &local))
        return;
    const Rect container = m_ContainerRect->get_rect();
    const Vector2 p =
        Vector2::OperatorSubtract(Vector2::OperatorSubtract(local, m_DragOffset), container.GetPosition());
    const Vector2 handleGap =
        Vector2::OperatorSubtract(m_HandleRect->get_rect().GetSize(), m_HandleRect->get_sizeDelta());
    const Vector2 corner = Vector2::OperatorSubtract(p, Vector2::OperatorMultiply(handleGap, 0.5f));
    const float track = GetAxis() == 0 ? container.GetWidth() : container.GetHeight();
    const float remaining = track * (1.0f - m_Size);
    if (remaining <= 0.0f)
        return;
    switch (m_Direction)
    {
    case ScrollbarDirection::LeftToRight:
        SetValue(corner.x / remaining, true);
        break;
    case ScrollbarDirection::RightToLeft:
        SetValue(1.0f - corner.x / remaining, true);
        break;
    case ScrollbarDirection::BottomToTop:
        SetValue(corner.y / remaining, true);
        break;
    case ScrollbarDirection::TopToBottom:
        SetValue(1.0f - corner.y / remaining, true);
        break;
    default:
        break;
    }
}

void Scrollbar::OnPointerDown(EventSystems::PointerEventInfo* eventData)
{
    if (!CanDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    m_PressedOffTrackDrag = true;
    auto* repeat = static_cast<ScrollbarClickRepeat*>(KestromAllocateObject(ScrollbarClickRepeat::ManagedClass()));
    repeat->m_Bar = this;
    repeat->m_Event = eventData;
    m_RepeatTask = StartCoroutine(repeat);
}

bool Scrollbar::ClickRepeatRound(EventSystems::PointerEventInfo* eventData)
{
    if (!m_PressedOffTrackDrag)
    {
        m_RepeatTask = nullptr;
        return false;
    }
    if (Object::op_Implicit(m_HandleRect) && !RectTransformUtility::RectangleContainsScreenPoint(
                                                 m_HandleRect, eventData->m_Position, eventData->get_enteredCamera()))
    {
        Vector2 local{0.0f, 0.0f};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->m_Position,
                                                                     eventData->get_pressCamera(), &local))
        {
            const float c = GetAxis() == 0 ? local.x : local.y;
            const bool towardsLower = (c < 0.0f) != IsReversed();
            SetValue(towardsLower ? SteppedValue() - m_Size : SteppedValue() + m_Size, true);
        }
    }
    return true;
}

void Scrollbar::OnPointerUp(EventSystems::PointerEventInfo* eventData)
{
    Selectable::OnPointerUp(eventData);
    m_PressedOffTrackDrag = false;
}

void Scrollbar::OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventData)
{
    eventData->m_ApplyDragThreshold = false;
}

void Scrollbar::OnMove(EventSystems::MoveEventInfo* eventData)
{
    if (!IsActiveVirtual() || !IsInteractableVirtual())
    {
        Selectable::OnMove(eventData);
        return;
    }
    const float step = StepSize();
    const bool reversed = IsReversed();
    switch (eventData->m_MoveDirection)
    {
    case EventSystems::MoveDirection::Left:
        if (GetAxis() == 0 && FindSelectableOnLeft() == nullptr)
            SetValue(reversed ? SteppedValue() + step : SteppedValue() - step, true);
        else
            Selectable::OnMove(eventData);
        break;
    case EventSystems::MoveDirection::Right:
        if (GetAxis() == 0 && FindSelectableOnRight() == nullptr)
            SetValue(reversed ? SteppedValue() - step : SteppedValue() + step, true);
        else
            Selectable::OnMove(eventData);
        break;
    case EventSystems::MoveDirection::Up:
        if (GetAxis() == 1 && FindSelectableOnUp() == nullptr)
            SetValue(reversed ? SteppedValue() - step : SteppedValue() + step, true);
        else
            Selectable::OnMove(eventData);
        break;
    case EventSystems::MoveDirection::Down:
        if (GetAxis() == 1 && FindSelectableOnDown() == nullptr)
            SetValue(reversed ? SteppedValue() + step : SteppedValue() - step, true);
        else
            Selectable::OnMove(eventData);
        break;
    default:
        break;
    }
}

Selectable* Scrollbar::FindSelectableOnLeft()
{
    if (m_Navigation.m_Mode == NavigationMode::Automatic && GetAxis() == 0)
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}

Selectable* Scrollbar::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == NavigationMode::Automatic && GetAxis() == 0)
        return nullptr;
    return Selectable::FindSelectableOnRight();
}

Selectable* Scrollbar::FindSelectableOnUp()
{
    if (m_Navigation.m_Mode == NavigationMode::Automatic && GetAxis() == 1)
        return nullptr;
    return Selectable::FindSelectableOnUp();
}

Selectable* Scrollbar::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == NavigationMode::Automatic && GetAxis() == 1)
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Scrollbar::SetDirection(ScrollbarDirection direction, bool includeRectLayouts)
{
    const int32_t oldAxis = GetAxis();
    const bool oldReversed = IsReversed();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    RectTransform* rect = ManagedAs<RectTransform>(get_transform());
    if (GetAxis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (IsReversed() != oldReversed)
        RectTransformUtility::FlipLayoutOnAxis(rect, GetAxis(), true, true);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    CacheParts();
    SetValue(m_Value, false);
    LayoutVisuals();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    if (IsActiveVirtual())
        LayoutVisuals();
}

namespace
{
const KestromImageRegistrar s_ScrollbarRegistrar(
    []
    {
        ManagedTypeOf<ScrollbarDirection>::Class();
        ScrollbarClickRepeat::ManagedClass();
        Scrollbar::ManagedClass();
        Scrollbar::ScrollbarValueEvent::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::ScrollbarDirection>::Class()
{
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "ScrollbarDirection",
                                                        {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    return s_Class;
}
