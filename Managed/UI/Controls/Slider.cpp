/*
 * Turns pointer drags, move events, animation and property changes into one clamped value, and
 * shows it through the anchors or fill amount of a fill part and a handle part. Input ends in
 * SetValue, which stores the value, lays out the visuals and then raises the change event;
 * animation writes the field directly and is reconciled afterwards. CacheParts must run before
 * LayoutVisuals, because the layout acts on the cached parent rects and skips a part whose parent
 * is null. Calls to the value's getter and setter go mostly through virtual dispatch, so managed
 * overrides take part.
 */
#include "Managed/UI/Controls/Slider.h"

#include <cmath>

#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
using EventSystems::MoveDirection;
using EventSystems::MoveEventInfo;
using EventSystems::PointerButton;
using EventSystems::PointerEventInfo;

namespace
{
const char kSliderMarker[] = "Slider.value";
// The anchors, minimum and maximum, both axes: what the slider drives on its fill and handle.
const int32_t kDrivenAnchors = 0xF00;

// Returns a reference, so the same helper reads a component and assigns it; axis 0 is x and any
// other axis is y.
float& Along(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

KestromClass* Slider::SliderEvent::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<SliderEvent> definition(ManagedClassOf<Slider>(), "SliderEvent",
                                                       Events::OrvixEvent<float>::ManagedClass());
        // The flag is added to those the definition has already set, so it must be or-ed in and
        // not assigned.
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Method<&SliderEvent::Construct>(".ctor").Done();
    }();
    return s_Class;
}

Slider::SliderEvent* Slider::SliderEvent::New()
{
    return static_cast<SliderEvent*>(Events::OrvixEvent<float>::New(ManagedClass()));
}

KestromClass* Slider::DeclaredClass()
{
    // Only declares the class with its base; ManagedClass later fills in the members on this same
    // class object.
    static KestromClass* s_Class =
        ManagedClassDefinition<Slider>::Declare(UIImage(), "OrvixEngine.UI", "Slider", ManagedClassOf<Selectable>());
    return s_Class;
}

KestromClass* Slider::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class = []
    {
        // The strings are the managed names and can differ from the C++ ones: m_FillParentRect is
        // registered as m_FillContainerRect, m_DragOffset as m_Offset and SetValue as Set.
        // Renaming a C++ member must leave its string alone. Fields marked kControlFieldNotStored
        // are working state that is not saved with the scene, and Overriding applies to the method
        // named just before it.
        ManagedClassDefinition<Slider> definition(DeclaredClass());
        return definition.Field<&Slider::m_FillRect>("m_FillRect", kPrivate)
            .Field<&Slider::m_HandleRect>("m_HandleRect", kPrivate)
            .Field<&Slider::m_Direction>("m_Direction", kPrivate)
            .Field<&Slider::m_MinValue>("m_MinValue", kPrivate)
            .Field<&Slider::m_MaxValue>("m_MaxValue", kPrivate)
            .Field<&Slider::m_WholeNumbers>("m_WholeNumbers", kPrivate)
            .Field<&Slider::m_Value>("m_Value", kPrivate)
            .Field<&Slider::m_OnValueChanged>("m_OnValueChanged", kPrivate)
            .Field<&Slider::m_FillImage>("m_FillImage", kControlFieldNotStored)
            .Field<&Slider::m_FillTransform>("m_FillTransform", kControlFieldNotStored)
            .Field<&Slider::m_FillParentRect>("m_FillContainerRect", kControlFieldNotStored)
            .Field<&Slider::m_HandleTransform>("m_HandleTransform", kControlFieldNotStored)
            .Field<&Slider::m_HandleParentRect>("m_HandleContainerRect", kControlFieldNotStored)
            .Field<&Slider::m_DragOffset>("m_Offset", kControlFieldNotStored)
            .Field<&Slider::m_DrivenTracker>("m_Tracker", kControlFieldNotStored)
            .Method<&Slider::Construct>(".ctor")
            .Method<&Slider::get_fillRect>("get_fillRect")
            .Method<&Slider::set_fillRect>("set_fillRect")
            .Method<&Slider::get_handleRect>("get_handleRect")
            .Method<&Slider::set_handleRect>("set_handleRect")
            .Method<&Slider::get_direction>("get_direction")
            .Method<&Slider::set_direction>("set_direction")
            .Method<&Slider::get_minValue>("get_minValue")
            .Method<&Slider::set_minValue>("set_minValue")
            .Method<&Slider::get_maxValue>("get_maxValue")
            .Method<&Slider::set_maxValue>("set_maxValue")
            .Method<&Slider::get_wholeNumbers>("get_wholeNumbers")
            .Method<&Slider::set_wholeNumbers>("set_wholeNumbers")
            .Method<&Slider::get_normalizedValue>("get_normalizedValue")
            .Method<&Slider::set_normalizedValue>("set_normalizedValue")
            .Method<&Slider::get_onValueChanged>("get_onValueChanged")
            .Method<&Slider::set_onValueChanged>("set_onValueChanged")
            .Method<&Slider::get_stepSize>("get_stepSize")
            .Method<&Slider::SetDirection>("SetDirection")
            .Method<&Slider::get_value>("get_value", kVirtual)
            .Method<&Slider::set_value>("set_value", kVirtual)
            .Method<&Slider::SetValue>("Set", kVirtual)
            .Method<&Slider::FindSelectableOnLeft>("FindSelectableOnLeft", kVirtual)
            .Overriding()
            .Method<&Slider::FindSelectableOnRight>("FindSelectableOnRight", kVirtual)
            .Overriding()
            .Method<&Slider::FindSelectableOnUp>("FindSelectableOnUp", kVirtual)
            .Overriding()
            .Method<&Slider::FindSelectableOnDown>("FindSelectableOnDown", kVirtual)
            .Overriding()
            .Method<&Slider::OnMove>("OnMove", kVirtual)
            .Overriding()
            .Method<&Slider::OnPointerDown>("OnPointerDown", kVirtual)
            .Overriding()
            .Method<&Slider::OnDrag>("OnDrag", kVirtual)
            .Method<&Slider::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual)
            .Method<&Slider::RebuildForStage>("RebuildForStage", kVirtual)
            .Method<&Slider::OnLayoutRebuilt>("OnLayoutRebuilt", kVirtual)
            .Method<&Slider::OnGraphicRebuilt>("OnGraphicRebuilt", kVirtual)
            .Method<&Slider::ElementTransform>("ElementTransform")
            .Method<&Slider::IsDestroyed>("IsDestroyed")
            .Method<&Slider::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Slider::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&Slider::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            .Method<&Slider::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            // The interface calls take the mapped method: the overridden handlers are named again.
            .Implementing(ManagedClassOf<EventSystems::IPointerDownReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IMoveReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IInitializePotentialDragReceiver>())
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            .Done();
    }();
    return s_Class;
}

