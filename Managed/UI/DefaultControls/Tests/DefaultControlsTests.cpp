// The controls factory: the shapes it builds, the wiring between their parts, the layer every new
// child takes and the sprite record's refusal of a native layout. Expected values are the
// factory's documented sizes, anchors and colours.
#include <gtest/gtest.h>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DefaultControls/DefaultControls.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Mask.h"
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
using OrvixEngine::UI::Dropdown;
using OrvixEngine::UI::Mask;
using OrvixEngine::UI::Scrollbar;
using OrvixEngine::UI::ScrollbarDirection;
using OrvixEngine::UI::ScrollbarVisibility;
using OrvixEngine::UI::ScrollRect;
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
    // The walk passes true so that inactive children are found too: a dropdown's template is
    // inactive, and its texts would otherwise stay enabled. The base class tears its world down
    // last, since the texts still need it while they are being disabled.
    void TearDown() override
    {
        // Disabled first, so the texts leave the font tracker.
        for (GameObject* root : m_Roots)
            for (Text* text : *root->GetComponentsInChildrenArray<Text>(true))
                text->set_enabled(false);
        InputFieldWorld::TearDown();
    }
    // Records a root for TearDown and hands the same pointer back, so a test can wrap the factory
    // call in it. A control built without Keep would leave its texts enabled when the world goes
    // away.
    GameObject* Keep(GameObject* root)
    {
        m_Roots.push_back(root);
        return root;
    }
    // The cast is unchecked, so the object must carry a RectTransform. That holds for the controls
    // and children these tests pass in.
    static RectTransform* Rect(GameObject* object) { return static_cast<RectTransform*>(object->get_transform()); }
    // Goes by sibling index, so the tests also pin the order in which the factory adds its
    // children. Inserting a new first child would shift the indices used below.
    static GameObject* Child(GameObject* object, int32_t index)
    {
        return object->get_transform()->GetChild(index)->get_gameObject();
    }
    // Searches the whole tree, inactive objects included, and returns the first match. On a miss
    // it records a non-fatal failure and returns the root, so the caller gets a usable object
    // instead of null and the test runs on.
    static GameObject* Named(GameObject* root, const char* name)
    {
        for (Transform* transform : *root->GetComponentsInChildrenArray<Transform>(true))
            if (KestromStringToUTF8(transform->get_gameObject()->get_name()) == name)
                return transform->get_gameObject();
        ADD_FAILURE() << "no " << name;
        return root;
    }
    // Compares each axis by itself with a tolerance of a few float steps; the label tells which of
    // several vector checks in a test went wrong.
    static void ExpectVector(Vector2 actual, Vector2 expected, const char* what)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
        EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    }
    // A bar docked on the right edge, filling upwards, 20 units thick.
    static void ExpectVerticalBar(Scrollbar* bar)
    {
        // A fatal assertion in a helper leaves the helper, not the test that called it. It guards
        // the dereferences below, and the calling test then carries on with its remaining checks.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->get_direction(), ScrollbarDirection::BottomToTop);
        RectTransform* rect = Rect(bar->get_gameObject());
        // Both anchors have x = 1 while y runs from 0 to 1, so the bar sticks to the right edge
        // and follows its parent's height. With the anchors apart in y, a size delta of 0 means
        // exactly that height; with them equal in x, the 20 is the width itself.
        ExpectVector(rect->get_anchorMin(), {1.0f, 0.0f}, "bar anchor min");
        ExpectVector(rect->get_anchorMax(), {1.0f, 1.0f}, "bar anchor max");
        ExpectVector(rect->get_pivot(), {1.0f, 1.0f}, "bar pivot");
        ExpectVector(rect->get_sizeDelta(), {20.0f, 0.0f}, "the thin height turned into the width");
    }
    // Shared by the scroll view and the dropdown's template. The viewport needs an image for the
    // mask to take its shape from, while the image itself must not be drawn, hence the false for
    // showing it.
    static void ExpectStencilViewport(GameObject* viewport)
    {
        auto* mask = viewport->GetComponent<Mask>();
        ASSERT_NE(mask, nullptr);
        EXPECT_FALSE(mask->get_showMaskGraphic());
        auto* image = viewport->GetComponent<OrvixEngine::UI::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->get_imageType(), OrvixEngine::UI::ImageType::NinePatch);
        // The mask has to find the image on its own object, not some other graphic.
        EXPECT_TRUE(mask->get_graphic() == image);
    }
    // Roots whose texts TearDown disables; filled through Keep.
    std::vector<GameObject*> m_Roots;
};

