// The slider: clamping then whole-number rounding, the refused NaN, events only on a change, ranges
// that are upside down or empty, presses on and off the handle, a filled fill image, move events
// along its axis and an animation that moved the display. Expected values are the documented
// behaviour (the NaN refusal is this system's own: a NaN would reach the anchors).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::Image;
using OrvixEngine::UI::ImageType;
using OrvixEngine::UI::Navigation;
using OrvixEngine::UI::NavigationMode;
using OrvixEngine::UI::Slider;
using OrvixEngine::UI::SliderDirection;

class SliderTest : public ControlsWorld
{
protected:
    // A 160 x 20 slider at the origin with a handle area of its size and a 20 x 20 handle in it,
    // and (when asked) a fill area with a fill; events heard as "float:v".
    Slider* NewSlider(bool withFill = false, bool filledImage = false)
    {
        Slider* slider = NewControl<Slider>("Slider", {0.0f, 0.0f}, nullptr, {160.0f, 20.0f});
        GameObject* area = NewRectObject("Handle Slide Area", slider->get_gameObject(), {160.0f, 20.0f});
        GameObject* handle = NewRectObject("Handle", area, {20.0f, 0.0f});
        slider->set_handleRect(static_cast<RectTransform*>(handle->get_transform()));
        if (withFill)
        {
            GameObject* fillArea = NewRectObject("Fill Area", slider->get_gameObject(), {160.0f, 20.0f});
            GameObject* fill = NewRectObject("Fill", fillArea, {0.0f, 0.0f});
            if (filledImage)
            {
                auto* image = Add<Image>(fill);
                GiveRenderer(image);
                image->set_imageType(ImageType::Filled);
            }
            slider->set_fillRect(static_cast<RectTransform*>(fill->get_transform()));
        }
        ControlListener* listener = ControlListener::New();
        slider->get_onValueChanged()->AddListener(
            ManagedDelegateTo<OrvixEngine::Events::OrvixAction<float>, &ControlListener::OnFloat>(listener));
        Heard().clear();
        return slider;
    }
    static std::vector<std::string>& Heard() { return ControlListener::Heard(); }
    static PointerEventInfo* PressAt(Vector2 screen)
    {
        PointerEventInfo* pointer = NewPointer(PointerButton::Left);
        pointer->m_Position = screen;
        return pointer;
    }
    static float HandleAnchor(Slider* slider) { return slider->get_handleRect()->get_anchorMin().x; }
};

TEST_F(SliderTest, ValuesAreClampedThenRounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float min, max;
        bool whole;
        float input, stored;
    } cases[] = {
        {0.0f, 10.0f, true, 2.5f, 2.0f},
        {0.0f, 10.0f, true, 3.5f, 4.0f},
        {-10.0f, 0.0f, true, -2.5f, -2.0f},
        {-10.0f, 0.0f, true, -3.5f, -4.0f},
        {0.4f, 3.6f, true, 0.45f, 0.0f},
        {0.0f, 1.0f, false, 2.0f, 1.0f},
        // Minimum above maximum: below the minimum gives the minimum, all else the maximum.
        {5.0f, 1.0f, false, 3.0f, 5.0f},
        {5.0f, 1.0f, false, 6.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Slider* slider = NewSlider();
        slider->set_minValue(c.min);
        slider->set_maxValue(c.max);
        slider->set_wholeNumbers(c.whole);
        slider->set_value(c.input);
        EXPECT_EQ(slider->m_Value, c.stored) << c.input << " in [" << c.min << ", " << c.max << "]";
        Destroy(slider->get_gameObject());
    }

    Slider* slider = NewSlider();
    slider->set_value(0.5f);
    Heard().clear();
    slider->set_value(nan);
    EXPECT_EQ(slider->get_value(), 0.5f) << "a NaN is refused";
    EXPECT_EQ(HandleAnchor(slider), 0.5f);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(SliderTest, EventsGoOutOnlyForAChange)
{
    Slider* slider = NewSlider();
    slider->set_value(0.25f);
    slider->set_value(0.25f);
    slider->SetValue(0.75f, false);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"float:0.25"})) << "the same value and notify off raise nothing";
    EXPECT_EQ(slider->get_value(), 0.75f);

    slider->set_maxValue(0.5f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"float:0.25", "float:0.5"})) << "a lower maximum clamps, once";

    slider->set_minValue(0.5f);
    EXPECT_EQ(slider->get_normalizedValue(), 0.0f) << "an empty range is at 0";
}

