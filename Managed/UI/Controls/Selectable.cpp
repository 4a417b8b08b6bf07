/*
 * Gives UI controls their interaction state and the look that goes with it, and exposes the native
 * Selectable and SpriteState to the managed runtime as classes. Pointer, selection and property
 * callbacks record flags such as m_PointerInside. EvaluateAndTransition turns the flags into
 * m_SelectionState, and RefreshVisualState passes that state, or Disabled in its place, to
 * ApplyStateTransition, which tints, swaps a sprite or fires an animator trigger. Calls a managed
 * subclass may override go through the *Virtual helpers. Enabled instances share one static
 * managed list, joined in OnEnable and left in OnDisable.
 */
#include "Managed/UI/Controls/Selectable.h"

#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
using EventSystems::EventSystem;
using EventSystems::MoveEventInfo;
using EventSystems::PointerButton;
using EventSystems::PointerEventInfo;
using EventSystems::UIEventData;

namespace
{
// Null until Selectable::ManagedClass() has run, so code that reads the list through it calls
// ManagedClass() first.
KestromField* s_AllSelectablesField = nullptr;

// Uses the engine's equality operator for objects rather than comparing the two pointers directly.
bool SameSprite(Sprite* a, Sprite* b)
{
    return Object::op_Equality(a, b);
}

bool IsEmpty(KestromString* text)
{
    return text == nullptr || text->length == 0;
}
} // namespace

KestromClass* SpriteState::ManagedClass()
{
    // A function-local static, so the class is built on the first call and later calls return the
    // same pointer. It is registered as a value type without a parent class.
    static KestromClass* s_Class =
        ManagedClassDefinition<SpriteState>(UIImage(), "OrvixEngine.UI", "SpriteState", nullptr, kKestromClassValueType)
            .Field<&SpriteState::m_HighlightedSprite>("m_HighlightedSprite", kKestromFieldPrivate)
            .Field<&SpriteState::m_PressedSprite>("m_PressedSprite", kKestromFieldPrivate)
            .Field<&SpriteState::m_DisabledSprite>("m_DisabledSprite", kKestromFieldPrivate)
            .Method<&SpriteState::get_highlightedSprite>("get_highlightedSprite")
            .Method<&SpriteState::set_highlightedSprite>("set_highlightedSprite")
            .Method<&SpriteState::get_pressedSprite>("get_pressedSprite")
            .Method<&SpriteState::set_pressedSprite>("set_pressedSprite")
            .Method<&SpriteState::get_disabledSprite>("get_disabledSprite")
            .Method<&SpriteState::set_disabledSprite>("set_disabledSprite")
            .Method<&SpriteState::Equals>("Equals")
            .Done();
    return s_Class;
}

// Two states are equal only if all three sprites match; a difference in the disabled sprite alone
// is enough to make them unequal.
bool SpriteState::Equals(SpriteState other)
{
    return SameSprite(m_HighlightedSprite, other.m_HighlightedSprite) &&
           SameSprite(m_PressedSprite, other.m_PressedSprite) && SameSprite(m_DisabledSprite, other.m_DisabledSprite);
}

KestromClass* Selectable::DeclaredClass()
{
    // Creates the class with its parent but without members. ManagedClass() later fills in this
    // same class object, so code that only needs the class pointer can take it from here.
    static KestromClass* s_Class = ManagedClassDefinition<Selectable>::Declare(
        UIImage(), "OrvixEngine.UI", "Selectable", ManagedClassOf<EventSystems::UIComponentBehaviour>());
    return s_Class;
}

