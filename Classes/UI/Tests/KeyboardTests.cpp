// The keyboard: the emoji filter, the engine-to-platform mapping, and the delegate's request,
// status, input-hiding and keyboard-frame rules.
#include <gtest/gtest.h>

#include <string>

#include "Classes/UI/KeyboardDelegate.h"
#include "Platforms/iPhone/Keyboard/EmojiFilter.h"
#include "Platforms/iPhone/Keyboard/Keyboard.h"
#include "Platforms/iPhone/Keyboard/TouchScreenKeyboardNative.h"

namespace
{
// Calls the filter and the mapping directly, and drives the delegate through the engine's keyboard
// functions as well as its own methods. The fixture installs a new delegate for each of its tests
// and clears the process-wide keyboard state before and after, so no request leaks into the next
// test. Open makes a request and runs the deferred show at once, in place of the next tick. Hooks
// are lambdas that capture nothing, so the values they exchange with a test live in statics.
std::u16string Units(std::initializer_list<char16_t> units)
{
    return std::u16string(units);
}

TEST(EmojiFilterTest, EveryListedRunEndIsRefusedAndItsNeighboursAreNot)
{
    // The ends of every run of single-unit emoji.
    const char16_t kRuns[][2] = {
        {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
        {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
        {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604},
        {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620},
        {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
        {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267F, 0x267F},
        {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
        {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1},
        {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
        {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
        {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747},
        {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797},
        {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C},
        {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
    };
    // Only the two ends of a run are tried, not the units between them.
    for (const auto& run : kRuns)
    {
        // The trace names the failing run in hexadecimal, since the assertions alone would not
        // show which entry was in use.
        SCOPED_TRACE(testing::Message() << std::hex << int(run[0]) << "-" << int(run[1]));
        // The first end stands after a letter and the last one before a letter, so the filter has
        // to find an emoji at either position.
        EXPECT_TRUE(ContainsEmoji(Units({u'a', run[0]})));
        EXPECT_TRUE(ContainsEmoji(Units({run[1], u'b'})));
    }
    // Units just outside some runs.
    for (char16_t outside : {char16_t(0x00A8), char16_t(0x2193), char16_t(0x219A), char16_t(0x2605), char16_t(0x3298)})
        EXPECT_FALSE(ContainsEmoji(Units({outside}))) << std::hex << int(outside);
}

TEST(EmojiFilterTest, SupplementaryEmojiKeycapsAndPlainText)
{
    // Surrogate pairs are written as raw units. For D83E DDFF the value is 0x10000 + 0x3E * 0x400
    // + 0x1FF = 0x1F9FF, and moving the low unit on by one gives the first value past the range.
    const struct
    {
        std::u16string text;
        bool emoji;
    } cases[] = {
        {u"plain text, 123", false},
        {u"", false},
        {Units({0xD834, 0xDC00}), true},              // U+1D000, first of the range
        {Units({0xD83E, 0xDDFF}), true},              // U+1F9FF, last of the range
        {Units({0xD834, 0xDBFF}), false},             // a high surrogate with no low one
        {Units({0xD83E, 0xDE00}), false},             // U+1FA00, past the range
        {Units({0xD800, 0xDC00}), false},             // U+10000
        {Units({0xD83D, 0xDE00, 0xD83C, 0xDFFB}), true}, // a face with a skin tone
        {Units({u'1', 0x20E3}), true},                // keycap one
        {Units({u'#', 0xFE0F, 0x20E3}), false},       // the keycap is the third unit here
        {Units({0x20E3}), false},                     // a lone keycap
        {Units({u'e', 0x0301}), false},               // combining accent
        {Units({u'x', 0xD83D}), false},               // a lone high surrogate at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainsEmoji(c.text), c.emoji) << UTF16ToUTF8(c.text);
    // The four bytes encode U+1F600, placed inside plain text. The two bytes in the next check
    // encode U+00E9, an accented letter that must pass although it is not ASCII.
    EXPECT_TRUE(ContainsEmojiUTF8("paste \xF0\x9F\x98\x80 here"));
    EXPECT_FALSE(ContainsEmojiUTF8("caf\xC3\xA9"));
}

TEST(KeyboardMappingTest, EngineValuesBecomeThePlatformsRequest)
{
    // The index is the engine's type. Entry 8 is the exception: it maps to the default keyboard,
    // while the others map to themselves.
    const int64_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10};
    for (int32_t type = 0; type <= 10; ++type)
        EXPECT_EQ(PlatformKeyboardType(type), expected[type]) << type;
    // A type past the table (a cast in a script) is the default keyboard, not a read beyond it.
    EXPECT_EQ(PlatformKeyboardType(11), 0);
    EXPECT_EQ(PlatformKeyboardType(-1), 0);

    // The first request uses type 8 to check that the table is applied here too. Correction
    // switched off becomes 1, and switched on in the second request it becomes 0.
    const KeyboardShowParam plain = MakeKeyboardShowParam(8, false, true, true, true, "t", "p");
    EXPECT_EQ(plain.keyboardType, 0);
    EXPECT_EQ(plain.autocorrectionType, 1);
    EXPECT_EQ(plain.keyboardAppearance, 1);
    EXPECT_EQ(plain.multiline, 1);
    EXPECT_EQ(plain.secure, 1);
    const KeyboardShowParam other = MakeKeyboardShowParam(4, true, false, false, false, "t", "p");
    EXPECT_EQ(other.autocorrectionType, 0);
    EXPECT_EQ(other.keyboardAppearance, 0);
}

TEST(KeyboardMappingTest, WithoutADelegateQueriesAnswerNothing)
{
    // The reset leaves no delegate installed. The calls that follow must do nothing rather than
    // reach through a null one.
    ResetKeyboard();
    KeyboardOpen(0, true, false, false, false, "x", "");
    KeyboardShow();
    KeyboardDismiss();
    KeyboardSetText("y");
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardExists());
    EXPECT_TRUE(KeyboardGetText().empty());
    // Starting from 7 shows that the query writes both outputs instead of leaving them alone.
    int32_t start = 7, length = 7;
    KeyboardGetSelection(start, length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
}

class KeyboardDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset has to come before Initialize, which installs the delegate that a later reset
        // would clear.
        ResetKeyboard();
        KeyboardDelegate::Initialize();
        keyboard = KeyboardDelegate::Instance();
        // The frames used below start at 264 and are 216 high, so they end exactly at this height.
        GetKeyboardServices().mainViewHeight = 480.0;
        GetKeyboardServices().setTextInputActive = [](bool active) { s_TextInput = active; };
        // Cleared after the hook is set, so a true value seen later comes from the test's own
        // calls.
        s_TextInput = false;
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        ResetKeyboard();
    }
    void Open(int32_t engineType, const char* text, bool multiline = false)
    {
        // The native object lives only until this function returns, and the tests go on using the
        // request it made through the delegate.
        TouchScreenKeyboardNative native(text, engineType, true, multiline, false, false, "hint");
        KeyboardShowIfDeferred();
    }
    // Static so that the hook can write it without capturing the fixture.
    static bool s_TextInput;
    KeyboardDelegate* keyboard = nullptr;
};
bool KeyboardDelegateTest::s_TextInput = false;

TEST_F(KeyboardDelegateTest, TheNativeKeyboardOpensAndTheNextTickShowsIt)
{
    TouchScreenKeyboardNative native("hello", 8, true, false, false, false, "hint");
    // The request counts as active as soon as it is made, although text input starts with the
    // deferred show.
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(keyboard->KeyboardType(), 0);
    EXPECT_EQ(keyboard->Placeholder(), "hint");
    EXPECT_FALSE(s_TextInput);
    KeyboardShowIfDeferred();
    EXPECT_TRUE(s_TextInput);
    // Cleared by hand so that a second show, if one happened, would be seen.
    s_TextInput = false;
    KeyboardShowIfDeferred(); // the mark was cleared
    EXPECT_FALSE(s_TextInput);
    int32_t start = 0, length = 0;
    KeyboardGetSelection(start, length);
    EXPECT_EQ(start, 5); // the caret at the end of the text
    EXPECT_EQ(length, 0);
}

TEST_F(KeyboardDelegateTest, CancelReturnsTheRequestsTextAndDoneTheEditedOne)
{
    Open(0, "start");
    // The caret starts at the end of the text with nothing selected, so the insertion appends.
    keyboard->InsertText(" more");
    EXPECT_EQ(KeyboardGetText(), "start more");
    keyboard->KeyEscape();
    EXPECT_TRUE(KeyboardWasCanceled());
    // Cancel drops the edit and brings back the text that the request opened with.
    EXPECT_EQ(KeyboardGetText(), "start");
    EXPECT_FALSE(s_TextInput);

    // A new request on the same delegate must leave the cancelled status behind, or Done could not
    // be reported below.
    Open(0, "start");
    keyboard->InsertText("!");
    keyboard->KeyReturn();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), "start!");

    // Losing focus after Done keeps Done.
    KeyboardDismiss();
    EXPECT_TRUE(KeyboardIsDone());
    // Here focus is lost with neither Done nor Cancel before it, so the status records the loss
    // itself.
    Open(0, "");
    KeyboardDismiss();
    EXPECT_EQ(keyboard->Status(), kKeyboardLostFocus);
}

TEST_F(KeyboardDelegateTest, TextWithAnEmojiIsRefusedWhole)
{
    Open(0, "ab");
    // The literal is split before the last letter because "d" is a hexadecimal digit and would
    // otherwise be read as part of the preceding escape.
    keyboard->InsertText("c\xF0\x9F\x98\x80" "d");
    EXPECT_EQ(KeyboardGetText(), "ab");
    // The digit and the keycap arrive as one replacement and are refused together.
    EXPECT_FALSE(keyboard->ShouldChangeText(0, 0, Units({u'1', 0x20E3})));
    // An accepted change is also applied: replacing one unit at 0 in "ab" gives "xb".
    EXPECT_TRUE(keyboard->ShouldChangeText(0, 1, u"x"));
    EXPECT_EQ(KeyboardGetText(), "xb");
}

TEST_F(KeyboardDelegateTest, HiddenInputDependsOnTheKeyboardType)
{
    // Set before any request exists, so each one opened below has to pick the wish up for itself.
    KeyboardSetInputHidden(true);
    const struct
    {
        int32_t engineType;
        bool hidden;
        int32_t returnKey;
    } cases[] = {{0, true, 9}, {4, false, 0}, {5, false, 0}, {8, true, 9}, {10, true, 9}};
    // One delegate serves all the cases, so the visible types in the middle must undo what the
    // first hid, and the later ones must hide it again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.engineType);
        Open(c.engineType, "");
        // Reporting the frame is what places the edit view, so its hidden state is checked after
        // this call.
        keyboard->KeyboardDidShow(KeyboardRect{0, 264, 320, 216});
        EXPECT_EQ(keyboard->InputHidden(), c.hidden);
        EXPECT_EQ(keyboard->ReturnKeyType(), c.returnKey);
        EXPECT_EQ(keyboard->EditViewHidden(), c.hidden);
    }
    // A change while active applies at once.
    KeyboardSetInputHidden(false);
    EXPECT_FALSE(keyboard->InputHidden());
}

TEST_F(KeyboardDelegateTest, TheCoveredAreaFollowsTheKeyboardFrame)
{
    Open(0, "");
    // A desktop reports no keyboard: nothing is covered.
    KeyboardRect area = keyboard->QueryArea();
    EXPECT_EQ(area.width, 0.0);
    EXPECT_EQ(area.height, 0.0);

    keyboard->KeyboardDidShow(KeyboardRect{0, 264, 320, 216});
    area = keyboard->QueryArea();
    EXPECT_EQ(area.y, 224.0); // the 40-point toolbar sits on the keyboard
    // The toolbar adds to the keyboard's own height: 216 + 40 = 256, which again ends at 480.
    EXPECT_EQ(area.height, 256.0);

    // A frame whose top is at or below the view's bottom counts as hiding.
    keyboard->KeyboardDidChangeFrame(KeyboardRect{0, 480, 320, 216});
    EXPECT_TRUE(KeyboardIsActive()); // still first responder
    area = keyboard->QueryArea();
    // The area is empty again although the request is still active, so the two are tracked
    // separately.
    EXPECT_EQ(area.height, 0.0);
}

TEST_F(KeyboardDelegateTest, TheMultiLineViewIsShorterOnDenseScreens)
{
    const struct
    {
        float dpi;
        double height;
    } cases[] = {{326.0f, 75.0}, {264.0f, 100.0}};
    for (const auto& c : cases)
    {
        // The lambda captures nothing and so reads a static, which is set again for each case
        // before the keyboard opens.
        static float s_DPI;
        s_DPI = c.dpi;
        GetKeyboardServices().deviceDPI = [] { return s_DPI; };
        Open(0, "", true);
        keyboard->KeyboardDidShow(KeyboardRect{0, 264, 320, 216});
        EXPECT_EQ(keyboard->EditViewFrame().height, c.height);
        // The view's bottom edge rests on the top of the keyboard, so it starts at 264 - 75 = 189
        // in the first case and at 264 - 100 = 164 in the second.
        EXPECT_EQ(keyboard->EditViewFrame().y, 264.0 - c.height);
    }
}

TEST_F(KeyboardDelegateTest, RequestsSetCapitalisationByType)
{
    // The order matters: the last case follows types that gave 0, so it shows that a request sets
    // 2 again rather than keeping the earlier value.
    const struct
    {
        int32_t engineType;
        int64_t capitalisation;
    } cases[] = {{0, 2}, {3, 0}, {7, 0}, {10, 0}, {4, 2}};
    for (const auto& c : cases)
    {
        Open(c.engineType, "");
        EXPECT_EQ(keyboard->AutocapitalizationType(), c.capitalisation) << c.engineType;
    }
}
} // namespace
