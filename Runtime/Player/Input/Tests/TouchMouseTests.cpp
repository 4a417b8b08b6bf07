// The touch-driven mouse over a scripted touch source: button keys, mean
// position, the queued GUI events, and the GUI event queue itself.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/TouchMouse.h"
#include "Runtime/Player/Input/TouchSource.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

namespace
{
// Replaces the global touch source for its own lifetime and serves whatever a test puts into the
// list. Instances have to be destroyed in reverse order of creation, since each restores the
// source it found.
class ScriptedTouches : public TouchSource
{
public:
    // SetTouchSource hands back the source it replaces. The touch list is declared before
    // m_Previous, so it already exists when this object becomes the source.
    ScriptedTouches() : m_Previous(SetTouchSource(this)) {}
    ~ScriptedTouches() override { SetTouchSource(m_Previous); }
    int32_t GetFrameTouchCount() const override { return static_cast<int32_t>(touches.size()); }
    bool GetFrameTouch(int32_t index, FrameTouch& touch) const override
    {
        // A bad index leaves the caller's touch untouched.
        if (index < 0 || index >= GetFrameTouchCount())
            return false;
        touch = touches[index];
        return true;
    }
    // A fixed height for the flip from bottom-up touch positions to top-down GUI positions.
    float GetScreenHeight() const override { return 1136.0f; }

    std::vector<FrameTouch> touches;

private:
    const TouchSource* m_Previous;
};

// The defaults describe a finger that is already down: moved, one tap, direct.
FrameTouch Touch(float x, float y, int32_t phase = kTouchMoved, int32_t tapCount = 1, int32_t type = kTouchDirect)
{
    FrameTouch touch;
    touch.position = Vector2f(x, y);
    touch.phase = phase;
    touch.tapCount = tapCount;
    touch.type = type;
    return touch;
}

// Runs the simulator frame by frame against a real input manager. The simulator member remembers
// buttons and mean position between the frames of one test and starts fresh in the next.
class TouchMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterManagerClasses(&RegisterInputManagerClass);
        m_Input = ProduceManager<InputManager>();
    }

    // One frame: the simulated mouse, then the events it queued, then the end of the frame.
    std::vector<InputEvent> Frame()
    {
        m_Mouse.Simulate(*m_Input, m_Queue, 0);
        std::vector<InputEvent> events;
        InputEvent event;
        // Draining the queue makes the returned list hold the events of this frame alone.
        while (m_Queue.PopEvent(event))
            events.push_back(event);
        return events;
    }
    // Kept apart from Frame, so that a test can still check the down and up events of the frame
    // before they are cleared.
    void EndFrame() { m_Input->ClearPerFrameState(); }

    ObjectRegistryTestScope m_Scope;
    ScriptedTouches m_Touches;
    InputManager* m_Input = nullptr;
    GUIEventManager m_Queue;
    TouchMouseSimulator m_Mouse;
};
} // namespace

TEST_F(TouchMouseTest, OneFingerPressesDragsAndLifts)
{
    m_Touches.touches = {Touch(100.0f, 200.0f, kTouchBegan)};
    std::vector<InputEvent> events = Frame();
    EXPECT_TRUE(m_Input->GetKeyDown(323));
    EXPECT_EQ(m_Input->GetMousePosition().x, 100.0f);
    ASSERT_EQ(events.size(), 2u);
    // The mean moved from the origin: a move first, then the press.
    EXPECT_EQ(events[0].type, kInputEventMouseMove);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].mousePosition.x, 100.0f);
    // Touch y counts from the bottom and event y from the top: 1136 - 200 = 936.
    EXPECT_EQ(events[1].mousePosition.y, 1136.0f - 200.0f);
    EXPECT_EQ(events[1].pressure, 1.0f);
    EXPECT_EQ(events[1].clickCount, 1);
    EndFrame();

    m_Touches.touches = {Touch(110.0f, 190.0f)};
    events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kInputEventMouseDrag);
    EXPECT_EQ(events[0].button, 0);
    // The movement is the difference of the means, 110 - 100 and 190 - 200. Its y keeps the touch
    // direction and is not flipped like the position.
    EXPECT_EQ(events[0].delta.x, 10.0f);
    EXPECT_EQ(events[0].delta.y, -10.0f);
    EXPECT_FALSE(m_Input->GetKeyDown(323));
    EXPECT_TRUE(m_Input->GetKey(323));
    EndFrame();

    // Standing still: nothing queued.
    EXPECT_TRUE(Frame().empty());
    EndFrame();

    // The lifted finger is still listed in its last frame but no longer presses. It has not moved,
    // so the release comes without a move event.
    m_Touches.touches = {Touch(110.0f, 190.0f, kTouchEnded, 2)};
    events = Frame();
    EXPECT_TRUE(m_Input->GetKeyUp(323));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kInputEventMouseUp);
    EXPECT_EQ(events[0].button, 0);
    // The click count is the tap count of the touch.
    EXPECT_EQ(events[0].clickCount, 2);
    EXPECT_EQ(events[1].type, kInputEventMouseUp);
    EXPECT_EQ(events[1].button, 0);
    // The second release lies at the largest float in both directions, outside any control.
    EXPECT_EQ(events[1].mousePosition.x, 3.4028235e38f);
    EXPECT_EQ(events[1].mousePosition.y, 3.4028235e38f);
}