// Describes fields, methods, overrides and event interfaces to the runtime. The managed names are
// plain strings, so renaming a C++ member does not rename its managed counterpart. A method that
// managed subclasses may override needs kVirtual, and one that replaces a base method is followed
// by Overriding().
KestromClass* Selectable::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Selectable> definition(DeclaredClass());
        // The fields from m_CanvasGroupsAllowInteraction down hold run-time state and carry
        // kControlFieldNotStored instead of kPrivate. Construct, OnEnable and the event callbacks
        // give them their values.
        definition.Field<&Selectable::m_Navigation>("m_Navigation", kPrivate)
            .Field<&Selectable::m_Transition>("m_Transition", kPrivate)
            .Field<&Selectable::m_Colors>("m_Colors", kPrivate)
            .Field<&Selectable::m_SpriteState>("m_SpriteState", kPrivate)
            .Field<&Selectable::m_AnimationTriggers>("m_AnimationTriggers", kPrivate)
            .Field<&Selectable::m_Interactable>("m_Interactable", kPrivate)
            .Field<&Selectable::m_TargetGraphic>("m_TargetGraphic", kPrivate)
            .Field<&Selectable::m_CanvasGroupsAllowInteraction>("m_CanvasGroupsAllowInteraction",
                                                                kControlFieldNotStored)
            .Field<&Selectable::m_SelectionState>("m_SelectionState", kControlFieldNotStored)
            .Field<&Selectable::m_PointerInside>("m_PointerInside", kControlFieldNotStored)
            .Field<&Selectable::m_PointerDown>("m_PointerDown", kControlFieldNotStored)
            .Field<&Selectable::m_HasSelection>("m_HasSelection", kControlFieldNotStored)
            .Field<&Selectable::m_CanvasGroupBuffer>("m_CanvasGroupBuffer", kControlFieldNotStored)
            .Method<&Selectable::Construct>(".ctor")
            .Method<&Selectable::get_allSelectables>("get_allSelectables")
            .Method<&Selectable::get_navigation>("get_navigation")
            .Method<&Selectable::set_navigation>("set_navigation")
            .Method<&Selectable::get_transition>("get_transition")
            .Method<&Selectable::set_transition>("set_transition")
            .Method<&Selectable::get_colors>("get_colors")
            .Method<&Selectable::set_colors>("set_colors")
            .Method<&Selectable::get_spriteState>("get_spriteState")
            .Method<&Selectable::set_spriteState>("set_spriteState")
            .Method<&Selectable::get_animationTriggers>("get_animationTriggers")
            .Method<&Selectable::set_animationTriggers>("set_animationTriggers")
            .Method<&Selectable::get_targetGraphic>("get_targetGraphic")
            .Method<&Selectable::set_targetGraphic>("set_targetGraphic")
            .Method<&Selectable::get_interactable>("get_interactable")
            .Method<&Selectable::set_interactable>("set_interactable")
            .Method<&Selectable::get_isPointerInside>("get_isPointerInside")
            .Method<&Selectable::set_isPointerInside>("set_isPointerInside")
            .Method<&Selectable::get_isPointerDown>("get_isPointerDown")
            .Method<&Selectable::set_isPointerDown>("set_isPointerDown")
            .Method<&Selectable::get_hasSelection>("get_hasSelection")
            .Method<&Selectable::set_hasSelection>("set_hasSelection")
            .Method<&Selectable::get_image>("get_image")
            .Method<&Selectable::set_image>("set_image")
            .Method<&Selectable::get_animator>("get_animator")
            .Method<&Selectable::get_currentSelectionState>("get_currentSelectionState")
            .Method<&Selectable::IsInteractable>("IsInteractable", kVirtual)
            .Method<&Selectable::ClearStateInstantly>("ClearStateInstantly", kVirtual)
            .Method<&Selectable::ApplyStateTransition>("ApplyStateTransition", kVirtual)
            .Method<&Selectable::FindSelectableOnLeft>("FindSelectableOnLeft", kVirtual)
            .Method<&Selectable::FindSelectableOnRight>("FindSelectableOnRight", kVirtual)
            .Method<&Selectable::FindSelectableOnUp>("FindSelectableOnUp", kVirtual)
            .Method<&Selectable::FindSelectableOnDown>("FindSelectableOnDown", kVirtual)
            .Method<&Selectable::OnMove>("OnMove", kVirtual)
            .Method<&Selectable::OnPointerDown>("OnPointerDown", kVirtual)
            .Method<&Selectable::OnPointerUp>("OnPointerUp", kVirtual)
            .Method<&Selectable::OnPointerEnter>("OnPointerEnter", kVirtual)
            .Method<&Selectable::OnPointerExit>("OnPointerExit", kVirtual)
            .Method<&Selectable::OnSelect>("OnSelect", kVirtual)
            .Method<&Selectable::OnDeselect>("OnDeselect", kVirtual)
            .Method<&Selectable::Select>("Select", kVirtual)
            .Method<&Selectable::IsPressed>("IsPressed")
            .Method<&Selectable::IsHighlighted>("IsHighlighted")
            .Method<&Selectable::FindSelectableInDirection>("FindSelectableInDirection")
            .Method<&Selectable::NavigateTo>("NavigateTo")
            .Method<&Selectable::PointOnRectEdge>("PointOnRectEdge")
            .Method<&Selectable::Awake>("Awake", kVirtual)
            .Overriding()
            .Method<&Selectable::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Selectable::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&Selectable::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            .Method<&Selectable::OnCanvasGroupChanged>("OnCanvasGroupChanged", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<EventSystems::IMoveReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerDownReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerUpReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerEnterReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerExitReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ISelectReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IDeselectReceiver>());
        // Adds the static list field while the definition is still open and keeps its handle for
        // get_allSelectables and ResetStatics.
        s_AllSelectablesField = AddManagedStaticField<ManagedList<Selectable>*>(definition.Class(), "s_AllSelectables");
        return definition.Done();
    }();
    return s_Class;
}

