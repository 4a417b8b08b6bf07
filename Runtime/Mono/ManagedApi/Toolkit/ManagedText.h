#pragma once
// A managed string's UTF-16 units as a view, and a new string from units: what text editing code
// reads and builds with, without copying through UTF-8.
#include <cstdint>
#include <string_view>

#include "StandIns/Kestrom/KestromLayout.h"

// Null reads as the empty text.
std::u16string_view TextUnits(const KestromString* text);
inline int32_t TextLength(const KestromString* text)
{
    return text != nullptr ? text->length : 0;
}
// Never null: an empty view gives an empty string.
KestromString* NewText(std::u16string_view units);
// Both null, or both strings of the same units.
inline bool SameUnits(const KestromString* a, const KestromString* b)
{
    return a == b || (a != nullptr && b != nullptr && TextUnits(a) == TextUnits(b));
}
