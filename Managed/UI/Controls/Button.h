#pragma once
// Button: the clickable control. A left click or a submit raises its onClick event (stored
// listeners from the scene first); a submit also shows the pressed look for the length of the
// colour fade, in unscaled time, and then the look of that moment.
#include "Managed/UI/Controls/Selectable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine::UI
{
struct Button : Selectable
{
    // The argument-less persistent event of a click.
    struct ClickEvent : Events::OrvixEvent<>
    {
        static KestromClass* ManagedClass();
        static ClickEvent* New();
    };

    ClickEvent* m_OnClick;

    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    ClickEvent* get_onClick() { return m_OnClick; }
    void set_onClick(ClickEvent* value) { m_OnClick = value; }

    void OnPointerClick(EventSystems::PointerEventInfo* eventData);
    void OnSubmit(EventSystems::UIEventData* eventData);

private:
    void Activate();
    bool CanAct() { return IsActiveVirtual() && IsInteractableVirtual(); }
};

// The timed return after a submit: the pressed look stays until the fade time has passed in
// unscaled time, then the button shows its state of that moment.
struct ButtonReturnAfterFade : KestromObject
{
    Button* button;
    float fadeTime;
    float elapsed;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    static ButtonReturnAfterFade* New(Button* button);
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Dispose() { step = -1; }
    void Reset();
};
} // namespace OrvixEngine::UI