// Registered as the managed ".ctor". It sets up the trigger names and the canvas group buffer,
// which later methods use without a null test; m_TargetGraphic is left for Awake to find.
void Selectable::Construct()
{
    m_Navigation = Navigation::GetDefault();
    m_Transition = TransitionMode::ColorTint;
    m_Colors = TransitionColors::DefaultColors();
    m_AnimationTriggers = TransitionTriggerNames::New();
    m_Interactable = true;
    m_CanvasGroupsAllowInteraction = true;
    m_SelectionState = SelectionState::Normal;
    m_CanvasGroupBuffer = ManagedList<CanvasGroup>::New();
}

// Creates the list on first use, and again on the first use after ResetStatics.
ManagedList<Selectable>* Selectable::get_allSelectables()
{
    ManagedClass();
    // Must stay a reference: the assignment below writes the new list back into the managed static
    // field, where a copy would leave the field null.
    auto& list = ManagedStatic<ManagedList<Selectable>*>(s_AllSelectablesField);
    if (list == nullptr)
        list = ManagedList<Selectable>::New();
    return list;
}

// Drops the whole list. Controls that are enabled at that moment are not put into the next list
// until their OnEnable runs again.
void Selectable::ResetStatics()
{
    ManagedClass();
    ManagedStatic<ManagedList<Selectable>*>(s_AllSelectablesField) = nullptr;
}

// Like the other property setters, stores the value and repaints only when the utility reports a
// change, so assigning the same value again starts no new fade.
void Selectable::set_navigation(Navigation value)
{
    if (PropertySetUtility::SetStruct(m_Navigation, value))
        RefreshVisualState(false);
}

void Selectable::set_transition(TransitionMode value)
{
    if (PropertySetUtility::SetStruct(m_Transition, value))
        RefreshVisualState(false);
}

void Selectable::set_colors(TransitionColors value)
{
    if (PropertySetUtility::SetStruct(m_Colors, value))
        RefreshVisualState(false);
}

void Selectable::set_spriteState(SpriteState value)
{
    if (PropertySetUtility::SetStruct(m_SpriteState, value))
        RefreshVisualState(false);
}

void Selectable::set_animationTriggers(TransitionTriggerNames* value)
{
    // A plain object, not an engine one: the same reference is no change.
    if (m_AnimationTriggers == value)
        return;
    // ApplyStateTransition and ClearStateInstantly read trigger names through this pointer in
    // every transition mode, ColorTint included, so it must point to an object.
    m_AnimationTriggers = value;
    RefreshVisualState(false);
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (PropertySetUtility::SetClass(m_TargetGraphic, value))
        RefreshVisualState(false);
}

// The new value is already stored when the steps below run, so IsInteractable and any callbacks
// raised by the selection change see it.
void Selectable::set_interactable(bool value)
{
    if (!PropertySetUtility::SetStruct(m_Interactable, value))
        return;
    EventSystem* current = EventSystem::get_current();
    // Gives up the selection only if this control's own object holds it; another control's
    // selection is left alone.
    if (!value && Object::op_Implicit(current) && Object::op_Equality(current->get_selectedObject(), get_gameObject()))
        current->SetSelection(nullptr);
    // While the control is not interactable, EvaluateAndTransition returns early and
    // m_SelectionState can go stale. If the pointer entered in that time, m_PointerInside is true
    // but the state is still Normal; recomputing here makes it Highlighted before the repaint.
    if (value)
        ComputeSelectionState(nullptr);
    RefreshVisualState(false);
}

