// Text layout: format changes, glyph, blank and line-end steps, word wrapping, line alignment and
// the vertical limit, all written straight into the caller's vertex array.
#include "Modules/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Modules/TextRendering/TextFontAccess.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Float to int32 as a plain conversion does for every value that fits; values that do not (huge
// sizes, infinite cursors from a zero-height quad rectangle) saturate instead of being undefined.
int32_t ToInt32(float v)
{
    if (!(v == v))
        return 0;
    // The constant rounds up to 2147483648 as a float, so whatever passes below it is at most
    // 2147483520 and converts without overflow.
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

int32_t ToInt32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

float Sign(float v)
{
    // Zero and NaN both give 0, so a glyph cell with no extent in the texture is not widened in
    // GlyphStep.
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}
} // namespace

TextMeshGenerator::TextMeshGenerator(dynamic_array<UIVertex>& vertices, const TextMeshGeneratorSettings& settings)
    : m_Vertices(vertices), m_Font(settings.font), m_Metrics(), m_Text(kMemFont), m_ScaleFactor(settings.scaleFactor),
      m_Alignment(settings.alignment), m_Extents(settings.extents), m_RichText(settings.richText),
      m_PixelSnapping(settings.pixelSnapping), m_Style(settings.style), m_TabSize(settings.tabSize),
      m_LineSpacing(settings.lineSpacing), m_SizeRatio(settings.sizeRatio), m_PixelGrid(settings.pixelGrid),
      m_GenerateOutOfBounds(settings.generateOutOfBounds), m_AlignByGeometry(settings.alignByGeometry),
      m_LowestY(FLT_MAX), m_Formats(kMemFont), m_FormatStack(kMemFont), m_Positions(kMemFont), m_Widths(kMemFont),
      m_Sizes(kMemFont), m_Lines(kMemFont)
{
    // Snapping and glyph rendering divide by the grid: a grid that is not a positive number would
    // put every vertex at infinity, so it counts as one pixel per unit.
    if (!(m_PixelGrid > 0.0f) || !std::isfinite(m_PixelGrid))
        m_PixelGrid = 1.0f;
    if (settings.length > 0)
        m_Text.assign(settings.text, settings.text + settings.length);

    const FontLayoutMetrics metrics = GetFontLayoutMetrics(*m_Font);
    m_Metrics.fontSize = metrics.fontSize;
    m_Metrics.ascent = metrics.ascent;
    m_Metrics.descent = metrics.descent;
    m_Metrics.lineSpacing = metrics.lineSpacing;
    m_Metrics.padded = metrics.characterPadding != 0;
    m_Metrics.hasTexture = metrics.textureWidth > 0 && metrics.textureHeight > 0;
    m_Metrics.textureWidth = float(metrics.textureWidth);
    m_Metrics.textureHeight = float(metrics.textureHeight);

    // A pixel size of 0 means the font's own size. The product is rounded half up in double
    // precision: 13 at a ratio of 1.5 is 19.5 and becomes 20.
    const int32_t size = settings.pixelSize == 0 ? m_Metrics.fontSize : settings.pixelSize;
    m_PixelSize = ToInt32(std::floor(double(size) * double(m_SizeRatio) + 0.5));
    TextFormat base;
    base.style = m_Style;
    base.color = settings.color;
    base.size = m_PixelSize;
    base.material = 0;
    base.rect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    // The base entry is the bottom of the format stack. ApplyFormatChanges refuses to pop it, so
    // Top() has an entry to read throughout the layout.
    m_FormatStack.push_back(base);
}

float TextMeshGenerator::Snap(float v) const
{
    if (!m_PixelSnapping)
        return v;
    // Rounds half up to the nearest grid step. With a grid of 2, 1.3 becomes floor(3.1) / 2 = 1.5.
    return std::floor(v * m_PixelGrid + 0.5f) / m_PixelGrid;
}

float TextMeshGenerator::ScaleMetric(float metric, float size) const
{
    // With either size at zero there is no ratio to apply, so the metric comes back in the font's
    // own scale.
    if (size == 0.0f || m_Metrics.fontSize == 0)
        return metric;
    // Sizes above 500 scale as 500. An ascent of 18 in a font of size 20 becomes 36 at size 40,
    // and 450 at size 500 or 1000.
    return metric * std::min(size, 500.0f) / float(m_Metrics.fontSize);
}

