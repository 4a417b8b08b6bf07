#pragma once
// StandaloneInputModule: touches, the mouse and button navigation together. Each processed frame it
// sends update-selected, move, submit and cancel to the selection, then turns every touch (or,
// without touches, the mouse) into press, release, click, drag, drop, scroll and hover events.
#include "Managed/UI/EventSystems/PointerInputModuleBase.h"

namespace OrvixEngine::EventSystems
{
struct StandaloneInputModule : PointerInputModuleBase
{
    float m_LastMoveTime;
    Vector2 m_LastMoveVector;
    int32_t m_RepeatCount;
    Vector2 m_PreviousMousePosition;
    Vector2 m_MousePosition;
    GameObject* m_FocusedObject;
    KestromString* m_HorizontalAxisName;
    KestromString* m_VerticalAxisName;
    KestromString* m_SubmitButtonName;
    KestromString* m_CancelButtonName;
    float m_ActionsPerSecond;
    float m_RepeatDelay;
    bool m_ForceModuleActive;

    static KestromClass* ManagedClass();
    void Construct();

    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    bool get_allowActivationOnMobileDevice() { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
    int32_t get_inputMode() { return 0; }
    GameObject* GetFocusedObject() { return m_FocusedObject; }
    bool ForcesAutoSelect() { return false; }

    void UpdateState();
    bool IsSupported();
    bool ShouldActivate();
    void Activate();
    void Deactivate() { ClearSelection(); }
    void Process();

    bool ShouldIgnoreEventsOnNoFocus();
    bool SendUpdateEventToSelected();
    bool SendMoveEventToSelected();
    bool SendSubmitEventToSelected();
    Vector2 GetRawMoveVector();
    void ProcessMouseEvent() { ProcessMouseEvent(0); }
    void ProcessMouseEvent(int32_t id);
    void ProcessMousePress(MouseButtonEventInfo* data);

private:
    bool Unfocused();
};
} // namespace OrvixEngine::EventSystems
