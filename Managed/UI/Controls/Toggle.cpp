/*
 * Keeps a toggle's on/off state and passes a change on to its group, its on-graphic and its
 * listeners, in that order. Clicks, submits and set_isOn() meet in SetState(), which returns early
 * when nothing changes. In a group it calls ToggleGroup::NotifyToggleOn(), which in turn calls
 * SetState(false) on the other members, so both classes rely on m_IsOn being written before the
 * group is told. ChangeGroup() does the joining and leaving of groups for set_group(), OnEnable()
 * and OnDisable(). The remaining code describes the types to the managed runtime.
 */
#include "Managed/UI/Controls/Toggle.h"

#include "Managed/UI/Controls/ToggleGroup.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
using EventSystems::PointerButton;
using EventSystems::PointerEventInfo;
using EventSystems::UIEventData;

namespace
{
const char kValueMarker[] = "Toggle.value";
const float kFadeSeconds = 0.1f;
} // namespace

KestromClass* Toggle::ToggleEvent::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ToggleEvent> definition(ManagedClassOf<Toggle>(), "ToggleEvent",
                                                       Events::OrvixEvent<bool>::ManagedClass());
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Method<&ToggleEvent::Construct>(".ctor").Done();
    }();
    return s_Class;
}

Toggle::ToggleEvent* Toggle::ToggleEvent::New()
{
    return static_cast<ToggleEvent*>(Events::OrvixEvent<bool>::New(ManagedClass()));
}

// Declares the class with its name and base but no members; ManagedClass() adds those to the same
// class. Toggle and ToggleGroup refer to each other through their fields, and ToggleEvent is
// nested in Toggle.
KestromClass* Toggle::DeclaredClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Toggle>::Declare(UIImage(), "OrvixEngine.UI", "Toggle", ManagedClassOf<Selectable>());
    return s_Class;
}

// Managed names can differ from the C++ ones: SetState() is exposed as "Set".
KestromClass* Toggle::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Toggle> definition(DeclaredClass());
        return definition.Field<&Toggle::m_ToggleTransition>("m_ToggleTransition", kKestromFieldPrivate)
            .Field<&Toggle::m_OnGraphic>("m_OnGraphic", kKestromFieldPrivate)
            .Field<&Toggle::m_Group>("m_Group", kKestromFieldPrivate)
            .Field<&Toggle::m_OnValueChanged>("m_OnValueChanged", kKestromFieldPrivate)
            .Field<&Toggle::m_IsOn>("m_IsOn", kKestromFieldPrivate)
            .Method<&Toggle::Construct>(".ctor")
            .Method<&Toggle::get_group>("get_group")
            .Method<&Toggle::set_group>("set_group")
            .Method<&Toggle::get_isOn>("get_isOn")
            .Method<&Toggle::set_isOn>("set_isOn")
            .Method<&Toggle::get_onValueChanged>("get_onValueChanged")
            .Method<&Toggle::set_onValueChanged>("set_onValueChanged")
            .Method<&Toggle::get_graphic>("get_graphic")
            .Method<&Toggle::set_graphic>("set_graphic")
            .Method<&Toggle::SetState>("Set")
            .Method<&Toggle::OnPointerClick>("OnPointerClick", kVirtual)
            .Method<&Toggle::OnSubmit>("OnSubmit", kVirtual)
            .Method<&Toggle::RebuildForStage>("RebuildForStage", kVirtual)
            .Method<&Toggle::OnLayoutRebuilt>("OnLayoutRebuilt", kVirtual)
            .Method<&Toggle::OnGraphicRebuilt>("OnGraphicRebuilt", kVirtual)
            .Method<&Toggle::ElementTransform>("ElementTransform")
            .Method<&Toggle::IsDestroyed>("IsDestroyed")
            .Method<&Toggle::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Toggle::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&Toggle::Start>("Start", kVirtual)
            .Overriding()
            .Method<&Toggle::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<EventSystems::IPointerClickReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ISubmitReceiver>())
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            .Done();
    }();
    return s_Class;
}