void TextMeshGenerator::GetRenderInfo(uint16_t c, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                                      uint32_t* errorWord) const
{
    GetFontCharacterRenderInfo(*m_Font, c, size, style, vert, uv, flipped, errorWord, m_PixelGrid);
}

float TextMeshGenerator::GetAdvance(uint16_t c, int32_t size, int32_t style, uint32_t* errorWord) const
{
    return GetFontCharacterAdvance(*m_Font, c, size, style, errorWord, m_PixelGrid);
}

bool TextMeshGenerator::FindKerning(int32_t left, uint16_t right, float& value) const
{
    return FindFontKerning(*m_Font, uint16_t(left), right, value);
}

// Must run before Layout. It parses the markup, has the font cache the characters, sets the tab
// width and sizes the per-character arrays that the steps index without checks.
void TextMeshGenerator::Prepare()
{
    if (m_RichText)
        ParseRichTextTags(m_Text.data(), int32_t(m_Text.size()), m_Formats);

    m_MaterialCount = 1;
    for (TextFormatChange& change : m_Formats)
    {
        if (change.kind & TextRendering::kFormatSize)
        {
            // A size from markup takes both factors: 20 with a scale of 2 and a ratio of 1.5
            // becomes 60. A size of 0 falls back to m_PixelSize, which already contains the ratio,
            // so that branch applies the scale factor alone.
            if (change.size != 0)
                change.size = ToInt32(float(change.size) * m_ScaleFactor * m_SizeRatio);
            else
                change.size = ToInt32(float(m_PixelSize) * m_ScaleFactor);
        }
        // The unsigned cast makes a negative material fail the test too. AddQuadIndices uses the
        // material as an index into m_Indices, so an out-of-range one is replaced by 0 here.
        if ((change.kind & (TextRendering::kFormatMaterial | TextRendering::kFormatQuad)) &&
            uint32_t(change.material) >= kMaxTextMaterials)
        {
            WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxTextMaterials).c_str());
            change.material = 0;
        }
        m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
    }

    {
        // The requests can rebuild the font texture and call managed code, which must not destroy
        // objects under the layout.
        DisallowImmediateDestroyScope noDestroy;
        // The space is requested separately because its advance sets the tab width even when the
        // text contains no space. Both requests come before GetAdvance, so the advance is read
        // after the characters have been cached.
        const uint16_t space = ' ';
        CacheFontCharacters(*m_Font, &space, 1, m_PixelSize, m_Style, nullptr, m_PixelGrid);
        CacheFontCharacters(*m_Font, m_Text.data(), int32_t(m_Text.size()), m_PixelSize, m_Style, &m_Formats,
                            m_PixelGrid);
    }

    float spaceAdvance = GetAdvance(' ', m_PixelSize, m_Style, nullptr);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    // Tab stops are whole units: a tab size of 4 with a space advance of 5.3 gives 21.2, truncated
    // to 21.
    m_TabWidth = ToInt32(float(m_TabSize) * spaceAdvance);
    // Tab stops divide by the width; a zero or negative one would put the stops nowhere.
    if (m_TabWidth < 1)
        m_TabWidth = 1;

    m_LowestY = FLT_MAX;
    m_HighestY = 0.0f;
    m_PreviousDescent = 0.0f;
    m_Cursor = Vector3f(0.0f, 0.0f, 0.0f);

    // The line end always takes a quad: a destination too small even for it grows to hold it.
    if (m_Vertices.size() < 4)
        m_Vertices.resize_initialized(4, UIVertex());
    // One quad is held back for the implicit line end, so 40 vertices leave room for 9 characters.
    // Text beyond the room is not laid out.
    const int32_t room = (int32_t(m_Vertices.size()) - 4) / 4;
    m_CharacterLimit = std::max(0, std::min(int32_t(m_Text.size()), room));
    // Indices are 16 bits wide, so the vertex total, line end included, may not exceed 65535:
    // 16382 characters need 65532 vertices and pass, 16383 need 65536 and do not. The 64-bit
    // product cannot overflow.
    if (int64_t(m_CharacterLimit) * 4 + 4 > 65535)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterLimit = kMaxTextMeshCharacters;
    }

    // The extra slot belongs to the implicit line end, which Layout processes at index
    // m_CharacterLimit.
    m_Positions.resize_initialized(m_CharacterLimit + 1, Vector2f());
    m_Widths.resize_initialized(m_CharacterLimit + 1, 0.0f);
    m_Sizes.resize_initialized(m_CharacterLimit + 1, 0.0f);
    m_QuadWrite = m_QuadBase = 0;
    m_Fits = true;
}

