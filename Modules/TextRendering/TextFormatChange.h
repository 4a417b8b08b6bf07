#pragma once
// One parsed rich-text tag: where it sits in the text and what it changes. The
// rich-text parser writes these; the glyph cache walks them to learn the size
// and style of every character it must render.
#include <cstdint>

namespace TextRendering
{
enum TextFormatKind : int32_t
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 0x10,
    kFormatQuad = 0x20,
    kFormatClose = 0x8000,
};

struct TextFormatChange
{
    int32_t start = 0;
    // Code units from "<" through ">"; 0 for the automatic close of a quad.
    int32_t length = 0;
    uint32_t color = 0xFFFFFFFFu;
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t kind = 0;
};
} // namespace TextRendering
