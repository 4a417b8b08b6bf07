// The localisation over engine text assets: the device language's table, the fallbacks for
// languages without texts, quoted texts, missing and repeated keys, and the fonts by kind; then the
// labels that show its texts in the UI package's text. The device language is a stand-in call
// answering the engine's language codes.
#include <gtest/gtest.h>

#include <string>

#include "Game/Scripts/Common/TextUtil.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Screens/LocalizedLabel.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Game/Scripts/Tests/ResourceStandIn.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Read when a localisation wakes without a preset, so a test that needs another language writes it
// before calling Wake. By the table further down, 10 is English and 15 is German.
int32_t s_SystemLanguage = 10;
int32_t s_LanguageAsks = 0;

int32_t SystemLanguageStandIn()
{
    ++s_LanguageAsks;
    return s_SystemLanguage;
}

// "title" is wrapped in quotes that guard its outer spaces. "inner" ends in a quote but does not
// begin with one, so trimming each end on its own would wrongly cut it to Say "hi.
const char* const kEnglish = R"(<texts><t key="chapter.c1">Halves</t><t key="title">"  Fractions  "</t>
<t key="inner">Say "hi"</t></texts>)";
// Holds a single key, so "title" is a missing key for whatever reads this table; the label tests
// rely on that.
const char* const kGerman = R"(<texts><t key="chapter.c1">Hälften</t></texts>)";

class LocalizationTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        RegisterInternalCall("OrvixEngine.Application::get_systemLanguage",
                             reinterpret_cast<const void*>(&SystemLanguageStandIn));
        InternalCallSlot::ForgetAllResolved();
        s_SystemLanguage = 10;
        s_LanguageAsks = 0;
    }

    // A localisation woken with English and German tables (more entries when given).
    Localization* Wake(GameLanguage preset = GameLanguage::Unset, bool withGerman = true,
                       const char* english = kEnglish)
    {
        // The object sleeps while the component is filled, because the wake-up picks the language
        // and reads the tables. On an active object AddComponent would wake the localisation at
        // once, with an empty list.
        oe::GameObject* root = NewObject("Root");
        root->SetActive(false);
        auto* localization = root->AddComponent<Localization>();
        // Unset leaves the choice to the device; another value is kept as it is and the device is
        // not asked.
        localization->language = preset;
        localization->languages->Add(
            LanguageData::New(GameLanguage::English, ResourceStandIn::NewTextAsset("texts-en", english)));
        if (withGerman)
            localization->languages->Add(
                LanguageData::New(GameLanguage::German, ResourceStandIn::NewTextAsset("texts-de", kGerman)));
        root->SetActive(true);
        return localization;
    }

    // Takes the key and the result through UTF-8, so the tests can compare plain literals, umlauts
    // included.
    static std::string Translate(Localization* localization, const char* key)
    {
        return KestromStringToUTF8(localization->Translate(KestromStringFromUTF8(key)));
    }
};

TEST_F(LocalizationTest, TheDeviceLanguagePicksTheGameLanguage)
{
    // The engine's language codes of the table; every other code reads English.
    const struct
    {
        int32_t system;
        GameLanguage game;
    } cases[] = {
        {6, GameLanguage::ChineseSimplified},
        {8, GameLanguage::Danish},
        {10, GameLanguage::English},
        {14, GameLanguage::French},
        {15, GameLanguage::German},
        {21, GameLanguage::Italian},
        {22, GameLanguage::Japanese},
        {23, GameLanguage::Korean},
        {26, GameLanguage::Norwegian},
        {28, GameLanguage::Portuguese},
        {30, GameLanguage::Russian},
        {34, GameLanguage::Spanish},
        {35, GameLanguage::Swedish},
        {37, GameLanguage::Turkish},
        {40, GameLanguage::ChineseSimplified},
        {41, GameLanguage::ChineseTraditional},
        // Dutch, Czech, Polish, unknown: English.
        {9, GameLanguage::English},
        {7, GameLanguage::English},
        {29, GameLanguage::English},
        {42, GameLanguage::English},
    };
    // The code is printed with a failure, since the cases share one expectation.
    for (const auto& c : cases)
        EXPECT_EQ(Localization::FromSystemLanguage(oe::SystemLanguage(c.system)), c.game) << c.system;
}

TEST_F(LocalizationTest, AGermanDeviceReadsTheGermanTable)
{
    // Has to come before Wake, which reads the device language as the root becomes active.
    s_SystemLanguage = 15;
    Localization* localization = Wake();
    EXPECT_EQ(Localization::get_Instance(), localization);
    // The preset was Unset, so the wake-up has written its choice back into the field.
    EXPECT_EQ(localization->language, GameLanguage::German);
    EXPECT_EQ(Translate(localization, "chapter.c1"), "Hälften");
}

TEST_F(LocalizationTest, APresetLanguageDoesNotAskTheDevice)
{
    // The device says German while the preset says English: were the preset ignored, the text
    // would be "Hälften" and the count above zero.
    s_SystemLanguage = 15;
    Localization* localization = Wake(GameLanguage::English);
    EXPECT_EQ(s_LanguageAsks, 0);
    EXPECT_EQ(Translate(localization, "chapter.c1"), "Halves");
}

