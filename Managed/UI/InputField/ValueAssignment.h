#pragma once
// How an assigned value (a script's, the touch keyboard's, a cancelled edit's) becomes the field's
// value: cleaned, then either offered character by character to the field's validation or cut to
// the character limit, and where the caret and selection may stand afterwards.
#include <cstdint>
#include <string>
#include <string_view>

namespace OrvixEngine::UI
{
// Removed wherever it occurs in an assigned value: the zero-width space, which some keyboards and
// pasted web text carry and which would give the caret a step over nothing.
inline constexpr std::u16string_view kRemovedFromAssignedValues = u"\u200B";

// The value without kRemovedFromAssignedValues and, for a one-line field, without line feeds and
// carriage returns.
std::u16string CleanAssignedValue(std::u16string_view value, bool oneLine);

// The first units of cleaned (all of them, or maxLength when the limit is above 0) offered in order
// to validate(value so far, its length as the insertion index, unit); non-zero results are appended.
template <class Validate>
std::u16string OfferEachCharacter(std::u16string_view cleaned, int32_t maxLength, Validate&& validate)
{
    size_t offered = cleaned.size();
    if (maxLength > 0 && static_cast<size_t>(maxLength) < offered)
        offered = static_cast<size_t>(maxLength);
    std::u16string value;
    value.reserve(offered);
    for (size_t i = 0; i < offered; ++i)
    {
        const char16_t accepted = validate(std::u16string_view(value), static_cast<int32_t>(value.size()), cleaned[i]);
        if (accepted != 0)
            value.push_back(accepted);
    }
    return value;
}

// The value's first maxLength units when the limit is above 0 and the value is longer.
std::u16string_view CutToLimit(std::u16string_view value, int32_t maxLength);

// After a new value of length units: an anchor past it takes both ends to the end, else a focus
// past it comes back to the end.
void ClampSelectionToLength(int32_t length, int32_t& anchor, int32_t& focus);
} // namespace OrvixEngine::UI
