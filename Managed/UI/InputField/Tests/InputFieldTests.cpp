// The input field as a control: assigning values through its rules, its settings and presets,
// editing through the touch keyboard (this platform) and through key events (platforms without
// one), and the part of the value its label shows. Expected values are the field's documented
// behaviour on the world's monospace layout (10 units a character).
#include <gtest/gtest.h>

#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Managed/UI/InputField/Tests/InputFieldWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::CharacterRule;
using OrvixEngine::UI::InputContentKind;
using OrvixEngine::UI::InputEntryKind;
using OrvixEngine::UI::InputLineMode;

// Platform numbers handed to the test world: with the first the tests expect a touch keyboard to
// open, with the second none opens and queued key events do the editing.
constexpr int32_t kTouchPlatform = 8;
constexpr int32_t kKeyPlatform = 2;
constexpr int32_t kControl = 2, kShift = 1;

// Points at a vector local to the test that uses the validator. Check writes through it without a
// test for null, so it must be set before a value is assigned.
std::vector<int32_t>* s_ValidatorPositions = nullptr;

// A script's character check: refuses 'x', raises the rest, and notes where each one would go.
struct ShoutingValidator : KestromObject
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<ShoutingValidator>(UIImage(), "UITest", "ShoutingValidator", nullptr)
                .Method<&ShoutingValidator::Check>("Check")
                .Done();
        return s_Class;
    }
    // Returning 0 refuses the character. Subtracting 32 gives the capital for a to z alone ('a',
    // 97, becomes 'A', 65), so the assigned text has to be in lower-case letters.
    char16_t Check(KestromString* text, int32_t index, char16_t ch)
    {
        s_ValidatorPositions->push_back(index);
        EXPECT_EQ(TextLength(text), index) << "offered at the end of what was kept";
        return ch == u'x' ? char16_t(0) : char16_t(ch - 32);
    }
};

// Drives fields by hand in the order of a frame: Focus selects and begins editing, Key queues an
// event, and Type lets the field read the queue. A queued key has no effect until Type is called.
// The queue, the keyboard state and the lists of raised values are shared by all fields of a test.
class InputFieldTest : public InputFieldWorld
{
protected:
    // Selected, then the late update that begins editing.
    void Focus(InputField* field)
    {
        field->OnSelect(EventSystem::get_current()->GetSharedEventData());
        field->LateUpdate();
    }
    void Key(int32_t keyCode, int32_t modifiers, char16_t character)
    {
        InputFieldStandIns().keys.push_back(QueuedKey{keyCode, modifiers, character});
    }
    void Type(InputField* field) { field->OnUpdateSelected(EventSystem::get_current()->GetSharedEventData()); }
    std::string Label(InputField* field) { return Utf8(TextOf(field)->get_text()); }
};

