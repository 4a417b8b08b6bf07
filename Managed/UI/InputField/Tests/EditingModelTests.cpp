// The editing questions an input field asks of laid-out text (lines, the character above, below
// and under a point), its visible range, word moves and key table. The layouts are made by hand:
// monospace characters 10 wide, lines 20 high going down from 0, so each expected index is worked
// out by hand from the documented rules (no published reference exists for these layouts).
#include <gtest/gtest.h>

#include <vector>

#include "Managed/UI/InputField/EditingKeys.h"
#include "Managed/UI/InputField/TextLayoutView.h"
#include "Managed/UI/InputField/VisibleRange.h"
#include "Managed/UI/InputField/WordMoves.h"

namespace UITest
{
namespace
{
using OrvixEngine::UICharInfo;
using OrvixEngine::UILineInfo;
using OrvixEngine::Vector2;
using OrvixEngine::UI::EditingKeyAction;
using OrvixEngine::UI::InputLineMode;
using OrvixEngine::UI::TextLayoutView;
using OrvixEngine::UI::VisibleRange;

// Lines of the given unit counts (each count includes the line's break), plus the generator's
// character after the last one.
struct MonospaceLayout
{
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;

    // lineLengths must hold at least one line, because lines.back() is used after the loop.
    // lineGap widens the step between tops, while lastLeading is set on the last line alone.
    explicit MonospaceLayout(std::vector<int32_t> lineLengths, float lastLeading = 0.0f, float lineGap = 0.0f)
    {
        float top = 0.0f;
        for (int32_t length : lineLengths)
        {
            lines.push_back(UILineInfo{static_cast<int32_t>(characters.size()), 20, top, 0.0f});
            for (int32_t column = 0; column < length; ++column)
                characters.push_back(UICharInfo{Vector2{10.0f * column, top}, 10.0f});
            top -= 20.0f + lineGap;
        }
        lines.back().leading = lastLeading;
        const UILineInfo& last = lines.back();
        // Computed before the closing character is added, so size() still counts units alone: for
        // {4, 4, 3}, 11 units less the last line's start at 8 puts it at x 30.
        const float endX = 10.0f * static_cast<float>(static_cast<int32_t>(characters.size()) - last.startCharIdx);
        characters.push_back(UICharInfo{Vector2{endX, last.topY}, 0.0f});
    }
    TextLayoutView View() const
    {
        // The view points into the vectors without owning them, so the layout has to outlive it
        // and stay unchanged.
        return TextLayoutView{characters.data(), static_cast<int32_t>(characters.size()), lines.data(),
                              static_cast<int32_t>(lines.size())};
    }
};
} // namespace

TEST(TextLayoutViewTest, LinesAndTheCharactersAboveAndBelow)
{
    // Lines 0-3, 4-7 and 8-10; the generator's extra character is 11 (the visible count).
    const MonospaceLayout layout({4, 4, 3});
    const TextLayoutView view = layout.View();
    struct LineCase
    {
        int32_t index, line;
    };
    for (const LineCase& c : {LineCase{0, 0}, {3, 0}, {4, 1}, {8, 2}, {11, 2}, {50, 2}})
        EXPECT_EQ(view.LineOfCharacter(c.index), c.line) << c.index;
    EXPECT_EQ(view.LineStartIndex(-1), 0);
    EXPECT_EQ(view.LineStartIndex(1), 4);
    EXPECT_EQ(view.LineStartIndex(9), 8) << "clamped to the last line";
    EXPECT_EQ(view.LineEndIndex(-3), 3) << "raised to the first line";
    // A line ends one before the next line's start, 8 - 1 = 7, which is the index of its break.
    // The last line has no next one and ends at the closing character instead.
    EXPECT_EQ(view.LineEndIndex(1), 7);
    EXPECT_EQ(view.LineEndIndex(2), 11) << "the last line ends at the visible count";

    struct MoveCase
    {
        const char* what;
        int32_t index;
        bool toEdge;
        int32_t above, below;
    };
    // A move keeps the column, which is the index less its line's start: 7 is column 3 of the
    // second line, so it goes up to 3 and down to 8 + 3 = 11. On the first or last line the toEdge
    // flag decides between staying put and going to 0 or to the end passed as the third argument.
    const MoveCase moves[] = {
        {"the same column", 1, false, 1, 5},
        {"the first line without edge", 2, false, 2, 6},
        {"the first line to the edge", 2, true, 0, 6},
        {"a column the line above lacks", 7, false, 3, 11},
        {"the last line without edge", 9, false, 5, 9},
        {"the last line to the edge", 9, true, 5, 11},
        {"the generator's extra character", 11, false, 7, 11},
        {"past the characters", 12, false, 0, 11},
    };
    for (const MoveCase& c : moves)
    {
        EXPECT_EQ(view.CharacterAbove(c.index, c.toEdge), c.above) << c.what;
        EXPECT_EQ(view.CharacterBelow(c.index, c.toEdge, 11), c.below) << c.what;
    }

    const TextLayoutView empty;
    EXPECT_EQ(empty.LineOfCharacter(0), -1);
    EXPECT_EQ(empty.LineStartIndex(0), 0);
}

TEST(TextLayoutViewTest, PointsFindTheirLineAndCharacter)
{
    const MonospaceLayout layout({4, 4, 3});
    const TextLayoutView view = layout.View();
    struct Case
    {
        const char* what;
        Vector2 point;
        float pixelsPerUnit;
        bool oneLine;
        int32_t line, character;
    };
    // The point goes to the nearer left edge of two neighbouring units: x 4 is closer to 0, x 6
    // closer to 10, and x 15 is a tie that goes right. Points are scaled first, so at two pixels
    // per unit {6, -15} is looked up as {12, -30}: second line, column 1, index 4 + 1 = 5. Below
    // every line the line result is the line count, 3, and the character is the closing one.
    const Case cases[] = {
        {"above the first line", {15, 5}, 1.0f, false, -1, 0},
        {"left half of the first unit", {4, -5}, 1.0f, false, 0, 0},
        {"right half of the first unit", {6, -5}, 1.0f, false, 0, 1},
        {"past the line's end", {100, -5}, 1.0f, false, 0, 3},
        {"the second line", {21, -25}, 1.0f, false, 1, 6},
        {"below every line", {5, -70}, 1.0f, false, 3, 11},
        {"two pixels per unit", {6, -15}, 2.0f, false, 1, 5},
        {"one line takes any height", {14, -70}, 1.0f, true, 0, 1},
        {"the middle of a unit goes to the next", {15, -5}, 1.0f, false, 0, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(view.LineAtLocalY(c.point.y, c.pixelsPerUnit, c.oneLine), c.line) << c.what;
        EXPECT_EQ(view.CharacterAtLocalPoint(c.point, c.pixelsPerUnit, c.oneLine), c.character) << c.what;
    }

    // A 4-unit gap between lines: its upper half belongs to the line above.
    const MonospaceLayout spaced({4, 4}, 0.0f, 4.0f);
    // The first line's bottom is at -20 and the second's top at -24, so the border between them is
    // at -22.
    EXPECT_EQ(spaced.View().LineAtLocalY(-21.0f, 1.0f, false), 0);
    EXPECT_EQ(spaced.View().LineAtLocalY(-23.0f, 1.0f, false), 1);
    EXPECT_EQ(TextLayoutView{}.CharacterAtLocalPoint({0, 0}, 1.0f, false), 0) << "no lines";
}

TEST(VisibleRangeTest, OneLineShowsTheTailThenScrollsLeftUnitByUnit)
{
    // Ten units 10 wide in a rectangle 35 wide: three fit.
    const MonospaceLayout layout({10});
    const TextLayoutView view = layout.View();
    struct Step
    {
        const char* what;
        int32_t caret;
        VisibleRange expected;
    };
    const Step steps[] = {
        {"the caret at the end shows the tail", 10, {7, 10}},
        {"inside the range nothing moves", 9, {7, 10}},
        {"at the range's start nothing moves", 7, {7, 10}},
        {"one left of the start scrolls one", 6, {6, 9}},
        {"and again", 5, {5, 8}},
        {"to the range's end while scrolled", 8, {5, 8}},
        {"to the start of the text", 0, {0, 3}},
    };
    // One range goes through all the steps, so each row starts from what the row before left, and
    // their order matters. From the tail {7, 10}, caret 6 is left of the start and gives {6, 9};
    // later caret 8 lies on the end of {5, 8}, which still counts as inside.
    VisibleRange range{0, 3};
    for (const Step& step : steps)
    {
        OrvixEngine::UI::KeepCaretVisibleOnOneLine(view, 35.0f, step.caret, range);
        EXPECT_EQ(range.start, step.expected.start) << step.what;
        EXPECT_EQ(range.end, step.expected.end) << step.what;
    }

    VisibleRange stale{0, 50};
    OrvixEngine::UI::KeepCaretVisibleOnOneLine(view, 35.0f, 0, stale);
    EXPECT_EQ(stale.end, 3) << "an end past the layout comes back first";

    // Without characters there is nothing to measure, so the range stays as it was even with the
    // caret outside it.
    VisibleRange untouched{2, 4};
    OrvixEngine::UI::KeepCaretVisibleOnOneLine(TextLayoutView{}, 35.0f, 9, untouched);
    EXPECT_EQ(untouched.start, 2);
    EXPECT_EQ(untouched.end, 4);
}

TEST(VisibleRangeTest, SeveralLinesScrollByLinesWithTheLastLeading)
{
    // Five lines of four units, tops 0 to -80; the last line's leading of 4 lifts its bottom to -96,
    // so in a rectangle 58 high the last three lines fit with it (and only two would without).
    const MonospaceLayout layout({4, 4, 4, 4, 4}, 4.0f);
    const TextLayoutView view = layout.View();
    VisibleRange range{0, 11};
    // From the third line's top, -40, to -96 is 56 and fits in 58. Without the leading the bottom
    // is -100 and the 60 does not fit, so that range starts one line later, at 12.
    OrvixEngine::UI::KeepCaretVisibleOnLines(view, 58.0f, 20, range);
    EXPECT_EQ(range.start, 8);
    EXPECT_EQ(range.end, 20);

    const MonospaceLayout noLeading({4, 4, 4, 4, 4});
    VisibleRange tail{0, 11};
    OrvixEngine::UI::KeepCaretVisibleOnLines(noLeading.View(), 58.0f, 20, tail);
    EXPECT_EQ(tail.start, 12);

    // Up into the second line: it becomes the first shown, with what fits below it.
    OrvixEngine::UI::KeepCaretVisibleOnLines(view, 58.0f, 5, range);
    // The caret at 5 lies before the start of 8 left by the first call, so its line's top, -20,
    // becomes the upper edge. Two lines take 40 and a third would take 60, so the end is the break
    // of the line that starts at 8: 12 - 1 = 11.
    EXPECT_EQ(range.start, 4);
    EXPECT_EQ(range.end, 11);
    OrvixEngine::UI::KeepCaretVisibleOnLines(view, 58.0f, 6, range);
    EXPECT_EQ(range.start, 4) << "inside the range nothing moves";
    EXPECT_EQ(range.end, 11);
}

TEST(WordMoveTest, MovesLandOnePastASeparator)
{
    const std::u16string_view text = u"one two,three";
    struct Case
    {
        int32_t from, next, previous;
    };
    // The separators stand at 3 (space) and 7 (comma). Forward from 1 the next is 3, so the move
    // lands on 4; from 8 there is none left and it goes to the length, 13. Backward from 4 the
    // separator just before it is stepped over, or the move would stay at 4; it lands on 0.
    const Case cases[] = {
        {0, 4, 0}, {1, 4, 0}, {4, 8, 0}, {5, 8, 4}, {8, 13, 4}, {9, 13, 8}, {12, 13, 8}, {13, 13, 8},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OrvixEngine::UI::NextWordStart(text, c.from), c.next) << c.from;
        EXPECT_EQ(OrvixEngine::UI::PreviousWordStart(text, c.from), c.previous) << c.from;
    }
    // The tab at 1 ends the search, so the line feed at 3 is not reached.
    EXPECT_EQ(OrvixEngine::UI::NextWordStart(u"a\tb\nc", 0), 2);
    EXPECT_EQ(OrvixEngine::UI::NextWordStart(u"", 0), 0);
}

TEST(EditingKeyTest, TheKeyTableWithItsModifiers)
{
    constexpr int32_t shift = OrvixEngine::UI::kEditingModifierShift;
    constexpr int32_t control = OrvixEngine::UI::kEditingModifierControl;
    constexpr int32_t alt = OrvixEngine::UI::kEditingModifierAlt;
    constexpr int32_t command = OrvixEngine::UI::kEditingModifierCommand;
    struct Case
    {
        const char* what;
        int32_t keyCode, modifiers;
        bool mac;
        InputLineMode mode;
        EditingKeyAction action;
    };
    const InputLineMode one = InputLineMode::OneLine;
    // Select-all wants its modifier alone: shift or alt beside Ctrl turns the key into typing, and
    // on macOS Command takes the place of Ctrl. Code 65 with Ctrl types, as the table knows that
    // letter by 97. Return depends on the mode: it stops editing except where lines take it as a
    // newline.
    const Case cases[] = {
        {"Ctrl+A selects everything", 97, control, false, one, EditingKeyAction::SelectAll},
        {"Ctrl+Shift+A types", 97, control | shift, false, one, EditingKeyAction::Type},
        {"Ctrl+Alt+A types", 97, control | alt, false, one, EditingKeyAction::Type},
        {"Command+A on macOS", 97, command, true, one, EditingKeyAction::SelectAll},
        {"Control+A on macOS types", 97, control, true, one, EditingKeyAction::Type},
        {"A alone types", 97, 0, false, one, EditingKeyAction::Type},
        {"Ctrl+C copies", 99, control, false, one, EditingKeyAction::Copy},
        {"Ctrl+V pastes", 118, control, false, one, EditingKeyAction::Paste},
        {"Ctrl+X cuts", 120, control, false, one, EditingKeyAction::Cut},
        {"backspace", 8, 0, false, one, EditingKeyAction::DeleteBackward},
        {"delete", 127, 0, false, one, EditingKeyAction::DeleteForward},
        {"home", 278, shift, false, one, EditingKeyAction::MoveToStart},
        {"end", 279, 0, false, one, EditingKeyAction::MoveToEnd},
        {"left", 276, 0, false, one, EditingKeyAction::MoveLeft},
        {"right", 275, 0, false, one, EditingKeyAction::MoveRight},
        {"up", 273, 0, false, one, EditingKeyAction::MoveUp},
        {"down", 274, 0, false, one, EditingKeyAction::MoveDown},
        {"Return on one line stops", 13, 0, false, one, EditingKeyAction::StopEditing},
        {"keypad Enter submits lines", 271, 0, false, InputLineMode::LinesSubmitOnReturn,
         EditingKeyAction::StopEditing},
        {"Return types in newline lines", 13, 0, false, InputLineMode::LinesNewlineOnReturn, EditingKeyAction::Type},
        {"escape cancels", 27, 0, false, one, EditingKeyAction::CancelEditing},
        {"any other key types", 65, control, false, one, EditingKeyAction::Type},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrvixEngine::UI::DecodeEditingKey(c.keyCode, c.modifiers, c.mac, c.mode).action, c.action) << c.what;

    // Shift does not cancel Ctrl for the arrow as it does for Ctrl+A, so both flags come back set.
    const auto wordLeft = OrvixEngine::UI::DecodeEditingKey(276, control | shift, false, one);
    EXPECT_TRUE(wordLeft.shift);
    EXPECT_TRUE(wordLeft.ctrl) << "a word move may extend the selection";
    EXPECT_FALSE(OrvixEngine::UI::DecodeEditingKey(276, command, false, one).ctrl) << "command is no Ctrl off macOS";
}

TEST(EditingKeyTest, TypedCharactersByLineMode)
{
    struct Case
    {
        char16_t ch;
        InputLineMode mode;
        bool taken;
        char16_t typed;
    };
    const InputLineMode one = InputLineMode::OneLine, lines = InputLineMode::LinesNewlineOnReturn;
    // Character 3 becomes a line feed in both modes, though a line feed itself is refused on one
    // line; a carriage return becomes one where lines are allowed. Character 0 is taken unchanged.
    const Case cases[] = {
        {u'\t', one, false, 0},      {u'\n', one, false, 0},      {u'\r', one, false, 0},  {3, one, true, u'\n'},
        {u'x', one, true, u'x'},     {u'\r', lines, true, u'\n'}, {3, lines, true, u'\n'}, {u'\t', lines, true, u'\t'},
        {u'\n', lines, true, u'\n'}, {0, one, true, 0},
    };
    for (const Case& c : cases)
    {
        // TakeTypedCharacter writes the converted character into its argument, so it gets a copy
        // and c.ch still names the case in the messages.
        char16_t ch = c.ch;
        EXPECT_EQ(OrvixEngine::UI::TakeTypedCharacter(ch, c.mode), c.taken) << int32_t(c.ch);
        if (c.taken)
        {
            EXPECT_EQ(int32_t(ch), int32_t(c.typed)) << int32_t(c.ch);
        }
    }
}
} // namespace UITest
