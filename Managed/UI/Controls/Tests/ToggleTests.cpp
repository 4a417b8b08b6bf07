// Toggles and toggle groups: exclusivity with each toggle's own event, the group that keeps one
// on, turning all off, the argument error of an unregistered toggle, clicks and submits, group
// changes and the on-graphic's effect. Expected values are the documented behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Controls/ToggleGroup.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::Toggle;
using OrvixEngine::UI::ToggleGroup;
using OrvixEngine::UI::ToggleTransition;

// The log behind Heard() is one list for all listeners, so it shows the order of events across
// toggles as well as their values. Setup can add to it: an on toggle that joins a group switches
// off the one already on, whose listener is attached by then. Group tests clear the log before the
// step they check.
class ToggleTest : public ControlsWorld
{
protected:
    // A toggle whose events are heard as "tag:bool:v", its own quad as the on-graphic.
    Toggle* NewToggle(int32_t tag, bool on, ToggleGroup* group = nullptr)
    {
        Toggle* toggle = NewControl<Toggle>("Toggle", {float(tag) * 30.0f, 0.0f});
        toggle->set_graphic(toggle->get_targetGraphic());
        // Set without an event and before the group is joined, so the group logic doesn't run
        // here; if the toggle is on, set_group() below switches the others off. The listener comes
        // last and hears nothing of this toggle's own setup.
        toggle->SetState(on, false);
        if (group != nullptr)
            toggle->set_group(group);
        ControlListener* listener = ControlListener::New();
        listener->m_Tag = tag;
        toggle->get_onValueChanged()->AddListener(
            ManagedDelegateTo<OrvixEngine::Events::OrvixAction<bool>, &ControlListener::OnBool>(listener));
        return toggle;
    }
    ToggleGroup* NewGroup(bool allowSwitchOff)
    {
        auto* group = Add<ToggleGroup>(NewRectObject("Group"));
        group->set_allowSwitchOff(allowSwitchOff);
        return group;
    }
    static std::vector<std::string>& Heard() { return ControlListener::Heard(); }
    // The cast needs an on-graphic that is a ControlQuad, as the one NewToggle() assigns is.
    static int32_t AlphaFades(Toggle* toggle) { return static_cast<ControlQuad*>(toggle->get_graphic())->m_AlphaFades; }
    float OnGraphicAlpha(Toggle* toggle) { return Renderer(toggle->get_graphic()).color.a; }
};

// SetState() marks the third toggle on before it notifies the group. The first then goes off and
// raises false, the second is off already and returns early, and only after that does the third
// raise its own true.
TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOffEachRaisingFalse)
{
    ToggleGroup* group = NewGroup(false);
    Toggle* first = NewToggle(1, true, group);
    Toggle* second = NewToggle(2, false, group);
    Toggle* third = NewToggle(3, false, group);
    Heard().clear();
    third->set_isOn(true);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1:bool:0", "3:bool:1"})) << "the one that was on, then the new one";
    EXPECT_FALSE(first->get_isOn());
    EXPECT_FALSE(second->get_isOn());
    EXPECT_TRUE(group->AnyTogglesOn());
    ManagedList<Toggle>* active = group->ActiveToggles();
    ASSERT_EQ(active->Count(), 1);
    EXPECT_EQ((*active)[0], third);
}

// The click asks for off, but SetState() finds no toggle left on in the group and sets the state
// back to on. It still runs on to the effect and the event, so the listener hears true although
// the state ends as it began.
TEST_F(ToggleTest, AGroupThatKeepsOneOnLeavesTheClickedToggleOnAndStillRaisesTrue)
{
    ToggleGroup* group = NewGroup(false);
    Toggle* on = NewToggle(1, true, group);
    NewToggle(2, false, group);
    Heard().clear();
    // Read just before the click because the setup plays the effect too; only the difference
    // belongs to the click.
    const int32_t fades = AlphaFades(on);
    on->OnPointerClick(NewPointer(PointerButton::Left));
    EXPECT_TRUE(on->get_isOn());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1:bool:1"}));
    EXPECT_EQ(AlphaFades(on), fades + 1) << "the effect replays";

    // A group that allows switching off lets it go.
    group->set_allowSwitchOff(true);
    Heard().clear();
    on->OnPointerClick(NewPointer(PointerButton::Left));
    EXPECT_FALSE(on->get_isOn());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1:bool:0"}));
}

