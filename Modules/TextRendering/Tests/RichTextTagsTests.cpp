// Rich-text tag parsing: which texts hold tags, the records they give and the values tags carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/TextRendering/RichTextTags.h"
#include "Runtime/Core/Math/ColorRGBA.h"

namespace
{
dynamic_array<TextFormatChange> Parse(const std::u16string& text)
{
    dynamic_array<TextFormatChange> changes(kMemTempAlloc);
    ParseRichTextTags(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), changes);
    return changes;
}

struct RecordShape
{
    int32_t start;
    int32_t length;
    int32_t kind;
};

struct RecordCase
{
    const char* label;
    std::u16string text;
    std::vector<RecordShape> records;
};

class RichTextRecords : public testing::TestWithParam<RecordCase>
{
};

TEST_P(RichTextRecords, GiveTheExpectedStartsLengthsAndKinds)
{
    const RecordCase& c = GetParam();
    const dynamic_array<TextFormatChange> changes = Parse(c.text);
    ASSERT_EQ(changes.size(), c.records.size());
    for (size_t k = 0; k < changes.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(changes[k].start, c.records[k].start);
        EXPECT_EQ(changes[k].length, c.records[k].length);
        EXPECT_EQ(changes[k].kind, c.records[k].kind);
    }
}

const RecordCase kRecordCases[] = {
    {"BoldPair", u"<b>bold</b>", {{0, 3, 1}, {7, 4, 0x8001}}},
    {"ItalicNestedInColour",
     u"<color=red><i>x</i></color>",
     {{0, 11, 4}, {11, 3, 2}, {15, 4, 0x8002}, {19, 8, 0x8004}}},
    {"UpperCaseNames", u"<B>x</B><SIZE=3>y</Size>", {{0, 3, 1}, {4, 4, 0x8001}, {8, 8, 8}, {17, 7, 0x8008}}},
    // "b" and "i" end at the "=": what follows stays visible text inside the bold run.
    {"BoldWithValueEndsAtEquals", u"<b=1>x</b>", {{0, 3, 1}, {6, 4, 0x8001}}},
    {"MaterialPair", u"<material=2>m</material>", {{0, 12, 0x10}, {13, 11, 0x8010}}},
    {"QuadClosesItself", u"a<quad size=20 width=2 height=1>b", {{1, 31, 0x28}, {1, 0, 0x8028}}},
    {"QuadWithoutAttributes", u"<quad>", {{0, 6, 0x20}, {0, 0, 0x8020}}},
    {"QuadInsideBold", u"<b><quad></b>", {{0, 3, 1}, {3, 6, 0x20}, {3, 0, 0x8020}, {9, 4, 0x8001}}},
    // The low byte of U+0162 is 0x62, "b".
    {"LowByteCompletesName", u"<\u0162>x</b>", {{0, 3, 1}, {4, 4, 0x8001}}},
    {"PlainText", u"plain text", {}},
    {"UnclosedBold", u"<b>x", {}},
    {"CloseWithoutOpen", u"</b>x", {}},
    {"AttributeNameAsTag", u"<x>", {}},
    {"ClosingQuad", u"</quad>", {}},
    {"CrossedTags", u"<b><i>x</b></i>", {}},
    {"UnknownName", u"<bold>x", {}},
    {"LessThanAtEnd", u"x<", {}},
    {"ClosingTagWithValue", u"<b>x</b=1>", {}},
    {"EmptyText", u"", {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, RichTextRecords, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.label; });

struct ColourCase
{
    const char* label;
    std::u16string text;
    PackedColorRGBA expected;
};

class RichTextColours : public testing::TestWithParam<ColourCase>
{
};

TEST_P(RichTextColours, ParseOrFallBackToWhite)
{
    const ColourCase& c = GetParam();
    const dynamic_array<TextFormatChange> changes = Parse(c.text);
    ASSERT_EQ(changes.size(), 2u);
    const PackedColorRGBA color = PackedColorRGBA::FromUInt32(changes[0].color);
    EXPECT_EQ(color.r, c.expected.r);
    EXPECT_EQ(color.g, c.expected.g);
    EXPECT_EQ(color.b, c.expected.b);
    EXPECT_EQ(color.a, c.expected.a);
}

const ColourCase kColourCases[] = {
    {"ShortHex", u"<color=#f00>x</color>", {255, 0, 0, 255}},
    {"ShortHexWithAlpha", u"<color=#ff00>x</color>", {255, 255, 0, 0}},
    {"LongHexWithAlpha", u"<color=#ff000080>x</color>", {255, 0, 0, 128}},
    {"SingleQuotedName", u"<color='red'>x</color>", {255, 0, 0, 255}},
    {"DoubleQuotedName", u"<color=\"red\">x</color>", {255, 0, 0, 255}},
    {"UpperCaseName", u"<color=RED>x</color>", {255, 0, 0, 255}},
    {"FiveDigits", u"<color=#ff000>x</color>", {255, 255, 255, 255}},
    {"NotHex", u"<color=#ff00zz>x</color>", {255, 255, 255, 255}},
    {"Empty", u"<color=>x</color>", {255, 255, 255, 255}},
};

INSTANTIATE_TEST_SUITE_P(Values, RichTextColours, testing::ValuesIn(kColourCases),
                         [](const testing::TestParamInfo<ColourCase>& info) { return info.param.label; });

TEST(RichTextValues, SizeAndMaterialReadTheLeadingInteger)
{
    struct Case
    {
        std::u16string text;
        int32_t size;
        int32_t material;
    };
    const Case cases[] = {
        {u"<size=20>x</size>", 20, 0},         {u"<size=12px>x</size>", 12, 0},
        {u"<size=big>x</size>", 0, 0},         {u"<size=>x</size>", 0, 0},
        {u"<size='7'>x</size>", 7, 0},         {u"<material=3>x</material>", 0, 3},
        {u"<material=-1>x</material>", 0, -1},
    };
    for (const Case& c : cases)
    {
        const dynamic_array<TextFormatChange> changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].size, c.size);
        EXPECT_EQ(changes[0].material, c.material);
    }
}

