// Populating a managed text generator: overflow and best fit around the layout engine, then the
// result moved into its box and turned y-up.
#include "Modules/TextRendering/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Modules/TextRendering/TextFontAccess.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Strings/UTF8.h"

namespace
{
const int32_t kMaxFontSize = 500;

// Rounds down, so size 14 at scale 1.25 is 17.5 and gives 17. The limits are tested before the
// cast because converting a float outside the int32_t range is undefined.
int32_t ScaledSize(int32_t size, float scaleFactor)
{
    const float scaled = std::floor(float(size) * scaleFactor);
    // Not a number (a scale factor that is none) is served at the largest size, as a huge one is.
    if (!(scaled == scaled) || scaled >= float(kMaxFontSize))
        return kMaxFontSize;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(scaled);
}

int32_t AlignmentFromAnchor(int32_t anchor)
{
    if (anchor < 0 || anchor > 8)
        return kTextAlignLeft;
    // The anchors run in rows of three, so the remainder is the column: anchor 4, the middle one,
    // gives 1, which is centred.
    return anchor % 3;
}
} // namespace

// Works y-down. For a 100 x 50 box, bounds with y 2 and height 20, anchor 4 and pivot (0.5, 0.5),
// x is 50 - 50 = 0 and y is 13 - 25 = -12, so the text spans -10 to 10 around the pivot. An anchor
// outside 0 to 8 leaves just the pivot's shift.
Vector3f GetTextAnchorOffset(const Vector2f& box, const Rectf& bounds, int32_t anchor, const Vector2f& pivot, bool snap)
{
    const float w = box.x, h = box.y;
    float x = 0.0f;
    float y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int32_t column = anchor % 3;
        const int32_t row = anchor / 3;
        x = column == 1 ? w / 2.0f : (column == 2 ? w : 0.0f);
        if (row == 0)
            y = -bounds.y;
        else if (row == 1)
            y = (h - bounds.height) / 2.0f - bounds.y;
        else
            y = h - (bounds.y + bounds.height);
    }
    x -= pivot.x * w;
    // The pivot counts up from the bottom while y here runs down, hence 1 - pivot.y.
    y -= (1.0f - pivot.y) * h;
    if (snap)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0.0f);
}

NativeTextGenerator::NativeTextGenerator() : m_Vertices(kMemFont), m_Characters(kMemFont), m_Lines(kMemFont) {}