TEST_F(LocalizationTest, QuotedTextsLoseTheirEndsOnly)
{
    Localization* localization = Wake();
    // Just the outer pair of quotes goes; the two spaces on either side within them stay.
    EXPECT_EQ(Translate(localization, "title"), "  Fractions  ");
    EXPECT_EQ(Translate(localization, "inner"), "Say \"hi\"") << "a quote further in stays";
}

TEST_F(LocalizationTest, AMissingKeyComesBackNamedInTheError)
{
    Localization* localization = Wake();
    // A missing key is returned as the text itself, so a screen shows something readable, while
    // the log names both the key and the asset searched.
    EXPECT_EQ(Translate(localization, "menu.play"), "menu.play");
    EXPECT_EQ(CountLogged("There is no text for \"menu.play\" in the table \"texts-en\""), 1);
}

TEST_F(LocalizationTest, ALanguageWithoutTextsReadsEnglishLoggedOnce)
{
    // Mended: a language the device maps but the game has no table for showed every key.
    s_SystemLanguage = 14;
    Localization* localization = Wake();
    // The field keeps French although the texts come from the English table; the fallback swaps
    // the table, not the language.
    EXPECT_EQ(localization->language, GameLanguage::French);
    EXPECT_EQ(Translate(localization, "chapter.c1"), "Halves");
    EXPECT_EQ(Translate(localization, "title"), "  Fractions  ");
    // Two translations ran by now, so one message shows that the lookups do not repeat it.
    EXPECT_EQ(CountLogged("no text table for the language French"), 1);
}

TEST_F(LocalizationTest, WithoutAnyTableEveryKeyComesBack)
{
    // The root is active here, so the component wakes inside AddComponent with no table in its
    // list. The device language is English from SetUp, which is why the first message names
    // English.
    oe::GameObject* root = NewObject("Root");
    auto* localization = root->AddComponent<Localization>();
    EXPECT_EQ(CountLogged("no text table for the language English"), 1);
    EXPECT_EQ(Translate(localization, "chapter.c1"), "chapter.c1");
    // A different message from the one at the wake-up: this one comes with the lookup, which then
    // hands back the key.
    EXPECT_EQ(CountLogged("The localisation has no text table"), 1);
}

TEST_F(LocalizationTest, ARepeatedKeyIsSkippedAndTheRestReads)
{
    // Mended: the repeated key ended the reading and lost every text after it.
    Localization* localization = Wake(GameLanguage::English, false,
                                      R"(<texts><t key="a">one</t><t key="a">two</t><t key="b">three</t></texts>)");
    // The first value given for a key wins: "two" is dropped, and "b" behind it is still read.
    EXPECT_EQ(Translate(localization, "a"), "one");
    EXPECT_EQ(Translate(localization, "b"), "three");
    EXPECT_EQ(CountLogged("The text key a is given twice"), 1);
}

TEST_F(LocalizationTest, TwoTablesForALanguageTakeTheFirst)
{
    // Built by hand, since Wake adds at most one table for a language.
    oe::GameObject* root = NewObject("Root");
    root->SetActive(false);
    auto* localization = root->AddComponent<Localization>();
    localization->language = GameLanguage::English;
    localization->languages->Add(
        LanguageData::New(GameLanguage::English, ResourceStandIn::NewTextAsset("first", kEnglish)));
    // Registered as English but filled with the German texts, so the result tells which table was
    // read: "Halves" from the first, "Hälften" from the second.
    localization->languages->Add(
        LanguageData::New(GameLanguage::English, ResourceStandIn::NewTextAsset("second", kGerman)));
    root->SetActive(true);
    EXPECT_EQ(CountLogged("More than one text table for the language English"), 1);
    EXPECT_EQ(Translate(localization, "chapter.c1"), "Halves");
}

TEST_F(LocalizationTest, ASecondLocalisationLeavesTheFirst)
{
    Localization* first = Wake();
    Localization* second = Wake();
    EXPECT_EQ(Localization::get_Instance(), first);
    EXPECT_EQ(CountLogged("A second localisation woke up"), 1);
    // The second one stops before reading its tables, though it was given the same ones as the
    // first.
    EXPECT_EQ(second->texts->get_Count(), 0);
}

