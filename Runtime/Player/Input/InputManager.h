#pragma once
// InputManager (class ID 13, manager slot 1): the project's virtual axes and
// the raw input of the frame: key bits (held, went down, went up), mouse and
// scroll movement, mouse position, joystick readings, the input method's
// composition state and the quit requests. Serialized as version 2, "m_Axes".
#include <cstdint>

#include "Runtime/Core/Containers/BitArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Player/Input/AxisNameIndex.h"
#include "Runtime/Player/Input/InputAxis.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

enum
{
    kJoystickRowCount = 17,
    kJoystickAxisCount = 28,
};

class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager)
public:
    InputManager(MemoryLabel label, ObjectCreationMode mode);

    // The consistency check clears the input state.
    void CheckConsistency() override;
    // The 18 default axes.
    void SetDefaultValues() override;
    DECLARE_OBJECT_SERIALIZE()

    // Key codes outside 0 to 669 are no key: setting them does nothing, and
    // they are never held, down or up.
    void SetKeyState(int32_t key, bool down);
    bool GetKey(int32_t key) const { return IsValidKeyCode(key) && (m_KeysHeld.Test(key) || m_KeysDown.Test(key)); }
    bool GetKeyDown(int32_t key) const { return IsValidKeyCode(key) && m_KeysDown.Test(key); }
    bool GetKeyUp(int32_t key) const { return IsValidKeyCode(key) && m_KeysUp.Test(key); }
    bool GetMouseButton(int32_t button) const { return button >= 0 && GetKey(kFirstMouseButtonKey + button); }
    bool GetMouseButtonDown(int32_t button) const { return button >= 0 && GetKeyDown(kFirstMouseButtonKey + button); }
    bool GetMouseButtonUp(int32_t button) const { return button >= 0 && GetKeyUp(kFirstMouseButtonKey + button); }

    void SetJoystickAxis(int32_t row, int32_t axis, float value);
    float GetJoystickAxis(int32_t row, int32_t axis) const;

    // The frame's axis update: joystick merge, then every axis in order.
    void ProcessInput();
    void ClearPerFrameState();
    void ResetInputState();

    // Over the axes of that name: the reading of largest magnitude (raw value
    // for key axes, value otherwise), the first on ties, 0 when none. Inline:
    // scripts ask several times a frame.
    float GetAxisRaw(const core::string& name) const
    {
        float best = 0.0f;
        const AxisNameIndex::Range range = m_NameIndex.Find(m_Axes, name);
        for (const int32_t* i = range.begin; i != range.end; ++i)
        {
            const InputAxis& axis = m_Axes[*i];
            const float reading = axis.type == kInputAxisKeyOrButton ? axis.rawValue : axis.value;
            if (__builtin_fabsf(reading) > __builtin_fabsf(best))
                best = reading;
        }
        return best;
    }
    // Whether a key axis of that name had one of its buttons go down this frame.
    bool GetButtonDown(const core::string& name) const
    {
        const AxisNameIndex::Range range = m_NameIndex.Find(m_Axes, name);
        for (const int32_t* i = range.begin; i != range.end; ++i)
        {
            const InputAxis& axis = m_Axes[*i];
            if (axis.type == kInputAxisKeyOrButton &&
                (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
                 GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton)))
                return true;
        }
        return false;
    }

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }

    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const core::string& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetCompositionMode() const { return m_CompositionMode; }
    void SetCompositionMode(int32_t mode) { m_CompositionMode = mode; }
    bool GetInputResetRequest() const { return m_InputResetRequest; }
    void SetInputResetRequest(bool request) { m_InputResetRequest = request; }

    // Both flags together, as a quit request sets them.
    void RequestQuit() { m_ShouldQuit = m_QuitApplication = true; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    bool GetQuitApplication() const { return m_QuitApplication; }
    // Scripts handling the quit notification may clear the flags to decline the quit.
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    void SetQuitApplication(bool quit) { m_QuitApplication = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
    bool GetTouchSupported() const { return true; }

protected:
    ~InputManager() override;

private:
    void AppendDefaultAxes(int32_t first, int32_t last);

    dynamic_array<InputAxis> m_Axes;
    // A lookup aid only: rebuilt from the axes when they change.
    mutable AxisNameIndex m_NameIndex;
    BitArray m_KeysHeld;
    BitArray m_KeysDown;
    BitArray m_KeysUp;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount];
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_InputResetRequest;
    int32_t m_CompositionMode;
    bool m_ShouldQuit;
    bool m_QuitApplication;
    bool m_SimulateMouseWithTouches;
};

// The manager in slot 1 of the manager table; null before it is loaded.
InputManager* GetInputManager();

void RegisterInputManagerClass();