// Yields null when the target graphic is some other kind of Graphic, so callers test the result.
Image* Selectable::get_image()
{
    return ManagedAs<Image>(m_TargetGraphic);
}

// Assigns directly, without the change test and repaint of set_targetGraphic; the new image takes
// on the state's look at the next transition.
void Selectable::set_image(Image* value)
{
    m_TargetGraphic = value;
}

Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

// Pressed and highlighted exclude each other: a pressed control answers false here even when it is
// selected.
bool Selectable::IsHighlighted(UIEventData* eventData)
{
    if (!IsActiveVirtual() || IsPressed())
        return false;
    // Selection alone is enough to highlight, wherever the pointer is.
    bool highlighted = m_HasSelection;
    if (auto* pointer = ManagedAs<PointerEventInfo>(eventData))
    {
        GameObject* pressed = pointer->get_pressedObject();
        const bool pressedHere = Object::op_Equality(pressed, get_gameObject());
        // With a pointer event, the control is highlighted when its own press was dragged outside,
        // when the pointer is over it and the press belongs to it, or when the pointer is over it
        // and nothing is pressed. Dragging from control A onto control B therefore does not
        // highlight B: B has the pointer inside, but the pressed object is A.
        highlighted |= (m_PointerDown && !m_PointerInside && pressedHere) ||
                       (!m_PointerDown && m_PointerInside && pressedHere) ||
                       (!m_PointerDown && m_PointerInside && pressed == nullptr);
    }
    else
        highlighted |= m_PointerInside;
    return highlighted;
}

// Pressed is tested before Highlighted, and Normal is what remains. Disabled is not stored here;
// RefreshVisualState puts it on top, so the underlying state is kept.
void Selectable::ComputeSelectionState(UIEventData* eventData)
{
    if (IsPressed())
        m_SelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_SelectionState = SelectionState::Highlighted;
    else
        m_SelectionState = SelectionState::Normal;
}

// The common end of the pointer and selection callbacks. They set their flag before calling it, so
// the flag is kept even when an inactive or non-interactable control returns here without a
// repaint.
void Selectable::EvaluateAndTransition(UIEventData* eventData)
{
    if (!IsActiveVirtual() || !IsInteractableVirtual())
        return;
    ComputeSelectionState(eventData);
    RefreshVisualState(false);
}

// Shows the current state without recomputing it. The replacement by Disabled is local to this
// call and leaves m_SelectionState unchanged.
void Selectable::RefreshVisualState(bool instant)
{
    SelectionState state = m_SelectionState;
    if (IsActiveVirtual() && !IsInteractableVirtual())
        state = SelectionState::Disabled;
    // Dispatched through the runtime so that a subclass overriding ApplyStateTransition gets the
    // state as well.
    ApplyStateTransitionVirtual(state, instant);
}

// First picks tint, sprite and trigger for the state, then applies the one that the transition
// mode uses. A mode outside the three cases, such as None, changes nothing.
void Selectable::ApplyStateTransition(SelectionState state, bool instant)
{
    Color tint = Color::GetBlack();
    Sprite* sprite = nullptr;
    KestromString* trigger = nullptr;
    switch (state)
    {
    // Normal has no sprite of its own: sprite stays null, and in SpriteSwap mode that removes the
    // override set by an earlier state.
    case SelectionState::Normal:
        tint = m_Colors.m_NormalColor;
        trigger = m_AnimationTriggers->m_NormalTrigger;
        break;
    case SelectionState::Highlighted:
        tint = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = m_AnimationTriggers->m_HighlightedTrigger;
        break;
    case SelectionState::Pressed:
        tint = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = m_AnimationTriggers->m_PressedTrigger;
        break;
    case SelectionState::Disabled:
        tint = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = m_AnimationTriggers->m_DisabledTrigger;
        break;
    default:
        break;
    }
    // An object that is inactive in the hierarchy is left untouched; OnEnable applies the state at
    // once when the control comes back.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case TransitionMode::ColorTint:
        // The multiplier scales the tint before the fade: a component of 0.4 with a multiplier of
        // 2 is faded to 0.8.
        TweenColor(Color::OperatorMultiply(tint, m_Colors.m_ColorMultiplier), instant);
        break;
    case TransitionMode::SpriteSwap:
        SwapSprite(sprite);
        break;
    case TransitionMode::Animation:
        FireTrigger(trigger);
        break;
    default:
        break;
    }
}