// Has no bounds check: it relies on the character limit from Prepare and on the steps taking one
// quad per character. The returned pointer would dangle if the vertex array were resized during
// layout.
UIVertex* TextMeshGenerator::NextQuad()
{
    UIVertex* quad = m_Vertices.data() + m_QuadWrite;
    m_QuadWrite += 4;
    return quad;
}

// Gives a character that draws nothing its quad, so that quad k keeps belonging to character k. It
// has no height and gets no indices, and its colour and texture coordinates are left untouched.
void TextMeshGenerator::WriteFlatQuad(float x0, float x1)
{
    UIVertex* q = NextQuad();
    const float y = m_Cursor.y, z = m_Cursor.z;
    q[0].position = Vector3f(x0, y, z);
    q[1].position = Vector3f(x1, y, z);
    q[2].position = Vector3f(x1, y, z);
    q[3].position = Vector3f(x0, y, z);
}

// Derives the vertices from the character index, which holds because blanks and markup take quads
// as well. Character 2 starts at vertex 8 and adds the triangles 9, 10, 8 and 10, 11, 8.
void TextMeshGenerator::AddQuadIndices(int32_t i, int32_t material)
{
    const uint16_t v = uint16_t(4 * i);
    dynamic_array<uint16_t>& list = m_Indices[material];
    const uint16_t indices[6] = {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v};
    for (uint16_t index : indices)
        list.push_back(index);
}

// Both ends are inclusive, and a last below first moves nothing. The cursor is not touched, so
// callers that shift text still being laid out must adjust it themselves.
void TextMeshGenerator::MoveCharacters(int32_t first, int32_t last, float dx, float dy)
{
    for (int32_t k = first; k <= last; ++k)
    {
        UIVertex* q = QuadAt(k);
        for (int32_t v = 0; v < 4; ++v)
        {
            q[v].position.x += dx;
            q[v].position.y += dy;
        }
        m_Positions[k].x += dx;
        m_Positions[k].y += dy;
    }
}

// Returns false as soon as a step stops at the vertical limit, otherwise m_Fits, which is also
// false when a word had to be broken or a line passed the limit but was kept.
bool TextMeshGenerator::Layout(uint32_t* errorWord)
{
    for (int32_t i = 0; i <= m_CharacterLimit; ++i)
    {
        // Takes i by reference and may move it past markup, so the character and its format are
        // read only afterwards. If markup runs to the end, i lands on the limit and the implicit
        // line end is processed.
        if (!ApplyFormatChanges(i, errorWord))
            return false;
        const uint16_t c = i < m_CharacterLimit ? m_Text[i] : uint16_t('\n');
        const float ascent = Snap(ScaleMetric(m_Metrics.ascent, float(Top().size)));
        // The cursor still stands on the previous line's baseline here. FinishLine, or Wrap for a
        // carried word, later moves this position down together with the quad.
        m_Positions[i] = Vector2f(m_Cursor.x, m_Cursor.y - ascent);
        bool carryOn = true;
        switch (c)
        {
        case '\t':
            carryOn = TabStep(i);
            break;
        case ' ':
            SpaceStep(i);
            break;
        case '\n':
            carryOn = NewLineStep(i);
            break;
        default:
            carryOn = GlyphStep(i, c, errorWord);
            break;
        }
        if (!carryOn)
            return false;
    }
    return m_Fits;
}

