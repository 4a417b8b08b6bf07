// The font asset: its stored bytes and type tree, the conversions of older stored
// versions (legacy grid fonts among them, with their ranges checked), the glyph
// lookup with case conversion and size limits, and what a load does to a font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace TextRendering
{

namespace
{
typedef FontTest FontAssetTest;

// Little-endian stream assembly for golden data.
struct Bytes
{
    std::vector<uint8_t> bytes;
    Bytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return Raw(&v, 2); }
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& Ref() { return I32(0).I64(0); }
    Bytes& I64(int64_t v) { return Raw(&v, 8); }
    Bytes& Text(const char* text)
    {
        I32(int32_t(strlen(text)));
        Raw(text, strlen(text));
        return Align();
    }
    Bytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    Bytes& Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
};

// A font as older versions stored it: the fields a version had, in its order.
struct StoredFont
{
    int16_t version = 5;
    core::string name;
    float lineSpacing = 10.0f;
    float fontSize = 16.0f;
    int32_t asciiStartOffset = 0;
    int32_t convertCase = 0;
    std::vector<CharacterInfo> rects;
    // The glyphs' version, and the name their advance is stored under (version 1 called it "width").
    int16_t glyphVersion = 2;
    const char* glyphAdvanceName = "advance";
    bool gridFont = false;
    int32_t countX = 0, countY = 0;
    std::vector<std::pair<int32_t, float>> perCharacterKerning;
    float pixelScale = 0.1f;
    float ascent = 0.0f;
    float descent = 0.0f;

    struct StoredGlyph
    {
        CharacterInfo info;
        // The type tree is built from a default element, so the layout is chosen for all of them.
        static inline int16_t s_Version = 2;
        static inline const char* s_AdvanceName = "advance";
        static const char* GetTypeString() { return "CharacterInfo"; }
        template <class V> void Transfer(V& transfer)
        {
            CharacterInfo copy = info;
            uint32_t index = uint32_t(copy.index);
            transfer.SetVersion(s_Version);
            transfer.Transfer(index, "index");
            transfer.Transfer(copy.uv, "uv");
            transfer.Transfer(copy.vert, "vert");
            transfer.Transfer(copy.advance, s_AdvanceName);
            transfer.Transfer(copy.flipped, "flipped");
            transfer.Align();
        }
    };

    static const char* GetTypeString() { return "Font"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        TestReference material;
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(fontSize, "m_FontSize");
        TestReference texture;
        transfer.Transfer(texture, "m_Texture");
        transfer.Align();
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        float tracking = 1.0f;
        transfer.Transfer(tracking, "m_Tracking");
        int32_t spacing = 0, padding = 1;
        transfer.Transfer(spacing, "m_CharacterSpacing");
        transfer.Transfer(padding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        std::vector<StoredGlyph> glyphs;
        for (const CharacterInfo& info : rects)
            glyphs.push_back(StoredGlyph{info});
        StoredGlyph::s_Version = glyphVersion;
        StoredGlyph::s_AdvanceName = glyphAdvanceName;
        transfer.Transfer(glyphs, "m_CharacterRects");
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            if (gridFont)
            {
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
            }
        }
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Align();
        transfer.Transfer(ascent, "m_Ascent");
        if (version >= 5)
            transfer.Transfer(descent, "m_Descent");
    }
};

// Reads the stored form into a new font through its own type tree, as a file of that version would.
Font* ReadStored(FontTest& test, StoredFont& stored, Font* font)
{
    (void)test;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    SafeReadObjectBytes(*font, tree, bytes);
    return font;
}

CharacterInfo Glyph(int32_t index, float advance, float width = 5.0f)
{
    CharacterInfo info;
    info.index = index;
    info.uv = Rectf(0.25f, 0.5f, 0.125f, -0.0625f);
    info.vert = Rectf(1.0f, 2.0f, width, -6.0f);
    info.advance = advance;
    return info;
}

std::vector<std::string> NodeTypes(const TypeTree& tree, const std::vector<const char*>& paths)
{
    std::vector<std::string> types;
    for (const char* path : paths)
    {
        const TypeTreeIterator node = FindNodeByPath(tree.Root(), path);
        types.push_back(node.IsNull() ? std::string("<none>") : std::string(node.Type()));
    }
    return types;
}
} // namespace

