// The text mesh cache: which requests share an entry, how long an unused entry lives, the built
// mesh, the cursor queries, and the cases without any font.
#include <gtest/gtest.h>

#include <string>

#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

using TextRendering::Font;

namespace
{
// Each test builds settings through Request, hands them to GetTextMeshGenerator and judges the
// cache by whether two requests yield the same pointer, by the number of entries and by what an
// entry reports. Time is the frame number in m_Clock, which the tests set by hand before a lookup
// or a sweep, so ages are exact. The expected entry counts are absolute, so a test has to start
// with an empty cache. Requests point into strings held by m_Texts, which ties their validity to
// that vector.
class TextMeshCacheTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = NewStaticFont();
    }

    // The request carries a bare pointer and a length in UTF-16 code units, so the text has to
    // live elsewhere: here, in the last element of m_Texts. When the vector grows it moves its
    // strings, and a short string kept inside its own object changes address with it. A test that
    // uses an earlier request after making further ones therefore reserves room first.
    TextMeshRequest Request(const std::u16string& text)
    {
        m_Texts.push_back(text);
        TextMeshRequest request;
        request.text = reinterpret_cast<const uint16_t*>(m_Texts.back().data());
        request.length = int32_t(m_Texts.back().size());
        request.font = m_Font;
        return request;
    }

    Font* m_Font = nullptr;
    std::vector<std::u16string> m_Texts;
};

TEST_F(TextMeshCacheTest, EqualRequestsShareAnEntryAndAnyDifferenceMakesANewOne)
{
    // The variants below copy the text pointer of base and are looked up after more strings were
    // added; without the reserve that pointer could dangle.
    m_Texts.reserve(16);
    const TextMeshRequest base = Request(u"ab");
    CachedTextMesh* entry = GetTextMeshGenerator(base);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetTextMeshGenerator(Request(u"ab")), entry);

    // Each variant changes one setting of base, so a setting left out of the comparison would
    // return the first entry and fail the loop below.
    TextMeshRequest alpha = base;
    alpha.color.a = 254;
    TextMeshRequest wrap = base;
    wrap.wrapWidth = 3.0f;
    TextMeshRequest anchor = base;
    anchor.anchor = 4;
    TextMeshRequest text = Request(u"ba");
    TextMeshRequest rich = base;
    rich.richText = false;
    for (const TextMeshRequest* other : {&alpha, &wrap, &anchor, &text, &rich})
        EXPECT_NE(GetTextMeshGenerator(*other), entry);
    // The base entry plus five variants; the repeated "ab" request added nothing, although its
    // characters lie at another address.
    EXPECT_EQ(GetTextMeshCacheSize(), 6u);
}

TEST_F(TextMeshCacheTest, AnyAnchorMatchesTheFirstEntryWithTheSameSettings)
{
    TextMeshRequest placed = Request(u"ab");
    placed.anchor = 5;
    placed.alignment = 2;
    CachedTextMesh* entry = GetTextMeshGenerator(placed);
    TextMeshRequest any = Request(u"ab");
    // With this anchor the alignment is not compared either: the request does not ask for
    // alignment 2, yet the entry that has it answers.
    any.anchor = kTextAnchorAny;
    EXPECT_EQ(GetTextMeshGenerator(any), entry);
}