bool TextMeshGenerator::ApplyFormatChanges(int32_t& i, uint32_t*)
{
    while (m_NextFormat < int32_t(m_Formats.size()) && m_Formats[m_NextFormat].start <= i)
    {
        const TextFormatChange& change = m_Formats[m_NextFormat++];
        if (IsClosingFormat(change))
        {
            // Balanced markup never closes the base entry.
            if (m_FormatStack.size() > 1)
                m_FormatStack.pop_back();
        }
        else
        {
            // Starts from a copy of the current format, so nested markup adds to what surrounds
            // it: bold inside italic gives style 3.
            TextFormat format = Top();
            if (change.kind & TextRendering::kFormatBold)
                format.style |= 1;
            if (change.kind & TextRendering::kFormatItalic)
                format.style |= 2;
            if (change.kind & TextRendering::kFormatColor)
                format.color = PackedColorRGBA::FromUInt32(change.color);
            if (change.kind & TextRendering::kFormatSize)
                format.size = change.size;
            if (change.kind & TextRendering::kFormatMaterial)
                format.material = change.material;
            // Pushed for every opening change, whatever it alters, because a closing change pops
            // one entry without looking at its kind.
            m_FormatStack.push_back(format);
        }

        // The length counts from here, before an inline quad takes its slot. A quad at 5 with
        // length 12 uses slot 5, slots 6 to 16 become flat quads, and i ends at 17.
        const int32_t reached = i;
        // The slot at the limit belongs to the implicit line end; a quad cut off there is not drawn.
        if (IsOpeningQuad(change) && i < m_CharacterLimit)
        {
            if (!EmitInlineQuad(i, change))
                return false;
            ++i;
        }
        const int32_t end =
            std::min(int32_t(std::min<int64_t>(int64_t(reached) + change.length, INT32_MAX)), m_CharacterLimit);
        // Markup characters keep their slots but have no width, so the cursor stays put, and a
        // size of 0 keeps them from affecting the line height in FinishLine.
        for (; i < end; ++i)
        {
            WriteFlatQuad(m_Cursor.x, m_Cursor.x);
            m_Positions[i] = Vector2f(m_Cursor.x, m_Cursor.y);
            m_Widths[i] = 0.0f;
            m_Sizes[i] = 0.0f;
        }
    }
    // FinishLine takes the line height from these sizes, so the size is stored for blanks and line
    // ends too. An empty line gets its height this way.
    m_Sizes[i] = float(Top().size);
    return true;
}

bool TextMeshGenerator::EmitInlineQuad(int32_t i, const TextFormatChange& change)
{
    const TextFormat& top = Top();
    float s = Snap(float(top.size));
    if (s == 0.0f)
        s = Snap(m_Metrics.fontSize != 0 ? float(m_Metrics.fontSize) : m_Metrics.ascent);
    // The height is the current text size and the width follows the markup's proportions: size 20
    // with a quad of 2 by 1 gives 40 by 20, standing on the baseline.
    const float width = Snap(s * (change.quadWidth / change.quadHeight));
    const float x = m_Cursor.x, y = m_Cursor.y, z = m_Cursor.z;
    const float qx = change.quadX, qy = change.quadY, qw = change.quadWidth, qh = change.quadHeight;

    UIVertex* q = NextQuad();
    q[0].position = Vector3f(x, y - s, z);
    q[0].uv0 = Vector2f(qx, qy + qh);
    q[1].position = Vector3f(x + width, y - s, z);
    q[1].uv0 = Vector2f(qx + qw, qy + qh);
    q[2].position = Vector3f(x + width, y, z);
    q[2].uv0 = Vector2f(qx + qw, qy);
    q[3].position = Vector3f(x, y, z);
    q[3].uv0 = Vector2f(qx, qy);
    for (int32_t v = 0; v < 4; ++v)
        q[v].color = top.color;
    AddQuadIndices(i, top.material);

    m_Positions[i] = Vector2f(x, y);
    m_Widths[i] = width;
    m_Sizes[i] = s;
    // The first quad after blanks opens a new word, the unit that Wrap carries to the next line.
    if (m_BlankCount > 0)
    {
        m_BlankCount = 0;
        m_WordStart = i;
        m_WordStartX = x;
    }
    // Tested before the width is added, because Wrap takes m_WordWidth as the part of the word
    // that precedes this character and moves the quad already written along with it.
    if (m_Extents.x > 0.0f && x + width > m_Extents.x && !Wrap(i))
        return false;
    m_WordWidth += width;
    m_LineWidth += width;
    m_Cursor.x += width;
    // Keeps the next glyph from being kerned against the character in front of the quad.
    m_PreviousChar = 0;
    return true;
}

