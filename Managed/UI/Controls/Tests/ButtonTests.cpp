// The button: which clicks raise onClick (and its profiler marker), the pressed look a submit
// shows for the fade time in unscaled time, and a handler that disables the button during submit.
// Expected values are the button's documented behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::Button;
using OrvixEngine::UI::SelectionState;

// Records each look it is asked to show ("look:2"), then shows it as the base does.
struct RecordingButton : Button
{
    static KestromClass* ManagedClass();
    void ApplyStateTransition(SelectionState state, bool instant)
    {
        ControlListener::Heard().push_back("look:" + std::to_string(int32_t(state)));
        Button::ApplyStateTransition(state, instant);
    }
};

KestromClass* RecordingButton::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordingButton>(UIImage(), "UITest", "RecordingButton", ManagedClassOf<Button>())
            .Method<&RecordingButton::ApplyStateTransition>("ApplyStateTransition", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

class ButtonTest : public ControlsWorld
{
protected:
    RecordingButton* NewButton(ControlListener** listenerOut = nullptr)
    {
        auto* button = NewControl<RecordingButton>("Button", {0.0f, 0.0f});
        ControlListener* listener = ControlListener::New();
        button->get_onClick()->AddListener(
            ManagedDelegateTo<OrvixEngine::Events::OrvixAction<>, &ControlListener::OnClick>(listener));
        if (listenerOut != nullptr)
            *listenerOut = listener;
        Heard().clear();
        return button;
    }
    static std::vector<std::string>& Heard() { return ControlListener::Heard(); }
    // Frames until the button shows a look again, at most `limit`.
    int32_t FramesUntilLook(int32_t limit)
    {
        for (int32_t frames = 1; frames <= limit; ++frames)
        {
            AdvanceFrame();
            if (!Heard().empty())
                return frames;
        }
        return -1;
    }
};

TEST_F(ButtonTest, OnlyALeftClickOnAnInteractableButtonRaisesTheClick)
{
    struct Case
    {
        const char* what;
        PointerButton button;
        bool interactable;
        bool clicked;
    } cases[] = {
        {"left", PointerButton::Left, true, true},
        {"right", PointerButton::Right, true, false},
        {"middle", PointerButton::Middle, true, false},
        {"left on a non-interactable button", PointerButton::Left, false, false},
    };
    for (const Case& c : cases)
    {
        RecordingButton* button = NewButton();
        button->set_interactable(c.interactable);
        Heard().clear();
        const int32_t markers = ProfilerMarkers();
        button->OnPointerClick(NewPointer(c.button));
        EXPECT_EQ(Heard(), c.clicked ? std::vector<std::string>{"click"} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(ProfilerMarkers() - markers, c.clicked ? 1 : 0) << c.what << ": the marker goes with the click";
        Destroy(button->get_gameObject());
    }
}

TEST_F(ButtonTest, ASubmitShowsThePressedLookForTheFadeTimeInUnscaledTime)
{
    // Frames are 1/30 s and the scaled clock stands still: the default fade of 0.1 s is three
    // frames of unscaled time, and the look of that moment (hovered by then) comes after them.
    m_Clock.Time()->SetTimeScale(0.0f);
    RecordingButton* button = NewButton();
    button->OnSubmit(NewPointer(PointerButton::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"click", "look:2"}));
    Heard().clear();
    AdvanceFrame();
    button->set_isPointerInside(true);
    button->OnPointerEnter(NewPointer(PointerButton::Left));
    Heard().clear();
    const int32_t frames = FramesUntilLook(10) + 1;
    EXPECT_GE(frames, 3) << "at least 0.1 s of unscaled time";
    EXPECT_LE(frames, 4);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"look:1"})) << "the state of that moment";
}

TEST_F(ButtonTest, AHandlerThatDisablesTheButtonDuringSubmitLeavesOneClickAndNoPressedLook)
{
    ControlListener* listener = nullptr;
    RecordingButton* button = NewButton(&listener);
    listener->m_DisableOnClick = button;
    button->OnSubmit(NewPointer(PointerButton::Left));
    // Disabling shows the disabled look (3); no pressed look follows.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"click", "look:3"}));
    Heard().clear();
    EXPECT_EQ(FramesUntilLook(6), -1) << "no return either";
}

TEST_F(ButtonTest, ASubmitWithANegativeFadeRestoresTheLookAtOnce)
{
    RecordingButton* button = NewButton();
    auto colors = button->get_colors();
    colors.m_FadeDuration = -1.0f;
    button->set_colors(colors);
    Heard().clear();
    button->OnSubmit(NewPointer(PointerButton::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"click", "look:2", "look:0"}));
}
} // namespace
} // namespace UITest
