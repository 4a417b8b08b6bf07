#pragma once
// PointerInputModuleBase: keeps one PointerEventInfo per pointer id across frames, turns each touch
// and the mouse into a filled, raycast record every frame, decides each mouse button's state this
// frame, and holds the shared hover and drag steps. Press and release are the derived modules'.
#include "Managed/UI/EventSystems/InputModuleBase.h"

namespace OrvixEngine::EventSystems
{
enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};
KestromClass* FramePressStateClass();

struct MouseButtonEventInfo : KestromObject
{
    FramePressState buttonState;
    PointerEventInfo* buttonData;

    static KestromClass* ManagedClass();
    static MouseButtonEventInfo* New();
    bool PressedThisFrame() const
    {
        return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const
    {
        return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
    }
};

struct MouseButtonState : KestromObject
{
    PointerButton m_Button;
    MouseButtonEventInfo* m_EventData;

    static KestromClass* ManagedClass();
    PointerButton get_button() { return m_Button; }
    MouseButtonEventInfo* get_eventData() { return m_EventData; }
};

struct MouseFrameState : KestromObject
{
    ManagedList<MouseButtonState>* m_TrackedButtons;

    static KestromClass* ManagedClass();
    static MouseFrameState* New();
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    MouseButtonState* GetButtonState(PointerButton button);
    void SetButtonState(PointerButton button, FramePressState state, PointerEventInfo* data);
};

struct PointerInputModuleBase : InputModuleBase
{
    // The pointer records by id; few pointers, so a list searched by id serves as the dictionary.
    ManagedList<PointerEventInfo>* m_PointerData;
    MouseFrameState* m_MouseState;

    static KestromClass* ManagedClass();
    void Construct();

    bool GetPointerData(int32_t id, PointerEventInfo** data, bool create);
    void RemovePointerData(PointerEventInfo* data);
    PointerEventInfo* GetLastPointerEventData(int32_t id);
    PointerEventInfo* GetTouchPointerEventData(Touch touch, bool* pressed, bool* released);
    static void CopyPointerState(PointerEventInfo* from, PointerEventInfo* to);
    FramePressState StateForMouseButton(int32_t buttonId);
    static bool ShouldStartDrag(Vector2 pressPosition, Vector2 position, float threshold, bool applyThreshold);
    void ClearSelection();
    void DeselectIfSelectionChanged(GameObject* overObject, UIEventData* data);

    // Virtual, in slot order after the base's.
    MouseFrameState* GetMousePointerEventData() { return GetMousePointerEventData(0); }
    MouseFrameState* GetMousePointerEventData(int32_t id);
    void ProcessMove(PointerEventInfo* data);
    void ProcessDrag(PointerEventInfo* data);
    bool IsPointerOverObject(int32_t pointerId);
    // A heading with the module's type, then each pointer record under its id.
    KestromString* ToString();

    // The touch press and release both touch modules share.
    void ProcessTouchPress(PointerEventInfo* data, bool pressed, bool released);
    // The touches of this frame pressed, released, moved and dragged; whether there were any.
    bool ProcessTouchEvents();

protected:
    // The press's set-up, then the object that takes it (down bubbling, else the click receiver),
    // the click count and the drag object.
    void PressPointer(PointerEventInfo* data, GameObject* over);
    void ChoosePressTarget(PointerEventInfo* data, GameObject* over);
    void ReleasePointer(PointerEventInfo* data, GameObject* over);
};

// The engine's cursor lock state 1 (locked), read once per use.
bool CursorLocked();
} // namespace OrvixEngine::EventSystems

template <> struct ManagedTypeOf<OrvixEngine::EventSystems::FramePressState>
{
    static KestromClass* Class() { return OrvixEngine::EventSystems::FramePressStateClass(); }
    static std::string Name() { return "OrvixEngine.EventSystems.FramePressState"; }
};