TEST_F(InputFieldTest, AssignedValuesPassTheRulesAndTheLimit)
{
    struct Case
    {
        const char* what;
        CharacterRule rule;
        int32_t maxLength;
        InputLineMode mode;
        const char16_t* assigned;
        const char* expected;
        int32_t caretAfter;
    };
    // With the limit 3, "a1b" is all that is offered of "a1b2c3": the number rule keeps "1", the
    // free rule all three. A rule that checks characters leaves the caret at the end of the
    // result, as in "-12" with 3; without one the caret stays at the 2 set below, which in "a1b"
    // is short of the end.
    const Case cases[] = {
        {"whole numbers offer only the first three", CharacterRule::WholeNumber, 3, InputLineMode::OneLine, u"a1b2c3",
         "1", 1},
        {"any character keeps the first three", CharacterRule::AnyCharacter, 3, InputLineMode::OneLine, u"a1b2c3",
         "a1b", 2},
        {"one line drops line breaks", CharacterRule::AnyCharacter, 0, InputLineMode::OneLine, u"a\r\nb", "ab", 2},
        {"several lines keep them", CharacterRule::AnyCharacter, 0, InputLineMode::LinesNewlineOnReturn, u"a\nb",
         "a\nb", 2},
        {"a sign stays in front", CharacterRule::WholeNumber, 0, InputLineMode::OneLine, u"-12-", "-12", 3},
        {"names are capitalised", CharacterRule::PersonName, 0, InputLineMode::OneLine, u"jOHN", "John", 4},
    };
    for (const Case& c : cases)
    {
        InputField* field = NewField("Field");
        // Written straight to the fields, as the setters do more: set_lineMode, for one, can turn
        // a preset custom and changes the label's wrapping.
        field->m_LineMode = c.mode;
        field->m_CharacterRule = c.rule;
        field->m_MaxLength = c.maxLength;
        field->set_caretIndex(0);
        field->m_AnchorIndex = field->m_FocusIndex = 2;
        Listen(field);
        m_Changed.clear();
        field->set_text(Managed(c.assigned));
        EXPECT_EQ(Utf8(field->get_text()), c.expected) << c.what;
        EXPECT_EQ(field->get_caretIndex(), c.caretAfter)
            << c.what << ": at the end after validation, else kept (clamped)";
        ASSERT_EQ(m_Changed.size(), 1u) << c.what;
        EXPECT_EQ(m_Changed[0], c.expected) << c.what;
        // A new string with equal units, not the same object, so the check shows that values are
        // compared by content.
        field->set_text(NewText(TextUnits(field->get_text())));
        EXPECT_EQ(m_Changed.size(), 1u) << c.what << ": the value it holds, assigned again, raises nothing";
    }

    InputField* field = NewField("Cleared");
    field->set_text(Managed(u"abc"));
    field->set_caretIndex(3);
    field->set_text(Managed(u"x"));
    EXPECT_EQ(field->get_caretIndex(), 1) << "a caret past a shorter value comes back to its end";
    field->set_text(nullptr);
    EXPECT_EQ(Utf8(field->get_text()), "") << "a missing value is empty";
}

TEST_F(InputFieldTest, AScriptsValidatorTakesPrecedence)
{
    std::vector<int32_t> positions;
    s_ValidatorPositions = &positions;
    InputField* field = NewField("Field");
    // The number rule would refuse every letter of "axb", so any letter kept must come from the
    // script.
    field->set_characterRule(CharacterRule::WholeNumber);
    auto* validator = static_cast<ShoutingValidator*>(KestromAllocateObject(ShoutingValidator::ManagedClass()));
    field->set_onValidateCharacter(
        ManagedDelegateTo<OrvixEngine::UI::CharacterValidator, &ShoutingValidator::Check>(validator));
    // 'a' is offered at 0 and kept; 'x' at 1 is refused, so 'b' is offered at 1 again rather than
    // at 2.
    field->set_text(Managed(u"axb"));
    EXPECT_EQ(Utf8(field->get_text()), "AB") << "the script's answer, not the number rule's";
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(InputFieldTest, SettingsAndPresets)
{
    InputField* field = NewField("Field");
    field->set_contentKind(InputContentKind::Email);
    EXPECT_EQ(field->get_characterRule(), CharacterRule::Email);
    EXPECT_EQ(field->get_keyboardKind(), 7);
    // Changing one setting to something the preset does not allow drops the preset's name but
    // keeps the values it wrote.
    field->set_lineMode(InputLineMode::LinesSubmitOnReturn);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Custom) << "a line mode an e-mail field never has";
    EXPECT_EQ(field->get_characterRule(), CharacterRule::Email) << "the settings stay";

    InputField* plain = NewField("Plain");
    // The plain preset allows several lines, so here the same change leaves it in place, and the
    // label's overflow follows the line mode both ways.
    plain->set_lineMode(InputLineMode::LinesNewlineOnReturn);
    EXPECT_EQ(plain->get_contentKind(), InputContentKind::Plain);
    EXPECT_EQ(TextOf(plain)->get_horizontalOverflow(), OrvixEngine::HorizontalWrapMode::Wrap);
    plain->set_lineMode(InputLineMode::OneLine);
    EXPECT_EQ(TextOf(plain)->get_horizontalOverflow(), OrvixEngine::HorizontalWrapMode::Overflow);

    plain->set_contentKind(InputContentKind::SecretDigits);
    EXPECT_EQ(plain->get_entryKind(), InputEntryKind::Masked);
    EXPECT_EQ(plain->get_keyboardKind(), 4);
    EXPECT_EQ(plain->get_characterRule(), CharacterRule::WholeNumber);
    EXPECT_EQ(plain->get_contentKind(), InputContentKind::SecretDigits) << "a preset never turns itself custom";
    // A single setting changed by hand does end the preset, unlike the same setting written by the
    // preset itself.
    plain->set_keyboardKind(8);
    EXPECT_EQ(plain->get_keyboardKind(), 8) << "stored after its warning";
    EXPECT_EQ(plain->get_contentKind(), InputContentKind::Custom);

    // Negative limits become 0, which stands for no limit: values assigned with m_MaxLength at 0
    // are not cut.
    plain->set_maxLength(-5);
    EXPECT_EQ(plain->get_maxLength(), 0);
    EXPECT_TRUE(plain->get_multiLine() == false);
}