// Lookups go through an index by the exactly compared settings: among entries of one key the
// first made still answers, and answers again once an earlier one is swept away.
TEST_F(TextMeshCacheTest, TheFirstOfSeveralMatchingEntriesAnswersBeforeAndAfterASweep)
{
    m_Texts.reserve(16);
    m_Clock.frame = 1;
    TextMeshRequest first = Request(u"ab");
    first.anchor = 4;
    CachedTextMesh* older = GetTextMeshGenerator(first);
    m_Clock.frame = 5;
    TextMeshRequest second = Request(u"ab");
    second.anchor = 2;
    second.alignment = 2;
    CachedTextMesh* newer = GetTextMeshGenerator(second);
    ASSERT_NE(older, newer);
    TextMeshRequest any = Request(u"ab");
    any.anchor = kTextAnchorAny;
    EXPECT_EQ(GetTextMeshGenerator(any), older);
    // Entry "ab"/4 was last used on frame 5 by the lookup above; frame 11 drops it, not "ab"/2.
    m_Clock.frame = 8;
    // This hit stamps the newer entry with frame 8, which makes it the younger of the two at the
    // sweep.
    EXPECT_EQ(GetTextMeshGenerator(second), newer);
    // The older entry is now 6 frames past its last use and the newer one 3; an entry survives up
    // to 5.
    m_Clock.frame = 11;
    SweepTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    EXPECT_EQ(GetTextMeshGenerator(any), newer);

    // Both zeros of a setting are one setting.
    TextMeshRequest positive = Request(u"zero");
    positive.wrapWidth = 0.0f;
    TextMeshRequest negative = Request(u"zero");
    // The two zeros compare equal but differ in their sign bit, so a key hashed or compared by its
    // raw bytes would split them into two entries.
    negative.wrapWidth = -0.0f;
    EXPECT_EQ(GetTextMeshGenerator(negative), GetTextMeshGenerator(positive));
}

TEST_F(TextMeshCacheTest, AlignmentFromAnchorTakesTheAnchorsColumn)
{
    TextMeshRequest request = Request(u"ab");
    request.anchor = 5;
    request.alignment = kTextAlignFromAnchor;
    CachedTextMesh* entry = GetTextMeshGenerator(request);
    // Anchors number a grid of three columns row by row, so anchor 5 lies in column 5 % 3 = 2, the
    // right one.
    EXPECT_EQ(entry->GetAlignment(), 2);
    // A new entry stores anchor 9 as 0.
    TextMeshRequest any = Request(u"other");
    any.anchor = kTextAnchorAny;
    EXPECT_EQ(GetTextMeshGenerator(any)->GetAnchor(), 0);
}

TEST_F(TextMeshCacheTest, AnEntryUsedOnFrameTenIsKeptThroughFifteen)
{
    m_Clock.frame = 10;
    CachedTextMesh* entry = GetTextMeshGenerator(Request(u"ab"));
    EXPECT_EQ(entry->GetLastUsedFrame(), 10);
    // The sweep runs on every frame, so this also shows that sweeping does not itself count as a
    // use. The limit is inclusive: age 5 on frame 15 stays, age 6 on frame 16 goes.
    for (int32_t frame = 11; frame <= 15; ++frame)
    {
        m_Clock.frame = frame;
        SweepTextMeshCache();
        EXPECT_EQ(GetTextMeshCacheSize(), 1u) << frame;
    }
    m_Clock.frame = 16;
    SweepTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, AHitStampsTheFrameAndAFlushEmptiesTheCache)
{
    m_Clock.frame = 3;
    CachedTextMesh* entry = GetTextMeshGenerator(Request(u"ab"));
    m_Clock.frame = 8;
    EXPECT_EQ(GetTextMeshGenerator(Request(u"ab")), entry);
    EXPECT_EQ(entry->GetLastUsedFrame(), 8);
    // A flush ignores age: the entry was used on this very frame and still goes. The pointer in
    // entry must not be used after this.
    FlushTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, StaticFontsWarnAboutOverridesAndIgnoreThem)
{
    // The capture has to exist before the lookup, since the warning is logged during it.
    LogCapture log;
    TextMeshRequest request = Request(u"ab");
    request.fontSize = 20;
    CachedTextMesh* entry = GetTextMeshGenerator(request);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(entry->GetFontSize(), 0);
    // The override was dropped, so the plain request is the same entry.
    EXPECT_EQ(GetTextMeshGenerator(Request(u"ab")), entry);
}

