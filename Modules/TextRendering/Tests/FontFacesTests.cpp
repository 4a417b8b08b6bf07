// Font faces: a font's own bytes (family names, style copies, unreadable data), the
// order in which names, their style parts and the fallback families are tried, the
// process-wide system font tables (each key asked once, aliases, negative entries),
// metrics from faces, and a character missing from the font's own file found in a
// system font through the platform's lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/SystemFontSource.h"
#include "Modules/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace TextRendering
{

namespace
{
typedef FontTest FontFacesTest;

// Records every question and answers from a table of family -> file (regular faces only).
class RecordingFontSource : public SystemFontSource
{
public:
    struct Answer
    {
        std::string asked, family, file;
    };
    SystemFontInfo GetSystemFontInfo(const core::string& familyName, bool bold, bool italic) override
    {
        asked.emplace_back(familyName.c_str(), bold, italic);
        SystemFontInfo info;
        for (const Answer& answer : answers)
            if (answer.asked == familyName.c_str())
            {
                info.familyName = answer.family.c_str();
                info.filePath = answer.file.c_str();
            }
        return info;
    }
    void GetPlatformFallbackFontNames(dynamic_array<core::string>& names) override
    {
        names.push_back(core::string("Platform One"));
        names.push_back(core::string(".LastResort"));
    }
    std::vector<std::tuple<std::string, bool, bool>> asked;
    std::vector<Answer> answers;
};

std::string FamilyOf(FT_FaceRec_* face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "<none>";
}

std::vector<std::string> Names(const dynamic_array<core::string>& names)
{
    std::vector<std::string> out;
    for (const core::string& name : names)
        out.push_back(name.c_str());
    return out;
}

bool HaveDejaVu()
{
    return DejaVuPath("DejaVuSerif.ttf")[0] != 0 && DejaVuPath("DejaVuSans.ttf")[0] != 0;
}

// Renames the family entries of a TrueType name table (IDs 1, 16 and 21) to an unused ID, so that
// FreeType finds no family name.
std::vector<char> WithoutFamilyNames(std::vector<char> font)
{
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(font[at])) << 8 | uint8_t(font[at + 1]); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    const uint32_t tables = u16(4);
    for (uint32_t t = 0; t < tables; ++t)
    {
        const size_t record = 12 + size_t(t) * 16;
        if (font.size() < record + 16 || memcmp(&font[record], "name", 4) != 0)
            continue;
        const size_t name = u32(record + 8);
        const uint32_t count = u16(name + 2);
        for (uint32_t i = 0; i < count; ++i)
        {
            const size_t entry = name + 6 + size_t(i) * 12;
            const uint32_t id = u16(entry + 6);
            if (id == 1 || id == 16 || id == 21)
            {
                font[entry + 6] = 0x01;
                font[entry + 7] = 0x2C;
            }
        }
    }
    return font;
}
} // namespace

// The fixture has started the engine; the font class's start-up may start it again.
TEST_F(FontFacesTest, AStartWhileTheLibraryRunsKeepsIt)
{
    FT_LibraryRec_* library = GetFreeTypeLibrary();
    ASSERT_NE(library, nullptr);
    InitializeFontEngine();
    EXPECT_EQ(GetFreeTypeLibrary(), library);
}

// A font's name list is tried name by name, each whole and then with " Bold" and " Italic" taken
// out as style bits; then the fixed fallback families, the platform's list and "LastResort".
// Nothing is installed here, so every key is asked of the platform once and remembered as missing.
TEST_F(FontFacesTest, SearchOrderAndEveryKeyAskedOnce)
{
    RecordingFontSource source;
    SetSystemFontSource(&source);
    FontFaceCache cache;
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("My Font Bold Italic"));
    names.push_back(core::string("Other"));
    dynamic_array<PPtr<Font>> fallbacks(kMemTempAlloc);
    EXPECT_EQ(FindFontFaceForCharacter(cache, names, fallbacks, kStyleItalic, 'a'), nullptr);
    typedef std::tuple<std::string, bool, bool> Q;
    const std::vector<Q> expected = {
        Q("My Font Bold Italic", false, true),
        Q("My Font Bold Italic", false, false),
        Q("My Font", true, true),
        Q("My Font", false, false),
        Q("Other", false, true),
        Q("Other", false, false),
        Q("Arial", false, true),
        Q("Arial", false, false),
        Q("Arial Unicode MS", false, true),
        Q("Arial Unicode MS", false, false),
        Q("Helvetica Neue", false, true),
        Q("Helvetica Neue", false, false),
        Q("Microsoft Sans Serif", false, true),
        Q("Microsoft Sans Serif", false, false),
        Q("Microsoft YaHei", false, true),
        Q("Microsoft YaHei", false, false),
        Q("Gulim", false, true),
        Q("Gulim", false, false),
        Q("Malgun Gothic", false, true),
        Q("Malgun Gothic", false, false),
        Q("MS Gothic", false, true),
        Q("MS Gothic", false, false),
        Q("Nirmala UI", false, true),
        Q("Nirmala UI", false, false),
        Q("Platform One", false, true),
        Q("Platform One", false, false),
        Q(".LastResort", false, true),
        Q(".LastResort", false, false),
        Q("LastResort", false, true),
        Q("LastResort", false, false),
    };
    EXPECT_EQ(source.asked, expected);
    // "Other" with style 0 after "Other" with italic: already a negative entry, so not asked again.
    const size_t entries = GetSystemFontTableSize();
    EXPECT_EQ(entries, expected.size());
    EXPECT_TRUE(cache.empty());

    // Another character, and another font's cache: nothing new is asked.
    FontFaceCache other;
    EXPECT_EQ(FindFontFaceForCharacter(other, names, fallbacks, kStyleItalic, 0x2605), nullptr);
    EXPECT_EQ(source.asked.size(), expected.size());
    EXPECT_EQ(Names(GetFallbackFontNames()).back(), "LastResort");
    EXPECT_EQ(GetFallbackFontNames().size(), 12u);
}