TEST_F(InputFieldTest, TheTouchKeyboardOpensOnceAndItsTextPassesTheRules)
{
    InputFieldStandIns().platform = kTouchPlatform;
    NewEventSystem();
    InputField* field = NewField("Field");
    field->set_contentKind(InputContentKind::WholeNumber);
    Listen(field);

    // A selection only asks for editing, and LateUpdate acts on it, so the second request adds
    // nothing and the second LateUpdate finds the field already being edited.
    field->OnSelect(EventSystem::get_current()->GetSharedEventData());
    field->OnSelect(EventSystem::get_current()->GetSharedEventData());
    field->LateUpdate();
    field->LateUpdate();
    EXPECT_EQ(InputFieldStandIns().keyboard.opened, 1) << "two selections in one frame open one keyboard";
    EXPECT_TRUE(field->get_isFocused());
    EXPECT_EQ(InputFieldStandIns().keyboard.type, 4) << "the number pad";
    EXPECT_TRUE(EventSystem::get_current()->get_selectedObject() == field->get_gameObject());

    // Setting keyboard.text plays the user's typing, which the field picks up in LateUpdate. The
    // number rule refuses all of "abc", and unless the empty result went back, keyboard and field
    // would hold different texts.
    InputFieldStandIns().keyboard.text = u"abc";
    field->LateUpdate();
    EXPECT_EQ(Utf8(field->get_text()), "");
    ASSERT_FALSE(InputFieldStandIns().keyboard.given.empty());
    EXPECT_EQ(InputFieldStandIns().keyboard.given.back(), u"") << "the keyboard gets the refused text back";

    InputFieldStandIns().keyboard.text = u"42";
    field->LateUpdate();
    EXPECT_EQ(Utf8(field->get_text()), "42");
    EXPECT_EQ(m_Changed.back(), "42");

    InputFieldStandIns().keyboard.done = true;
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    ASSERT_EQ(m_Ended.size(), 1u);
    EXPECT_EQ(m_Ended[0], "42");
    EXPECT_FALSE(InputFieldStandIns().keyboard.active) << "the keyboard is put away";
}

TEST_F(InputFieldTest, ActivationBySelectionClickAndSubmit)
{
    InputFieldStandIns().platform = 31;
    NewEventSystem();
    InputField* field = NewField("Field");
    field->OnSelect(EventSystem::get_current()->GetSharedEventData());
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused()) << "on this platform a selection does not activate";
    field->OnPointerClick(NewPointer(PointerButton::Right));
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused()) << "nor does a right click";
    field->OnPointerClick(NewPointer(PointerButton::Left));
    field->LateUpdate();
    EXPECT_TRUE(field->get_isFocused()) << "a left click does";
    // The count so far is kept so that the comparison below measures OnSubmit alone.
    const int32_t opened = InputFieldStandIns().keyboard.opened;
    field->OnSubmit(EventSystem::get_current()->GetSharedEventData());
    field->LateUpdate();
    EXPECT_EQ(InputFieldStandIns().keyboard.opened, opened) << "submit on a focused field does nothing";
}

