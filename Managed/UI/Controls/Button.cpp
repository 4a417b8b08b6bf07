/*
 * Turns pointer clicks and submits into the button's click event and defines the managed classes
 * for it. Both inputs meet in Activate, which checks that the button can act and then invokes
 * m_OnClick. A submit has no press or release of its own, so OnSubmit also applies the pressed
 * look and starts a ButtonReturnAfterFade coroutine, which later hands the button back to its
 * current state. The class definitions are function-local statics, each built on first use.
 */
#include "Managed/UI/Controls/Button.h"

#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
using EventSystems::PointerButton;
using EventSystems::PointerEventInfo;
using EventSystems::UIEventData;

namespace
{
const char kClickMarker[] = "Button.onClick";
} // namespace

KestromClass* Button::ClickEvent::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ClickEvent> definition(ManagedClassOf<Button>(), "ClickEvent",
                                                      ManagedClassOf<Events::OrvixEvent<>>());
        // Set on the class itself, before the definition is completed by Done.
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Method<&ClickEvent::Construct>(".ctor").Done();
    }();
    return s_Class;
}

Button::ClickEvent* Button::ClickEvent::New()
{
    // The allocation does not construct the event, so Construct has to follow before the object is
    // handed out.
    auto* event = static_cast<ClickEvent*>(KestromAllocateObject(ManagedClass()));
    event->Construct();
    return event;
}

KestromClass* Button::DeclaredClass()
{
    // Kept apart from ManagedClass so that the class pointer can be had while the members are
    // still being defined; entering ManagedClass again during its own static initialisation would
    // be undefined behaviour.
    static KestromClass* s_Class =
        ManagedClassDefinition<Button>::Declare(UIImage(), "OrvixEngine.UI", "Button", ManagedClassOf<Selectable>());
    return s_Class;
}

KestromClass* Button::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Button> definition(DeclaredClass());
        return definition.Field<&Button::m_OnClick>("m_OnClick", kKestromFieldPrivate)
            .Method<&Button::Construct>(".ctor")
            .Method<&Button::get_onClick>("get_onClick")
            .Method<&Button::set_onClick>("set_onClick")
            .Method<&Button::Activate>("Activate")
            .Method<&Button::OnPointerClick>("OnPointerClick", kKestromMethodVirtual)
            .Method<&Button::OnSubmit>("OnSubmit", kKestromMethodVirtual)
            .Implementing(ManagedClassOf<EventSystems::IPointerClickReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ISubmitReceiver>())
            .Done();
    }();
    return s_Class;
}

void Button::Construct()
{
    // Gives Activate an event to invoke even if no listener is ever added.
    m_OnClick = ClickEvent::New();
    Selectable::Construct();
}

// Does nothing when the button is inactive or not interactable. It reports nothing back, which is
// why OnSubmit has to test CanAct again for itself.
void Button::Activate()
{
    if (!CanAct())
        return;
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8(kClickMarker), this);
    m_OnClick->Invoke();
}

void Button::OnPointerClick(PointerEventInfo* eventData)
{
    // Raises the managed exception a script expects instead of reading through a null pointer in
    // native code.
    if (eventData == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (eventData->m_Button != PointerButton::Left)
        return;
    Activate();
}

void Button::OnSubmit(UIEventData*)
{
    Activate();
    // A click handler may have disabled the button.
    if (!CanAct())
        return;
    ApplyStateTransitionVirtual(SelectionState::Pressed, false);
    // The pressed look is already applied here; the coroutine only waits and then replaces it.
    StartCoroutine(ButtonReturnAfterFade::New(this));
}

KestromClass* ButtonReturnAfterFade::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ButtonReturnAfterFade>(ManagedClassOf<Button>(), "ReturnAfterFade", nullptr)
            .Field<&ButtonReturnAfterFade::button>("button", kKestromFieldPrivate)
            .Field<&ButtonReturnAfterFade::fadeTime>("fadeTime", kKestromFieldPrivate)
            .Field<&ButtonReturnAfterFade::elapsed>("elapsed", kKestromFieldPrivate)
            .Field<&ButtonReturnAfterFade::step>("step", kKestromFieldPrivate)
            .Field<&ButtonReturnAfterFade::current>("current", kKestromFieldPrivate)
            .Method<&ButtonReturnAfterFade::MoveNext>("MoveNext")
            .Method<&ButtonReturnAfterFade::get_Current>("get_Current")
            .Method<&ButtonReturnAfterFade::Dispose>("Dispose")
            .Method<&ButtonReturnAfterFade::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

ButtonReturnAfterFade* ButtonReturnAfterFade::New(Button* button)
{
    auto* routine = static_cast<ButtonReturnAfterFade*>(KestromAllocateObject(ManagedClass()));
    // Only the button is set: MoveNext relies on step starting at 0 in the newly allocated object.
    routine->button = button;
    return routine;
}

// Step is 0 before the first call, 1 while waiting and -1 when finished or disposed. With a fade
// of 0.1 and frames of 0.04, elapsed goes 0.04, 0.08, 0.12 over three yields and the fourth call
// ends the wait. A fade of 0 ends it on the first call.
bool ButtonReturnAfterFade::MoveNext()
{
    if (step < 0)
        return false;
    if (step == 0)
    {
        // Read once, so a change of the colours during the wait does not alter its length.
        fadeTime = button->get_colors().m_FadeDuration;
        elapsed = 0.0f;
        step = 1;
    }
    // The test comes before the time is added: any fade above 0 yields at least once.
    if (elapsed < fadeTime)
    {
        elapsed += Time::get_unscaledDeltaTime();
        current = nullptr;
        return true;
    }
    // Marked finished before the transition, so any further call returns false and the look is
    // applied once.
    step = -1;
    button->ApplyStateTransitionVirtual(button->get_currentSelectionState(), false);
    return false;
}

void ButtonReturnAfterFade::Reset()
{
    KestromThrowCorlib("NotSupportedException", nullptr);
}

namespace
{
// Button's class comes first because the other two are nested in it.
const KestromImageRegistrar s_ButtonRegistrar(
    []
    {
        Button::ManagedClass();
        Button::ClickEvent::ManagedClass();
        ButtonReturnAfterFade::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