// A name the platform maps to a family of another name becomes an alias of that family's entry;
// the family's file is listed once, and asking for the alias again does not ask the platform.
TEST_F(FontFacesTest, AliasesShareTheFamilysEntry)
{
    if (!HaveDejaVu())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    RecordingFontSource source;
    source.answers = {{"Sans Alias", "DejaVu Sans", DejaVuPath("DejaVuSans.ttf")},
                      {"DejaVu Sans", "DejaVu Sans", DejaVuPath("DejaVuSans.ttf")}};
    SetSystemFontSource(&source);
    FontFaceCache cache;
    dynamic_array<PPtr<Font>> none(kMemTempAlloc);
    FT_FaceRec_* alias = GetFontFace(cache, FontFaceKey(core::string("Sans Alias"), 0), none);
    EXPECT_EQ(FamilyOf(alias), "DejaVu Sans");
    EXPECT_EQ(source.asked.size(), 1u);
    // The family itself is in the table from the file's listing: not asked.
    FT_FaceRec_* family = GetFontFace(cache, FontFaceKey(core::string("DejaVu Sans"), 0), none);
    EXPECT_EQ(FamilyOf(family), "DejaVu Sans");
    EXPECT_EQ(source.asked.size(), 1u);
    // A second font asks for the alias: the table answers.
    FontFaceCache second;
    EXPECT_EQ(FamilyOf(GetFontFace(second, FontFaceKey(core::string("Sans Alias"), 0), none)), "DejaVu Sans");
    EXPECT_EQ(source.asked.size(), 1u);
    // Bold of the family: the file has no bold face, so the platform is asked, and its answer (the
    // same, already listed file, of the same family) is a negative entry.
    EXPECT_EQ(GetFontFace(cache, FontFaceKey(core::string("DejaVu Sans"), kStyleBold), none), nullptr);
    EXPECT_EQ(source.asked.size(), 2u);
    EXPECT_EQ(GetFontFace(second, FontFaceKey(core::string("DejaVu Sans"), kStyleBold), none), nullptr);
    EXPECT_EQ(source.asked.size(), 2u);
}

// A font's own bytes: the file's family goes in front of the names, the face is entered under its
// style, and an italic file is entered a second time as the regular style.
TEST_F(FontFacesTest, OwnBytesAreEnteredUnderTheFilesFamily)
{
    if (!HaveDejaVu())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    Font* italic = NewDynamicFont(DejaVuPath("DejaVuSerif-Italic.ttf"), 16, "Serif");
    const FontImpl& impl = italic->GetImpl();
    EXPECT_EQ(Names(impl.m_FontNames), (std::vector<std::string>{"DejaVu Serif", "Serif"}));
    std::vector<std::pair<std::string, int32_t>> keys;
    for (const auto& entry : impl.m_FaceCache.GetFaces())
    {
        keys.emplace_back(entry.first.name.c_str(), entry.first.style);
        EXPECT_NE(entry.second, nullptr);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<std::string, int32_t>>{{"DejaVu Serif", 0}, {"DejaVu Serif", 2}}));

    // A regular file named as its family: no second entry, no second name.
    Font* regular = NewDynamicFont(DejaVuPath("DejaVuSerif.ttf"), 16, "DejaVu Serif");
    EXPECT_EQ(Names(regular->GetImpl().m_FontNames), (std::vector<std::string>{"DejaVu Serif"}));
    EXPECT_EQ(regular->GetImpl().m_FaceCache.size(), 1u);
}

TEST_F(FontFacesTest, UnreadableBytesAndNamelessFaces)
{
    {
        LogCapture log;
        Font* font = NewFont();
        font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
        font->GetImpl().m_FontNames.push_back(core::string("Broken"));
        for (char c : std::string("not a font file at all"))
            font->GetImpl().m_FontData.push_back(c);
        font->AwakeAfterLoad(1);
        EXPECT_TRUE(log.Contains("Failed to load font from memory"));
        EXPECT_TRUE(font->GetImpl().m_FaceCache.empty());
    }
    if (!HaveDejaVu())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    const std::vector<char> nameless = WithoutFamilyNames(ReadFileBytes(DejaVuPath("DejaVuSerif.ttf")));
    Font* font = NewFont();
    font->SetFontSize(16);
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontNames.push_back(core::string("Given"));
    for (char c : nameless)
        impl.m_FontData.push_back(c);
    font->AwakeAfterLoad(1);
    EXPECT_EQ(Names(impl.m_FontNames), (std::vector<std::string>{"Unreadeable font name.", "Given"}));
    ASSERT_EQ(impl.m_FaceCache.size(), 1u);
    EXPECT_EQ(impl.m_FaceCache.GetFaces().begin()->first.name, "Unreadeable font name.");
}