TEST_F(InputFieldTest, KeyboardReturnCancelAndAMissingInputModule)
{
    InputFieldStandIns().platform = kTouchPlatform;
    NewEventSystem();
    InputField* lines = NewField("Lines");
    lines->set_lineMode(InputLineMode::LinesSubmitOnReturn);
    Listen(lines);
    Focus(lines);
    ASSERT_TRUE(lines->get_isFocused()) << "without an input module editing still begins";
    EXPECT_EQ(InputFieldStandIns().keyboard.opened, 1);
    EXPECT_TRUE(InputFieldStandIns().keyboard.multiline);
    // Text is taken up to the line feed: "hi" stays, and "there" is dropped together with the
    // break.
    InputFieldStandIns().keyboard.text = u"hi\nthere";
    lines->LateUpdate();
    EXPECT_FALSE(lines->get_isFocused()) << "a line feed submits";
    EXPECT_EQ(Utf8(lines->get_text()), "hi");
    ASSERT_EQ(m_Ended.size(), 1u);
    EXPECT_EQ(m_Ended[0], "hi");

    InputField* cancelled = NewField("Cancelled");
    // Set before Focus, since the text to restore is the one held when editing begins.
    cancelled->set_text(Managed(u"keep"));
    Listen(cancelled);
    m_Changed.clear();
    Focus(cancelled);
    InputFieldStandIns().keyboard.text = u"gone";
    // The typed text really reaches the value first, so cancelling has something to undo.
    cancelled->LateUpdate();
    EXPECT_EQ(Utf8(cancelled->get_text()), "gone");
    InputFieldStandIns().keyboard.done = true;
    InputFieldStandIns().keyboard.canceled = true;
    cancelled->LateUpdate();
    EXPECT_TRUE(cancelled->get_wasCancelled());
    EXPECT_EQ(Utf8(cancelled->get_text()), "keep") << "cancelling restores the text editing began with";
    EXPECT_EQ(m_Changed.back(), "keep");
}

TEST_F(InputFieldTest, KeyEventsEditWhereThereIsNoTouchKeyboard)
{
    InputFieldStandIns().platform = kKeyPlatform;
    NewEventSystem();
    InputField* field = NewField("Field", 200.0f);
    field->set_text(Managed(u"abc"));
    Listen(field);
    Focus(field);
    ASSERT_TRUE(field->get_isFocused());
    EXPECT_EQ(InputFieldStandIns().keyboard.opened, 0);
    EXPECT_EQ(InputFieldStandIns().compositionMode, 0) << "no input module: composition mode is left alone";
    EXPECT_EQ(Utf8(field->SelectedText()), "abc") << "focus selects everything";

    m_Changed.clear();
    // Everything is selected after Focus, so the typed character replaces "abc"; with Ctrl alone
    // the key would select everything and type nothing.
    Key(97, kControl | kShift, u'A');
    Type(field);
    EXPECT_EQ(Utf8(field->get_text()), "A") << "Ctrl+Shift+A types its character over the selection";

    // Two events read by one Type: the first removes "A", the second finds the caret at 0 and an
    // empty value.
    Key(8, 0, 0);
    Key(8, 0, 0);
    Type(field);
    EXPECT_EQ(Utf8(field->get_text()), "");
    const size_t changes = m_Changed.size();
    Key(8, 0, 0);
    Type(field);
    EXPECT_EQ(m_Changed.size(), changes) << "backspace at 0 raises nothing";

    field->set_maxLength(2);
    field->set_text(Managed(u"xy"));
    field->SelectEverything();
    m_Changed.clear();
    Key(0, 0, u'z');
    Type(field);
    EXPECT_EQ(Utf8(field->get_text()), "") << "at the limit the selection goes and nothing comes in";
    EXPECT_TRUE(m_Changed.empty());
    EXPECT_EQ(Label(field), "") << "the label still refreshes";

    field->set_maxLength(0);
    field->set_entryKind(InputEntryKind::Masked);
    field->set_text(Managed(u"secret"));
    field->SelectEverything();
    // A known text in the buffer tells writing an empty string apart from leaving the buffer
    // alone: copying a masked value does the first.
    InputFieldStandIns().copyBuffer = u"before";
    Key(99, kControl, u'c');
    Type(field);
    EXPECT_EQ(InputFieldStandIns().copyBuffer, u"") << "a masked value is never copied";
    // The copy left the selection standing, so cut works on all of "secret".
    Key(120, kControl, u'x');
    Type(field);
    EXPECT_EQ(InputFieldStandIns().copyBuffer, u"");
    EXPECT_EQ(Utf8(field->get_text()), "") << "cut still deletes";

    field->set_entryKind(InputEntryKind::Plain);
    // A pasted tab is kept on one line, though a typed one is refused there.
    InputFieldStandIns().copyBuffer = u"pasted\ttext";
    Key(118, kControl, u'v');
    Type(field);
    EXPECT_EQ(Utf8(field->get_text()), "pasted\ttext");

    field->set_lineMode(InputLineMode::LinesNewlineOnReturn);
    Key(13, 0, u'\n');
    Type(field);
    EXPECT_EQ(Utf8(field->get_text()), "pasted\ttext\n") << "Return inserts a line feed";
    EXPECT_TRUE(field->get_isFocused());

    field->set_lineMode(InputLineMode::OneLine);
    m_Ended.clear();
    // Both keys are queued before one Type. Return stops the reading of the queue, so 'a' is
    // neither typed nor taken off it.
    Key(13, 0, u'\n');
    Key(97, 0, u'a');
    Type(field);
    EXPECT_FALSE(field->get_isFocused()) << "Return ends editing on one line";
    ASSERT_EQ(m_Ended.size(), 1u);
    EXPECT_EQ(InputFieldStandIns().keys.size(), 1u) << "the events after it stay queued";
}