TEST_F(TextMeshCacheTest, DynamicFontsKeepTheirSizeCappedAtFiveHundred)
{
    m_Font = NewDynamicFont(10);
    TextMeshRequest request = Request(u"");
    // A dynamic font honours the size, unlike the static one above, but 900 is stored as 500.
    request.fontSize = 900;
    EXPECT_EQ(GetTextMeshGenerator(request)->GetFontSize(), 500);
}

TEST_F(TextMeshCacheTest, WithoutAnyFontThereIsNoEntry)
{
    TextMeshRequest request = Request(u"ab");
    request.font = nullptr;
    // No built-in resources in this test: the built-in font is missing too.
    EXPECT_EQ(GetTextMeshGenerator(request), nullptr);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, TheMeshHoldsEveryQuadWithOneSubMeshPerMaterial)
{
    TextMeshRequest request = Request(u"<material=1>a</material>b");
    CachedTextMesh* entry = GetTextMeshGenerator(request);
    const Mesh* mesh = entry->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 61u);
    // The text is 25 code units long: 12 for the opening tag, 11 for the closing tag and the two
    // letters. Tag characters keep a quad each, and four more vertices close the text. The cursor
    // list likewise has 25 + 1 positions.
    EXPECT_EQ(mesh->GetVertexCount(), 4u * 25u + 4u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0xDu);
    EXPECT_EQ(entry->GetCursorPositions().size(), 26u);
}

TEST_F(TextMeshCacheTest, TextOffsetFollowsTheAnchor)
{
    struct Case
    {
        int32_t anchor;
        Vector2f expected;
    };
    // Rectangle (10, 20, 100, 50); the entry's bounds are 10 tall.
    const Case cases[] = {{0, Vector2f(10.0f, 20.0f)}, {4, Vector2f(60.0f, 40.0f)}, {8, Vector2f(110.0f, 60.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        TextMeshRequest request = Request(u"ab");
        request.anchor = c.anchor;
        // Only the vertical offset takes the text's size into account. Anchor 4 gives x = 10 + 100
        // / 2 = 60 and y = 20 + (50 - 10) / 2 = 40; anchor 8 gives x = 10 + 100 = 110 and y = 20 +
        // (50 - 10) = 60.
        const Vector2f offset = GetTextMeshGenerator(request)->GetTextOffset(Rectf(10.0f, 20.0f, 100.0f, 50.0f));
        EXPECT_EQ(offset.x, c.expected.x);
        EXPECT_EQ(offset.y, c.expected.y);
    }
}

TEST_F(TextMeshCacheTest, CursorPositionAndIndexWalkTheCharacters)
{
    CachedTextMesh* entry = GetTextMeshGenerator(Request(u"ab\nab"));
    const Rectf rect(0.0f, 0.0f, 100.0f, 100.0f);
    // Cursors: 'a' (0, 0), 'b' (6, 0), line feed (10, 0), then the second line 12 lower.
    EXPECT_EQ(entry->GetCursorPosition(rect, -3).x, 0.0f);
    EXPECT_EQ(entry->GetCursorPosition(rect, 1).x, 6.0f);
    EXPECT_EQ(entry->GetCursorPosition(rect, 4).y, 12.0f);
    // Indices are clamped to the stored cursors, here 0 to 5: -3 reads the first, and 99 the one
    // after the last 'b', at x = 10 on the second line.
    EXPECT_EQ(entry->GetCursorPosition(rect, 99).x, 10.0f);

    struct Case
    {
        Vector2f point;
        int32_t index;
    };
    // The height picks the line and then the nearer cursor wins: x = 5 is closer to 'b' at 6 than
    // to 'a' at 0, and x = 9 is closer to the line feed at 10. On the second line the indices go
    // on from 3.
    const Case cases[] = {
        {Vector2f(1.0f, 5.0f), 0},  {Vector2f(5.0f, 5.0f), 1},  {Vector2f(9.0f, 5.0f), 2},
        {Vector2f(1.0f, 17.0f), 3}, {Vector2f(7.0f, 17.0f), 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(entry->GetCursorIndex(rect, c.point), c.index);
    }
}
} // namespace