// The bytes of a static font with one glyph and one kerning pair; a glyph is 44 bytes.
TEST_F(FontAssetTest, GoldenBytesOfAStaticFont)
{
    Font* font = NewFont("F");
    font->SetTexture(PPtr<Texture>());
    font->SetLineSpacing(10.0f);
    font->SetFontSize(16);
    FontImpl& impl = font->GetImpl();
    CharacterInfo glyph = Glyph(65, 7.0f);
    glyph.flipped = true;
    impl.m_CharacterRects.push_back(glyph);
    impl.m_KerningValues.push_back(KerningEntry(std::make_pair(uint16_t(65), uint16_t(86)), -1.5f));
    impl.m_Ascent = 12.0f;
    impl.m_Descent = -3.0f;
    impl.m_DefaultStyle = 2;
    impl.m_FontNames.push_back(core::string("Sans"));
    impl.m_FontRenderingMode = 1;

    const std::vector<uint8_t> expected = Bytes()
                                              .Text("F")
                                              .F32(10.0f)
                                              .Ref()
                                              .F32(16.0f)
                                              .Ref()
                                              .I32(0)     // ascii start offset
                                              .F32(1.0f)  // tracking
                                              .I32(0)     // character spacing
                                              .I32(1)     // character padding
                                              .I32(0)     // convert case
                                              .I32(1)     // one glyph
                                              .I32(65)    // index
                                              .F32(0.25f) // uv
                                              .F32(0.5f)
                                              .F32(0.125f)
                                              .F32(-0.0625f)
                                              .F32(1.0f) // vert
                                              .F32(2.0f)
                                              .F32(5.0f)
                                              .F32(-6.0f)
                                              .F32(7.0f) // advance
                                              .U8(1)     // flipped
                                              .Align()
                                              .I32(1) // one kerning pair
                                              .U16(65)
                                              .U16(86)
                                              .F32(-1.5f)
                                              .F32(0.1f)  // pixel scale
                                              .I32(0)     // no font bytes
                                              .F32(12.0f) // ascent
                                              .F32(-3.0f) // descent
                                              .I32(2)     // default style
                                              .I32(1)     // one name
                                              .Text("Sans")
                                              .I32(0) // no fallback fonts
                                              .I32(1) // rendering mode
                                              .bytes;
    const std::vector<uint8_t> written = ToVector(WriteObjectBytes(*font));
    EXPECT_EQ(written, expected);
    // The glyph's share: count, then 44 bytes up to the kerning table's count.
    const size_t glyphStart = Bytes().Text("F").bytes.size() + 4 + 12 + 4 + 12 + 20 + 4;
    EXPECT_EQ(written.size() - glyphStart - (expected.size() - glyphStart - 44), 44u);

    // Both readers give the font back.
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        Font* read = NewFont("R");
        ByteArray bytes = WriteObjectBytes(*font);
        if (safe)
        {
            TypeTree tree;
            BuildObjectTypeTree(*font, tree);
            SafeReadObjectBytes(*read, tree, bytes);
        }
        else
            ReadObjectBytes(*read, bytes);
        EXPECT_STREQ(read->GetName(), "F");
        EXPECT_EQ(read->GetFontSize(), 16);
        const FontImpl& r = read->GetImpl();
        ASSERT_EQ(r.m_CharacterRects.size(), 1u);
        EXPECT_EQ(r.m_CharacterRects[0].index, 65);
        EXPECT_EQ(r.m_CharacterRects[0].advance, 7.0f);
        EXPECT_TRUE(r.m_CharacterRects[0].flipped);
        EXPECT_EQ(r.m_CharacterRects[0].scale, 1.0f);
        ASSERT_EQ(r.m_KerningValues.size(), 1u);
        EXPECT_EQ(r.m_KerningValues[0].second, -1.5f);
        ASSERT_EQ(r.m_FontNames.size(), 1u);
        EXPECT_EQ(r.m_FontNames[0], "Sans");
        EXPECT_EQ(r.m_Descent, -3.0f);
        EXPECT_EQ(r.m_FontRenderingMode, 1);
    }
}

