#pragma once
// The laid-out text an input field reads: the characters and lines of a generator's last run, and
// the questions editing asks of them (which line a character is on, where lines start and end, the
// character above or below, the character under a point).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"

namespace OrvixEngine::UI
{
struct TextLayoutView
{
    const UICharInfo* characters = nullptr;
    int32_t characterCount = 0;
    const UILineInfo* lines = nullptr;
    int32_t lineCount = 0;

    // The generator's characters and lines, read in place (valid until it runs again).
    static TextLayoutView Of(TextGenerator* generator);

    // The generator counts one character past the text's last.
    int32_t CharacterCountVisible() const { return characterCount - 1; }
    const UICharInfo& Character(int32_t index) const { return characters[index]; }
    const UILineInfo& Line(int32_t index) const { return lines[index]; }

    // The line holding index: the first whose next line starts past it, else the last (-1 without
    // lines).
    int32_t LineOfCharacter(int32_t index) const;
    // The line clamped into the layout's lines; 0 without lines.
    int32_t LineStartIndex(int32_t line) const;
    // One before the next line's start, or the visible count on the last line.
    int32_t LineEndIndex(int32_t line) const;
    // The first character of the line above at or right of index's x; 0 past the characters; on
    // the first line 0 (toEdge) or index itself.
    int32_t CharacterAbove(int32_t index, bool toEdge) const;
    // Mirrors CharacterAbove; past the visible characters, and on the last line with toEdge, the
    // text's length.
    int32_t CharacterBelow(int32_t index, bool toEdge, int32_t textLength) const;
    // The line at a local y (layout units: y x pixelsPerUnit); -1 above the first line's upper
    // half gap, lineCount below the last; always 0 for one line.
    int32_t LineAtLocalY(float y, float pixelsPerUnit, bool oneLine) const;
    // The character whose left edge is nearer to the point than its right edge, else the line's end.
    int32_t CharacterAtLocalPoint(Vector2 point, float pixelsPerUnit, bool oneLine) const;
};
} // namespace OrvixEngine::UI