TEST_F(InputFieldTest, KeyMovesAndWordsOverTheValue)
{
    InputFieldStandIns().platform = kKeyPlatform;
    NewEventSystem();
    InputField* field = NewField("Field", 300.0f);
    field->set_text(Managed(u"one two"));
    Focus(field);
    Key(279, 0, 0);        // end
    // End goes to 7, and the word move passes back over "two" to 4, one past the space at 3.
    Key(276, kControl, 0); // word left
    Type(field);
    EXPECT_EQ(field->get_caretIndex(), 4);
    // Shift holds the anchor at 4 while the caret goes to 3, which selects the space.
    Key(276, kShift, 0);
    Type(field);
    EXPECT_EQ(Utf8(field->SelectedText()), " ");
    // The collapse uses up the key: the caret is at the selection's end, 4, and not one further at
    // 5. Delete then takes the 't' that follows it.
    Key(275, 0, 0);
    Type(field);
    EXPECT_EQ(field->get_caretIndex(), 4) << "right without shift collapses to the selection's end";
    EXPECT_FALSE(field->HasSelection());
    Key(127, 0, 0);
    Type(field);
    EXPECT_EQ(Utf8(field->get_text()), "one wo");
}

TEST_F(InputFieldTest, UpAndDownFollowTheColumnOverTheFullLayout)
{
    InputFieldStandIns().platform = kKeyPlatform;
    NewEventSystem();
    InputField* field = NewField("Field", 200.0f, 60.0f);
    field->set_lineMode(InputLineMode::LinesNewlineOnReturn);
    field->set_text(Managed(u"ab\ncd\nef"));
    Focus(field);
    field->set_caretIndex(4);
    field->ForceLabelUpdate();
    struct Step
    {
        int32_t keyCode;
        int32_t caret;
    };
    // Lines start at 0, 3 and 6; the caret keeps its column, the edges go to 0 and the length.
    for (const Step& step : {Step{273, 1}, Step{273, 0}, Step{274, 3}, Step{274, 6}, Step{274, 8}})
    {
        // Each step goes on from the last: 4 is column 1 of the second line, so up gives 1; up
        // again has no line above and goes to 0. Down from there keeps column 0 through 3 and 6,
        // then ends at the length, 8.
        Key(step.keyCode, 0, 0);
        Type(field);
        EXPECT_EQ(field->get_caretIndex(), step.caret) << step.keyCode;
        EXPECT_FALSE(field->HasSelection());
    }
    // From 8, column 2 of the last line, up gives 3 + 2 = 5, the second line's feed, so the
    // selection runs from 5 to 8.
    Key(273, kShift, 0);
    Type(field);
    EXPECT_EQ(Utf8(field->SelectedText()), "\nef")
        << "shift extends from the anchor; a column the line above lacks lands on its line feed";
}

