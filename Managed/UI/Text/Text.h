#pragma once
// Text: a maskable graphic drawing a string with a font. The engine's text generator lays out the
// glyph quads; the text scales them from the font's pixels into the rect transform's units and
// moves them onto the pixel grid as it fills the vertex helper. It tells the layout system its
// preferred size, and rebuilds when a dynamic font re-packs its glyph texture.
#include <cstdint>

#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Text/TextFontSettings.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"

namespace OrvixEngine::UI
{
struct Text : MaskableGraphic
{
    TextFontSettings* m_FontData;
    KestromString* m_Text;
    TextGenerator* m_DrawGenerator;
    TextGenerator* m_LayoutGenerator;
    // Set while the text populates its mesh: a texture rebuild its own layout causes asks nothing.
    bool m_SuppressFontRebuildCallback;
    ManagedArray<UIVertex>* m_QuadBuffer;

    static KestromClass* ManagedClass();
    void Construct();

    // The drawing generator sized to the text on first use; the layout one at the default size.
    TextGenerator* get_cachedTextGenerator();
    TextGenerator* get_cachedTextGeneratorForLayout();
    Texture* get_mainTexture();
    void FontTextureChanged();

    Font* get_font() { return m_FontData->get_font(); }
    void set_font(Font* value);
    // Virtual: population reads the text through it.
    KestromString* get_text() { return m_Text; }
    // Null stores the empty string.
    void set_text(KestromString* value);
    bool get_supportRichText() { return m_FontData->get_richText(); }
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit() { return m_FontData->get_bestFit(); }
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize() { return m_FontData->get_minSize(); }
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize() { return m_FontData->get_maxSize(); }
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor get_alignment() { return m_FontData->get_alignment(); }
    void set_alignment(TextAnchor value);
    bool get_alignByGeometry() { return m_FontData->get_alignByGeometry(); }
    void set_alignByGeometry(bool value);
    int32_t get_fontSize() { return m_FontData->get_fontSize(); }
    void set_fontSize(int32_t value);
    HorizontalWrapMode get_horizontalOverflow() { return m_FontData->get_horizontalOverflow(); }
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode get_verticalOverflow() { return m_FontData->get_verticalOverflow(); }
    void set_verticalOverflow(VerticalWrapMode value);
    float get_lineSpacing() { return m_FontData->get_lineSpacing(); }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() { return m_FontData->get_fontStyle(); }
    void set_fontStyle(FontStyle value);

    // Font pixels per rect transform unit: 1 off a canvas; the canvas's scale for a dynamic font
    // (or none); a static font's own size over the asked one.
    float get_pixelsPerUnit();
    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    // The engine's built-in "Arial.ttf".
    void AssignDefaultFont();

    void OnEnable();
    void OnDisable();
    // Only with a font.
    void RefreshGeometry();
    void OnPopulateMesh(VertexHelper* toFill);

    void PrepareHorizontal() {}
    void PrepareVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }

private:
    void MarkTextDirty();
    void MarkLayoutChanged();
};
} // namespace OrvixEngine::UI
