// The dropdown control: the selected index and its event, the caption, the options and the checks
// of its list template. Expected values are the control's documented behaviour.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/Dropdown/DropdownListItem.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::Dropdown;
using OrvixEngine::UI::DropdownListItem;
using OrvixEngine::UI::Text;
using OrvixEngine::UI::Toggle;

// Points at the running test's record. The listener is a managed object without a reference to the
// fixture, so it reaches the record through this pointer, which SetUp must set before an index
// changes.
std::vector<int32_t>* s_DropdownChoices = nullptr;

// Hears the dropdown's selection event.
struct ChoiceListener : KestromObject
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<ChoiceListener>(UIImage(), "UITest", "ChoiceListener", nullptr)
                .Method<&ChoiceListener::Chosen>("Chosen")
                .Done();
        return s_Class;
    }
    void Chosen(int32_t index) { s_DropdownChoices->push_back(index); }
};

// Builds dropdowns with a caption label and a listener that records the raised indices. Each test
// starts with an empty record, because the fixture and its vectors are made anew for it.
class DropdownTest : public ControlsWorld
{
protected:
    void SetUp() override
    {
        ControlsWorld::SetUp();
        RegisterTextStandIns();
        s_DropdownChoices = &m_Choices;
    }
    void TearDown() override
    {
        // The labels are switched off while the world they were created in still exists; the base
        // class takes it down next.
        for (Text* text : m_Texts)
            text->set_enabled(false);
        ControlsWorld::TearDown();
    }
    Text* NewLabel(GameObject* parent)
    {
        auto* text = Add<Text>(NewRectObject("Label", parent, {80.0f, 20.0f}));
        GiveRenderer(text);
        // Remembered for TearDown, which has to disable the labels made here.
        m_Texts.push_back(text);
        return text;
    }
    // The caption label is assigned before the options are added, so that adding them can show the
    // first one. The listener comes last and therefore records nothing from the setup itself.
    Dropdown* NewDropdown(std::initializer_list<const char*> options)
    {
        auto* dropdown = NewControl<Dropdown>("Dropdown", {0.0f, 0.0f});
        dropdown->set_selectedText(NewLabel(dropdown->get_gameObject()));
        ManagedStringList* texts = ManagedStringList::New();
        for (const char* option : options)
            texts->Add(KestromStringFromUTF8(option));
        dropdown->AddTextOptions(texts);
        auto* listener = static_cast<ChoiceListener*>(KestromAllocateObject(ChoiceListener::ManagedClass()));
        dropdown->get_onSelectionChanged()->AddListener(
            ManagedDelegateTo<OrvixEngine::Events::OrvixAction<int32_t>, &ChoiceListener::Chosen>(listener));
        return dropdown;
    }
    std::string Caption(Dropdown* dropdown) { return KestromStringToUTF8(dropdown->get_selectedText()->get_text()); }

    std::vector<int32_t> m_Choices;
    std::vector<Text*> m_Texts;
};

// Follows the index through clamping, an emptied option list and a refilled one, checking the
// caption and the number of events along the way.
TEST_F(DropdownTest, TheIndexIsClampedRaisedOnceAndShown)
{
    Dropdown* dropdown = NewDropdown({"Red", "Green", "Blue"});
    EXPECT_EQ(Caption(dropdown), "Red") << "a new dropdown shows its first option";
    // Three options allow 0 to 2, so 7 becomes 2, and the event carries the clamped value.
    dropdown->set_selectedIndex(7);
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
    EXPECT_EQ(Caption(dropdown), "Blue");
    ASSERT_EQ(m_Choices.size(), 1u);
    EXPECT_EQ(m_Choices[0], 2);
    dropdown->set_selectedIndex(2);
    EXPECT_EQ(m_Choices.size(), 1u) << "the same index raises nothing";
    // Below the range it clamps to the first option.
    dropdown->set_selectedIndex(-4);
    EXPECT_EQ(dropdown->get_selectedIndex(), 0);

    dropdown->set_selectedIndex(2);
    // Clearing touches the caption but not the index, which is why 2 is still there for the refill
    // below.
    dropdown->ClearOptions();
    EXPECT_EQ(Caption(dropdown), "") << "no options: the empty caption";
    EXPECT_EQ(dropdown->get_selectedIndex(), 2) << "the index waits for the next assignment";
    // Counted afresh, so the check does not depend on how many events the steps above raised.
    const size_t raised = m_Choices.size();
    dropdown->set_selectedIndex(1);
    EXPECT_EQ(m_Choices.size(), raised) << "with no options an index is ignored";

    ManagedList<OrvixEngine::UI::DropdownOption>* options = ManagedList<OrvixEngine::UI::DropdownOption>::New();
    // An option with no text sits at index 0 and "Cyan" at 1. The kept index of 2 is past the end
    // of these two, so the last one, at 1, is shown.
    options->Add(OrvixEngine::UI::DropdownOption::New());
    options->Add(OrvixEngine::UI::DropdownOption::New(KestromStringFromUTF8("Cyan")));
    dropdown->AddOptions(options);
    EXPECT_EQ(Caption(dropdown), "Cyan") << "the index clamped into the options for showing";
    dropdown->set_selectedIndex(0);
    EXPECT_EQ(Caption(dropdown), "") << "an option without text";
}