// If the flag stayed false during the loop, the first toggle would find none on and come straight
// back on. The second is off already and raises nothing.
TEST_F(ToggleTest, SetAllTogglesOffIgnoresTheFlagAndRestoresIt)
{
    ToggleGroup* group = NewGroup(false);
    Toggle* first = NewToggle(1, true, group);
    Toggle* second = NewToggle(2, false, group);
    Heard().clear();
    group->SetAllTogglesOff();
    EXPECT_FALSE(first->get_isOn());
    EXPECT_FALSE(second->get_isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_FALSE(group->get_allowSwitchOff()) << "restored";
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1:bool:0"}));
}

TEST_F(ToggleTest, NotifyingAnUnregisteredToggleRaisesTheArgumentErrorAndSwitchesNothing)
{
    ToggleGroup* group = NewGroup(false);
    Toggle* member = NewToggle(1, true, group);
    // This toggle is on but has no group: what counts for the group is being in its list, not
    // being on.
    Toggle* stranger = NewToggle(2, true);
    Heard().clear();
    // The cast gives both entries the type Toggle*; with a bare nullptr the braced list would have
    // no single type to deduce.
    for (Toggle* toggle : {stranger, static_cast<Toggle*>(nullptr)})
    {
        const RaisedException raised = CatchRaised([&] { group->NotifyToggleOn(toggle); });
        EXPECT_EQ(raised.className, "ArgumentException");
        EXPECT_NE(raised.message.find("ToggleGroup"), std::string::npos) << raised.message;
    }
    EXPECT_TRUE(member->get_isOn()) << "nothing switched";
    EXPECT_TRUE(Heard().empty());
}

// A case starts from a fresh toggle that is off and has no group, so only the action decides the
// result. The submit case passes a right-button pointer and still flips, because OnSubmit()
// ignores its event data while OnPointerClick() tests the button.
TEST_F(ToggleTest, ClicksSubmitsAndUnchangedStates)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture; the fixture and the
        // toggle reach them as arguments.
        void (*act)(ToggleTest&, Toggle*);
        bool on;
        std::vector<std::string> heard;
    } cases[] = {
        {"a right click does not flip",
         [](ToggleTest&, Toggle* x) { x->OnPointerClick(NewPointer(PointerButton::Right)); },
         false,
         {}},
        {"a left click flips",
         [](ToggleTest&, Toggle* x) { x->OnPointerClick(NewPointer(PointerButton::Left)); },
         true,
         {"1:bool:1"}},
        {"a submit flips",
         [](ToggleTest&, Toggle* x) { x->OnSubmit(NewPointer(PointerButton::Right)); },
         true,
         {"1:bool:1"}},
        {"the current state raises nothing", [](ToggleTest&, Toggle* x) { x->set_isOn(false); }, false, {}},
        {"a non-interactable toggle ignores clicks",
         [](ToggleTest&, Toggle* x)
         {
             x->set_interactable(false);
             x->OnPointerClick(NewPointer(PointerButton::Left));
         },
         false,
         {}},
    };
    for (const Case& c : cases)
    {
        Toggle* toggle = NewToggle(1, false);
        Heard().clear();
        c.act(*this, toggle);
        EXPECT_EQ(toggle->get_isOn(), c.on) << c.what;
        EXPECT_EQ(Heard(), c.heard) << c.what;
        Destroy(toggle->get_gameObject());
    }
}

TEST_F(ToggleTest, AGroupAssignedToAnOnToggleTurnsItsOthersOffAndTheOldGroupLosesIt)
{
    ToggleGroup* oldGroup = NewGroup(true);
    ToggleGroup* newGroup = NewGroup(false);
    Toggle* resident = NewToggle(1, true, newGroup);
    Toggle* mover = NewToggle(2, true, oldGroup);
    Heard().clear();
    // The mover is registered before the group is notified, so the resident finds it on and stays
    // off, though this group keeps one on. The mover's own state doesn't change, so it raises
    // nothing.
    mover->set_group(newGroup);
    EXPECT_FALSE(resident->get_isOn());
    EXPECT_TRUE(mover->get_isOn());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1:bool:0"}));
    EXPECT_FALSE(oldGroup->AnyTogglesOn()) << "left its previous group";

    // Disabled, it leaves the group's list but keeps the reference; enabled, it is back.
    mover->set_enabled(false);
    EXPECT_EQ(mover->get_group(), newGroup);
    // No toggle is on now although the group doesn't allow switching off: leaving the list turns
    // no other member on.
    EXPECT_FALSE(newGroup->AnyTogglesOn());
    mover->set_enabled(true);
    EXPECT_TRUE(newGroup->AnyTogglesOn());
}

TEST_F(ToggleTest, TheOnGraphicJumpsWithoutTransitionAndFadesOverATenthOfUnscaledTime)
{
    // Frames are 1/30 s; the scaled clock stands still, so only unscaled time moves the fade.
    m_Clock.Time()->SetTimeScale(0.0f);
    Toggle* jumping = NewToggle(1, true);
    jumping->set_toggleTransition(ToggleTransition::None);
    Toggle* fading = NewToggle(2, true);
    AdvanceFrame();
    EXPECT_EQ(OnGraphicAlpha(jumping), 1.0f);
    EXPECT_EQ(OnGraphicAlpha(fading), 1.0f);
    jumping->set_isOn(false);
    fading->set_isOn(false);
    EXPECT_EQ(OnGraphicAlpha(jumping), 0.0f) << "at once";
    // One frame is a third of the 0.1 s fade, so the alpha must lie strictly between its ends. A
    // fade on the stopped scaled clock would still be at 1.
    AdvanceFrame();
    EXPECT_GT(OnGraphicAlpha(fading), 0.0f) << "still fading after a frame";
    EXPECT_LT(OnGraphicAlpha(fading), 1.0f);
    SettleFades();
    EXPECT_EQ(OnGraphicAlpha(fading), 0.0f) << "gone after 0.1 s";
}
} // namespace
} // namespace UITest
