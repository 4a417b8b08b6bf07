// The controls factory: the shapes it builds, the wiring between their parts, the layer every new
// child takes and the sprite record's refusal of a native layout. Expected values are the
// factory's documented sizes, anchors and colours.
#include <gtest/gtest.h>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DefaultControls/DefaultControls.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/Tests/InputFieldWorld.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromMarshal.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::Button;
using OrvixEngine::UI::DefaultControls;
using OrvixEngine::UI::Slider;
using OrvixEngine::UI::Toggle;
using OrvixEngine::UI::TransitionColors;

// The input field's world: its scratch event needs the event calls that world stands in for.
class DefaultControlsTest : public InputFieldWorld
{
protected:
    void SetUp() override
    {
        InputFieldWorld::SetUp();
        TextStandIns().builtin = NewStandInFont(true, 14);
    }
    void TearDown() override
    {
        // Disabled first, so the texts leave the font tracker.
        for (GameObject* root : m_Roots)
            for (Text* text : *root->GetComponentsInChildrenArray<Text>(true))
                text->set_enabled(false);
        InputFieldWorld::TearDown();
    }
    GameObject* Keep(GameObject* root)
    {
        m_Roots.push_back(root);
        return root;
    }
    static RectTransform* Rect(GameObject* object) { return static_cast<RectTransform*>(object->get_transform()); }
    static GameObject* Child(GameObject* object, int32_t index)
    {
        return object->get_transform()->GetChild(index)->get_gameObject();
    }
    std::vector<GameObject*> m_Roots;
};

TEST_F(DefaultControlsTest, AButtonWithItsCaptionAndTheDefaultLooks)
{
    GameObject* root = Keep(DefaultControls::CreateButton(DefaultControls::Resources{}));
    EXPECT_TRUE(root->get_transform()->get_parent() == nullptr) << "unparented";
    EXPECT_FLOAT_EQ(Rect(root)->get_sizeDelta().x, 160.0f);
    EXPECT_FLOAT_EQ(Rect(root)->get_sizeDelta().y, 30.0f);
    auto* button = root->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(TransitionColors::op_Equality(button->get_colors(), TransitionColors::DefaultColors()));
    auto* caption = Child(root, 0)->GetComponent<Text>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(KestromStringToUTF8(caption->get_text()), KestromStringToUTF8(root->get_name()))
        << "the caption is the control's name";
    EXPECT_EQ(caption->get_alignment(), OrvixEngine::TextAnchor::MiddleCenter);
    EXPECT_NEAR(caption->get_color().r, 0.19607843f, 1e-6f);
    EXPECT_TRUE(caption->get_font() == TextStandIns().builtin) << "the built-in font";
}

TEST_F(DefaultControlsTest, SliderToggleAndInputFieldAreWired)
{
    GameObject* sliderRoot = Keep(DefaultControls::CreateSlider(DefaultControls::Resources{}));
    auto* slider = sliderRoot->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    GameObject* fill = Child(Child(sliderRoot, 1), 0);
    GameObject* handle = Child(Child(sliderRoot, 2), 0);
    EXPECT_TRUE(slider->m_FillRect == Rect(fill));
    EXPECT_TRUE(slider->m_HandleRect == Rect(handle));
    EXPECT_TRUE(slider->get_targetGraphic() == handle->GetComponent<OrvixEngine::UI::Image>());

    GameObject* toggleRoot = Keep(DefaultControls::CreateToggle(DefaultControls::Resources{}));
    auto* toggle = toggleRoot->GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->get_isOn());
    GameObject* box = Child(toggleRoot, 0);
    EXPECT_TRUE(toggle->get_targetGraphic() == box->GetComponent<OrvixEngine::UI::Image>());
    EXPECT_TRUE(toggle->m_OnGraphic == Child(box, 0)->GetComponent<OrvixEngine::UI::Image>());
    EXPECT_FLOAT_EQ(Rect(box)->get_anchoredPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(Rect(box)->get_anchoredPosition().y, -10.0f);
    auto* label = Child(toggleRoot, 1)->GetComponent<Text>();
    EXPECT_EQ(KestromStringToUTF8(label->get_text()), KestromStringToUTF8(toggleRoot->get_name()));

    GameObject* fieldRoot = Keep(DefaultControls::CreateInputField(DefaultControls::Resources{}));
    auto* field = fieldRoot->GetComponent<InputField>();
    ASSERT_NE(field, nullptr);
    auto* placeholder = Child(fieldRoot, 0)->GetComponent<Text>();
    auto* text = Child(fieldRoot, 1)->GetComponent<Text>();
    EXPECT_TRUE(field->get_textDisplay() == text);
    EXPECT_TRUE(field->get_placeholder() == placeholder);
    EXPECT_FALSE(text->get_supportRichText());
    EXPECT_EQ(placeholder->get_fontStyle(), OrvixEngine::FontStyle::Italic);
    EXPECT_NEAR(placeholder->get_color().a, 0.5f, 1e-6f);
}

TEST_F(DefaultControlsTest, ChildrenTakeTheLayerOfTheirParent)
{
    GameObject* parent = NewRectObject("Parent");
    parent->set_layer(5);
    GameObject* button = Keep(DefaultControls::CreateButton(DefaultControls::Resources{}));
    DefaultControls::AttachTo(button, parent);
    EXPECT_EQ(button->get_layer(), 5);
    EXPECT_EQ(Child(button, 0)->get_layer(), 5) << "all the way down";
    GameObject* loose = DefaultControls::CreateChild("Loose", nullptr);
    EXPECT_TRUE(loose->get_transform()->get_parent() == nullptr) << "a null parent attaches nothing";
}

TEST_F(DefaultControlsTest, TheSpriteRecordHasNoNativeLayout)
{
    const RaisedException raised = CatchRaised([] { KestromNativeSize(DefaultControls::Resources::ManagedClass()); });
    EXPECT_EQ(raised.className, "MarshalDirectiveException");
    EXPECT_EQ(raised.message,
              "Cannot marshal field 'standard' of type 'Resources': Reference type field marshaling is not supported.");
}
} // namespace
} // namespace UITest