void Selectable::TweenColor(Color targetColor, bool instant)
{
    if (!Object::op_Implicit(m_TargetGraphic))
        return;
    // FadeColorTo is overloaded, so this signature selects the version to dispatch. The call is
    // virtual, which lets a Graphic subclass supply its own fade.
    typedef void (Graphic::*FadeColour)(Color, float, bool, bool);
    // An instant change is a fade of zero length; otherwise m_FadeDuration from the colour block
    // applies.
    ManagedVirtualOf<static_cast<FadeColour>(&Graphic::FadeColorTo)>(
        m_TargetGraphic, targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::SwapSprite(Sprite* sprite)
{
    // Does nothing when the target graphic is not an Image, so SpriteSwap has no visible effect on
    // other graphics.
    if (Image* image = get_image(); Object::op_Implicit(image))
        image->set_overrideSprite(sprite);
}

void Selectable::FireTrigger(KestromString* triggerName)
{
    if (m_Transition != TransitionMode::Animation)
        return;
    Animator* animator = get_animator();
    // Besides a live animator, this requires it to be active, enabled and to have bound playables.
    // An empty trigger name means the state has no animation, and then the triggers below are not
    // reset either.
    if (!Object::op_Implicit(animator) || !animator->get_isActiveAndEnabled() || !animator->get_hasBoundPlayables() ||
        IsEmpty(triggerName))
        return;
    // An animator trigger stays set until a transition consumes it. Going from Highlighted to
    // Pressed before the animator updates would leave both set, and the older one could still fire
    // later. Clearing all four first leaves only the newest request pending.
    animator->ResetTriggerByName(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTriggerByName(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTriggerByName(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTriggerByName(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTriggerByName(triggerName);
}

// Forgets pointer and selection and returns the graphic to a neutral look without a fade.
// m_SelectionState is not touched; OnEnable sets it afresh.
void Selectable::ClearStateInstantly()
{
    KestromString* normalTrigger = m_AnimationTriggers->m_NormalTrigger;
    m_PointerInside = false;
    m_PointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case TransitionMode::ColorTint:
        // Plain white, not m_NormalColor, so the disabled control leaves no tint on its graphic.
        TweenColor(Color::GetWhite(), true);
        break;
    case TransitionMode::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case TransitionMode::Animation:
        FireTrigger(normalTrigger);
        break;
    default:
        break;
    }
}

// Falls back to a Graphic on the same object only when none was assigned, so an explicit choice is
// kept.
void Selectable::Awake()
{
    if (m_TargetGraphic == nullptr)
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponentBehaviour::OnEnable();
    get_allSelectables()->Add(this);
    // OnDisable cleared the flags, so m_HasSelection is true here only if the control was selected
    // since then. The pointer is not considered until the next event.
    m_SelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // Instant, so the control appears in its state's look instead of fading into it.
    RefreshVisualState(true);
}

// Leaves the list and resets the look before the base class's own disabling. A subclass that
// overrides this must call it, or the disabled control stays in the shared list.
void Selectable::OnDisable()
{
    get_allSelectables()->Remove(this);
    ClearStateInstantlyVirtual();
    UIComponentBehaviour::OnDisable();
}

// Walks from this object towards the root and combines the canvas groups on the way: one
// non-interactable group blocks interaction, and a group that ignores its parents ends the walk.
// For example, a child group with interactable and ignoreParentGroups both set keeps the control
// usable under a blocked parent, because the parent is not reached.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (Transform* t = get_transform(); t != nullptr;)
    {
        // The buffer is reused at each level, so the groups of the level below must be removed
        // first.
        m_CanvasGroupBuffer->Clear();
        ManagedArray<CanvasGroup*>* groups = t->GetComponentsArray<CanvasGroup>();
        bool stop = false;
        for (int32_t i = 0; groups != nullptr && i < int32_t(groups->length); ++i)
            m_CanvasGroupBuffer->Add(groups->Elements()[i]);
        // Looks at all groups on this object even after stop is set: a second group on the same
        // object can still forbid interaction. Stopping only keeps the walk from going higher.
        for (int32_t i = 0; i < m_CanvasGroupBuffer->Count(); ++i)
        {
            CanvasGroup* group = (*m_CanvasGroupBuffer)[i];
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
        t = t->get_parent();
    }
    // Repaints only when the combined answer flips, as this callback can arrive without any effect
    // on the control.
    if (allow != m_CanvasGroupsAllowInteraction)
    {
        m_CanvasGroupsAllowInteraction = allow;
        RefreshVisualState(false);
    }
}

void Selectable::OnPointerDown(PointerEventInfo* eventData)
{
    if (eventData->m_Button != PointerButton::Left)
        return;
    EventSystem* current = EventSystem::get_current();
    // Navigation mode None also keeps a press from taking the selection; the press itself is still
    // recorded and shown.
    if (IsInteractableVirtual() && m_Navigation.m_Mode != NavigationMode::None && Object::op_Implicit(current))
        current->SetSelection(get_gameObject(), eventData);
    m_PointerDown = true;
    EvaluateAndTransition(eventData);
}

void Selectable::OnPointerUp(PointerEventInfo* eventData)
{
    if (eventData->m_Button != PointerButton::Left)
        return;
    // The flag is cleared before evaluating, so the control falls back to Highlighted or Normal
    // according to the pointer and the selection.
    m_PointerDown = false;
    EvaluateAndTransition(eventData);
}

void Selectable::OnPointerEnter(PointerEventInfo* eventData)
{
    m_PointerInside = true;
    EvaluateAndTransition(eventData);
}

// Leaves m_PointerDown alone: a press that began here is still held, and IsHighlighted uses that
// to keep the control highlighted while the pointer is outside.
void Selectable::OnPointerExit(PointerEventInfo* eventData)
{
    m_PointerInside = false;
    EvaluateAndTransition(eventData);
}

void Selectable::OnSelect(UIEventData* eventData)
{
    m_HasSelection = true;
    EvaluateAndTransition(eventData);
}

void Selectable::OnDeselect(UIEventData* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransition(eventData);
}

void Selectable::Select()
{
    EventSystem* current = EventSystem::get_current();
    // A request made while the event system is already changing the selection is dropped rather
    // than nested inside that change.
    if (!Object::op_Implicit(current) || current->get_isSelecting())
        return;
    current->SetSelection(get_gameObject());
}

bool Selectable::IsInteractableVirtual()
{
    // The search asks every candidate: where the class keeps the base's query, it is answered here
    // rather than through the runtime's invocation, which boxes the result.
    KestromMethod* declared = ManagedDeclaredMethod<&Selectable::IsInteractable>();
    // Looks up the method this object's class really uses. If it is the base one, the C++ function
    // is called directly; a managed override goes through the runtime below.
    if (RuntimeObjectGetVirtualMethod(this, declared) == declared)
        return IsInteractable();
    return ManagedVirtualOf<&Selectable::IsInteractable>(this);
}

void Selectable::ApplyStateTransitionVirtual(SelectionState state, bool instant)
{
    ManagedVirtualOf<&Selectable::ApplyStateTransition>(this, state, instant);
}

// OnDisable calls this instead of ClearStateInstantly itself, so that an overriding subclass can
// undo its own visuals too.
void Selectable::ClearStateInstantlyVirtual()
{
    ManagedVirtualOf<&Selectable::ClearStateInstantly>(this);
}

namespace
{
// Constructed during static initialization with a callback that builds both classes. Each
// ManagedClass() builds only once, so it does no harm if get_allSelectables has already triggered
// one.
const KestromImageRegistrar s_SelectableRegistrar(
    []
    {
        SpriteState::ManagedClass();
        Selectable::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::SelectionState>::Class()
{
    // The values follow the position in this list, so the order must match the native
    // SelectionState; inserting a name in the middle would shift the ones after it.
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "SelectionState",
                                                        {"Normal", "Highlighted", "Pressed", "Disabled"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::TransitionMode>::Class()
{
    // The order is significant here as well: it must stay that of the native TransitionMode, whose
    // value is a field of Selectable.
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "TransitionMode",
                                                        {"None", "ColorTint", "SpriteSwap", "Animation"});
    return s_Class;
}
