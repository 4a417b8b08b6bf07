// Touches turned into mouse buttons, mouse movement and GUI mouse events.
#include "Runtime/Player/Input/TouchMouse.h"

#include <cfloat>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/Input/TouchSource.h"

namespace
{
// Touches 1 to 3 press keys 323 to 325; further ones press nothing but still count in the mean
// position.
const int32_t kSimulatedButtonCount = 3;
// The mouse buttons that produce GUI events; the third touch only presses its key.
const int32_t kEventButtonCount = 2;
} // namespace

// Lives from core start to core shutdown, so a later run does not inherit the buttons a touch held.
static RuntimeStatic<TouchMouseSimulator> s_PlayerMouse("Input", "TouchMouseSimulator",
                                                        RuntimeStaticBase::kCreateAtInitialize, 0, kMemInput);

// Fills an event from the current input, so position and movement must be up to date before the
// call. Type and button are left to the caller.
void InitEventFromInputState(const InputManager& input, int32_t display, InputEvent& event)
{
    event = InputEvent(display);
    const TouchSource& touches = GetTouchSource();
    const Vector2f& position = input.GetMousePosition();
    // Input positions count from the bottom and GUI positions from the top: at height 1136 a y of
    // 200 becomes 936.
    event.mousePosition = Vector2f(position.x, touches.GetScreenHeight() - position.y);
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = 1;
    FrameTouch touch;
    // The highest tap count among the touches wins. Without touches, or with smaller counts, the
    // click count stays 1.
    for (int32_t i = 0; i < touches.GetFrameTouchCount(); ++i)
        if (touches.GetFrameTouch(i, touch) && touch.tapCount > event.clickCount)
            event.clickCount = touch.tapCount;
}

// A press queues one event, a release two: the release at the pointer's place, then one far away.
// The order matters, as the control under the pointer has to get its own release first.
void QueueMouseButtonEvent(const InputManager& input, GUIEventManager& queue, int32_t display, int32_t button,
                           bool down)
{
    InputEvent event(display);
    InitEventFromInputState(input, display, event);
    event.button = button;
    event.type = down ? kInputEventMouseDown : kInputEventMouseUp;
    queue.QueueEvent(event);
    if (down)
        return;
    // The pointer leaves every control, so no control stays hot after the release.
    InputEvent away(display);
    away.type = kInputEventMouseUp;
    away.button = 0;
    away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
    queue.QueueEvent(away);
}

// Works in three steps that build on each other: touches to button keys, touches to position and
// movement, then GUI events from the result. It compares with the frame before, so it is meant to
// run once a frame.
void TouchMouseSimulator::Simulate(InputManager& input, GUIEventManager& queue, int32_t display)
{
    const int32_t pressing = GetPressingTouchCount();
    bool pressed[kSimulatedButtonCount];
    for (int32_t i = 0; i < kSimulatedButtonCount; ++i)
    {
        // Recorded before the setting is checked, so GUI events follow the touches even when the
        // keys do not.
        pressed[i] = i < pressing;
        if (!input.GetSimulateMouseWithTouches())
            continue;
        // A key is released only if a touch held it in the frame before. Going from three touches
        // to one releases 324 and 325 and keeps 323; with no touch in either frame the keys are
        // left alone.
        if (i < pressing)
            input.SetKeyState(kFirstMouseButtonKey + i, true);
        else if (i < m_PreviousCount)
            input.SetKeyState(kFirstMouseButtonKey + i, false);
    }
    m_PreviousCount = pressing;

    const TouchSource& touches = GetTouchSource();
    Vector2f sum;
    int32_t counted = 0;
    FrameTouch touch;
    for (int32_t i = 0; i < touches.GetFrameTouchCount(); ++i)
    {
        // Indirect touches do not point at the screen, so they must not pull the mean.
        if (!touches.GetFrameTouch(i, touch) || touch.type == kTouchIndirect)
            continue;
        sum = Vector2f(sum.x + touch.position.x, sum.y + touch.position.y);
        ++counted;
    }
    // Without a counted touch, position and movement stay as they are, and the division by zero is
    // avoided. The last mean stays too, so the next touch measures its movement from there.
    if (counted > 0)
    {
        const Vector2f mean(sum.x / counted, sum.y / counted);
        input.SetMousePosition(mean);
        input.SetMouseDelta(Vector2f(mean.x - m_LastMean.x, mean.y - m_LastMean.y));
        input.SetScrollDelta(Vector2f());
        m_LastMean = mean;
    }
    // Comes last, because the events read the position and movement just set.
    QueueSimulatedMouseEvents(input, queue, display, pressed);
}

void TouchMouseSimulator::QueueSimulatedMouseEvents(const InputManager& input, GUIEventManager& queue, int32_t display,
                                                    const bool pressed[3])
{
    const Vector2f& mouse = input.GetMouseDelta();
    const Vector2f& scroll = input.GetScrollDelta();
    // Compares squared lengths: movement and scroll together must exceed 0.001 before an event is
    // queued.
    if (mouse.x * mouse.x + mouse.y * mouse.y + scroll.x * scroll.x + scroll.y * scroll.y > 0.000001f)
    {
        InputEvent event(display);
        InitEventFromInputState(input, display, event);
        event.type = kInputEventMouseMove;
        event.button = 0;
        // A drag needs the button down in this frame and the last. In the frame of the press it is
        // still a move, queued ahead of the press below.
        if (pressed[0] && m_WasPressed[0])
            event.type = kInputEventMouseDrag;
        // Checked second, so button 1 replaces button 0 when both are held.
        if (pressed[1] && m_WasPressed[1])
        {
            event.type = kInputEventMouseDrag;
            event.button = 1;
        }
        queue.QueueEvent(event);
    }
    for (int32_t button = 0; button < kEventButtonCount; ++button)
        if (pressed[button] != m_WasPressed[button])
        {
            // Changes alone are reported, so a held button gives no further press events.
            QueueMouseButtonEvent(input, queue, display, button, pressed[button]);
            m_WasPressed[button] = pressed[button];
        }
}

void SimulateMouseWithTouches(int32_t display)
{
    InputManager* input = GetInputManager();
    GUIEventManager* queue = GetGUIEventManager();
    TouchMouseSimulator* mouse = s_PlayerMouse.Get();
    // If any of the three does not exist, the frame is skipped.
    if (input != nullptr && queue != nullptr && mouse != nullptr)
        mouse->Simulate(*input, *queue, display);
}