// Each rejected dropdown fails for a different reason: no template, no item below the template,
// and a label outside the item. The last one is then repaired and passes.
TEST_F(DropdownTest, TheTemplateIsCheckedBeforeUse)
{
    // It has options but no template was assigned, which alone must fail the check.
    Dropdown* missing = NewDropdown({"A"});
    EXPECT_FALSE(missing->ValidateTemplate()) << "no template";

    // A toggle on the template itself is no item.
    Dropdown* rootToggle = NewDropdown({"A"});
    GameObject* badTemplate = NewRectObject("Template", rootToggle->get_gameObject());
    Add<Toggle>(badTemplate);
    rootToggle->set_listTemplate(static_cast<RectTransform*>(badTemplate->get_transform()));
    EXPECT_FALSE(rootToggle->ValidateTemplate());
    EXPECT_FALSE(badTemplate->get_activeSelf()) << "the template stays inactive";

    // An item label outside the item.
    Dropdown* outside = NewDropdown({"A"});
    // Template, content and item are nested as in a real list, so the misplaced label is the one
    // thing wrong.
    GameObject* listTemplate = NewRectObject("Template", outside->get_gameObject());
    GameObject* content = NewRectObject("Content", listTemplate);
    GameObject* itemObject = NewRectObject("Item", content);
    Add<Toggle>(itemObject);
    outside->set_itemLabel(NewLabel(listTemplate));
    outside->set_listTemplate(static_cast<RectTransform*>(listTemplate->get_transform()));
    EXPECT_FALSE(outside->ValidateTemplate());
    EXPECT_EQ(itemObject->GetComponent<DropdownListItem>(), nullptr) << "nothing added to an unfit template";

    // This world has no native canvases to add: the template's own canvas is the player's to show.
    outside->set_itemLabel(NewLabel(itemObject));
    // The same dropdown passes once its label lies inside the item, so an earlier failure must not
    // be remembered.
    EXPECT_TRUE(outside->ValidateTemplate());
    // A successful check adds this component to the item and fills in its label; OpenList later
    // looks for it in the clone.
    auto* item = itemObject->GetComponent<DropdownListItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->get_label() == outside->get_itemLabel());
    EXPECT_FALSE(listTemplate->get_activeSelf());
}
// Calls the choosing and closing steps directly, on objects put together by hand, without opening
// a list first.
TEST_F(DropdownTest, ChoosingAnItemAndClosingTheList)
{
    Dropdown* dropdown = NewDropdown({"Red", "Green", "Blue"});
    // Items sit after the inactive item template under one parent: the third child is option 1.
    GameObject* content = NewRectObject("Content", dropdown->get_gameObject());
    // Takes child 0, the place of the item template. Without it red and green would map to -1 and
    // 0 instead of 0 and 1.
    NewRectObject("Template item", content);
    Toggle* red = Add<Toggle>(NewRectObject("Red", content));
    Toggle* green = Add<Toggle>(NewRectObject("Green", content));
    // Green is child 2, so 2 - 1 gives option 1. Its toggle starts off and has to be switched on
    // by the call.
    dropdown->OnItemChosen(green);
    EXPECT_TRUE(green->get_isOn()) << "a chosen item is on";
    EXPECT_EQ(dropdown->get_selectedIndex(), 1);
    ASSERT_EQ(m_Choices.size(), 1u);
    dropdown->OnItemChosen(green);
    EXPECT_EQ(m_Choices.size(), 1u) << "choosing the selected item again raises nothing";
    // Red is child 1, which gives option 0.
    dropdown->OnItemChosen(red);
    EXPECT_EQ(dropdown->get_selectedIndex(), 0);

    // Closing: the blocker goes at once, the list after its 0.15 s fade of real time.
    dropdown->m_OpenList = NewRectObject("List", dropdown->get_gameObject());
    dropdown->m_Blocker = NewRectObject("Guard", dropdown->get_gameObject());
    // Kept separately, because CloseList clears the member and the object itself must still be
    // checked.
    GameObject* blocker = dropdown->m_Blocker;
    dropdown->CloseList();
    EXPECT_EQ(dropdown->m_Blocker, nullptr);
    // Destruction takes effect at the end of a frame, so one has to pass before the blocker tests
    // as gone.
    AdvanceFrame();
    EXPECT_FALSE(OrvixEngine::Object::op_Implicit(blocker)) << "the blocker is destroyed at once";
    EXPECT_NE(dropdown->m_OpenList, nullptr) << "the list fades out first";
    // With the frame above, these have to cover the removal delay and the coroutine step after it.
    for (int32_t frame = 0; frame < 5; ++frame)
        AdvanceFrame();
    EXPECT_EQ(dropdown->m_OpenList, nullptr) << "gone after 0.15 s";

    // Closed while inactive: no coroutine would run, so the list goes at once.
    GameObject* list = NewRectObject("List", nullptr);
    dropdown->m_OpenList = list;
    dropdown->get_gameObject()->SetActive(false);
    dropdown->CloseList();
    // Cleared before a frame has passed, which shows that no coroutine was involved; the object
    // itself is gone after the next frame.
    EXPECT_EQ(dropdown->m_OpenList, nullptr);
    AdvanceFrame();
    EXPECT_FALSE(OrvixEngine::Object::op_Implicit(list));
}

} // namespace
} // namespace UITest