TEST_F(FontAssetTest, TypeTreeNamesEveryStoredField)
{
    Font* font = NewFont();
    TypeTree tree;
    BuildObjectTypeTree(*font, tree);
    EXPECT_EQ(tree.Root()->m_Version, 5);
    const std::vector<const char*> paths = {"m_Name",
                                            "m_LineSpacing",
                                            "m_DefaultMaterial",
                                            "m_FontSize",
                                            "m_Texture",
                                            "m_AsciiStartOffset",
                                            "m_Tracking",
                                            "m_CharacterSpacing",
                                            "m_CharacterPadding",
                                            "m_ConvertCase",
                                            "m_CharacterRects.Array.data",
                                            "m_CharacterRects.Array.data.index",
                                            "m_CharacterRects.Array.data.flipped",
                                            "m_KerningValues",
                                            "m_KerningValues.Array.data",
                                            "m_KerningValues.Array.data.first",
                                            "m_KerningValues.Array.data.first.first",
                                            "m_KerningValues.Array.data.second",
                                            "m_PixelScale",
                                            "m_FontData.Array.data",
                                            "m_Ascent",
                                            "m_Descent",
                                            "m_DefaultStyle",
                                            "m_FontNames.Array.data",
                                            "m_FallbackFonts.Array.data",
                                            "m_FontRenderingMode"};
    const std::vector<std::string> expected = {
        "string",     "float", "PPtr<Material>", "float",        "PPtr<Texture>", "int",   "float",        "int",
        "int",        "int",   "CharacterInfo",  "unsigned int", "bool",          "map",   "pair",         "pair",
        "UInt16",     "float", "float",          "char",         "float",         "float", "unsigned int", "string",
        "PPtr<Font>", "int"};
    EXPECT_EQ(NodeTypes(tree, paths), expected);
    EXPECT_EQ(FindNodeByPath(tree.Root(), "m_CharacterRects.Array.data")->m_Version, 2);

    struct Flag
    {
        const char* path;
        bool hidden;
    };
    const Flag flags[] = {{"m_LineSpacing", false},  {"m_DefaultMaterial", false},  {"m_FontSize", true},
                          {"m_Texture", true},       {"m_ConvertCase", false},      {"m_KerningValues", true},
                          {"m_PixelScale", true},    {"m_FontData", true},          {"m_FontNames", true},
                          {"m_FallbackFonts", true}, {"m_FontRenderingMode", false}};
    for (const Flag& f : flags)
        EXPECT_EQ((FindNodeByPath(tree.Root(), f.path)->m_MetaFlag & kFieldHiddenFlag) != 0, f.hidden) << f.path;
}

// The remap visits the default material, the texture and each fallback font, the last two hidden,
// and writes the answers back.
TEST_F(FontAssetTest, RemapVisitsTheMaterialTheTextureAndTheFallbacks)
{
    Font* font = NewFont();
    Font* fallback = NewFont("Fallback");
    const int32_t textureID = font->GetTexture().GetInstanceID();
    font->SetMaterialInstanceID(77);
    font->GetImpl().m_FallbackFonts.push_back(PPtr<Font>(fallback));
    RecordingIDFunctor functor(1000);
    InstanceIDRemapTransfer remap(&functor, true);
    font->TransferInstanceIDRemap(remap);
    const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {
        {77, 0}, {textureID, kFieldHiddenFlag}, {fallback->GetInstanceID(), kFieldHiddenFlag}};
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(font->GetMaterial().instanceID, 1077);
    EXPECT_EQ(font->GetTexture().GetInstanceID(), textureID + 1000);
    EXPECT_EQ(font->GetImpl().m_FallbackFonts[0].GetInstanceID(), fallback->GetInstanceID() + 1000);
}

