#pragma once
// Fixture of the text layout tests: a fresh object registry with the texture, mesh and font
// classes, the null device, a settable frame clock, and a static font whose glyphs, metrics and
// kerning are chosen so that every expected position can be worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"

// The hand-made font: size 10, ascent 8, descent -2, line spacing 12, padded cells.
//   'a': advance 6, quad (1, 7, 4, -7)    'b': advance 5, quad (0, 8, 5, -8)    ' ': advance 3
//   'W': advance 9, quad (0, 8, 9, -8), stored flipped
// Kerning: ('a', 'b') -1, (0, 'a') -2.
struct TestFontGlyph
{
    uint16_t character;
    float advance;
    Rectf vert;
    Rectf uv;
    bool flipped;
};
extern const TestFontGlyph kTestFontGlyphs[4];
// The hand-made font, for fixtures that set up their own object world.
TextRendering::Font* NewTestStaticFont(const char* name = "Static");

class TextTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TextRendering::Font* NewStaticFont(const char* name = "Static");
    // A dynamic font without font bytes: it renders nothing, but takes any size and style.
    TextRendering::Font* NewDynamicFont(int32_t size, const char* name = "Dynamic");

    ObjectRegistryTestScope* m_Scope = nullptr;
    GfxDeviceNull m_Device;
    SettableFrameClock m_Clock;
};

std::u16string Utf16(const char* ascii);

// One layout run over a text with the settings the test adjusts (the font and text are set here).
struct LayoutRun
{
    explicit LayoutRun(TextRendering::Font* font, const std::u16string& text,
                       const TextMeshGeneratorSettings& base = TextMeshGeneratorSettings());

    bool fitted = false;
    uint32_t errorWord = 0;
    Rectf bounds;
    int32_t vertexCount = 0;
    int32_t materialCount = 0;
    std::vector<UIVertex> vertices;
    std::vector<Vector2f> positions;
    std::vector<float> widths;
    std::vector<UILineInfo> lines;
    std::vector<std::vector<uint16_t>> indices;
};