TEST_F(InputFieldTest, PointerPlacesTheCaretAndADragOutsideKeepsSelecting)
{
    InputFieldStandIns().platform = kKeyPlatform;
    NewEventSystem();
    InputField* field = NewField("Field", 35.0f);
    field->set_text(Managed(u"abcdefghij"));
    Focus(field);
    // Focus selects everything and shows the tail, so the caret goes back to 0 and the label is
    // rebuilt to have the first three units under the pointer.
    field->set_caretIndex(0);
    field->ForceLabelUpdate();
    RunRebuild();
    ASSERT_EQ(Label(field), "abc");

    // The text's rectangle runs from -17.5 to 17.5; the layout's units from 0, 10 apart.
    PointerEventInfo* pointer = NewPointer(PointerButton::Left);
    pointer->m_Position = Vector2{6.0f, 0.0f};
    field->OnPointerDown(pointer);
    EXPECT_EQ(field->get_caretIndex(), 1) << "nearer to the second unit's left edge";
    EXPECT_FALSE(field->HasSelection());

    pointer->m_Position = Vector2{60.0f, 0.0f};
    // OnBeginDrag has to come first: it sets the flag without which StepDragOutside refuses to
    // scroll. The point at 60 lies beyond 17.5, so the drag puts the selection end at 3 and the
    // routine's first step, run inside OnDrag before any wait, moves it to 4.
    field->OnBeginDrag(pointer);
    field->OnDrag(pointer);
    const int32_t atStart = field->get_focusIndex();
    EXPECT_EQ(atStart, 4) << "the shown end, then the first step of the drag outside";
    // Frames are 1/30 s: each 0.05 s wait ends on the second frame after it began.
    for (int32_t frame = 0; frame < 6; ++frame)
        AdvanceFrame();
    // Six frames are 0.2 s, and the waits end on frames 2, 4 and 6: three steps, from 4 to 7.
    EXPECT_EQ(field->get_focusIndex(), atStart + 3) << "one unit every 0.05 s of real time";
    EXPECT_EQ(field->get_anchorIndex(), 1) << "the anchor stays where the press was";

    // This clears just the flag. The routine sees it at its next step and sets m_DragRoutine to
    // null itself, so frames must pass before that is checked.
    field->OnEndDrag(pointer);
    const int32_t atEnd = field->get_focusIndex();
    for (int32_t frame = 0; frame < 6; ++frame)
        AdvanceFrame();
    EXPECT_EQ(field->get_focusIndex(), atEnd) << "the drag's end stops the scrolling";
    EXPECT_EQ(field->m_DragRoutine, nullptr);

    PointerEventInfo* right = NewPointer(PointerButton::Right);
    right->m_Position = Vector2{-16.0f, 0.0f};
    field->OnPointerDown(right);
    EXPECT_EQ(field->get_anchorIndex(), 1) << "only the left button places the caret";
}

