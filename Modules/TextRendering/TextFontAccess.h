#pragma once
// What text layout reads of a font: its metrics, glyph rectangles and advances at a size, style and
// render scale, kerning pairs, and the requests that make a dynamic font's glyphs available.
#include <cstdint>

#include "Modules/TextRendering/RichTextTags.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"

namespace TextRendering
{
class Font;
}

struct FontLayoutMetrics
{
    int32_t fontSize = 0;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineSpacing = 0.0f;
    int32_t characterPadding = 0;
    // The font texture's size in texels, 0 when the font has no texture.
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
};

FontLayoutMetrics GetFontLayoutMetrics(const TextRendering::Font& font);
void CacheFontCharacters(TextRendering::Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style,
                         const dynamic_array<TextFormatChange>* changes, float scale);
void GetFontCharacterRenderInfo(TextRendering::Font& font, uint16_t c, int32_t size, int32_t style, Rectf& vert,
                                Rectf& uv, bool& flipped, uint32_t* errorWord, float scale);
float GetFontCharacterAdvance(TextRendering::Font& font, uint16_t c, int32_t size, int32_t style, uint32_t* errorWord,
                              float scale);
// The extra advance of the pair, when the font's kerning table holds it.
bool FindFontKerning(const TextRendering::Font& font, uint16_t left, uint16_t right, float& value);
// Dynamic fonts render glyphs on demand at any size and style.
bool GetFontIsDynamic(const TextRendering::Font& font);