// Resources is passed empty, so the test covers shape and wiring without any sprites.
TEST_F(DefaultControlsTest, AButtonWithItsCaptionAndTheDefaultLooks)
{
    GameObject* root = Keep(DefaultControls::CreateButton(DefaultControls::Resources{}));
    EXPECT_TRUE(root->get_transform()->get_parent() == nullptr) << "unparented";
    EXPECT_FLOAT_EQ(Rect(root)->get_sizeDelta().x, 160.0f);
    EXPECT_FLOAT_EQ(Rect(root)->get_sizeDelta().y, 30.0f);
    auto* button = root->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The colours are compared as a whole block by value, so a change to one state's colour is
    // enough to fail.
    EXPECT_TRUE(TransitionColors::op_Equality(button->get_colors(), TransitionColors::DefaultColors()));
    auto* caption = Child(root, 0)->GetComponent<Text>();
    ASSERT_NE(caption, nullptr);
    // The caption is checked against the object's name instead of a literal, so renaming the
    // control in the factory keeps the test valid as long as both change together.
    EXPECT_EQ(KestromStringToUTF8(caption->get_text()), KestromStringToUTF8(root->get_name()))
        << "the caption is the control's name";
    EXPECT_EQ(caption->get_alignment(), OrvixEngine::TextAnchor::MiddleCenter);
    // This is 50 / 255, the red channel of kTextColor.
    EXPECT_NEAR(caption->get_color().r, 0.19607843f, 1e-6f);
    EXPECT_TRUE(caption->get_font() == TextStandIns().builtin) << "the built-in font";
}

// Wiring here means that the component's references point at the very children the factory built,
// so the checks compare object identity and not just presence.
TEST_F(DefaultControlsTest, SliderToggleAndInputFieldAreWired)
{
    GameObject* sliderRoot = Keep(DefaultControls::CreateSlider(DefaultControls::Resources{}));
    auto* slider = sliderRoot->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    // The fill and the handle each sit one level down, inside the slider's second and third
    // children. The first child is not checked here.
    GameObject* fill = Child(Child(sliderRoot, 1), 0);
    GameObject* handle = Child(Child(sliderRoot, 2), 0);
    EXPECT_TRUE(slider->m_FillRect == Rect(fill));
    EXPECT_TRUE(slider->m_HandleRect == Rect(handle));
    // The handle is the part that takes the transition colours, so it has to be the target graphic
    // and not the fill.
    EXPECT_TRUE(slider->get_targetGraphic() == handle->GetComponent<OrvixEngine::UI::Image>());

    GameObject* toggleRoot = Keep(DefaultControls::CreateToggle(DefaultControls::Resources{}));
    auto* toggle = toggleRoot->GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->get_isOn());
    // The box is the first child and holds the mark inside it; the label is the second child. The
    // box is tinted on interaction, while the nested mark is the graphic tied to the on state.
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
    // The placeholder comes before the text in sibling order, and the field must refer to each in
    // its own role; swapping the two would fail the next two checks.
    auto* placeholder = Child(fieldRoot, 0)->GetComponent<Text>();
    auto* text = Child(fieldRoot, 1)->GetComponent<Text>();
    EXPECT_TRUE(field->get_textDisplay() == text);
    EXPECT_TRUE(field->get_placeholder() == placeholder);
    // Rich text is off on the displayed text, so markup a user types is shown as typed instead of
    // being interpreted.
    EXPECT_FALSE(text->get_supportRichText());
    EXPECT_EQ(placeholder->get_fontStyle(), OrvixEngine::FontStyle::Italic);
    // Half the opacity sets the placeholder apart from text that has been entered.
    EXPECT_NEAR(placeholder->get_color().a, 0.5f, 1e-6f);
}