void NativeTextGenerator::Populate(const core::string& text, const TextGenerationSettings& settings,
                                   uint32_t* errorWord)
{
    if (errorWord)
        *errorWord = 0;
    // Cleared before the font test: after a call without a font the earlier vertices and lines
    // remain, but IsPopulated answers false.
    m_Populated = false;
    if (settings.font == nullptr)
    {
        if (errorWord)
            *errorWord = kTextErrorNoFont;
        return;
    }
    TextRendering::Font& font = *settings.font;
    const int32_t alignment = AlignmentFromAnchor(settings.anchor);

    // The small margin keeps rounding in the product from shutting out text that fills the box
    // exactly. It is also part of the reported extents below.
    const Vector2f working(settings.extents.x * settings.scaleFactor + 0.0001f,
                           settings.extents.y * settings.scaleFactor + 0.0001f);
    Vector2f layoutExtents = working;
    if (settings.horizontalOverflow == 1)
        layoutExtents.x = FLT_MAX;
    if (settings.verticalOverflow == 1)
        layoutExtents.y = FLT_MAX;
    // With both directions free to overflow there is no edge to fit the text against.
    const bool bestFit = settings.bestFit && !(settings.horizontalOverflow == 1 && settings.verticalOverflow == 1);

    int32_t size = settings.fontSize;
    if (size == 0)
        size = GetFontIsDynamic(font) ? GetFontLayoutMetrics(font).fontSize : 0;
    size = ScaledSize(size, settings.scaleFactor);
    int32_t minimum = ScaledSize(settings.bestFitMinSize, settings.scaleFactor);
    int32_t maximum = ScaledSize(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), settings.scaleFactor);
    // A negative scale factor turns the order of the two limits round, and std::clamp needs its
    // lower bound not to exceed the upper one, hence the std::min.
    int32_t current = bestFit ? std::clamp(size, std::min(minimum, maximum), maximum) : size;
    // Stays fixed through the search. Each pass passes the size it tries as a ratio to it: 15
    // against a base of 20 is 0.75.
    const int32_t baseSize = current;

    // The layout works on UTF-16; the vertex array is sized by the UTF-8 bytes, which is never
    // fewer than the units.
    dynamic_array<uint16_t> units(text.size(), kMemTempAlloc);
    size_t unitCount = 0;
    UTF8ToUTF16(text.c_str(), text.size(), units.data(), &unitCount);

    Rectf bounds;
    dynamic_array<Vector2f> positions(kMemTempAlloc);
    dynamic_array<float> widths(kMemTempAlloc);
    dynamic_array<UILineInfo> lines(kMemTempAlloc);
    int32_t vertexCount = 0;
    for (;;)
    {
        m_Vertices.resize_initialized(4 * text.size() + 4, UIVertex());
        TextMeshGeneratorSettings run;
        run.text = units.data();
        run.length = int32_t(unitCount);
        run.font = &font;
        run.color = settings.color;
        run.style = settings.fontStyle;
        run.pixelSize = baseSize;
        run.sizeRatio = baseSize == 0 ? 1.0f : float(current) / float(baseSize);
        run.extents = layoutExtents;
        run.lineSpacing = settings.lineSpacing;
        run.scaleFactor = settings.scaleFactor;
        run.pixelGrid = 1.0f;
        run.pixelSnapping = true;
        run.tabSize = 4;
        run.alignment = alignment;
        run.richText = settings.richText;
        run.generateOutOfBounds = settings.generateOutOfBounds;
        run.alignByGeometry = settings.alignByGeometry;

        TextMeshGenerator generator(m_Vertices, run);
        generator.Prepare();
        const bool fitted = generator.Layout(errorWord);
        // A binary search for the largest size that fits. With limits 10 and 20, a start of 14 and
        // 15 the largest that fits, it tries 14, 17, 15 and 16, then lays out once more at 15 and
        // leaves. If nothing fits, it ends at the minimum.
        if (bestFit && minimum < maximum)
        {
            if (fitted)
                minimum = current;
            else
                maximum = int32_t(std::max<int64_t>(int64_t(current) - 1, INT32_MIN));
            // Rounding up is what ends the search: with limits 15 and 16, rounding down would try
            // 15 again forever. The 64-bit sum cannot overflow.
            current = int32_t((int64_t(minimum) + maximum + 1) / 2);
            continue;
        }
        bounds = generator.GetBounds();
        // Copied out because the generator ends with this pass of the loop.
        positions = generator.GetCharacterPositions();
        widths = generator.GetCharacterWidths();
        lines = generator.GetLines();
        vertexCount = generator.GetVertexCount();
        break;
    }
    m_FontSizeUsed = current;

    // The text's own size is reported just for a direction that may overflow, and when
    // updateBounds asks for it. The anchor is then placed against the same size.
    const float reportedWidth = settings.updateBounds && settings.horizontalOverflow == 1 ? bounds.width : working.x;
    const float reportedHeight = settings.updateBounds && settings.verticalOverflow == 1 ? bounds.height : working.y;
    m_ExtentsWidth = reportedWidth;
    m_ExtentsHeight = reportedHeight;
    const Vector3f offset =
        GetTextAnchorOffset(Vector2f(reportedWidth, reportedHeight), bounds, settings.anchor, settings.pivot, true);

    for (int32_t k = 0; k < vertexCount; ++k)
    {
        Vector3f& p = m_Vertices[k].position;
        // The offset is y-down like the layout, so it is added before the sign changes: y 5 with
        // offset -12 becomes 7. The cursors and line tops below must follow the same order to stay
        // in step with the glyphs.
        p = Vector3f(p.x + offset.x, -(p.y + offset.y), p.z + offset.z);
    }
    m_Characters.resize_initialized(positions.size(), UICharInfo());
    for (size_t k = 0; k < positions.size(); ++k)
    {
        m_Characters[k].cursorPos = Vector2f(positions[k].x + offset.x, -(positions[k].y + offset.y));
        m_Characters[k].charWidth = widths[k];
    }
    m_Lines.resize_initialized(lines.size(), UILineInfo());
    for (size_t k = 0; k < lines.size(); ++k)
    {
        m_Lines[k] = lines[k];
        m_Lines[k].topY = -(lines[k].topY + offset.y);
    }
    m_VertexCount = vertexCount;
    // Drops the unused tail of the array, which was sized from the byte count.
    m_Vertices.resize(vertexCount);
    m_Populated = true;
}
