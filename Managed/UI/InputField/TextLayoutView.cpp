// Indices handed in come from the field's clamped caret, but a layout may be shorter than the value
// (a composition, a font without glyphs): every read is kept inside the layout's arrays.
#include "Managed/UI/InputField/TextLayoutView.h"

#include <algorithm>
#include <cmath>

namespace OrvixEngine::UI
{
// A list without a backing array leaves its pointer null and its count at 0, the state the count
// tests below answer before any element is read.
TextLayoutView TextLayoutView::Of(TextGenerator* generator)
{
    TextLayoutView view;
    ManagedValueList<UICharInfo>* characters = generator->get_characters();
    ManagedValueList<UILineInfo>* lines = generator->get_lines();
    if (characters->_items != nullptr)
    {
        view.characters = characters->_items->Elements();
        view.characterCount = characters->get_Count();
    }
    if (lines->_items != nullptr)
    {
        view.lines = lines->_items->Elements();
        view.lineCount = lines->get_Count();
    }
    return view;
}

int32_t TextLayoutView::LineOfCharacter(int32_t index) const
{
    for (int32_t line = 0; line + 1 < lineCount; ++line)
        if (Line(line + 1).startCharIdx > index)
            return line;
    return lineCount - 1;
}

int32_t TextLayoutView::LineStartIndex(int32_t line) const
{
    if (lineCount == 0)
        return 0;
    return Line(std::clamp(line, 0, lineCount - 1)).startCharIdx;
}

int32_t TextLayoutView::LineEndIndex(int32_t line) const
{
    line = std::max(line, 0);
    if (line + 1 < lineCount)
        return Line(line + 1).startCharIdx - 1;
    return CharacterCountVisible();
}

int32_t TextLayoutView::CharacterAbove(int32_t index, bool toEdge) const
{
    // Tested before Character(index) is read. The slot after the last visible character is
    // accepted here, so a caret at the end of the text can move up.
    if (index >= characterCount || index < 0)
        return 0;
    const int32_t line = LineOfCharacter(index);
    if (line <= 0)
        return toEdge ? 0 : index;
    const float x = Character(index).cursorPos.x;
    const int32_t lineStart = Line(line).startCharIdx;
    // The line's last unit is left out of the search because it is the fallback: with starts 0 and
    // 5, units 0 to 3 are tried and 4 is returned when x lies right of them all.
    for (int32_t i = Line(line - 1).startCharIdx; i < lineStart - 1 && i < characterCount; ++i)
        if (Character(i).cursorPos.x >= x)
            return i;
    return lineStart - 1;
}

int32_t TextLayoutView::CharacterBelow(int32_t index, bool toEdge, int32_t textLength) const
{
    // Stricter than CharacterAbove: with characterCount 6, index 5 is already the end slot and
    // gives the text's length.
    if (index >= CharacterCountVisible() || index < 0)
        return textLength;
    const int32_t line = LineOfCharacter(index);
    if (line + 1 < lineCount)
    {
        const float x = Character(index).cursorPos.x;
        const int32_t end = LineEndIndex(line + 1);
        for (int32_t i = Line(line + 1).startCharIdx; i < end && i < characterCount; ++i)
            if (Character(i).cursorPos.x >= x)
                return i;
        return end;
    }
    return toEdge ? textLength : index;
}

int32_t TextLayoutView::LineAtLocalY(float y, float pixelsPerUnit, bool oneLine) const
{
    if (oneLine)
        return 0;
    // Layout y falls from line to line, so a larger y is higher up.
    const float layoutY = y * pixelsPerUnit;
    float previousBottom = 0.0f;
    for (int32_t line = 0; line < lineCount; ++line)
    {
        const float top = Line(line).topY;
        const float bottom = top - static_cast<float>(Line(line).height);
        // In the gap above a line, the upper half belongs to the line before.
        if (layoutY > top)
            return layoutY > top - 0.5f * (top - previousBottom) ? line - 1 : line;
        if (layoutY > bottom)
            return line;
        previousBottom = bottom;
    }
    return lineCount;
}

int32_t TextLayoutView::CharacterAtLocalPoint(Vector2 point, float pixelsPerUnit, bool oneLine) const
{
    if (lineCount == 0)
        return 0;
    const int32_t line = LineAtLocalY(point.y, pixelsPerUnit, oneLine);
    if (line < 0)
        return 0;
    if (line >= lineCount)
        return CharacterCountVisible();
    const int32_t end = LineEndIndex(line);
    for (int32_t i = Line(line).startCharIdx; i < end && i < CharacterCountVisible(); ++i)
    {
        const float left = Character(i).cursorPos.x / pixelsPerUnit;
        const float right = left + Character(i).charWidth / pixelsPerUnit;
        // With edges at 10 and 18, a point at 13 picks this character. One at 15 is nearer the
        // right edge and falls to the next character, so the caret lands on the closer side.
        if (std::fabs(point.x - left) < std::fabs(point.x - right))
            return i;
    }
    return end;
}
} // namespace OrvixEngine::UI