bool TextMeshGenerator::GlyphStep(int32_t i, uint16_t c, uint32_t* errorWord)
{
    const TextFormat& top = Top();
    Rectf vert, uv;
    bool flipped = false;
    GetRenderInfo(c, top.size, top.style, vert, uv, flipped, errorWord);
    const float advance = Snap(GetAdvance(c, top.size, top.style, errorWord));
    m_Widths[i] = advance;
    // A character without a visible shape gets a flat quad as wide as its advance, so
    // geometry-based alignment still finds its right edge.
    if (vert.width == 0.0f)
    {
        vert.width = advance;
        vert.height = 0.0f;
    }
    float left = Snap(vert.x);
    float right = Snap(vert.x + vert.width);
    // Font rectangles count y upwards and the layout counts it downwards. A y of 14 with a height
    // of -18 gives a top edge of -14 and a bottom edge of 4 below the baseline.
    float topEdge = Snap(-vert.y);
    float bottom = Snap(-(vert.y + vert.height));

    float kerning = 0.0f;
    if (m_PreviousChar != -1 && FindKerning(m_PreviousChar, c, kerning))
    {
        // Kerning is stored for the font's own size: -2 in a font of size 20 becomes -4 at size
        // 40.
        if (m_PixelSize != 0 && top.size != 0 && m_Metrics.fontSize != 0)
            kerning *= float(top.size) / float(m_Metrics.fontSize);
        kerning = Snap(kerning);
        // Cursor, line width and word width move together; otherwise the widths Wrap and
        // NewLineStep use would drift from the positions written.
        m_Cursor.x += kerning;
        m_LineWidth += kerning;
        m_WordWidth += kerning;
    }

    if (!m_Metrics.padded && m_Metrics.hasTexture)
    {
        // Unpadded glyph cells would cut their edge texels under filtering: widen the quad by half
        // a pixel and the cell by half a texel.
        const float half = 0.5f / m_PixelGrid;
        left -= half;
        right += half;
        topEdge -= half;
        bottom += half;
        // The cell's width or height may be negative, so it grows along its own direction. In a
        // texture 100 texels wide, x 0.5 and width 0.1 become 0.495 and 0.11, while 0.6 and -0.1
        // become 0.605 and -0.11.
        const float su = Sign(uv.width), sv = Sign(uv.height);
        uv.x -= su / (2.0f * m_Metrics.textureWidth);
        uv.width += su / m_Metrics.textureWidth;
        uv.y -= sv / (2.0f * m_Metrics.textureHeight);
        uv.height += sv / m_Metrics.textureHeight;
    }

    const float x = m_Cursor.x, y = m_Cursor.y, z = m_Cursor.z;
    const float u = uv.x, v = uv.y, uw = uv.width, vh = uv.height;
    UIVertex* q = NextQuad();
    q[0].position = Vector3f(x + left, y + topEdge, z);
    q[1].position = Vector3f(x + right, y + topEdge, z);
    q[2].position = Vector3f(x + right, y + bottom, z);
    q[3].position = Vector3f(x + left, y + bottom, z);
    // A flipped cell has its axes swapped in the texture. Corners 1 and 3 read the same texels
    // either way; corners 0 and 2 trade places.
    if (!flipped)
    {
        q[0].uv0 = Vector2f(u, v + vh);
        q[1].uv0 = Vector2f(u + uw, v + vh);
        q[2].uv0 = Vector2f(u + uw, v);
    }
    else
    {
        q[0].uv0 = Vector2f(u + uw, v);
        q[1].uv0 = Vector2f(u + uw, v + vh);
        q[2].uv0 = Vector2f(u, v + vh);
    }
    q[3].uv0 = Vector2f(u, v);
    for (int32_t k = 0; k < 4; ++k)
        q[k].color = top.color;
    AddQuadIndices(i, top.material);

    if (m_BlankCount > 0)
    {
        m_BlankCount = 0;
        m_WordStart = i;
        m_WordStartX = m_Cursor.x;
    }
    // A width of zero or less turns wrapping off. As with inline quads, the test must precede the
    // additions below, since Wrap changes the cursor and line width they build on.
    if (m_Extents.x > 0.0f && m_Cursor.x + advance > m_Extents.x && !Wrap(i))
        return false;
    m_WordWidth += advance;
    m_LineWidth += advance;
    m_Cursor.x += advance;
    m_PreviousChar = c;
    return true;
}