void ExpectQuadRectangle(const TextFormatChange& change, float x, float y, float width, float height)
{
    EXPECT_EQ(change.quadX, x);
    EXPECT_EQ(change.quadY, y);
    EXPECT_EQ(change.quadWidth, width);
    EXPECT_EQ(change.quadHeight, height);
}

TEST(RichTextValues, QuadReadsItsAttributes)
{
    const dynamic_array<TextFormatChange> changes = Parse(u"<quad size=20 width=2 height=1>");
    ASSERT_EQ(changes.size(), 2u);
    for (const TextFormatChange& change : changes)
    {
        EXPECT_EQ(change.size, 20);
        ExpectQuadRectangle(change, 0.0f, 0.0f, 2.0f, 1.0f);
    }

    const dynamic_array<TextFormatChange> full =
        Parse(u"<quad material=2 color=#00ff00 x=0.25 y=0.5 width=0.125 height=0.75>");
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[0].kind, 0x20 | 0x10 | 4);
    EXPECT_EQ(full[0].material, 2);
    EXPECT_EQ(full[0].color, PackedColorRGBA(0, 255, 0, 255).AsUInt32());
    ExpectQuadRectangle(full[0], 0.25f, 0.5f, 0.125f, 0.75f);
    EXPECT_EQ(full[1].kind, 0x8000 | 0x20 | 0x10 | 4);
}

TEST(RichTextValues, QuadWithoutClosingBracketRunsToTheEnd)
{
    const dynamic_array<TextFormatChange> changes = Parse(u"ab<quad width=3");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].start, 2);
    EXPECT_EQ(changes[0].length, 13);
    EXPECT_EQ(changes[0].quadWidth, 3.0f);
}

TEST(RichTextValues, UnsetFieldsKeepTheirDefaults)
{
    const dynamic_array<TextFormatChange> changes = Parse(u"<b>x</b>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(changes[0].size, 0);
    EXPECT_EQ(changes[0].material, 0);
    ExpectQuadRectangle(changes[0], 0.0f, 0.0f, 1.0f, 1.0f);
}
} // namespace
