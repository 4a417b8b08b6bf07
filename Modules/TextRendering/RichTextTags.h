#pragma once
// Rich-text markup: the tags inside a text string ("b", "i", "color", "size", "material",
// "quad") parsed into format changes that text layout and the font's character requests walk.
#include <cstdint>

#include "Modules/TextRendering/TextFormatChange.h"
#include "Runtime/Core/Containers/dynamic_array.h"

using TextRendering::TextFormatChange;

inline bool IsClosingFormat(const TextFormatChange& change)
{
    return (change.kind & TextRendering::kFormatClose) != 0;
}
inline bool IsOpeningQuad(const TextFormatChange& change)
{
    return (change.kind & (TextRendering::kFormatQuad | TextRendering::kFormatClose)) == TextRendering::kFormatQuad;
}

// Fills changes (cleared first) with the text's tags in text order. Markup that does not nest and
// close properly leaves the list empty: the text is then laid out literally, tags included.
void ParseRichTextTags(const uint16_t* text, int32_t length, dynamic_array<TextFormatChange>& changes);