TEST_F(SliderTest, APressOffTheHandleJumpsAndOnItKeepsTheGrip)
{
    Slider* slider = NewSlider();
    slider->set_value(0.5f);
    EXPECT_EQ(HandleAnchor(slider), 0.5f);

    // The handle sits at x 0 (its rect -10..10): a press at x 4 is on it.
    slider->OnPointerDown(PressAt({4.0f, 0.0f}));
    EXPECT_EQ(slider->get_value(), 0.5f) << "on the handle the value stays";
    slider->OnDrag(PressAt({44.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f) << "(44 + 80 - 4) / 160: the grip is kept";

    // Off the handle the value jumps to the press: (-40 + 80) / 160.
    slider->OnPointerDown(PressAt({-40.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.25f);

    // Right to left mirrors the fraction; only the left button drags.
    slider->set_direction(SliderDirection::RightToLeft);
    slider->OnDrag(PressAt({-40.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);
    PointerEventInfo* right = PressAt({40.0f, 0.0f});
    right->m_Button = PointerButton::Right;
    slider->OnPointerDown(right);
    slider->OnDrag(right);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);
}

TEST_F(SliderTest, AFilledFillImageTakesTheAmountAndItsAnchorsStayFull)
{
    Slider* slider = NewSlider(true, true);
    slider->set_value(0.6f);
    RectTransform* fill = slider->get_fillRect();
    EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->get_fillAmount(), 0.6f);
    EXPECT_EQ(fill->get_anchorMin().x, 0.0f);
    EXPECT_EQ(fill->get_anchorMax().x, 1.0f);

    Slider* stretched = NewSlider(true, false);
    stretched->set_value(0.6f);
    EXPECT_FLOAT_EQ(stretched->get_fillRect()->get_anchorMax().x, 0.6f) << "a plain fill stretches";
}

TEST_F(SliderTest, MovesAlongTheAxisStepTheValueAndAcrossItNavigate)
{
    NewEventSystem();
    Slider* slider = NewSlider();
    Selectable* above = NewControl<Selectable>("Above", {0.0f, 60.0f});
    slider->set_value(0.5f);
    slider->OnMove(NewMove(MoveDirection::Left));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.4f) << "a tenth of the range";
    slider->set_direction(SliderDirection::RightToLeft);
    slider->OnMove(NewMove(MoveDirection::Left));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f) << "right to left: left raises";
    slider->set_wholeNumbers(true);
    slider->set_maxValue(10.0f);
    slider->OnMove(NewMove(MoveDirection::Right));
    EXPECT_EQ(slider->get_value(), 0.0f) << "whole numbers step by 1 (0.5 rounded to 0, then down)";

    MoveEventInfo* up = NewMove(MoveDirection::Up);
    slider->OnMove(up);
    EXPECT_EQ(EventSystem::get_current()->get_selectedObject(), above->get_gameObject()) << "up leaves the slider";
    EXPECT_EQ(slider->FindSelectableOnLeft(), nullptr) << "automatic navigation never leaves along the axis";
    slider->set_navigation(Navigation{NavigationMode::Horizontal, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(slider->FindSelectableOnUp(), nullptr);
}

TEST_F(SliderTest, AnAnimatedDisplayRaisesTheStoredValueAndANaNIsRefused)
{
    Slider* slider = NewSlider(true, true);
    slider->set_value(0.25f);
    Heard().clear();
    // An animation moved the fill amount: the display goes back to the value and the event says so.
    slider->get_fillRect()->GetComponent<Image>()->set_fillAmount(0.9f);
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"float:0.25"}));
    EXPECT_FLOAT_EQ(slider->get_fillRect()->GetComponent<Image>()->get_fillAmount(), 0.25f);

    // An animation that wrote NaN: the shown value stays, nothing is raised.
    Heard().clear();
    slider->m_Value = std::numeric_limits<float>::quiet_NaN();
    slider->OnDidApplyAnimationProperties();
    EXPECT_FLOAT_EQ(slider->get_value(), 0.25f);
    EXPECT_FALSE(std::isnan(HandleAnchor(slider)));
    EXPECT_TRUE(Heard().empty());
}
} // namespace
} // namespace UITest
