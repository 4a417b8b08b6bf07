#pragma once
// Toggle: a selectable on/off control. A left click or a submit flips it; its on-graphic fades in
// when on and out when off; onValueChanged carries the new state. In a ToggleGroup (ToggleGroup.h)
// turning one on turns the others off.
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine::UI
{
struct ToggleGroup;

// None: the on-graphic's alpha jumps; Fade: it fades over 0.1 s.
enum class ToggleTransition : int32_t
{
    None = 0,
    Fade = 1,
};

struct Toggle : Selectable
{
    // The engine's one-argument event with the new state.
    struct ToggleEvent : Events::OrvixEvent<bool>
    {
        static KestromClass* ManagedClass();
        static ToggleEvent* New();
    };

    ToggleTransition m_ToggleTransition;
    Graphic* m_OnGraphic;
    ToggleGroup* m_Group;
    ToggleEvent* m_OnValueChanged;
    bool m_IsOn;

    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    ToggleGroup* get_group() { return m_Group; }
    void set_group(ToggleGroup* value);
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { SetState(value, true); }
    ToggleEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ToggleEvent* value) { m_OnValueChanged = value; }
    Graphic* get_graphic() { return m_OnGraphic; }
    void set_graphic(Graphic* value) { m_OnGraphic = value; }
    ToggleTransition get_toggleTransition() { return m_ToggleTransition; }
    void set_toggleTransition(ToggleTransition value) { m_ToggleTransition = value; }
    void SetState(bool value, bool notify);

    void OnPointerClick(EventSystems::PointerEventInfo* eventData);
    void OnSubmit(EventSystems::UIEventData* eventData);

    // The canvas element callbacks: nothing to rebuild.
    void RebuildForStage(CanvasUpdateStage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* ElementTransform() { return get_transform(); }
    bool IsDestroyed() { return UIComponentBehaviour::IsDestroyed(); }

    // The base's hooks.
    void OnEnable();
    void OnDisable();
    void Start() { PlayEffect(true); }
    void OnDidApplyAnimationProperties();

private:
    void PlayEffect(bool instant);
    void ToggleNow();
    void ChangeGroup(ToggleGroup* newGroup, bool store);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::ToggleTransition>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.ToggleTransition"; }
};