TEST_F(DefaultControlsTest, AScrollbarDrivesItsHandle)
{
    GameObject* root = Keep(DefaultControls::CreateScrollbar(DefaultControls::Resources{}));
    ExpectVector(Rect(root)->get_sizeDelta(), {160.0f, 20.0f}, "thin");
    auto* bar = root->GetComponent<Scrollbar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(TransitionColors::op_Equality(bar->get_colors(), TransitionColors::DefaultColors()));
    GameObject* area = Child(root, 0);
    GameObject* handle = Child(area, 0);
    // The negative delta shrinks the area against its stretched anchors: in a bar of 160 by 20 it
    // leaves 160 - 20 = 140 along the bar and 20 - 20 = 0 across it.
    ExpectVector(Rect(area)->get_sizeDelta(), {-20.0f, -20.0f}, "sliding area");
    ExpectVector(Rect(area)->get_anchorMax(), {1.0f, 1.0f}, "sliding area stretched");
    // The handle rect and the target graphic must belong to the same object, so the part that
    // moves is also the part that is tinted.
    EXPECT_TRUE(bar->get_handleRect() == Rect(handle));
    EXPECT_TRUE(bar->get_targetGraphic() == handle->GetComponent<OrvixEngine::UI::Image>());
    EXPECT_NE(root->GetComponent<OrvixEngine::UI::Image>(), nullptr) << "the track";
}

