// Text layout over the hand-made static font (see TextTestSupport.h): every expected value below is
// worked out from the font's metrics and the layout rules, not taken from a run.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

using TextRendering::Font;

namespace
{
void ExpectQuad(const std::vector<UIVertex>& vertices, int32_t character, float left, float top, float right,
                float bottom)
{
    SCOPED_TRACE(character);
    ASSERT_GE(vertices.size(), size_t(4 * character + 4));
    const UIVertex* q = vertices.data() + 4 * character;
    EXPECT_EQ(q[0].position.x, left);
    EXPECT_EQ(q[0].position.y, top);
    EXPECT_EQ(q[1].position.x, right);
    EXPECT_EQ(q[1].position.y, top);
    EXPECT_EQ(q[2].position.x, right);
    EXPECT_EQ(q[2].position.y, bottom);
    EXPECT_EQ(q[3].position.x, left);
    EXPECT_EQ(q[3].position.y, bottom);
}

void ExpectPosition(const LayoutRun& run, int32_t character, float x, float y)
{
    SCOPED_TRACE(character);
    ASSERT_LT(size_t(character), run.positions.size());
    EXPECT_EQ(run.positions[character].x, x);
    EXPECT_EQ(run.positions[character].y, y);
}

void ExpectRect(const Rectf& r, float x, float y, float width, float height)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
}

class TextMeshGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = NewStaticFont();
    }
    Font* m_Font = nullptr;
};

TEST_F(TextMeshGeneratorTest, EmptyTextGivesTheLineEndQuadAndOneLineAtTheBaseSize)
{
    const LayoutRun run(m_Font, u"");
    EXPECT_TRUE(run.fitted);
    EXPECT_EQ(run.vertexCount, 4);
    EXPECT_EQ(run.positions.size(), 1u);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0].startCharIdx, 0);
    EXPECT_EQ(run.lines[0].height, 12);
    EXPECT_EQ(run.lines[0].topY, 0.0f);
    EXPECT_EQ(run.lines[0].leading, 2.0f);
    // Ascent 8 above the first baseline at y = 8, descent 2 below it.
    ExpectRect(run.bounds, 0.0f, 0.0f, 0.0f, 10.0f);
}