// Never wraps, so trailing spaces may run past the width. The first blank of a run records the
// character before it as the line's end, which keeps the spaces out of the alignment in Wrap.
void TextMeshGenerator::SpaceStep(int32_t i)
{
    const TextFormat& top = Top();
    const float advance = Snap(GetAdvance(' ', top.size, top.style, nullptr));
    m_Widths[i] = advance;
    WriteFlatQuad(m_Cursor.x, m_Cursor.x + advance);
    if (m_BlankCount++ == 0)
        m_LineEnd = i - 1;
    m_LineWidth += advance;
    m_Cursor.x += advance;
    m_WordWidth = 0.0f;
}

bool TextMeshGenerator::TabStep(int32_t i)
{
    if (m_BlankCount++ == 0)
        m_LineEnd = i;
    // Moves to the next stop strictly beyond the cursor: with a tab width of 20, both 40 and 45 go
    // to 60. The 64-bit arithmetic keeps a saturated stop number from overflowing.
    const int64_t stop = int64_t(ToInt32(std::floor(m_Cursor.x / float(m_TabWidth)))) + 1;
    const int64_t stopX = stop * m_TabWidth;
    const float newX = Snap(float(int32_t(std::clamp<int64_t>(stopX, INT32_MIN, INT32_MAX))));
    m_Widths[i] = newX - m_Cursor.x;
    m_Cursor.x = newX;
    // Set rather than added, because stops are measured from the line's start at x 0.
    m_LineWidth = newX;
    WriteFlatQuad(newX, newX);
    m_WordWidth = 0.0f;
    if (m_Extents.x > 0.0f && m_Extents.x < float(stopX))
        return Wrap(i);
    return true;
}

bool TextMeshGenerator::NewLineStep(int32_t i)
{
    WriteFlatQuad(m_Cursor.x, m_Cursor.x);
    m_Widths[i] = 0.0f;
    // Aligns before the cursor is reset. The line end moves with the text but does not count
    // towards its width, and on an empty line nothing is shifted.
    AlignLine(m_LineStart, i - 1, i);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    // The range includes the line end itself, so a line without other characters still has a size
    // to take its height from.
    if (!FinishLine(m_LineStart, i + 1, i))
        return false;
    m_Cursor.x = 0.0f;
    m_LineWidth = 0.0f;
    m_BlankCount = 0;
    m_LineStart = m_WordStart = m_LineEnd = i + 1;
    return true;
}