// A dynamic font's rendered glyphs belong to this run's texture: an empty table is written,
// and a stored table is read and dropped.
TEST_F(FontAssetTest, DynamicFontsNeitherWriteNorReadGlyphs)
{
    Font* font = NewFont("D");
    font->SetTexture(PPtr<Texture>());
    font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
    for (int i = 0; i < 40; ++i)
        font->GetImpl().m_CharacterRects.push_back(Glyph(i, 3.0f));
    const ByteArray written = WriteObjectBytes(*font);
    const size_t countAt = Bytes().Text("D").bytes.size() + 4 + 12 + 4 + 12 + 20;
    int32_t count = -1;
    memcpy(&count, written.data() + countAt, 4);
    EXPECT_EQ(count, 0);

    StoredFont stored;
    stored.convertCase = kDynamicFontConvertCase;
    stored.rects = {Glyph(1, 2.0f), Glyph(2, 2.0f)};
    Font* read = ReadStored(*this, stored, NewFont());
    EXPECT_TRUE(read->GetImpl().m_CharacterRects.empty());
}

TEST_F(FontAssetTest, OlderVersionsAreConvertedOnRead)
{
    struct Case
    {
        int16_t version;
        float lineSpacing, ascent, descent;
        float expectedLineSpacing, expectedDescent;
    };
    // Version 1 stored the spacing one short; versions up to 4 had no descent.
    const Case cases[] = {
        {1, 10.0f, 12.0f, 99.0f, 11.0f, 1.0f},
        {4, 15.0f, 12.0f, 99.0f, 15.0f, -3.0f},
        {5, 15.0f, 12.0f, -4.0f, 15.0f, -4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        StoredFont stored;
        stored.version = c.version;
        stored.lineSpacing = c.lineSpacing;
        stored.ascent = c.ascent;
        stored.descent = c.descent;
        Font* font = ReadStored(*this, stored, NewFont());
        EXPECT_EQ(font->GetLineSpacing(), c.expectedLineSpacing);
        EXPECT_EQ(font->GetImpl().m_Descent, c.expectedDescent);
    }
}

// The advance was once stored as "width": that name reads into the advance at any glyph version.
// Glyphs of the first version then take the quad's width as their advance; later ones keep the
// stored value.
TEST_F(FontAssetTest, TheFieldWidthReadsAsTheAdvance)
{
    struct Case
    {
        int16_t glyphVersion;
        const char* advanceName;
        float expectedAdvance;
    };
    const Case cases[] = {
        {1, "width", 4.0f},
        {2, "width", 9.0f},
        {2, "advance", 9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.glyphVersion << " " << c.advanceName);
        StoredFont stored;
        stored.rects = {Glyph(65, 9.0f, 4.0f)};
        stored.glyphVersion = c.glyphVersion;
        stored.glyphAdvanceName = c.advanceName;
        Font* font = ReadStored(*this, stored, NewFont());
        ASSERT_EQ(font->GetImpl().m_CharacterRects.size(), 1u);
        EXPECT_EQ(font->GetImpl().m_CharacterRects[0].advance, c.expectedAdvance);
    }
}

TEST_F(FontAssetTest, FontSizeIsStoredAsAFloatAndReadTruncated)
{
    const float sizes[] = {16.0f, 16.9f, -2.5f};
    const int32_t expected[] = {16, 16, -2};
    for (size_t i = 0; i < 3; ++i)
    {
        StoredFont stored;
        stored.fontSize = sizes[i];
        EXPECT_EQ(ReadStored(*this, stored, NewFont())->GetFontSize(), expected[i]) << sizes[i];
    }
}

// Sizes no int32 holds are refused rather than converted (the conversion is undefined).
TEST_F(FontAssetTest, NonFiniteOrHugeStoredSizesAreErrors)
{
    for (float size :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e9f, -3.0e9f})
    {
        SCOPED_TRACE(size);
        LogCapture log;
        StoredFont stored;
        stored.fontSize = size;
        Font* font = ReadStored(*this, stored, NewFont());
        EXPECT_EQ(font->GetFontSize(), 0);
        EXPECT_TRUE(log.Contains("Font size out of range"));
    }
}