TEST_F(TextMeshGeneratorTest, TwoGlyphsAreKernedAndMovedOntoTheFirstBaseline)
{
    const LayoutRun run(m_Font, u"ab");
    EXPECT_TRUE(run.fitted);
    EXPECT_EQ(run.vertexCount, 12);
    ASSERT_EQ(run.positions.size(), 3u);
    // 'a' at the pen, 'b' one pixel left of 'a''s advance (kerning -1), the line end after it.
    ExpectQuad(run.vertices, 0, 1.0f, 1.0f, 5.0f, 8.0f);
    ExpectQuad(run.vertices, 1, 5.0f, 0.0f, 10.0f, 8.0f);
    ExpectQuad(run.vertices, 2, 10.0f, 8.0f, 10.0f, 8.0f);
    // Cursors are stored before kerning, at the top of the line.
    ExpectPosition(run, 0, 0.0f, 0.0f);
    ExpectPosition(run, 1, 6.0f, 0.0f);
    ExpectPosition(run, 2, 10.0f, 0.0f);
    EXPECT_EQ(run.widths, (std::vector<float>{6.0f, 5.0f, 0.0f}));
    EXPECT_EQ(run.indices[0], (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    ExpectRect(run.bounds, 0.0f, 0.0f, 10.0f, 10.0f);

    const UIVertex* b = run.vertices.data() + 4;
    EXPECT_EQ(b[0].uv0.x, 0.25f);
    EXPECT_EQ(b[0].uv0.y, 0.5f);
    EXPECT_EQ(b[1].uv0.x, 0.5f);
    EXPECT_EQ(b[1].uv0.y, 0.5f);
    EXPECT_EQ(b[2].uv0.x, 0.5f);
    EXPECT_EQ(b[2].uv0.y, 0.0f);
    EXPECT_EQ(b[3].uv0.x, 0.25f);
    EXPECT_EQ(b[3].uv0.y, 0.0f);
}

TEST_F(TextMeshGeneratorTest, FlippedGlyphMapsItsCellTransposed)
{
    const LayoutRun run(m_Font, u"W");
    const UIVertex* q = run.vertices.data();
    // Cell (0.5, 0, 0.5, 0.25).
    EXPECT_EQ(q[0].uv0.x, 1.0f);
    EXPECT_EQ(q[0].uv0.y, 0.0f);
    EXPECT_EQ(q[1].uv0.x, 1.0f);
    EXPECT_EQ(q[1].uv0.y, 0.25f);
    EXPECT_EQ(q[2].uv0.x, 0.5f);
    EXPECT_EQ(q[2].uv0.y, 0.25f);
    EXPECT_EQ(q[3].uv0.x, 0.5f);
    EXPECT_EQ(q[3].uv0.y, 0.0f);
}

TEST_F(TextMeshGeneratorTest, AlignmentPlacesEachLineRelativeToZero)
{
    struct Case
    {
        int32_t alignment;
        float firstX;
        Rectf bounds;
    };
    const Case cases[] = {
        {kTextAlignLeft, 0.0f, Rectf(0.0f, 0.0f, 10.0f, 10.0f)},
        // The line's right edge is the last cursor plus its width: 6 + 5, the kerning not counted.
        {kTextAlignCenter, -5.5f, Rectf(-5.0f, 0.0f, 10.0f, 10.0f)},
        {kTextAlignRight, -11.0f, Rectf(-10.0f, 0.0f, 10.0f, 10.0f)},
        // Any other value leaves the line alone and reports no width.
        {7, 0.0f, Rectf(0.0f, 0.0f, 0.0f, 10.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        TextMeshGeneratorSettings settings;
        settings.alignment = c.alignment;
        const LayoutRun run(m_Font, u"ab", settings);
        ExpectPosition(run, 0, c.firstX, 0.0f);
        ExpectRect(run.bounds, c.bounds.x, c.bounds.y, c.bounds.width, c.bounds.height);
    }
}

TEST_F(TextMeshGeneratorTest, BoldTagsKeepASlotPerCodeUnitAndDrawFlat)
{
    const LayoutRun run(m_Font, u"<b>bold</b>",
                        []
                        {
                            TextMeshGeneratorSettings settings;
                            settings.richText = true;
                            return settings;
                        }());
    // 11 code units plus the line end.
    EXPECT_EQ(run.vertexCount, 48);
    EXPECT_EQ(run.positions.size(), 12u);
    for (int32_t tag : {0, 1, 2, 7, 8, 9, 10})
        EXPECT_EQ(run.widths[tag], 0.0f) << tag;
    EXPECT_EQ(run.widths[3], 5.0f);
    // The static font serves bold at style 0 and says so.
    EXPECT_EQ(run.errorWord, uint32_t(kTextErrorStyleOverride));
}

TEST_F(TextMeshGeneratorTest, UnbalancedMarkupIsLaidOutLiterally)
{
    TextMeshGeneratorSettings settings;
    settings.richText = true;
    const LayoutRun run(m_Font, u"<b>a", settings);
    EXPECT_EQ(run.errorWord, 0u);
    EXPECT_EQ(run.widths[0], 0.0f); // '<' is not in the font
    EXPECT_EQ(run.widths[1], 5.0f); // 'b' drawn as text
}

TEST_F(TextMeshGeneratorTest, MaterialTagsPickTheIndexList)
{
    TextMeshGeneratorSettings settings;
    settings.richText = true;
    {
        const LayoutRun run(m_Font, u"<material=2>a</material>b", settings);
        EXPECT_EQ(run.materialCount, 3);
        // 'a' is code unit 12, 'b' code unit 24.
        EXPECT_EQ(run.indices[2], (std::vector<uint16_t>{49, 50, 48, 50, 51, 48}));
        EXPECT_EQ(run.indices[0], (std::vector<uint16_t>{97, 98, 96, 98, 99, 96}));
    }
    {
        LogCapture log;
        const LayoutRun run(m_Font, u"<material=9>a</material>", settings);
        EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
        EXPECT_EQ(run.materialCount, 1);
        EXPECT_EQ(run.indices[0].size(), 6u);
    }
}

TEST_F(TextMeshGeneratorTest, ColourTagColoursItsGlyphs)
{
    TextMeshGeneratorSettings settings;
    settings.richText = true;
    settings.color = PackedColorRGBA(1, 2, 3, 4);
    const LayoutRun run(m_Font, u"<color=#ff000080>a</color>b", settings);
    // 'a' is code unit 17, 'b' code unit 26.
    const UIVertex* a = run.vertices.data() + 4 * 17;
    const UIVertex* b = run.vertices.data() + 4 * 26;
    for (int32_t v = 0; v < 4; ++v)
    {
        EXPECT_EQ(a[v].color.r, 255);
        EXPECT_EQ(a[v].color.a, 128);
        EXPECT_EQ(b[v].color.r, 1);
        EXPECT_EQ(b[v].color.a, 4);
    }
}

TEST_F(TextMeshGeneratorTest, SizeTagsScaleTheLineMetrics)
{
    struct Case
    {
        const char16_t* text;
        float scaleFactor;
        int32_t lineHeight;
        float firstBaselineAscent;
    };
    // A size n becomes (int)(n * scale factor), a size 0 (int)(base size * scale factor); the line is
    // measured at its largest size: height 12 * size / 10, ascent 8 * size / 10.
    const Case cases[] = {
        {u"<size=0>a</size>", 2.0f, 24, 16.0f},
        {u"<size=15>a</size>", 2.0f, 36, 24.0f},
        {u"<size=15>a</size>", 1.0f, 18, 12.0f},
        {u"a", 2.0f, 12, 8.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lineHeight);
        TextMeshGeneratorSettings settings;
        settings.richText = true;
        settings.scaleFactor = c.scaleFactor;
        const LayoutRun run(m_Font, c.text, settings);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0].height, c.lineHeight);
        // The flat quad of the line end sits on the baseline.
        EXPECT_EQ(run.vertices[run.vertexCount - 4].position.y, c.firstBaselineAscent);
    }
}

TEST_F(TextMeshGeneratorTest, InlineQuadTakesOneSlotAndKernsTheNextGlyphAgainstZero)
{
    TextMeshGeneratorSettings settings;
    settings.richText = true;
    const LayoutRun run(m_Font, u"<quad>a", settings);
    // The quad: the base size 10 square on the baseline at y = 8.
    ExpectQuad(run.vertices, 0, 0.0f, -2.0f, 10.0f, 8.0f);
    EXPECT_EQ(run.indices[0][0], 1);
    EXPECT_EQ(run.widths[0], 10.0f);
    for (int32_t flat = 1; flat < 6; ++flat)
        EXPECT_EQ(run.widths[flat], 0.0f);
    // 'a' kerned by the (0, 'a') pair: pen at 10 - 2.
    ExpectQuad(run.vertices, 6, 9.0f, 1.0f, 13.0f, 8.0f);
    ExpectPosition(run, 6, 10.0f, 0.0f);
}

TEST_F(TextMeshGeneratorTest, TabsStopAtMultiplesOfTheTabWidth)
{
    struct Case
    {
        int32_t tabSize;
        float tabWidth; // of the tab character
        float bLeft;
    };
    // Tab width = tab size * the space's advance 3; 'b' is kerned against 'a' across the tab. A tab
    // size of 0 gives a width of 1 pixel instead of a division by zero.
    const Case cases[] = {{4, 6.0f, 11.0f}, {1, 3.0f, 8.0f}, {0, 1.0f, 6.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tabSize);
        TextMeshGeneratorSettings settings;
        settings.tabSize = c.tabSize;
        const LayoutRun run(m_Font, u"a\tb", settings);
        EXPECT_EQ(run.widths[1], c.tabWidth);
        EXPECT_EQ(run.vertices[8].position.x, c.bLeft);
    }
}

TEST_F(TextMeshGeneratorTest, WrapsBetweenWordsAndKeepsFitting)
{
    TextMeshGeneratorSettings settings;
    settings.extents = Vector2f(15.0f, FLT_MAX);
    const LayoutRun run(m_Font, u"aa aa", settings);
    EXPECT_TRUE(run.fitted);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[1].startCharIdx, 3);
    // Second baseline one line spacing (12) below the first (8).
    EXPECT_EQ(run.lines[1].topY, 12.0f);
    ExpectPosition(run, 3, 0.0f, 12.0f);
    ExpectQuad(run.vertices, 3, 1.0f, 13.0f, 5.0f, 20.0f);
    // The widest line counts the blank before the wrapped word.
    ExpectRect(run.bounds, 0.0f, 0.0f, 15.0f, 22.0f);
}

TEST_F(TextMeshGeneratorTest, BreaksAWordWiderThanTheLineAndReportsNoFit)
{
    TextMeshGeneratorSettings settings;
    settings.extents = Vector2f(10.0f, FLT_MAX);
    const LayoutRun run(m_Font, u"aaa", settings);
    EXPECT_FALSE(run.fitted);
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[1].startCharIdx, 1);
    EXPECT_EQ(run.lines[2].startCharIdx, 2);
    ExpectQuad(run.vertices, 2, 1.0f, 25.0f, 5.0f, 32.0f);
}