// Ascent and line spacing of DejaVu Sans at 16 pixels: its ascender (1901) and line height (2384)
// in its 2048 units per em, as its hhea table gives them.
TEST_F(FontFacesTest, MetricsComeFromTheFirstFaceFound)
{
    if (!HaveDejaVu())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    Font* font = NewDynamicFont(DejaVuPath("DejaVuSans.ttf"), 16, "Sans");
    EXPECT_FLOAT_EQ(font->GetImpl().m_Ascent, 1901.0f * 16.0f / 2048.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 2384.0f * 16.0f / 2048.0f);

    // A stored ascent is kept.
    Font* stored = NewFont();
    stored->SetFontSize(16);
    stored->SetLineSpacing(3.0f);
    stored->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
    stored->GetImpl().m_Ascent = 9.0f;
    for (char c : ReadFileBytes(DejaVuPath("DejaVuSans.ttf")))
        stored->GetImpl().m_FontData.push_back(c);
    stored->GetImpl().m_FontNames.push_back(core::string("Sans"));
    stored->AwakeAfterLoad(1);
    EXPECT_EQ(stored->GetImpl().m_Ascent, 9.0f);
    EXPECT_EQ(stored->GetLineSpacing(), 3.0f);
}

// "★" (U+2605) is not in DejaVu Serif; the search over the font's names and the fallback families
// finds it in DejaVu Sans through the platform's lookup ("Arial" stands for DejaVu Sans there).
TEST_F(FontFacesTest, AMissingCharacterComesFromASystemFont)
{
    if (!HaveDejaVu() || !HavePlatformDejaVu())
        GTEST_SKIP() << "no fontconfig or no DejaVu fonts on this machine";
    PlatformLookupSource source;
    SetSystemFontSource(&source);
    Font* font = NewDynamicFont(DejaVuPath("DejaVuSerif.ttf"), 16, "DejaVu Serif");
    FontImpl& impl = font->GetImpl();
    FT_FaceRec_* serif = FindFontFaceForCharacter(impl.m_FaceCache, impl.m_FontNames, impl.m_FallbackFonts, 0, 'a');
    EXPECT_EQ(FamilyOf(serif), "DejaVu Serif");
    ASSERT_EQ(FT_Get_Char_Index(serif, 0x2605), 0u) << "DejaVu Serif has the star after all";

    FT_FaceRec_* star = FindFontFaceForCharacter(impl.m_FaceCache, impl.m_FontNames, impl.m_FallbackFonts, 0, 0x2605);
    EXPECT_EQ(FamilyOf(star), "DejaVu Sans");
    EXPECT_NE(FT_Get_Char_Index(star, 0x2605), 0u);
    const int queries = source.queries;
    EXPECT_EQ(FindFontFaceForCharacter(impl.m_FaceCache, impl.m_FontNames, impl.m_FallbackFonts, 0, 0x2605), star);
    EXPECT_EQ(source.queries, queries);

    // A fallback font's open faces serve another font that names the family.
    Font* user = NewFont();
    user->GetImpl().m_FallbackFonts.push_back(PPtr<Font>(font));
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("DejaVu Serif"));
    EXPECT_EQ(FindFontFaceForCharacter(user->GetImpl().m_FaceCache, names, user->GetImpl().m_FallbackFonts, 0, 'a'),
              serif);
    EXPECT_TRUE(user->GetImpl().m_FaceCache.empty());
}

// A bold request of a family without a bold face: the whole name first, then the family with the
// bold bit, whose regular face is found through the style-0 retry.
TEST_F(FontFacesTest, BoldNamesFallBackToTheRegularFace)
{
    if (!HaveDejaVu())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    RecordingFontSource source;
    SetSystemFontSource(&source);
    Font* font = NewDynamicFont(DejaVuPath("DejaVuSerif.ttf"), 16, "DejaVu Serif Bold");
    FontImpl& impl = font->GetImpl();
    EXPECT_EQ(Names(impl.m_FontNames), (std::vector<std::string>{"DejaVu Serif", "DejaVu Serif Bold"}));
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("DejaVu Serif Bold"));
    FT_FaceRec_* face = FindFontFaceForCharacter(impl.m_FaceCache, names, impl.m_FallbackFonts, 0, 'a');
    EXPECT_EQ(FamilyOf(face), "DejaVu Serif");
    typedef std::tuple<std::string, bool, bool> Q;
    EXPECT_EQ(source.asked, (std::vector<Q>{Q("DejaVu Serif Bold", false, false), Q("DejaVu Serif", true, false)}));
}
} // namespace TextRendering
