#pragma once
// Which part of the value an input field hands to its text component: the units around the caret
// that fit the rectangle. One line scrolls sideways unit by unit; several lines scroll by whole
// lines. Both read the full layout of the value.
#include <cstdint>

#include "Managed/UI/InputField/TextLayoutView.h"

namespace OrvixEngine::UI
{
// The shown units run from start up to, not including, end.
struct VisibleRange
{
    int32_t start;
    int32_t end;
};

// width: the layout rectangle's width. The range moves as little as keeps the caret inside, then
// takes as many units after it as fit.
void KeepCaretVisibleOnOneLine(const TextLayoutView& layout, float width, int32_t caret, VisibleRange& range);
// height: the layout rectangle's height. A line's bottom is its top less its height (plus its
// leading on the last line).
void KeepCaretVisibleOnLines(const TextLayoutView& layout, float height, int32_t caret, VisibleRange& range);
} // namespace OrvixEngine::UI
