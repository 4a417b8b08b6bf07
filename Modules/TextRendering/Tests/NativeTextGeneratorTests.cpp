// Populating a text generator: the missing font, the result counts, the box placement with the y
// flip, and the best-fit search, over the hand-made static font (TextTestSupport.h).
#include <gtest/gtest.h>

#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/Tests/TextTestSupport.h"

using TextRendering::Font;

namespace
{
TEST(TextAnchorOffset, PlacesTheBoundsByAnchorAndPivot)
{
    struct Case
    {
        int32_t anchor;
        Vector2f pivot;
        Vector3f expected;
    };
    // Box 100 x 50, bounds (0, 2, 20, 10).
    const Case cases[] = {
        {0, Vector2f(0.0f, 1.0f), Vector3f(0.0f, -2.0f, 0.0f)},
        {4, Vector2f(0.5f, 0.5f), Vector3f(0.0f, -7.0f, 0.0f)},
        {8, Vector2f(0.0f, 0.0f), Vector3f(100.0f, -12.0f, 0.0f)},
        {2, Vector2f(1.0f, 1.0f), Vector3f(0.0f, -2.0f, 0.0f)},
        // Beyond the grid: no anchor part, only the pivot's.
        {9, Vector2f(0.0f, 0.0f), Vector3f(0.0f, -50.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        const Vector3f offset =
            GetTextAnchorOffset(Vector2f(100.0f, 50.0f), Rectf(0.0f, 2.0f, 20.0f, 10.0f), c.anchor, c.pivot, false);
        EXPECT_EQ(offset.x, c.expected.x);
        EXPECT_EQ(offset.y, c.expected.y);
        EXPECT_EQ(offset.z, 0.0f);
    }
    const Vector3f snapped =
        GetTextAnchorOffset(Vector2f(101.0f, 51.0f), Rectf(0.0f, 0.0f, 20.0f, 10.0f), 4, Vector2f(0.0f, 0.0f), true);
    EXPECT_EQ(snapped.x, 51.0f);  // 50.5 rounds up
    EXPECT_EQ(snapped.y, -30.0f); // 20.5 - 51 = -30.5 rounds up
}

class NativeTextGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Settings.font = NewStaticFont();
        m_Settings.extents = Vector2f(100.0f, 50.0f);
        m_Settings.pivot = Vector2f(0.0f, 1.0f);
    }
    TextGenerationSettings m_Settings;
    NativeTextGenerator m_Generator;
};

TEST_F(NativeTextGeneratorTest, StartsEmptyWithZeroExtents)
{
    EXPECT_FALSE(m_Generator.IsPopulated());
    EXPECT_EQ(m_Generator.GetExtentsWidth(), 0.0f);
    EXPECT_EQ(m_Generator.GetExtentsHeight(), 0.0f);
    EXPECT_TRUE(m_Generator.GetVertices().empty());
}

TEST_F(NativeTextGeneratorTest, WithoutAFontReportsErrorFourAndKeepsTheResults)
{
    uint32_t error = 0;
    m_Generator.Populate("ab", m_Settings, &error);
    ASSERT_TRUE(m_Generator.IsPopulated());
    const size_t vertices = m_Generator.GetVertices().size();

    m_Settings.font = nullptr;
    m_Generator.Populate("abcdef", m_Settings, &error);
    EXPECT_EQ(error, 4u);
    EXPECT_FALSE(m_Generator.IsPopulated());
    EXPECT_EQ(m_Generator.GetVertices().size(), vertices);
}

TEST_F(NativeTextGeneratorTest, CountsVerticesCharactersAndLines)
{
    struct Case
    {
        const char* text;
        size_t vertices;
        size_t characters;
        size_t lines;
    };
    const Case cases[] = {{"", 4, 1, 1}, {"ab", 12, 3, 1}, {"a\nb", 16, 4, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        uint32_t error = 1;
        m_Generator.Populate(c.text, m_Settings, &error);
        EXPECT_EQ(error, 0u);
        EXPECT_TRUE(m_Generator.IsPopulated());
        EXPECT_EQ(m_Generator.GetVertices().size(), c.vertices);
        EXPECT_EQ(size_t(m_Generator.GetVertexCount()), c.vertices);
        EXPECT_EQ(m_Generator.GetCharacters().size(), c.characters);
        EXPECT_EQ(m_Generator.GetLines().size(), c.lines);
    }
}

TEST_F(NativeTextGeneratorTest, TopLeftAnchorPutsTheBlockBelowTheOriginWithYUp)
{
    m_Generator.Populate("ab", m_Settings, nullptr);
    const dynamic_array<UIVertex>& v = m_Generator.GetVertices();
    // 'a''s quad (1, 1)-(5, 8) in the layout's y-down frame.
    EXPECT_EQ(v[0].position.x, 1.0f);
    EXPECT_EQ(v[0].position.y, -1.0f);
    EXPECT_EQ(v[2].position.y, -8.0f);
    EXPECT_EQ(m_Generator.GetCharacters()[1].cursorPos.x, 6.0f);
    EXPECT_EQ(m_Generator.GetCharacters()[1].charWidth, 5.0f);
    EXPECT_EQ(m_Generator.GetLines()[0].topY, 0.0f);
    // The working extents carry the small margin that keeps an exact fit inside.
    EXPECT_EQ(m_Generator.GetExtentsWidth(), 100.0001f);
    EXPECT_EQ(m_Generator.GetExtentsHeight(), 50.0001f);
}

TEST_F(NativeTextGeneratorTest, MiddleCentreAnchorCentresTheBlockOnTheOrigin)
{
    m_Settings.anchor = 4;
    m_Settings.pivot = Vector2f(0.5f, 0.5f);
    m_Generator.Populate("ab", m_Settings, nullptr);
    const dynamic_array<UIVertex>& v = m_Generator.GetVertices();
    // The line is centred on its edges 0 and 11 (last cursor 6 plus width 5), snapped: shifted by
    // -6. The box offset is 0 across and 5 up: (50 - 10) / 2 - 25.
    EXPECT_EQ(v[0].position.x, -5.0f);
    EXPECT_EQ(v[5].position.x, 4.0f);
    EXPECT_EQ(v[0].position.y, 4.0f);
    EXPECT_EQ(m_Generator.GetLines()[0].topY, 5.0f);
}

TEST_F(NativeTextGeneratorTest, UpdatedBoundsReportTheTextSizeOnOverflowingAxes)
{
    m_Settings.updateBounds = true;
    m_Settings.horizontalOverflow = 1;
    m_Settings.verticalOverflow = 1;
    m_Generator.Populate("ab", m_Settings, nullptr);
    EXPECT_EQ(m_Generator.GetExtentsWidth(), 10.0f);
    EXPECT_EQ(m_Generator.GetExtentsHeight(), 10.0f);
}

TEST_F(NativeTextGeneratorTest, BestFitSearchesTheLargestSizeThatFits)
{
    // A line at size s is s pixels tall (ascent 0.8 s, descent 0.2 s).
    struct Case
    {
        float height;
        int32_t expected;
    };
    const Case cases[] = {{30.0f, 30}, {500.0f, 40}, {5.0f, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        m_Settings.extents = Vector2f(100.0f, c.height);
        m_Settings.fontSize = 20;
        m_Settings.bestFit = true;
        m_Settings.bestFitMinSize = 10;
        m_Settings.bestFitMaxSize = 40;
        m_Generator.Populate("a", m_Settings, nullptr);
        EXPECT_EQ(m_Generator.GetFontSizeUsed(), c.expected);
    }
    // Both axes overflowing: no search, the given size (capped at 500 after scaling).
    m_Settings.horizontalOverflow = m_Settings.verticalOverflow = 1;
    m_Settings.fontSize = 300;
    m_Settings.scaleFactor = 2.0f;
    m_Generator.Populate("a", m_Settings, nullptr);
    EXPECT_EQ(m_Generator.GetFontSizeUsed(), 500);
}
} // namespace