bool TextMeshGenerator::Wrap(int32_t i)
{
    if (m_WordStart == m_LineStart)
    {
        // A single word fills the line: break it before this character, and report the break so
        // that a best-fit search treats it as not fitting.
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Cursor.x;
        m_LineEnd = i - 1;
        m_Fits = false;
    }
    // The finished line is aligned first, while the carried word is left out of the shift. Blanks
    // between m_LineEnd and the word move along but do not influence it.
    AlignLine(m_LineStart, m_LineEnd, m_WordStart - 1);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    if (!FinishLine(m_LineStart, m_WordStart, i))
        return false;
    // FinishLine lowered only the finished line, so the carried characters, the current one
    // included, are brought down here and back to x 0. A word starting at 80 with the cursor at
    // 110 moves by -80 and leaves the cursor at 30.
    MoveCharacters(m_WordStart, i, -m_WordStartX, m_LineAdvance);
    m_Cursor.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_LineEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

bool TextMeshGenerator::FinishLine(int32_t first, int32_t end, int32_t current)
{
    float largest = 0.0f;
    for (int32_t k = first; k < end; ++k)
        largest = std::max(largest, m_Sizes[k]);
    const float m = float(ToInt32(largest));
    const float ascent = Snap(ScaleMetric(m_Metrics.ascent, m));
    const float descent = Snap(ScaleMetric(m_Metrics.descent, m));
    const float fontLineSpacing = Snap(ScaleMetric(m_Metrics.lineSpacing, m));
    // Descent is negative below the baseline, so this is the gap beyond the glyph height: spacing
    // 25, ascent 18 and descent -5 leave 2.
    const float leading = fontLineSpacing - (ascent - descent);
    if (m_Lines.empty())
        m_LineAdvance = ascent;
    else
        m_LineAdvance = Snap(m_LineSpacing * (leading + ascent - m_PreviousDescent));

    MoveCharacters(first, end - 1, 0.0f, m_LineAdvance);
    m_Cursor.y += m_LineAdvance;

    // Compares the line's bottom edge with the limit: a baseline at 18 with a descent of -5
    // reaches 23 and does not fit a height of 20.
    if (m_Cursor.y - descent > m_Extents.y)
    {
        m_Fits = false;
        if (!m_GenerateOutOfBounds)
        {
            m_QuadWrite -= 4 * (current - first);
            // Cuts the per-character arrays back to the lines before this one. No line entry is
            // added, and the false return ends the layout through Wrap or NewLineStep.
            m_Positions.resize(first);
            m_Widths.resize(first);
            m_Sizes.resize(first);
            return false;
        }
    }

    if (!m_AlignByGeometry)
    {
        m_LowestY = std::min(m_LowestY, m_Cursor.y - ascent);
        m_HighestY = std::max(m_HighestY, m_Cursor.y - descent);
    }
    else
    {
        for (int32_t k = first; k < end; ++k)
        {
            const UIVertex* q = QuadAt(k);
            for (int32_t v = 0; v < 4; ++v)
            {
                m_LowestY = std::min(m_LowestY, q[v].position.y);
                m_HighestY = std::max(m_HighestY, q[v].position.y);
            }
        }
    }
    m_PreviousDescent = descent;

    UILineInfo line;
    // Callers update m_LineStart after this returns, so it still names the finished line.
    line.startCharIdx = m_LineStart;
    line.height = ToInt32(ScaleMetric(m_Metrics.lineSpacing, m));
    line.topY = m_Cursor.y - ascent;
    line.leading = leading;
    m_Lines.push_back(line);
    return true;
}

void TextMeshGenerator::AlignLine(int32_t first, int32_t last, int32_t lastMoved)
{
    if (last < first)
        return;
    // Measures either the drawn quads or the cursor positions and advances, depending on the
    // geometry setting.
    const float left = m_AlignByGeometry ? QuadAt(first)[0].position.x : m_Positions[first].x;
    const float right = m_AlignByGeometry ? QuadAt(last)[1].position.x : m_Positions[last].x + m_Widths[last];
    float shift;
    switch (m_Alignment)
    {
    case kTextAlignRight:
        shift = -Snap(right);
        break;
    // Alignment places the line around x 0: its middle here, its right or left edge in the other
    // cases. A line from 0 to 100 shifts by -50.
    case kTextAlignCenter:
        shift = -Snap((left + right) / 2.0f);
        break;
    case kTextAlignLeft:
        shift = -Snap(left);
        break;
    default:
        return;
    }
    MoveCharacters(first, lastMoved, shift, 0.0f);
}

// Meaningful after Layout. The x origin matches AlignLine's: a widest line of 100 spans 0 to 100
// left-aligned, -50 to 50 centred and -100 to 0 right-aligned.
Rectf TextMeshGenerator::GetBounds() const
{
    const float y = Snap(m_LowestY);
    const float height = Snap(m_HighestY) - y;
    const float w = Snap(m_WidestLine);
    switch (m_Alignment)
    {
    case kTextAlignLeft:
        return Rectf(0.0f, y, w, height);
    case kTextAlignCenter:
        return Rectf(-Snap(m_WidestLine / 2.0f), y, w, height);
    case kTextAlignRight:
        return Rectf(-w, y, std::fabs(w), height);
    default:
        return Rectf(0.0f, y, 0.0f, height);
    }
}