TEST_F(InputFieldTest, TheLabelShowsTheTailThenScrollsUnitByUnit)
{
    InputFieldStandIns().platform = kTouchPlatform;
    NewEventSystem();
    InputField* field = NewField("Field", 35.0f);
    field->set_text(Managed(u"abcdefghij"));
    EXPECT_EQ(Label(field), "abc") << "not editing: from the start";
    Focus(field);
    EXPECT_EQ(Label(field), "hij") << "the caret at the end shows the tail";
    struct Step
    {
        int32_t caret;
        const char* label;
    };
    for (const Step& step : {Step{9, "hij"}, Step{7, "hij"}, Step{6, "ghi"}, Step{5, "fgh"}, Step{0, "abc"}})
    {
        // The steps share one shown range, so their order matters: 9 and 7 lie within 7 to 10, 6
        // and 5 pull the start along one unit each, and 0 goes back to the beginning.
        field->set_caretIndex(step.caret);
        field->ForceLabelUpdate();
        EXPECT_EQ(Label(field), step.label) << step.caret;
    }

    InputField* masked = NewField("Masked", 200.0f);
    masked->set_entryKind(InputEntryKind::Masked);
    masked->set_text(Managed(u"pass"));
    EXPECT_EQ(Label(masked), "****");
    EXPECT_EQ(Utf8(masked->get_text()), "pass");
}
TEST_F(InputFieldTest, TheCaretAndTheSelectionQuads)
{
    InputFieldStandIns().platform = kTouchPlatform;
    NewEventSystem();
    InputField* shown = NewField("Shown", 200.0f, 60.0f);
    shown->set_text(Managed(u"abc"));
    Focus(shown);
    RunRebuild();
    EXPECT_EQ(shown->m_CaretRenderer, nullptr) << "the keyboard's own text line shows: no caret is drawn";

    // The caret object is the engine's (a rect transform replacing the transform), which this
    // world does not make: the field draws into a stand-in renderer here.
    InputField* field = NewField("Field", 200.0f, 60.0f);
    // With the keyboard's own text line hidden, the field has to draw the caret itself, which the
    // rest of the test relies on.
    field->set_hideTouchInput(true);
    field->set_lineMode(InputLineMode::LinesNewlineOnReturn);
    field->set_text(Managed(u"ab\ncd\nef"));
    Focus(field);
    RunRebuild();
    OrvixEngine::CanvasRenderer* renderer = NewStandInRenderer();
    field->m_CaretRenderer = renderer;
    field->BuildCaretGeometry();
    EXPECT_EQ(LastMeshVertices(renderer), 4) << "one caret quad";

    // From inside the first line to inside the last: three quads, the middle one its whole line.
    field->set_anchorIndex(1);
    // The selection from 1 to 7 covers "b" and its feed, "cd" and its feed, and "e": one quad a
    // line, each with 4 vertices and 6 indices.
    field->set_focusIndex(7);
    field->BuildCaretGeometry();
    EXPECT_EQ(LastMeshVertices(renderer), 12) << "three selection quads";
    OrvixEngine::UI::VertexHelper* helper = OrvixEngine::UI::VertexHelper::New();
    field->AddSelectionQuads(helper, Vector2{0.0f, 0.0f});
    ASSERT_EQ(helper->get_currentVertexCount(), 12);
    EXPECT_EQ(helper->get_currentIndexCount(), 18);
    const auto x = [helper](int32_t index)
    {
        OrvixEngine::UIVertex vertex{};
        helper->PopulateUIVertex(&vertex, index);
        return vertex.position.x;
    };
    // In each quad the first vertex is on the left and the second on the right, so 4 and 5 belong
    // to the middle quad and 9 is the right side of the last. A line feed here is the third cell,
    // from 20 to 30, and 'e' ends at 10.
    EXPECT_FLOAT_EQ(x(0), 10.0f) << "the first quad starts at the selection";
    EXPECT_FLOAT_EQ(x(1), 30.0f) << "and ends after its line feed";
    EXPECT_FLOAT_EQ(x(4), 0.0f) << "the middle quad starts at its line's first character";
    EXPECT_FLOAT_EQ(x(5), 30.0f);
    EXPECT_FLOAT_EQ(x(9), 10.0f) << "the last stops after the selection's last character";
    helper->Dispose();

    // The renderer still holds the twelve selection vertices, so leaving editing has to replace
    // them and not merely skip the drawing.
    field->OnDeselect(nullptr);
    field->BuildCaretGeometry();
    EXPECT_EQ(LastMeshVertices(renderer), 0) << "not editing: an empty mesh";
    // The renderer was put in by the test and not made by the field, so the field gives it up
    // before the test ends.
    field->m_CaretRenderer = nullptr;
}

} // namespace
} // namespace UITest