// A legacy grid of 4 x 2 cells over a 64-texel texture: cells in rows from the top, the
// per-character advances matched against the start offset, then scaled by the pixel scale.
TEST_F(FontAssetTest, LegacyGridFontsBecomeGlyphs)
{
    StoredFont stored;
    stored.version = 3;
    stored.lineSpacing = 2.0f;
    stored.asciiStartOffset = 32;
    stored.gridFont = true;
    stored.countX = 4;
    stored.countY = 2;
    stored.perCharacterKerning = {{33, 0.5f}, {37, 0.25f}, {37, 0.75f}};
    Font* font = ReadStored(*this, stored, NewFont());
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(64, 64, 1, 0, 1, -1, 0));
    font->SetTexture(PPtr<Texture>(texture));
    font->AwakeAfterLoad(0);
    const FontImpl& impl = font->GetImpl();
    ASSERT_EQ(impl.m_CharacterRects.size(), 8u);
    // Pixel scale: 4 columns over 64 texels.
    EXPECT_EQ(impl.m_PixelScale, 4.0f / 64.0f);
    EXPECT_EQ(font->GetLineSpacing(), 2.0f / (4.0f / 64.0f));
    const CharacterInfo& cell5 = impl.m_CharacterRects[5];
    EXPECT_EQ(cell5.index, 5);
    EXPECT_EQ(cell5.uv.x, 0.25f);
    EXPECT_EQ(cell5.uv.width, 0.25f);
    EXPECT_EQ(cell5.uv.y, 0.0f);
    EXPECT_EQ(cell5.uv.height, 0.5f);
    EXPECT_EQ(impl.m_CharacterRects[1].uv.y, 0.5f);
    EXPECT_EQ(cell5.vert.width, 16.0f);
    EXPECT_EQ(cell5.vert.height, -16.0f);
    EXPECT_EQ(cell5.advance, 0.75f * 16.0f);
    EXPECT_EQ(impl.m_CharacterRects[1].advance, 0.5f * 16.0f);
    EXPECT_EQ(impl.m_CharacterRects[0].advance, 16.0f);
    // Looked up by character: "%" is cell 5.
    EXPECT_EQ(font->GetImpl().GetCharacterAdvance('%', 0, 0, nullptr, 1.0f), 12.0f);
}

// Without a texture the pixel scale is 1.
TEST_F(FontAssetTest, LegacyGridFontWithoutTextureUsesScaleOne)
{
    StoredFont stored;
    stored.version = 2;
    stored.gridFont = true;
    stored.countX = 2;
    stored.countY = 1;
    Font* font = NewFont();
    font->SetTexture(PPtr<Texture>());
    ReadStored(*this, stored, font);
    font->AwakeAfterLoad(0);
    EXPECT_EQ(font->GetImpl().m_PixelScale, 1.0f);
    EXPECT_EQ(font->GetImpl().m_CharacterRects[1].vert.width, 1.0f);
}

