#pragma once
// Tests and the fuzz target: a stand-in for the engine's text layout and fonts, with the canvas
// calls a text reads. The layout puts one 10 x 20 quad a character (in font pixels) on one line
// from its origin, then the four vertices the engine's layout always ends with. Fonts are dynamic
// or static of a size; the canvas has a scale, a pixel grid of whole units when pixel perfect,
// and the built-in resource lookup hands out the font set here.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"

namespace UITest
{
struct TextStandInState
{
    float scaleFactor = 1.0f;
    bool pixelPerfect = false;
    int32_t runs = 0;
    // Set: each layout re-packs its font's texture, as a dynamic font does for new glyphs.
    bool rebuildWhileLaying = false;
    float originX = 0.0f;
    std::string builtinAsked;
    OrvixEngine::Font* builtin = nullptr;
};

// Registers the internal calls and starts the state afresh (forgetting the fonts).
void RegisterTextStandIns();
TextStandInState& TextStandIns();
OrvixEngine::Font* NewStandInFont(bool dynamic, int32_t size);
} // namespace UITest