TEST_F(TouchMouseTest, TwoFingersAverageAndPressTheSecondButton)
{
    m_Touches.touches = {Touch(100.0f, 100.0f, kTouchBegan), Touch(200.0f, 300.0f, kTouchBegan)};
    std::vector<InputEvent> events = Frame();
    // The mean of both fingers: (100 + 200) / 2 and (100 + 300) / 2.
    EXPECT_EQ(m_Input->GetMousePosition().x, 150.0f);
    EXPECT_EQ(m_Input->GetMousePosition().y, 200.0f);
    EXPECT_TRUE(m_Input->GetKeyDown(323));
    EXPECT_TRUE(m_Input->GetKeyDown(324));
    // A move, then one press for each button. The move is no drag yet, because neither button was
    // down in the frame before.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[2].type, kInputEventMouseDown);
    EXPECT_EQ(events[2].button, 1);
    EndFrame();

    m_Touches.touches = {Touch(110.0f, 100.0f), Touch(210.0f, 300.0f)};
    events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kInputEventMouseDrag);
    // With both buttons held there is a single drag event, and it carries button 1.
    EXPECT_EQ(events[0].button, 1);
    EndFrame();

    // A third finger presses key 325 only; an indirect touch is no finger.
    m_Touches.touches.push_back(Touch(0.0f, 0.0f, kTouchBegan));
    m_Touches.touches.push_back(Touch(900.0f, 900.0f, kTouchBegan, 1, kTouchIndirect));
    events = Frame();
    EXPECT_TRUE(m_Input->GetKeyDown(325));
    EXPECT_FALSE(m_Input->GetKey(326));
    // The third finger at the origin counts in the mean, (110 + 210 + 0) / 3, about 106.67. The
    // indirect touch at 900 does not.
    EXPECT_NEAR(m_Input->GetMousePosition().x, (110.0f + 210.0f) / 3.0f, 1e-4);
    for (const InputEvent& event : events)
        EXPECT_NE(event.type, kInputEventMouseDown);
}

TEST_F(TouchMouseTest, WithoutSimulationKeysStayButEventsFollow)
{
    // The setting stops the key presses alone; position and GUI events still follow the finger.
    m_Input->SetSimulateMouseWithTouches(false);
    m_Touches.touches = {Touch(5.0f, 0.0f, kTouchBegan)};
    std::vector<InputEvent> events = Frame();
    EXPECT_FALSE(m_Input->GetKey(323));
    EXPECT_EQ(m_Input->GetMousePosition().x, 5.0f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    // y 0 from the bottom is the full screen height from the top.
    EXPECT_EQ(events[1].mousePosition.y, 1136.0f);
}

TEST(GUIEventManager, QueueOperations)
{
    GUIEventManager queue;
    // Unusual values, so that a failed pop that wrote to the event would show.
    InputEvent out(7);
    out.button = 5;
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.displayIndex, 7);
    EXPECT_EQ(out.button, 5);

    for (int32_t i = 0; i < 4; ++i)
    {
        // Displays alternate 0, 1, 0, 1 while the button numbers run from 0 to 3. The last event
        // for display 0 is therefore button 2, not the last in the queue.
        InputEvent event(i % 2);
        event.button = i;
        event.commandName = "Copy";
        queue.QueueEvent(event);
    }
    EXPECT_EQ(queue.GetEventCount(), 4);
    ASSERT_NE(queue.FindLastEventForDisplay(0), nullptr);
    EXPECT_EQ(queue.FindLastEventForDisplay(0)->button, 2);
    EXPECT_EQ(queue.FindLastEventForDisplay(3), nullptr);
    queue.RemoveEvent(1);
    // Only three events are left, so this index is out of range and nothing may be removed.
    queue.RemoveEvent(9);
    EXPECT_EQ(queue.GetEventCount(), 3);
    // The events behind the removed one move up: buttons 0, 2, 3 remain, in order.
    EXPECT_EQ(queue.GetEvent(1).button, 2);
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.button, 0);
    EXPECT_EQ(out.commandName, core::string("Copy"));
    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0);
}

TEST(TouchSource, NoTouchesUntilInstalled)
{
    // The source in place by default reports no touches and a height of 0, so callers need no
    // check for a missing source.
    EXPECT_EQ(GetTouchSource().GetFrameTouchCount(), 0);
    EXPECT_EQ(GetTouchSource().GetScreenHeight(), 0.0f);
    EXPECT_EQ(GetPressingTouchCount(), 0);
}