// The cell count divides the texture and the cells; counts of 0, negative counts and grids
// of more than 65536 cells are refused with an error and give no glyphs.
TEST_F(FontAssetTest, LegacyGridsOutOfRangeAreErrors)
{
    const std::pair<int32_t, int32_t> grids[] = {{0, 4}, {4, 0}, {-3, 2}, {257, 256}, {65536, 65536}};
    for (const auto& grid : grids)
    {
        SCOPED_TRACE(std::to_string(grid.first) + " x " + std::to_string(grid.second));
        LogCapture log;
        StoredFont stored;
        stored.version = 3;
        stored.gridFont = true;
        stored.countX = grid.first;
        stored.countY = grid.second;
        Font* font = ReadStored(*this, stored, NewFont());
        EXPECT_TRUE(font->GetImpl().m_CharacterRects.empty());
        EXPECT_TRUE(log.Contains("Font grid is out of range"));
        font->AwakeAfterLoad(0);
        EXPECT_TRUE(font->GetImpl().m_CharacterRects.empty());
    }
    // 256 x 256 is the largest grid read.
    StoredFont largest;
    largest.version = 3;
    largest.gridFont = true;
    largest.countX = 256;
    largest.countY = 256;
    EXPECT_EQ(ReadStored(*this, largest, NewFont())->GetImpl().m_CharacterRects.size(), 65536u);
}