TEST_F(TextMeshGeneratorTest, VerticalLimitStopsAtTheFirstLineThatDoesNotFit)
{
    TextMeshGeneratorSettings settings;
    settings.extents = Vector2f(0.0f, 15.0f);
    const LayoutRun cut(m_Font, u"a\na", settings);
    EXPECT_FALSE(cut.fitted);
    // The rejected line's first quad stays as the trailing quad; its line gets no record.
    EXPECT_EQ(cut.vertexCount, 12);
    EXPECT_EQ(cut.positions.size(), 2u);
    EXPECT_EQ(cut.lines.size(), 1u);

    settings.generateOutOfBounds = true;
    const LayoutRun beyond(m_Font, u"a\na", settings);
    EXPECT_FALSE(beyond.fitted);
    EXPECT_EQ(beyond.vertexCount, 16);
    EXPECT_EQ(beyond.lines.size(), 2u);
}

TEST_F(TextMeshGeneratorTest, OverlongTextIsCutToSixteenBitIndices)
{
    LogCapture log;
    const LayoutRun run(m_Font, std::u16string(16383, u'a'));
    EXPECT_TRUE(log.Contains("String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(run.positions.size(), 16383u);
    EXPECT_EQ(run.vertexCount, 4 * 16383);
}

TEST_F(TextMeshGeneratorTest, ADestinationShorterThanTheTextLaysOutWhatFits)
{
    const std::u16string text = u"abab";
    for (size_t room : {0u, 2u, 9u})
    {
        SCOPED_TRACE(room);
        dynamic_array<UIVertex> destination(kMemTempAlloc);
        destination.resize_initialized(room, UIVertex());
        TextMeshGeneratorSettings settings;
        settings.text = reinterpret_cast<const uint16_t*>(text.data());
        settings.length = int32_t(text.size());
        settings.font = m_Font;
        TextMeshGenerator generator(destination, settings);
        generator.Prepare();
        generator.Layout(nullptr);
        // Whole quads only, the line end included: room for (room - 4) / 4 characters, at least none.
        const int32_t characters = room < 4 ? 0 : int32_t(room - 4) / 4;
        EXPECT_EQ(generator.GetCharacterLimit(), characters);
        EXPECT_EQ(generator.GetVertexCount(), 4 * characters + 4);
        EXPECT_LE(size_t(generator.GetVertexCount()), destination.size());
    }
}

TEST_F(TextMeshGeneratorTest, PixelGridThatIsNoPositiveNumberCountsAsOne)
{
    TextMeshGeneratorSettings settings;
    settings.pixelSnapping = true;
    settings.pixelGrid = 1.0f;
    const LayoutRun reference(m_Font, u"ab", settings);
    for (float grid : {0.0f, -2.0f, NAN, INFINITY})
    {
        SCOPED_TRACE(grid);
        settings.pixelGrid = grid;
        const LayoutRun run(m_Font, u"ab", settings);
        ASSERT_EQ(run.vertexCount, reference.vertexCount);
        for (int32_t v = 0; v < run.vertexCount; ++v)
        {
            EXPECT_EQ(run.vertices[v].position.x, reference.vertices[v].position.x);
            EXPECT_EQ(run.vertices[v].position.y, reference.vertices[v].position.y);
        }
    }
}

TEST_F(TextMeshGeneratorTest, SnappingRoundsToThePixelGrid)
{
    Font* font = NewStaticFont("Half");
    font->GetImpl().m_Ascent = 8.3f;
    TextMeshGeneratorSettings settings;
    settings.pixelSnapping = true;
    settings.pixelGrid = 2.0f;
    // Glyphs are looked up at the grid as their scale: none is stored at scale 2, so only the
    // metrics show; the ascent 8.3 snaps to 8.5 on a half-pixel grid.
    const LayoutRun run(font, u"", settings);
    EXPECT_EQ(run.vertices[0].position.y, 8.5f);
}
} // namespace