// The fields are filled before the base constructor runs, the order that C# field initializers
// have.
void Toggle::Construct()
{
    m_ToggleTransition = ToggleTransition::Fade;
    m_OnValueChanged = ToggleEvent::New();
    Selectable::Construct();
}

// The effect is instant here whatever m_ToggleTransition says.
void Toggle::set_group(ToggleGroup* value)
{
    ChangeGroup(value, true);
    PlayEffect(true);
}

// With notify false only this toggle's own event is held back; members that the group switches off
// still raise theirs. An inactive toggle skips the group logic, so it can go off even where the
// group keeps one on.
void Toggle::SetState(bool value, bool notify)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (m_Group != nullptr && IsActiveVirtual())
    {
        // In a group that keeps one on, turning the last one off turns it on again.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            // Must be on before the group is notified. Each member that goes off asks
            // AnyTogglesOn(), and if it found none on in a group that keeps one, it would turn
            // itself on again.
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(m_ToggleTransition == ToggleTransition::None);
    if (notify)
    {
        UISystemProfilerApi::AddMarker(KestromStringFromUTF8(kValueMarker), this);
        // Sends m_IsOn and not value, since the group logic may have reversed the request: a click
        // on the last toggle that is on asks for false and raises true.
        m_OnValueChanged->Invoke(m_IsOn);
    }
}

void Toggle::PlayEffect(bool instant)
{
    if (!Object::op_Implicit(m_OnGraphic))
        return;
    // A duration of 0 makes the alpha jump. The last argument runs the fade on unscaled time, so
    // it also moves while the time scale is 0.
    ManagedVirtualOf<&Graphic::FadeAlphaTo>(m_OnGraphic, m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeSeconds, true);
}

void Toggle::ToggleNow()
{
    if (!IsActiveVirtual() || !IsInteractableVirtual())
        return;
    SetState(!m_IsOn, true);
}

void Toggle::OnPointerClick(PointerEventInfo* eventData)
{
    if (eventData->m_Button == PointerButton::Left)
        ToggleNow();
}

void Toggle::OnSubmit(UIEventData*)
{
    ToggleNow();
}

// With store false the list membership changes but m_Group stays, which is how a disabled toggle
// remembers the group it returns to.
void Toggle::ChangeGroup(ToggleGroup* newGroup, bool store)
{
    ToggleGroup* old = m_Group;
    if (m_Group != nullptr)
        m_Group->UnregisterToggle(this);
    if (store)
        m_Group = newGroup;
    if (newGroup != nullptr && IsActiveVirtual())
        newGroup->RegisterToggle(this);
    // Has to follow the registration, because NotifyToggleOn() throws for a toggle outside its
    // list. The comparison with old means that enabling again in the same group doesn't switch the
    // other members off.
    if (newGroup != nullptr && newGroup != old && m_IsOn && IsActiveVirtual())
        newGroup->NotifyToggleOn(this);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    ChangeGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    ChangeGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (Object::op_Implicit(m_OnGraphic))
    {
        // Any alpha not close to 0 counts as shown, so a graphic halfway through a fade reads as
        // on.
        const bool shown = !Mathf::RoughlyEqual(m_OnGraphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != shown)
        {
            // Back to the stored state through the group logic, the effect and the event.
            m_IsOn = shown;
            // !shown is the state the toggle had. The line above flips it first because SetState()
            // returns at once for the state it already has. Stored on with alpha 0: shown is
            // false, m_IsOn becomes false, and SetState(true, true) fades the graphic in and
            // raises true.
            SetState(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

namespace
{
const KestromImageRegistrar s_ToggleRegistrar(
    []
    {
        Toggle::ManagedClass();
        Toggle::ToggleEvent::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::ToggleTransition>::Class()
{
    // The names must stay in the order of the C++ enumerators, None at 0 and Fade at 1.
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "ToggleTransition", {"None", "Fade"});
    return s_Class;
}