TEST_F(LocalizationTest, FontsByKind)
{
    Localization* localization = Wake();
    // Wake adds the English entry first, so it is at index 0.
    LanguageData* english = (*localization->languages)[0];
    oe::Font* fonts[3];
    // Bare objects are enough here, as the fonts are compared by address and not used. They are
    // set after the wake-up, so GetFont has to read the entry at the time of the call.
    for (oe::Font*& font : fonts)
        font = static_cast<oe::Font*>(KestromAllocateObject(oe::Font::ManagedClass()));
    english->fontA = fonts[0];
    english->fontB = fonts[1];
    english->fontC = fonts[2];
    // Kinds 0, 1 and 2 are fontA, fontB and fontC; a kind outside that range, below or above,
    // falls back to fontA instead of indexing past the three.
    const struct
    {
        int32_t kind;
        oe::Font* font;
    } cases[] = {{0, fonts[0]}, {1, fonts[1]}, {2, fonts[2]}, {5, fonts[0]}, {-1, fonts[0]}};
    for (const auto& c : cases)
        EXPECT_EQ(localization->GetFont(c.kind), c.font) << c.kind;
}
// Gives the labels a localisation with nothing but a German table, on a device set to German, so
// no fallback to English can hide a missing key.
class LocalizedLabelTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        RegisterInternalCall("OrvixEngine.Application::get_systemLanguage",
                             reinterpret_cast<const void*>(&SystemLanguageStandIn));
        InternalCallSlot::ForgetAllResolved();
        s_SystemLanguage = 15;
        oe::GameObject* root = NewObject("Root");
        root->SetActive(false);
        m_Localization = root->AddComponent<Localization>();
        LanguageData* german =
            LanguageData::New(GameLanguage::German, ResourceStandIn::NewTextAsset("texts-de", kGerman));
        // Stand-in fonts, alive as far as the text can tell.
        for (oe::Font*& font : m_Fonts)
            font = FakeComponents::NewFont();
        german->fontA = m_Fonts[0];
        german->fontB = m_Fonts[1];
        german->fontC = m_Fonts[2];
        m_Localization->languages->Add(german);
        root->SetActive(true);
    }

    // A label object, asleep, with a UI text when asked.
    LocalizedLabel* NewLabel(const char* key, int32_t fontKind, bool upperCase, bool withText = true)
    {
        // The name matters: the message about a label without a text starts with it.
        oe::GameObject* object = NewObject("Title");
        // Stays inactive, so a text appears because the test called Refresh or SetKey and not
        // because the label woke up.
        object->SetActive(false);
        // m_Text follows the newest label that has a text. Without one it keeps its former value,
        // so Shown must not be used for such a label.
        if (withText)
            m_Text = object->AddComponent<oe::UI::Text>();
        auto* label = object->AddComponent<LocalizedLabel>();
        label->textKey = KestromStringFromUTF8(key);
        label->fontKind = fontKind;
        label->upperCase = upperCase;
        return label;
    }
    std::string Shown() { return KestromStringToUTF8(m_Text->get_text()); }

    Localization* m_Localization = nullptr;
    oe::Font* m_Fonts[3] = {};
    oe::UI::Text* m_Text = nullptr;
};

TEST_F(LocalizedLabelTest, TheLabelShowsItsTextInTheFontOfItsKind)
{
    const struct
    {
        const char* key;
        int32_t fontKind;
        bool upperCase;
        const char* shown;
        int32_t font;
    } cases[] = {
        {"chapter.c1", 1, false, "Hälften", 1},
        // Upper-cased by Unicode's mapping: ä becomes Ä.
        {"chapter.c1", 2, true, "HÄLFTEN", 2},
        // Any other kind is the first font; a missing key shows the key.
        {"title", 5, false, "title", 0},
    };
    // m_Fonts is indexed by the expected font and not by the kind: kind 5 expects index 0.
    for (const auto& c : cases)
    {
        LocalizedLabel* label = NewLabel(c.key, c.fontKind, c.upperCase);
        label->Refresh();
        EXPECT_EQ(Shown(), c.shown) << c.key;
        EXPECT_EQ(m_Text->get_font(), m_Fonts[c.font]) << c.key;
        // Let go of the font, so that no text of this case stays tracked with it.
        m_Text->set_font(nullptr);
    }
    LocalizedLabel* label = NewLabel("title", 0, false);
    // No Refresh follows: SetKey has to update the shown text by itself. The label starts with a
    // key the table lacks, so the text cannot be right beforehand.
    label->SetKey(KestromStringFromUTF8("chapter.c1"));
    EXPECT_EQ(Shown(), "Hälften");
    m_Text->set_font(nullptr);
}

TEST_F(LocalizedLabelTest, ALabelWithoutATextLogsOnceAndChangesNothing)
{
    LocalizedLabel* label = NewLabel("chapter.c1", 0, false, false);
    label->Refresh();
    EXPECT_EQ(CountLogged((std::string("Title") + LocalizedLabel::kNoTextMessage).c_str()), 1);
    // The early exit must leave the label's key as it was.
    EXPECT_EQ(KestromStringToUTF8(label->textKey), "chapter.c1");
}

TEST(TextUpperCaseTest, CharactersMapByUnicodesSimpleRule)
{
    const struct
    {
        const char* text;
        const char* upper;
    } cases[] = {
        {"Halves", "HALVES"},
        {"Hälften", "HÄLFTEN"},
        {"çà ñ ø", "ÇÀ Ñ Ø"},
        // No single upper-case character: ß keeps its form; digits and signs stay.
        {"Straße 1/2", "STRAßE 1/2"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KestromStringToUTF8(TextUtil::ToUpper(KestromStringFromUTF8(c.text))), c.upper) << c.text;
    // Null passes through as null, unlike the empty string above, which gives an empty string.
    EXPECT_EQ(TextUtil::ToUpper(nullptr), nullptr);
}
} // namespace
