// The input modules: move directions, the hover walk, touch records, and recorded taps and drags
// through an event system, a raycaster over the button and scripted touches.
#include <gtest/gtest.h>

#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Managed/UI/EventSystems/TouchInputModule.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
const int32_t kBegan = 0, kMoved = 1, kEnded = 3;

typedef UIWorld InputModuleTest;

TEST_F(InputModuleTest, MovesAreClassifiedByTheDeadZoneAndTheLargerAxis)
{
    const struct
    {
        float x, y;
        MoveDirection direction;
    } cases[] = {
        {0.3f, 0.4f, MoveDirection::None},  // squared length 0.25 < 0.36
        {0.5f, -0.5f, MoveDirection::Down}, // a tie goes to the vertical axis
        {-0.7f, 0.2f, MoveDirection::Left}, {0.9f, 0.1f, MoveDirection::Right}, {0.0f, 0.8f, MoveDirection::Up},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputModuleBase::ClassifyMove(c.x, c.y), c.direction) << c.x << ", " << c.y;
}

// Child to sibling: the child exits, the sibling enters, the shared parent stays hovered; then to
// nothing: everything hovered exits.
TEST_F(InputModuleTest, TheHoverWalkStopsAtTheCommonAncestor)
{
    GameObject* parent = NewObject("Parent");
    GameObject* child = NewObject("Child", parent);
    GameObject* sibling = NewObject("Sibling", parent);
    for (GameObject* each : {parent, child, sibling})
        Add<Listener>(each);
    NewEventSystem();
    PointerEventInfo* data = PointerEventInfo::New(nullptr);
    m_Module->UpdateHover(data, child);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Child:Enter", "Parent:Enter"}));
    Heard().clear();
    m_Module->UpdateHover(data, sibling);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Child:Exit", "Sibling:Enter"}));
    EXPECT_EQ(data->hoveredObjects->Count(), 2);
    Heard().clear();
    m_Module->UpdateHover(data, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Parent:Exit", "Sibling:Exit"}));
    EXPECT_EQ(data->hoveredObjects->Count(), 0);
}

TEST_F(InputModuleTest, ATouchFirstSeenMovingCountsAsPressedWithoutDelta)
{
    NewEventSystem();
    RunFrame();
    bool pressed = false, released = true;
    PointerEventInfo* data = m_Module->GetTouchPointerEventData(MakeTouch(kMoved, 20, 30, 7), &pressed, &released);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(released);
    EXPECT_EQ(data->m_PointerId, 7);
    EXPECT_EQ(data->m_Delta.x, 0.0f);
    EXPECT_EQ(data->m_Delta.y, 0.0f);
    data = m_Module->GetTouchPointerEventData(MakeTouch(kMoved, 23, 30, 7), &pressed, &released);
    EXPECT_FALSE(pressed) << "the record exists now";
    EXPECT_EQ(data->m_Delta.x, 3.0f);
}

class TapTest : public UIWorld
{
protected:
    // The touches of one frame each; a collection after every frame (under the address sanitizer
    // a record the collector could not see would be freed and then used).
    void Play(std::initializer_list<Touch> frames)
    {
        for (const Touch& touch : frames)
        {
            ScriptedInput::Touches() = {touch};
            RunFrame();
            KestromCollect();
        }
        ScriptedInput::Touches().clear();
    }
    void Idle(int32_t frames) { RunFrames(frames); }
};

TEST_F(TapTest, ATapEntersPressesReleasesClicksAndExits)
{
    for (bool touchModule : {false, true})
    {
        Heard().clear();
        EventSystem* system = NewEventSystem();
        if (touchModule)
        {
            m_Module->set_enabled(false);
            auto* module = Add<TouchInputModule>(system->get_gameObject());
            module->set_inputOverride(system->get_gameObject()->GetComponent<ScriptedInput>());
        }
        GameObject* button = NewObject(touchModule ? "TouchButton" : "Button");
        Add<Listener>(button);
        ListRaycaster* raycaster = NewRaycaster({button});
        Idle(1); // the module is chosen: no events in that frame
        Play({MakeTouch(kBegan, 10, 10), MakeTouch(kEnded, 10, 10)});
        const std::string name = touchModule ? "TouchButton" : "Button";
        EXPECT_EQ(Heard(), (std::vector<std::string>{name + ":Enter", name + ":Down", name + ":Up", name + ":Click1",
                                                     name + ":Exit"}))
            << (touchModule ? "touch module" : "standalone module");
        system->set_enabled(false);
        raycaster->set_enabled(false);
    }
}

// Mouse presses (whose record lasts, unlike a touch's) 0.25 s apart count up; 0.3 s apart start
// again.
TEST_F(TapTest, PressesCloserThanThreeTenthsOfASecondCountUp)
{
    m_FrameTime = 0.05f;
    NewEventSystem();
    GameObject* button = NewObject("Button");
    Add<ClickListener>(button);
    NewRaycaster({button});
    ScriptedMouse& mouse = ScriptedInput::Mouse();
    mouse.present = true;
    Idle(1);
    const auto click = [&]
    {
        mouse.down = true;
        RunFrame();
        mouse.down = false;
        mouse.up = true;
        RunFrame();
        mouse.up = false;
    };
    click();
    Idle(3); // the next press five frames after this one
    click();
    Idle(4); // six frames
    click();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Button:Click1", "Button:Click2", "Button:Click1"}));
}

// A button inside a drag receiver: five pixels of movement start the drag, which takes the press
// back from the button (up, no click); four pixels start none.
TEST_F(TapTest, FivePixelsOfDragFromAButtonCancelItsClick)
{
    const struct
    {
        float moveTo;
        std::vector<std::string> heard;
    } cases[] = {
        {15, {"Button:Down", "Scroll:PotentialDrag", "Scroll:BeginDrag", "Button:Up", "Scroll:Drag", "Scroll:EndDrag"}},
        {14, {"Button:Down", "Scroll:PotentialDrag", "Button:Up", "Button:Click1"}},
    };
    NewEventSystem();
    Idle(1);
    for (const auto& c : cases)
    {
        Heard().clear();
        GameObject* scroll = NewObject("Scroll");
        GameObject* button = NewObject("Button", scroll);
        Add<DragListener>(scroll);
        Add<ButtonListener>(button);
        ListRaycaster* raycaster = NewRaycaster({button});
        Play({MakeTouch(kBegan, 10, 10), MakeTouch(kMoved, c.moveTo, 10), MakeTouch(kEnded, c.moveTo, 10)});
        EXPECT_EQ(Heard(), c.heard) << "moved to " << c.moveTo;
        raycaster->set_enabled(false);
    }
}
} // namespace
} // namespace UITest