void Slider::Construct()
{
    // With a minimum left at zero, a new slider runs from 0 to 1.
    m_MaxValue = 1.0f;
    // RaiseValueChanged invokes the event without a null check, so it has to exist from
    // construction on.
    m_OnValueChanged = SliderEvent::New();
    Selectable::Construct();
}

void Slider::set_fillRect(RectTransform* value)
{
    if (!PropertySetUtility::SetClass(m_FillRect, value))
        return;
    // The new part's parent and image must be cached first, or the layout would still work from
    // those of the previous part.
    CacheParts();
    LayoutVisuals();
}

void Slider::set_handleRect(RectTransform* value)
{
    if (!PropertySetUtility::SetClass(m_HandleRect, value))
        return;
    CacheParts();
    LayoutVisuals();
}

void Slider::set_direction(SliderDirection value)
{
    // Turning the slider changes only how the value is drawn, so the visuals are laid out again
    // and no event is raised.
    if (PropertySetUtility::SetStruct(m_Direction, value))
        LayoutVisuals();
}

void Slider::set_minValue(float value)
{
    if (!PropertySetUtility::SetStruct(m_MinValue, value))
        return;
    // Setting the current value again pulls it into the new range and notifies if it moved: with
    // the value at 0.2, raising the minimum to 0.5 gives 0.5 and one event.
    SetValueVirtual(m_Value, true);
    // SetValue returns before its layout when the value is unchanged, yet its place in the range
    // has moved: 0.5 in 0 to 1 sits at 0.5, but at 0.75 once the minimum is -1.
    LayoutVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!PropertySetUtility::SetStruct(m_MaxValue, value))
        return;
    SetValueVirtual(m_Value, true);
    LayoutVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!PropertySetUtility::SetStruct(m_WholeNumbers, value))
        return;
    // Switching whole numbers on rounds the stored value, so 2.7 becomes 3 and listeners hear of
    // it.
    SetValueVirtual(m_Value, true);
    LayoutVisuals();
}

