// Walks over the layout's widths and line tops; nothing is laid out here.
#include "Managed/UI/InputField/VisibleRange.h"

#include <algorithm>

namespace OrvixEngine::UI
{
namespace
{
// Adding the leading raises the bottom: a last line with top -40, height 20 and leading 3 ends at
// -57, not -60.
float VisibleRangeLineBottom(const TextLayoutView& layout, int32_t line)
{
    const UILineInfo& info = layout.Line(line);
    const float bottom = info.topY - static_cast<float>(info.height);
    return line == layout.lineCount - 1 ? bottom + info.leading : bottom;
}
} // namespace

void KeepCaretVisibleOnOneLine(const TextLayoutView& layout, float width, int32_t caret, VisibleRange& range)
{
    if (layout.lineCount == 0)
        return;
    const int32_t visibleCount = layout.CharacterCountVisible();
    // An end left over from a longer value is trimmed first, so the caret is compared with what
    // this layout holds.
    range.end = std::min(range.end, visibleCount);
    float used = 0.0f;
    // A caret exactly at the end of a scrolled range is refitted too, so units to its left come
    // back into view when there is room for them.
    if (caret > range.end || (caret == range.end && range.start > 0))
    {
        // The caret is the right edge: as many units before it as fit.
        range.end = caret;
        int32_t leftmost = caret;
        // With units 10 wide, a width of 35 and the caret at 8, units 7, 6 and 5 fit and the range
        // starts at 5.
        for (int32_t i = std::min(caret, layout.characterCount) - 1; i >= 0; --i)
        {
            const float next = layout.Character(i).charWidth;
            if (used + next > width)
                break;
            used += next;
            leftmost = i;
        }
        range.start = leftmost;
    }
    else
    {
        if (caret < range.start)
            range.start = caret;
        // Collapsing the range with used still 0 makes the loop below measure the whole window
        // again from start.
        range.end = range.start;
    }
    // In the first branch used already holds the width left of the caret, so only the remaining
    // room is filled here.
    while (range.end >= 0 && range.end < visibleCount)
    {
        used += layout.Character(range.end).charWidth;
        if (used > width)
            break;
        ++range.end;
    }
}

void KeepCaretVisibleOnLines(const TextLayoutView& layout, float height, int32_t caret, VisibleRange& range)
{
    if (layout.lineCount == 0)
        return;
    const int32_t caretLine = layout.LineOfCharacter(caret);
    int32_t startLine;
    if (caret > range.end)
    {
        range.end = layout.LineEndIndex(caretLine);
        const float bottom = VisibleRangeLineBottom(layout, caretLine);
        startLine = caretLine;
        while (startLine > 0 && layout.Line(startLine - 1).topY - bottom <= height)
            --startLine;
    }
    else
    {
        if (caret < range.start)
            range.start = layout.LineStartIndex(caretLine);
        startLine = std::max(layout.LineOfCharacter(range.start), 0);
        const float top = layout.Line(startLine).topY;
        int32_t endLine = startLine;
        float bottom = VisibleRangeLineBottom(layout, startLine);
        while (endLine + 1 < layout.lineCount)
        {
            bottom = VisibleRangeLineBottom(layout, endLine + 1);
            if (top - bottom > height)
                break;
            ++endLine;
        }
        range.end = layout.LineEndIndex(endLine);
        // Fills spare room from above when the walk down ran out of lines. After a break, bottom
        // belongs to the line that did not fit, so nothing higher fits either.
        while (startLine > 0 && layout.Line(startLine - 1).topY - bottom <= height)
            --startLine;
    }
    range.start = layout.LineStartIndex(startLine);
}
} // namespace OrvixEngine::UI
