#pragma once
// Rich-text markup: the tags inside a text string ("b", "i", "color", "size", "material",
// "quad") parsed into format changes that text layout and the font's character requests walk.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"

enum TextFormatKind : int32_t
{
    kTextFormatBold = 1,
    kTextFormatItalic = 2,
    kTextFormatColor = 4,
    kTextFormatSize = 8,
    kTextFormatMaterial = 0x10,
    kTextFormatQuad = 0x20,
    // Set on a change that closes the formatting its kind (without this bit) opened.
    kTextFormatClose = 0x8000
};

// One parsed tag. Fields a tag does not set keep the defaults below.
struct TextFormatChange
{
    int32_t start = 0;  // index of the tag's "<"
    int32_t length = 0; // units from "<" through ">" (0 for the automatic close of a quad)
    PackedColorRGBA color = PackedColorRGBA(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t kind = 0;

    bool IsClose() const { return (kind & kTextFormatClose) != 0; }
    bool IsOpeningQuad() const { return (kind & (kTextFormatQuad | kTextFormatClose)) == kTextFormatQuad; }
};

// Fills changes (cleared first) with the text's tags in text order. Markup that does not nest and
// close properly leaves the list empty: the text is then laid out literally, tags included.
void ParseRichTextTags(const uint16_t* text, int32_t length, dynamic_array<TextFormatChange>& changes);