float Slider::get_value()
{
    // Rounded on reading as well, because the field can hold a fraction that has not been through
    // SetValue, such as one loaded from a scene.
    return m_WholeNumbers ? Mathf::RoundFloat(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    // An empty range has no meaningful fraction; returning 0 avoids dividing by a width of about
    // zero.
    if (Mathf::RoughlyEqual(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerpClamped(m_MinValue, m_MaxValue, ValueVirtual());
}

void Slider::set_normalizedValue(float value)
{
    // Maps a fraction back to the range: 0.25 on a slider from -10 to 10 sets -5. Fractions
    // outside 0 to 1 end at the nearer limit.
    set_value(Mathf::LerpClamped(m_MinValue, m_MaxValue, value));
}

float Slider::ClampToRange(float input)
{
    // Clamps first and rounds second: on a whole-number slider from 0 to 10, 12.4 gives 10 and 3.6
    // gives 4.
    const float clamped = Mathf::ClampFloat(input, m_MinValue, m_MaxValue);
    return m_WholeNumbers ? Mathf::RoundFloat(clamped) : clamped;
}

void Slider::SetValue(float input, bool notify)
{
    // A NaN would pass the clamp and reach the anchors.
    if (std::isnan(input))
        return;
    const float value = ClampToRange(input);
    // The comparison uses the clamped value, so pushing further against a limit neither lays out
    // nor notifies. It also ends the recursion when a listener sets the same value again.
    if (m_Value == value)
        return;
    // The field is stored before the layout, which reads it back through get_normalizedValue, and
    // listeners run last so that they see the new value already drawn.
    m_Value = value;
    LayoutVisuals();
    if (notify)
        RaiseValueChanged(value);
}

void Slider::RaiseValueChanged(float value)
{
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8(kSliderMarker), this);
    m_OnValueChanged->Invoke(value);
}

void Slider::CacheParts()
{
    // The engine's own test is used because a destroyed part must count as missing.
    if (Object::op_Implicit(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        // The image may be absent; the layout then shows the value with the anchors alone.
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (Transform* parent = m_FillTransform->get_parent(); parent != nullptr)
            m_FillParentRect = parent->GetComponent<RectTransform>();
    }
    else
    {
        // A null parent rect is what tells LayoutVisuals and the animation hook to leave this part
        // out.
        m_FillParentRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Object::op_Implicit(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (Transform* parent = m_HandleTransform->get_parent(); parent != nullptr)
            m_HandleParentRect = parent->GetComponent<RectTransform>();
    }
    else
        m_HandleParentRect = nullptr;
}

void Slider::LayoutVisuals()
{
    // The claims on the anchors are dropped and made anew on each layout, so a part that has been
    // replaced does not stay marked as driven.
    m_DrivenTracker.Clear(true);
    const int32_t axis = AxisIndex();
    const float normalized = get_normalizedValue();
    if (m_FillParentRect != nullptr)
    {
        m_DrivenTracker.Add(this, m_FillRect, kDrivenAnchors);
        // Both parts start fully stretched over their parent, and only the slider's axis is
        // changed below, so the cross axis stays at 0 to 1.
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // A filled image keeps the full stretch and shows the value by its fill amount. Other
        // fills shrink by their anchors: at 0.3 they span 0 to 0.3, or 0.7 to 1 when reversed.
        if (m_FillImage != nullptr && m_FillImage->get_imageType() == ImageType::Filled)
            m_FillImage->set_fillAmount(normalized);
        else if (IsReversed())
            Along(anchorMin, axis) = 1.0f - normalized;
        else
            Along(anchorMax, axis) = normalized;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (m_HandleParentRect != nullptr)
    {
        m_DrivenTracker.Add(this, m_HandleRect, kDrivenAnchors);
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // Both anchors get the same position along the axis, so the handle moves without being
        // stretched: 0.3 puts it at 0.3, or at 0.7 when reversed.
        Along(anchorMin, axis) = Along(anchorMax, axis) = IsReversed() ? 1.0f - normalized : normalized;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::DragTo(PointerEventInfo* eventData, Camera* camera)
{
    // The handle's parent is the track the pointer is measured against; the fill's parent serves
    // only when there is no handle.
    RectTransform* clickRect = m_HandleParentRect != nullptr ? m_HandleParentRect : m_FillParentRect;
    const int32_t axis = AxisIndex();
    if (!Object::op_Implicit(clickRect))
        return;
    const Rect rect = clickRect->get_rect();
    Vector2 size = rect.GetSize();
    // Written as a negated greater-than so that a NaN size is refused along with zero and negative
    // ones, before the division by it.
    if (!(Along(size, axis) > 0.0f))
        return;
    Vector2 local{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->m_Position, camera, &local))
        return;
    // The point is made relative to the rect's minimum corner and the grip offset is taken off. On
    // a track 200 wide starting at -100, a local x of 20 with an offset of 5 gives 115, a fraction
    // of 0.575.
    local = Vector2::OperatorSubtract(Vector2::OperatorSubtract(local, rect.GetPosition()), m_DragOffset);
    // Clamped, so a pointer dragged beyond the track holds the value at that end.
    const float fraction = Mathf::ClampToUnit(Along(local, axis) / Along(size, axis));
    set_normalizedValue(IsReversed() ? 1.0f - fraction : fraction);
}

bool Slider::CanDrag(PointerEventInfo* eventData)
{
    // Checked at the press and again on every drag event, so a slider that is disabled in mid-drag
    // stops following the pointer.
    return IsActiveVirtual() && IsInteractableVirtual() && eventData->m_Button == PointerButton::Left;
}

void Slider::OnPointerDown(PointerEventInfo* eventData)
{
    if (!CanDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Cleared on each accepted press; an offset left from an earlier grip would shift the value
    // when the track is pressed.
    m_DragOffset = Vector2{0.0f, 0.0f};
    if (m_HandleParentRect != nullptr && RectTransformUtility::RectangleContainsScreenPoint(
                                             m_HandleRect, eventData->m_Position, eventData->get_enteredCamera()))
    {
        // Pressed on the handle: the value stays and the drag keeps the grip.
        Vector2 local{0.0f, 0.0f};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->m_Position,
                                                                     eventData->get_pressCamera(), &local))
            m_DragOffset = local;
        return;
    }
    // A press beside the handle moves the value to the pointer at once, without waiting for a
    // drag.
    DragTo(eventData, eventData->get_pressCamera());
}

void Slider::OnDrag(PointerEventInfo* eventData)
{
    if (CanDrag(eventData))
        DragTo(eventData, eventData->get_pressCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventInfo* eventData)
{
    // Without the threshold the slider can follow small pointer movements from the start.
    eventData->m_ApplyDragThreshold = false;
}

void Slider::OnMove(MoveEventInfo* eventData)
{
    // A slider that can't be changed still lets the selection move on, in all directions.
    if (!IsActiveVirtual() || !IsInteractableVirtual())
    {
        Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = AxisIndex() == 0;
    const bool reversed = IsReversed();
    const float step = get_stepSize();
    switch (eventData->m_MoveDirection)
    {
    case MoveDirection::Left:
        // The move changes the value only when it runs along the slider and no neighbour is found
        // that way; otherwise it navigates. At 0.5 with a step of 0.1, left gives 0.4, or 0.6 when
        // reversed.
        if (horizontal && FindSelectableOnLeftVirtual() == nullptr)
            SetValueVirtual(reversed ? ValueVirtual() + step : ValueVirtual() - step, true);
        else
            Selectable::OnMove(eventData);
        break;
    case MoveDirection::Right:
        if (horizontal && FindSelectableOnRightVirtual() == nullptr)
            SetValueVirtual(reversed ? ValueVirtual() - step : ValueVirtual() + step, true);
        else
            Selectable::OnMove(eventData);
        break;
    case MoveDirection::Up:
        // Up raises the value of a vertical slider and lowers it when reversed; on a horizontal
        // slider it is plain navigation.
        if (!horizontal && FindSelectableOnUpVirtual() == nullptr)
            SetValueVirtual(reversed ? ValueVirtual() - step : ValueVirtual() + step, true);
        else
            Selectable::OnMove(eventData);
        break;
    case MoveDirection::Down:
        if (!horizontal && FindSelectableOnDownVirtual() == nullptr)
            SetValueVirtual(reversed ? ValueVirtual() + step : ValueVirtual() - step, true);
        else
            Selectable::OnMove(eventData);
        break;
    default:
        break;
    }
}

Selectable* Slider::FindSelectableOnLeft()
{
    // With automatic navigation the slider keeps its own axis for itself: the null makes OnMove
    // step the value. Across the axis, and in the other modes, the base's rules apply.
    if (m_Navigation.m_Mode == NavigationMode::Automatic && AxisIndex() == 0)
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}

Selectable* Slider::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == NavigationMode::Automatic && AxisIndex() == 0)
        return nullptr;
    return Selectable::FindSelectableOnRight();
}

Selectable* Slider::FindSelectableOnUp()
{
    // The same rule for vertical sliders, whose axis index is 1.
    if (m_Navigation.m_Mode == NavigationMode::Automatic && AxisIndex() == 1)
        return nullptr;
    return Selectable::FindSelectableOnUp();
}

Selectable* Slider::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == NavigationMode::Automatic && AxisIndex() == 1)
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Slider::SetDirection(SliderDirection direction, bool includeRectLayouts)
{
    // Both are read before set_direction, which overwrites the field they are compared against
    // afterwards.
    const int32_t oldAxis = AxisIndex();
    const bool oldReversed = IsReversed();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    // The cast is unchecked, so asking for the layouts to be included requires the slider to sit
    // on a rect transform.
    auto* rect = static_cast<RectTransform*>(get_transform());
    // A change of axis swaps the layout's axes and a change of sense mirrors it along the new
    // axis; a direction that differs in both gets both, in this order.
    if (AxisIndex() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (IsReversed() != oldReversed)
        RectTransformUtility::FlipLayoutOnAxis(rect, AxisIndex(), true, true);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // The parts come first because SetValue may already lay out. The value is brought into range
    // without an event, and the last call covers the case where it was in range and SetValue did
    // nothing.
    CacheParts();
    SetValueVirtual(m_Value, false);
    LayoutVisuals();
}

void Slider::OnDisable()
{
    // Gives up the claim on the parts' anchors, which keep their last positions, while the slider
    // is disabled.
    m_DrivenTracker.Clear(true);
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    UIComponentBehaviour::OnRectTransformDimensionsChange();
    // An inactive slider must not lay out here, since that would claim the anchors again after
    // OnDisable released them.
    if (IsActiveVirtual())
        LayoutVisuals();
}

void Slider::OnDidApplyAnimationProperties()
{
    const bool refused = std::isnan(m_Value);
    // Animation writes the field directly and bypasses SetValue, so the clamping and rounding are
    // done here.
    if (!refused)
        m_Value = ClampToRange(m_Value);
    const int32_t axis = AxisIndex();
    // What is shown now: the value the visuals were last laid out for.
    float old = get_normalizedValue();
    // The shown fraction is read back from the fill if there is one, else from the handle. With
    // neither, an ordinary value compares equal to itself below and no event is raised.
    if (m_FillParentRect != nullptr)
    {
        if (m_FillImage != nullptr && m_FillImage->get_imageType() == ImageType::Filled)
            old = m_FillImage->get_fillAmount();
        else
        {
            Vector2 anchorMin = m_FillRect->get_anchorMin();
            Vector2 anchorMax = m_FillRect->get_anchorMax();
            // Undoes the mapping of LayoutVisuals: a reversed fill whose minimum anchor is 0.7 was
            // showing 0.3.
            old = IsReversed() ? 1.0f - Along(anchorMin, axis) : Along(anchorMax, axis);
        }
    }
    else if (m_HandleParentRect != nullptr)
    {
        // One anchor is enough, as the layout gives the handle the same position for both along
        // the axis.
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        old = IsReversed() ? 1.0f - Along(anchorMin, axis) : Along(anchorMin, axis);
    }
    // An animated NaN is refused: the value shown stays (the minimum when nothing shows one).
    if (refused)
        m_Value = ClampToRange(Mathf::LerpClamped(m_MinValue, m_MaxValue, std::isnan(old) ? 0.0f : old));
    // Has to follow the reading of the old fraction, because it overwrites the anchors and fill
    // amount that was taken from.
    LayoutVisuals();
    if (old != get_normalizedValue())
        RaiseValueChanged(m_Value);
    // The base then refreshes its own look, since the animation may have changed its properties
    // too.
    Selectable::OnDidApplyAnimationProperties();
}

void Slider::SetValueVirtual(float input, bool notify)
{
    // Dispatches on the managed class, so an override of Set in a derived slider also sees changes
    // made by range setters, move events and enabling.
    ManagedVirtualOf<&Slider::SetValue>(this, input, notify);
}

float Slider::ValueVirtual()
{
    return ManagedVirtualOf<&Slider::get_value>(this);
}

namespace
{
const KestromImageRegistrar s_SliderRegistrar(
    []
    {
        // Both classes are kept in function statics, so later requests for them return the objects
        // built here.
        Slider::ManagedClass();
        Slider::SliderEvent::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::SliderDirection>::Class()
{
    // The names are given in value order, so reordering them would change which direction a stored
    // number means.
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "SliderDirection",
                                                        {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    return s_Class;
}
