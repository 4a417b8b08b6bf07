#pragma once
// TextFontSettings: the stored record of what a UI text lays its string out with: font, size,
// style, best-fit limits, alignment, rich text, overflow modes and line spacing. After loading,
// the sizes are held to what the text generator can draw.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"

namespace OrvixEngine::UI
{
struct TextFontSettings : KestromObject
{
    Font* font;
    int32_t fontSize;
    FontStyle fontStyle;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    TextAnchor alignment;
    bool alignByGeometry;
    bool richText;
    HorizontalWrapMode horizontalOverflow;
    VerticalWrapMode verticalOverflow;
    float lineSpacing;

    static KestromClass* ManagedClass();
    // All zero, false and none.
    static TextFontSettings* New();
    // Size 14, best fit between 10 and 40 (off), rich text on, line spacing 1; the rest zero.
    static TextFontSettings* DefaultSettings();

    Font* get_font() { return font; }
    void set_font(Font* value) { font = value; }
    int32_t get_fontSize() { return fontSize; }
    void set_fontSize(int32_t value) { fontSize = value; }
    FontStyle get_fontStyle() { return fontStyle; }
    void set_fontStyle(FontStyle value) { fontStyle = value; }
    bool get_bestFit() { return resizeTextForBestFit; }
    void set_bestFit(bool value) { resizeTextForBestFit = value; }
    int32_t get_minSize() { return resizeTextMinSize; }
    void set_minSize(int32_t value) { resizeTextMinSize = value; }
    int32_t get_maxSize() { return resizeTextMaxSize; }
    void set_maxSize(int32_t value) { resizeTextMaxSize = value; }
    TextAnchor get_alignment() { return alignment; }
    void set_alignment(TextAnchor value) { alignment = value; }
    bool get_alignByGeometry() { return alignByGeometry; }
    void set_alignByGeometry(bool value) { alignByGeometry = value; }
    bool get_richText() { return richText; }
    void set_richText(bool value) { richText = value; }
    HorizontalWrapMode get_horizontalOverflow() { return horizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { horizontalOverflow = value; }
    VerticalWrapMode get_verticalOverflow() { return verticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { verticalOverflow = value; }
    float get_lineSpacing() { return lineSpacing; }
    void set_lineSpacing(float value) { lineSpacing = value; }

    void OnBeforeSerialize() {}
    // The size to 0 .. 300, the best-fit minimum to 0 .. size, the maximum to size .. 300.
    void OnAfterDeserialize();
};
} // namespace OrvixEngine::UI