TEST_F(FontAssetTest, LookupsConvertCaseAndLimitStaticFonts)
{
    Font* font = NewFont();
    font->SetFontSize(12);
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = 1;
    impl.m_CharacterRects.push_back(Glyph('A', 6.0f));
    impl.m_CharacterRects.push_back(Glyph('b', 4.0f));
    impl.m_Tracking = 2.0f;
    font->AwakeAfterLoad(1);

    struct Case
    {
        uint32_t character;
        int32_t size, style;
        float advance;
        uint32_t flags;
    };
    const Case cases[] = {
        {'A', 12, 0, 12.0f, 0},
        {'a', 0, 0, 12.0f, 0},
        // Only the low 8 bits are tested and kept: 0x0141 reads as "A".
        {0x0141, 12, 0, 12.0f, 0},
        // The lower-case glyph is never found: "b" is looked up as "B".
        {'b', 12, 0, 0.0f, 0},
        {'A', 20, 0, 12.0f, kFontSizeOverridden},
        {'A', 600, 0, 12.0f, kFontSizeOverridden},
        {'A', 12, kStyleBold, 12.0f, kFontStyleOverridden},
        {'A', 30, kStyleItalic, 12.0f, kFontSizeOverridden | kFontStyleOverridden},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        uint32_t flags = 0;
        EXPECT_EQ(impl.GetCharacterAdvance(c.character, c.size, c.style, &flags, 1.0f), c.advance);
        EXPECT_EQ(flags, c.flags);
    }
    Rectf vert, uv;
    bool flipped = true;
    EXPECT_FALSE(impl.GetCharacterRenderInfo('z' + 1, 12, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_EQ(vert.width, 0.0f);
    EXPECT_EQ(uv.x, 0.0f);
    EXPECT_FALSE(flipped);
    EXPECT_TRUE(impl.GetCharacterRenderInfo('a', 12, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_EQ(uv.x, 0.25f);

    // Convert case 2 looks upper case up as lower case; a code whose low byte is 128 or more turns negative.
    impl.m_ConvertCase = 2;
    EXPECT_EQ(impl.CharacterToIndex('B'), 'b');
    EXPECT_EQ(impl.CharacterToIndex(0x0142), 'b');
    EXPECT_EQ(impl.CharacterToIndex(0xE9), -23);
    impl.m_ConvertCase = 0;
    impl.m_AsciiStartOffset = 32;
    EXPECT_EQ(impl.CharacterToIndex(0x2605), 0x2605 - 32);
}

// The lookup finds (index, size, style, scale) exactly; of two stored glyphs with the same key
// the first wins; a stored index -1 stands for the glyph's position; sizes above 500 are 500.
TEST_F(FontAssetTest, LookupKeysAndStoredDuplicates)
{
    Font* font = NewFont();
    font->SetFontSize(10);
    FontImpl& impl = font->GetImpl();
    impl.m_CharacterRects.push_back(Glyph('x', 1.0f));
    impl.m_CharacterRects.push_back(Glyph('x', 2.0f));
    for (int i = 2; i < 7; ++i)
        impl.m_CharacterRects.push_back(Glyph(1000 + i, 0.5f));
    impl.m_CharacterRects.push_back(Glyph(-1, 3.0f));
    font->AwakeAfterLoad(1);
    EXPECT_EQ(impl.GetCharacterAdvance('x', 10, 0, nullptr, 1.0f), 1.0f);
    EXPECT_EQ(impl.m_CharacterRects[7].index, 7);
    EXPECT_EQ(impl.m_CharacterRects[7].size, 10);
    EXPECT_EQ(impl.GetCharacterAdvance(7, 10, 0, nullptr, 1.0f), 3.0f);
    EXPECT_EQ(impl.GetCharacterAdvance('x', 10, 0, nullptr, 2.0f), 0.0f);

    // A dynamic font serves sizes above 500 with the glyphs of size 500.
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.AddCharacterInfo(Rectf(), Rectf(), 'q', false, 500, 1, 8.0f, 1.0f);
    EXPECT_EQ(impl.GetCharacterAdvance('q', 600, 1, nullptr, 1.0f), 8.0f);
    EXPECT_EQ(impl.GetCharacterAdvance('q', 600, 0, nullptr, 1.0f), 0.0f);
}

TEST_F(FontAssetTest, TouchingAGlyphStampsTheFrame)
{
    Font* font = NewFont();
    font->GetImpl().m_CharacterRects.push_back(Glyph('k', 1.0f));
    font->AwakeAfterLoad(1);
    m_Clock.frame = 42;
    EXPECT_TRUE(font->GetImpl().TouchCachedCharacter('k', 0, 0, nullptr, 1.0f));
    EXPECT_EQ(font->GetImpl().m_CharacterLookup[0].lastUsedFrame, 42);
    EXPECT_FALSE(font->GetImpl().TouchCachedCharacter('j', 0, 0, nullptr, 1.0f));
    EXPECT_TRUE(font->GetImpl().HasCharacter('k', 0, 0));
    EXPECT_FALSE(font->GetImpl().HasCharacter('j', 0, 0));
}

// A dynamic font has every code from 32 on, whether or not it can draw it.
TEST_F(FontAssetTest, DynamicFontsHaveEveryCharacterFromSpaceOn)
{
    Font* font = NewFont();
    font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
    EXPECT_FALSE(font->GetImpl().HasCharacter(31, 0, 0));
    EXPECT_TRUE(font->GetImpl().HasCharacter(32, 0, 0));
    EXPECT_TRUE(font->GetImpl().HasCharacter(0x10FFFF, 0, 0));
}

// Waking a dynamic font without names: an error, then "Arial"; the texture is reset and managed
// code hears of it for mode 0; mode bit 0 skips the text mesh refresh.
TEST_F(FontAssetTest, AwakeOfADynamicFont)
{
    struct Case
    {
        int32_t mode;
        int rebuilds, refreshes;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        s_Rebuilds = s_Refreshes = 0;
        LogCapture log;
        Font* font = NewFont();
        font->SetFontSize(16);
        font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
        font->AwakeAfterLoad(c.mode);
        EXPECT_TRUE(log.Contains("Font does not contain font names!"));
        ASSERT_EQ(font->GetImpl().m_FontNames.size(), 1u);
        EXPECT_EQ(font->GetImpl().m_FontNames[0], "Arial");
        EXPECT_EQ(s_Rebuilds, c.rebuilds);
        EXPECT_EQ(s_Refreshes, c.refreshes);
        const TexelKeepingDevice::Image* texels = TexelsOf(*font);
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(texels->width, 256);
        EXPECT_EQ(texels->height, 256);
    }
}
} // namespace TextRendering
