#pragma once
// The text layout engine: one run turns a UTF-16 text and a font into a quad per code unit (plus
// one for the implicit line end), per-character cursors and line records, in a y-down frame.
#include <cfloat>
#include <cstdint>

#include "Modules/TextRendering/RichTextTags.h"
#include "Modules/TextRendering/TextVertex.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

namespace TextRendering
{
class Font;
}

enum TextAlignment : int32_t
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2
};

// Error word bits of a run: a static font refused the size or the style asked of it, or there was
// no font at all.
enum TextGenerationError : uint32_t
{
    kTextErrorSizeOverride = 1,
    kTextErrorStyleOverride = 2,
    kTextErrorNoFont = 4
};

// Indices are 16-bit, so a run lays out at most this many characters (plus the line end).
const int32_t kMaxTextMeshCharacters = 16382;
const int32_t kMaxTextMaterials = 8;

struct TextMeshGeneratorSettings
{
    const uint16_t* text = nullptr;
    int32_t length = 0;
    TextRendering::Font* font = nullptr;
    PackedColorRGBA color = PackedColorRGBA(255, 255, 255, 255);
    int32_t pixelSize = 0; // 0: the font's own size
    // Width 0 or less: no wrapping. The default height has no limit.
    Vector2f extents = Vector2f(0.0f, FLT_MAX);
    bool richText = false;
    int32_t style = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    float pixelGrid = 1.0f; // pixels per unit for snapping and glyph rendering
    float sizeRatio = 1.0f;
    int32_t alignment = kTextAlignLeft;
    int32_t tabSize = 4; // in spaces
    bool pixelSnapping = false;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// One entry of the format stack that rich-text tags push and pop.
struct TextFormat
{
    int32_t style;
    PackedColorRGBA color;
    int32_t size;
    int32_t material;
    Rectf rect;
};

class TextMeshGenerator
{
public:
    // The font must be set. Quads are written straight into vertices, whose size bounds the
    // characters laid out.
    TextMeshGenerator(dynamic_array<UIVertex>& vertices, const TextMeshGeneratorSettings& settings);

    void Prepare();
    // True when everything fitted; errorWord (may be null) collects the font's override flags.
    bool Layout(uint32_t* errorWord);
    Rectf GetBounds() const;

    int32_t GetVertexCount() const { return m_QuadWrite - m_QuadBase; }
    const dynamic_array<Vector2f>& GetCharacterPositions() const { return m_Positions; }
    const dynamic_array<float>& GetCharacterWidths() const { return m_Widths; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    dynamic_array<uint16_t>& GetIndices(int32_t material) { return m_Indices[material]; }
    const dynamic_array<TextFormatChange>& GetFormatChanges() const { return m_Formats; }
    int32_t GetCharacterLimit() const { return m_CharacterLimit; }
    int32_t GetPixelSize() const { return m_PixelSize; }

private:
    struct FontMetrics
    {
        int32_t fontSize;
        float ascent;
        float descent;
        float lineSpacing;
        bool padded;
        bool hasTexture;
        float textureWidth;
        float textureHeight;
    };

    float Snap(float v) const;
    float ScaleMetric(float metric, float size) const;
    const TextFormat& Top() const { return m_FormatStack.back(); }

    // Glyph lookups at the run's pixel grid.
    void GetRenderInfo(uint16_t c, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                       uint32_t* errorWord) const;
    float GetAdvance(uint16_t c, int32_t size, int32_t style, uint32_t* errorWord) const;
    bool FindKerning(int32_t left, uint16_t right, float& value) const;

    bool ApplyFormatChanges(int32_t& i, uint32_t* errorWord);
    bool EmitInlineQuad(int32_t i, const TextFormatChange& change);
    bool GlyphStep(int32_t i, uint16_t c, uint32_t* errorWord);
    void SpaceStep(int32_t i);
    bool TabStep(int32_t i);
    bool NewLineStep(int32_t i);
    bool Wrap(int32_t i);
    bool FinishLine(int32_t first, int32_t end, int32_t current);
    void AlignLine(int32_t first, int32_t last, int32_t lastMoved);

    UIVertex* QuadAt(int32_t i) { return m_Vertices.data() + m_QuadBase + 4 * i; }
    UIVertex* NextQuad();
    void WriteFlatQuad(float x0, float x1);
    void AddQuadIndices(int32_t i, int32_t material);
    void MoveCharacters(int32_t first, int32_t last, float dx, float dy);

    dynamic_array<UIVertex>& m_Vertices;
    TextRendering::Font* m_Font;
    FontMetrics m_Metrics;
    dynamic_array<uint16_t> m_Text;
    int32_t m_PixelSize;
    float m_ScaleFactor;
    int32_t m_Alignment;
    Vector2f m_Extents;
    bool m_RichText;
    bool m_PixelSnapping;
    int32_t m_Style;
    int32_t m_TabSize;
    int32_t m_TabWidth = 1;
    float m_LineSpacing;
    float m_SizeRatio;
    float m_PixelGrid;
    bool m_GenerateOutOfBounds;
    bool m_AlignByGeometry;

    int32_t m_NextFormat = 0;
    int32_t m_PreviousChar = -1;
    int32_t m_WordStart = 0;
    int32_t m_LineStart = 0;
    int32_t m_LineEnd = 0;
    int32_t m_CharacterLimit = 0;
    int32_t m_MaterialCount = 1;
    float m_LowestY;
    float m_HighestY = 0.0f;
    float m_PreviousDescent = 0.0f;
    float m_LineAdvance = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WordStartX = 0.0f;
    int32_t m_BlankCount = 0;
    float m_WidestLine = 0.0f;
    Vector3f m_Cursor;
    bool m_Fits = true;

    dynamic_array<TextFormatChange> m_Formats;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
    dynamic_array<TextFormat> m_FormatStack;
    dynamic_array<Vector2f> m_Positions;
    dynamic_array<float> m_Widths;
    dynamic_array<float> m_Sizes;
    dynamic_array<UILineInfo> m_Lines;
    int32_t m_QuadWrite = 0;
    int32_t m_QuadBase = 0;
};