// Covers the parts and the references between them: the viewport holds the content, while the two
// bars sit beside the viewport under the root.
TEST_F(DefaultControlsTest, AScrollViewWithTwoBarsAndAMaskedViewport)
{
    GameObject* root = Keep(DefaultControls::CreateScrollView(DefaultControls::Resources{}));
    ExpectVector(Rect(root)->get_sizeDelta(), {200.0f, 200.0f}, "root");
    auto* view = root->GetComponent<ScrollRect>();
    ASSERT_NE(view, nullptr);
    GameObject* viewport = Child(root, 0);
    GameObject* content = Child(viewport, 0);
    EXPECT_TRUE(view->get_viewport() == Rect(viewport));
    EXPECT_TRUE(view->get_content() == Rect(content));
    // The content's 300 against the root's 200 gives a new view something to scroll vertically.
    ExpectVector(Rect(content)->get_sizeDelta(), {0.0f, 300.0f}, "content");
    // A pivot of (0, 1) is the top left corner, so a change of size keeps that corner in place and
    // grows the content to the right and downwards.
    ExpectVector(Rect(content)->get_pivot(), {0.0f, 1.0f}, "content pivot");
    ExpectVector(Rect(viewport)->get_pivot(), {0.0f, 1.0f}, "viewport pivot");
    ExpectStencilViewport(viewport);

    Scrollbar* horizontal = view->get_horizontalScrollbar();
    ASSERT_NE(horizontal, nullptr);
    // The bar hangs from the root and not from the viewport, otherwise the viewport's mask would
    // clip it.
    EXPECT_TRUE(horizontal->get_transform()->get_parent() == root->get_transform());
    EXPECT_EQ(horizontal->get_direction(), ScrollbarDirection::LeftToRight);
    // An upper anchor of y = 0 holds the bar to the bottom edge. The width delta of 0 makes it
    // follow the root's width, and the 20 is its height.
    ExpectVector(Rect(horizontal->get_gameObject())->get_anchorMax(), {1.0f, 0.0f}, "bottom edge");
    ExpectVector(Rect(horizontal->get_gameObject())->get_sizeDelta(), {0.0f, 20.0f}, "bottom bar");
    ExpectVerticalBar(view->get_verticalScrollbar());
    EXPECT_EQ(view->get_horizontalScrollbarVisibility(), ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(view->get_verticalScrollbarVisibility(), ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_FLOAT_EQ(view->get_horizontalScrollbarSpacing(), -3.0f);
    EXPECT_FLOAT_EQ(view->get_verticalScrollbarSpacing(), -3.0f);
    // The alpha tells the two shared colours apart: kPanelColor has 0.392, while
    // kDefaultSelectableColor is fully opaque.
    EXPECT_NEAR(root->GetComponent<OrvixEngine::UI::Image>()->get_color().a, 0.392f, 1e-6f) << "panel colour";
}

// Checks the dropdown in three steps: the options and the caption, the inactive template, and the
// item inside that template.
TEST_F(DefaultControlsTest, ANewDropdownShowsItsFirstOptionWithTheTemplateInactive)
{
    GameObject* root = Keep(DefaultControls::CreateDropdown(DefaultControls::Resources{}));
    auto* dropdown = root->GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_TRUE(TransitionColors::op_Equality(dropdown->get_colors(), TransitionColors::DefaultColors()));
    // Fatal, because the first option is read by index just below.
    ASSERT_EQ(dropdown->get_options()->Count(), 3);
    EXPECT_EQ(dropdown->get_selectedIndex(), 0);
    const std::string first = KestromStringToUTF8((*dropdown->get_options())[0]->get_text());
    EXPECT_EQ(KestromStringToUTF8(dropdown->get_selectedText()->get_text()), first) << "the caption";
    // RefreshSelectedView writes to the selected text and not to the item label, so this text has
    // to be set by the factory itself.
    EXPECT_EQ(KestromStringToUTF8(dropdown->get_itemLabel()->get_text()), first) << "the item label";
    EXPECT_TRUE(dropdown->get_selectedText()->get_gameObject() == Child(root, 0));

    GameObject* listTemplate = dropdown->get_listTemplate()->get_gameObject();
    EXPECT_FALSE(listTemplate->get_activeSelf());
    // A width delta of 0 lets the list follow its parent's width, and 150 is its height. The pivot
    // at the middle of the top edge makes the list hang down from that edge.
    ExpectVector(Rect(listTemplate)->get_sizeDelta(), {0.0f, 150.0f}, "template");
    ExpectVector(Rect(listTemplate)->get_pivot(), {0.5f, 1.0f}, "template pivot");
    auto* view = listTemplate->GetComponent<ScrollRect>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->get_horizontal());
    EXPECT_EQ(view->get_movementType(), OrvixEngine::UI::MovementType::Clamped);
    ExpectStencilViewport(view->get_viewport()->get_gameObject());
    ExpectVerticalBar(view->get_verticalScrollbar());
    EXPECT_TRUE(view->get_verticalScrollbar()->get_transform()->get_parent() == listTemplate->get_transform());

    // The item lies several levels deep in an inactive template, so it is looked up by name
    // instead of by a chain of indices.
    GameObject* item = Named(root, "Item");
    auto* itemToggle = item->GetComponent<Toggle>();
    ASSERT_NE(itemToggle, nullptr);
    EXPECT_TRUE(itemToggle->get_isOn());
    // The item's children have a fixed order here: the toggle's target graphic, then its on
    // graphic, then the label.
    EXPECT_TRUE(itemToggle->get_targetGraphic() == Child(item, 0)->GetComponent<OrvixEngine::UI::Image>());
    EXPECT_TRUE(itemToggle->m_OnGraphic == Child(item, 1)->GetComponent<OrvixEngine::UI::Image>());
    EXPECT_TRUE(dropdown->get_itemLabel()->get_gameObject() == Child(item, 2));
    EXPECT_NEAR(Child(item, 0)->GetComponent<OrvixEngine::UI::Image>()->get_color().r, 245.0f / 255.0f, 1e-6f);
    // The item must be a direct child of the content. ValidateTemplate also demands that the
    // item's parent has a RectTransform, which the content supplies.
    EXPECT_TRUE(view->get_content()->get_transform() == item->get_transform()->get_parent());
    // Kept for the end because a successful check changes the template: it adds the item component
    // and, where absent, a canvas, a raycaster and a group.
    EXPECT_TRUE(dropdown->ValidateTemplate()) << "the factory's template is one the dropdown accepts";
}

TEST_F(DefaultControlsTest, ChildrenTakeTheLayerOfTheirParent)
{
    GameObject* parent = NewRectObject("Parent");
    // The layer is set before the button is attached, since attaching is the step that hands it
    // down. The button was built without a parent and first takes layer 5 from AttachTo.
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
    // The call is expected to raise a managed exception; CatchRaised turns it into a record whose
    // class name and message can be compared. The message names the field 'standard', so renaming
    // that field changes the expected text.
    const RaisedException raised = CatchRaised([] { KestromNativeSize(DefaultControls::Resources::ManagedClass()); });
    EXPECT_EQ(raised.className, "MarshalDirectiveException");
    EXPECT_EQ(raised.message,
              "Cannot marshal field 'standard' of type 'Resources': Reference type field marshaling is not supported.");
}
} // namespace
} // namespace UITest
