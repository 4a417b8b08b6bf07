#pragma once
// Where a word move with Ctrl and an arrow lands: one past the nearest word separator.
#include <cstdint>
#include <string_view>

namespace OrvixEngine::UI
{
// Space, full stop, comma, tab, carriage return and line feed.
inline constexpr std::u16string_view kWordSeparators = u" .,\t\r\n";

// From the selection's moving end: one past the first separator after it, else the length.
int32_t NextWordStart(std::u16string_view text, int32_t from);
// One past the last separator at least two units before it, else 0: a caret right after a
// separator moves over the word before it.
int32_t PreviousWordStart(std::u16string_view text, int32_t from);
} // namespace OrvixEngine::UI
