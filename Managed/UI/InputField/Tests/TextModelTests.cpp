// The input field's text model apart from the control: the character rules, the content presets and
// the steps of assigning a value. Expected characters are the rules' documented answers; case pairs
// and letter categories are those of the Unicode Character Database.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <unicode/uloc.h>

#include "Managed/UI/InputField/CharacterRules.h"
#include "Managed/UI/InputField/ContentPresets.h"
#include "Managed/UI/InputField/ValueAssignment.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::ApplyCharacterRule;
using OrvixEngine::UI::CharacterRule;
using OrvixEngine::UI::ContentPreset;
using OrvixEngine::UI::ContentPresetOf;
using OrvixEngine::UI::InputContentKind;
using OrvixEngine::UI::InputEntryKind;
using OrvixEngine::UI::SelectionEnds;

std::string Printable(std::u16string_view text)
{
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x80 ? std::string(1, static_cast<char>(unit)) : "\\u" + std::to_string(unit);
    return out;
}

// What typing the units one by one into an empty field under rule leaves.
std::u16string TypeInto(CharacterRule rule, std::u16string_view typed)
{
    // The 0 means no length limit, so each typed unit reaches the rule.
    return OrvixEngine::UI::OfferEachCharacter(typed, 0,
                                               [rule](std::u16string_view soFar, int32_t pos, char16_t ch) {
                                                   // Both selection ends sit at the insertion index,
                                                   // which is an empty selection: nothing is replaced,
                                                   // as when typing at the end. The index counts the
                                                   // units kept so far, not those typed.
                                                   return ApplyCharacterRule(rule, soFar, pos, ch, {pos, pos});
                                               });
}
} // namespace

// Asks the rule for one character at a time. The answer is the character to insert, perhaps in
// another case, or zero when it is refused; the text itself is not changed by the rule.
TEST(CharacterRuleTest, EachRuleAcceptsRefusesOrRecases)
{
    struct Case
    {
        const char* what;
        CharacterRule rule;
        std::u16string_view text;
        // Index in text where the character would go, so the neighbours that matter are the units
        // around it.
        int32_t pos;
        char16_t ch;
        // The two ends of the selection, in either order. They matter to the number rules, because
        // typing replaces what is selected.
        SelectionEnds ends;
        char16_t expected;
    };
    // Zero stands for a refusal, so it can never be an accepted character.
    constexpr char16_t no = 0;
    // The selection decides the sign cases. With "-5" and index 0, ends {0, 0} would give "1-5",
    // so the 1 is refused; ends {1, 0} or {0, 1} cover the sign, the 1 replaces it and "15" is
    // left. In the same way a sign at index 1 of "12" is refused unless the selection starts at 0.
    // For names the unit before decides the case, and recasing works only where the other case is
    // a single unit: sharp s has none and stays.
    const Case cases[] = {
        {"any character passes", CharacterRule::AnyCharacter, u"", 0, u'\t', {0, 0}, u'\t'},
        {"a sign in front of digits", CharacterRule::WholeNumber, u"12", 0, u'-', {0, 0}, u'-'},
        {"a digit in front of the sign", CharacterRule::WholeNumber, u"-5", 0, u'1', {0, 0}, no},
        {"a digit over the selected sign", CharacterRule::WholeNumber, u"-5", 0, u'1', {1, 0}, u'1'},
        {"the sign selected the other way", CharacterRule::WholeNumber, u"-5", 0, u'1', {0, 1}, u'1'},
        {"a sign after a digit", CharacterRule::WholeNumber, u"12", 1, u'-', {1, 1}, no},
        {"a sign where the selection starts at 0", CharacterRule::WholeNumber, u"12", 1, u'-', {0, 1}, u'-'},
        {"a digit after the sign", CharacterRule::WholeNumber, u"-5", 1, u'7', {1, 1}, u'7'},
        {"whole numbers take no point", CharacterRule::WholeNumber, u"12", 2, u'.', {2, 2}, no},
        {"whole numbers take no letter", CharacterRule::WholeNumber, u"", 0, u'a', {0, 0}, no},
        {"a first point", CharacterRule::DecimalNumber, u"15", 1, u'.', {1, 1}, u'.'},
        {"a second point", CharacterRule::DecimalNumber, u"1.5", 3, u'.', {3, 3}, no},
        {"no Arabic-Indic digit", CharacterRule::DecimalNumber, u"", 0, u'\u0663', {0, 0}, no},
        {"an ASCII capital", CharacterRule::LettersAndDigits, u"", 0, u'Z', {0, 0}, u'Z'},
        {"no accented letter", CharacterRule::LettersAndDigits, u"", 0, u'\u00E9', {0, 0}, no},
        {"no underscore", CharacterRule::LettersAndDigits, u"a", 1, u'_', {1, 1}, no},
        {"a first lower-case letter rises", CharacterRule::PersonName, u"", 0, u'j', {0, 0}, u'J'},
        {"a lower-case letter after a space rises", CharacterRule::PersonName, u"Ann ", 4, u'l', {4, 4}, u'L'},
        {"a lower-case letter after an apostrophe stays", CharacterRule::PersonName, u"O'", 2, u'n', {2, 2}, u'n'},
        {"a capital inside a word falls", CharacterRule::PersonName, u"J", 1, u'O', {1, 1}, u'o'},
        {"a capital after an apostrophe stays", CharacterRule::PersonName, u"O'", 2, u'N', {2, 2}, u'N'},
        {"a capital after a space stays", CharacterRule::PersonName, u"Ann ", 4, u'L', {4, 4}, u'L'},
        {"an accented capital inside a word falls", CharacterRule::PersonName, u"J", 1, u'\u00C9', {1, 1}, u'\u00E9'},
        {"a Greek small sigma rises", CharacterRule::PersonName, u"", 0, u'\u03C3', {0, 0}, u'\u03A3'},
        {"sharp s has no one-unit capital", CharacterRule::PersonName, u"", 0, u'\u00DF', {0, 0}, u'\u00DF'},
        {"a letter without case passes", CharacterRule::PersonName, u"", 0, u'\u4E2D', {0, 0}, u'\u4E2D'},
        {"no digit in a name", CharacterRule::PersonName, u"J", 1, u'1', {1, 1}, no},
        {"a space between words", CharacterRule::PersonName, u"Ann", 3, u' ', {3, 3}, u' '},
        {"no space after a space", CharacterRule::PersonName, u"Ann ", 4, u' ', {4, 4}, no},
        {"no space in front of a space", CharacterRule::PersonName, u"Ann Lee", 3, u' ', {3, 3}, no},
        {"no space after an apostrophe", CharacterRule::PersonName, u"O'", 2, u' ', {2, 2}, no},
        {"a first apostrophe", CharacterRule::PersonName, u"O", 1, u'\'', {1, 1}, u'\''},
        {"no second apostrophe", CharacterRule::PersonName, u"O'Ne", 4, u'\'', {4, 4}, no},
        {"no apostrophe after a space", CharacterRule::PersonName, u"Ann ", 4, u'\'', {4, 4}, no},
        {"an address letter", CharacterRule::Email, u"", 0, u'q', {0, 0}, u'q'},
        {"a first at sign", CharacterRule::Email, u"ann", 3, u'@', {3, 3}, u'@'},
        {"a second at sign", CharacterRule::Email, u"ann@b", 5, u'@', {5, 5}, no},
        {"a permitted special", CharacterRule::Email, u"ann", 3, u'+', {3, 3}, u'+'},
        {"no space", CharacterRule::Email, u"ann", 3, u' ', {3, 3}, no},
        {"no accented letter in an address", CharacterRule::Email, u"", 0, u'\u00E9', {0, 0}, no},
        {"a point in an empty address", CharacterRule::Email, u"", 0, u'.', {0, 0}, u'.'},
        {"a point after a letter", CharacterRule::Email, u"a", 1, u'.', {1, 1}, u'.'},
        {"a point after a point", CharacterRule::Email, u"a.", 2, u'.', {2, 2}, no},
        {"a point in front of a point", CharacterRule::Email, u"a.b", 1, u'.', {1, 1}, no},
    };
    // Compared as integers, so a failure shows code unit numbers, with 0 for a refusal; the case's
    // description tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int32_t>(ApplyCharacterRule(c.rule, c.text, c.pos, c.ch, c.ends)),
                  static_cast<int32_t>(c.expected))
            << c.what;
}

// The name rule treats a neighbour outside the text as absent, so the letter in the first check
// rises as it does at the start of a name. Taken as the end of "Ann" it would follow an n and stay
// small.
TEST(CharacterRuleTest, PositionsOutsideTheTextReadAsNoCharacter)
{
    // A custom caller may pass any index: nothing is read past the text.
    EXPECT_EQ(ApplyCharacterRule(CharacterRule::PersonName, u"Ann", 9, u'l', {9, 9}), u'L');
    // With a negative index there is no space or apostrophe beside the new space, so nothing
    // refuses it.
    EXPECT_EQ(ApplyCharacterRule(CharacterRule::PersonName, u"Ann", -3, u' ', {0, 0}), u' ');
    // The address rule answers differently: index 40 gives the same refusal as index 2 does in the
    // table above. Past the end, the point that closes the text still counts as the neighbour.
    EXPECT_EQ(ApplyCharacterRule(CharacterRule::Email, u"a.", 40, u'.', {2, 2}), 0);
    EXPECT_EQ(ApplyCharacterRule(static_cast<CharacterRule>(77), u"", 0, u'%', {0, 0}), u'%')
        << "a rule from data that no build knows checks nothing";
}

// Feeds each accepted character back as context for the next, which single calls can't show. In
// "ann  lee" the a rises, the first space is kept, the second is refused because it follows a
// space, and the l then rises after the kept space. In "-12-3.4" only the first sign stands at
// index 0, so the second sign and the point drop out and "-1234" remains.
TEST(CharacterRuleTest, TypedSequencesBuildTheValue)
{
    struct Case
    {
        CharacterRule rule;
        // What is typed and what should be left; refused units vanish without stopping those after
        // them.
        std::u16string_view typed, expected;
    };
    const Case cases[] = {
        {CharacterRule::PersonName, u"jOHN", u"John"},          {CharacterRule::PersonName, u"ann  lee", u"Ann Lee"},
        {CharacterRule::PersonName, u"o'neil", u"O'neil"},      {CharacterRule::WholeNumber, u"-12-3.4", u"-1234"},
        {CharacterRule::DecimalNumber, u"3.1.4", u"3.14"},      {CharacterRule::Email, u"ann@@b..c d", u"ann@b.cd"},
        {CharacterRule::LettersAndDigits, u"a-b_c 1", u"abc1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printable(TypeInto(c.rule, c.typed)), Printable(c.expected)) << Printable(c.typed);
}

// Sets both the environment and ICU's default locale to Turkish, so a rule that took its case
// mapping from either one would give the wrong letter.
TEST(CharacterRuleTest, CaseFollowsTheRootLocaleWhateverTheMachineIsSetTo)
{
    // Under Turkish rules 'i' would rise to a dotted capital and 'I' fall to a dotless small i.
    const char* previousLang = std::getenv("LANG");
    // Copied, because the setenv below may overwrite the text getenv points to. The pointer is
    // afterwards used only to tell an unset variable from an empty one.
    const std::string savedLang = previousLang != nullptr ? previousLang : "";
    // Also a copy: ICU owns the returned name, and it is needed after the default has changed.
    const std::string savedLocale = uloc_getDefault();
    setenv("LANG", "tr_TR.UTF-8", 1);
    // ICU functions return without doing anything when the status passed in is already a failure,
    // so it has to start as success.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("tr_TR", &status);
    ASSERT_TRUE(U_SUCCESS(status));

    // U+0049 is expected here; Turkish mapping would give the dotted capital U+0130.
    EXPECT_EQ(ApplyCharacterRule(CharacterRule::PersonName, u"", 0, u'i', {0, 0}), u'I');
    // The opposite direction: inside a word the capital falls to a plain i, not to the dotless
    // U+0131.
    EXPECT_EQ(ApplyCharacterRule(CharacterRule::PersonName, u"K", 1, u'I', {1, 1}), u'i');
    EXPECT_EQ(Printable(TypeInto(CharacterRule::PersonName, u"iLKIN")), "Ilkin");

    // The ICU default and the environment belong to the whole process, so later tests would run
    // under Turkish rules if they were not put back.
    uloc_setDefault(savedLocale.c_str(), &status);
    // A variable that was not set is removed again, not left behind as an empty string.
    if (previousLang != nullptr)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
}

// Pins the settings each content kind brings with it. The two masked kinds differ in more than the
// keyboard: one takes any character, the other only what a whole number may hold.
TEST(ContentPresetTest, EachKindSetsItsRow)
{
    struct Case
    {
        InputContentKind kind;
        InputEntryKind entryKind;
        int32_t keyboardKind;
        // Only the plain and the auto-corrected kind leave the line setting alone; the other rows
        // force one line.
        bool forcesOneLine;
        CharacterRule rule;
    };
    const Case cases[] = {
        {InputContentKind::Plain, InputEntryKind::Plain, 0, false, CharacterRule::AnyCharacter},
        {InputContentKind::AutoCorrected, InputEntryKind::AutoCorrect, 0, false, CharacterRule::AnyCharacter},
        {InputContentKind::WholeNumber, InputEntryKind::Plain, 4, true, CharacterRule::WholeNumber},
        {InputContentKind::DecimalNumber, InputEntryKind::Plain, 2, true, CharacterRule::DecimalNumber},
        {InputContentKind::LettersAndDigits, InputEntryKind::Plain, 1, true, CharacterRule::LettersAndDigits},
        {InputContentKind::PersonName, InputEntryKind::Plain, 6, true, CharacterRule::PersonName},
        {InputContentKind::Email, InputEntryKind::Plain, 7, true, CharacterRule::Email},
        {InputContentKind::Secret, InputEntryKind::Masked, 0, true, CharacterRule::AnyCharacter},
        {InputContentKind::SecretDigits, InputEntryKind::Masked, 4, true, CharacterRule::WholeNumber},
    };
    for (const Case& c : cases)
    {
        ContentPreset preset{};
        // A failed lookup ends the test here, since the checks below would only compare the empty
        // preset.
        ASSERT_TRUE(ContentPresetOf(c.kind, preset)) << static_cast<int32_t>(c.kind);
        EXPECT_EQ(preset.entryKind, c.entryKind) << static_cast<int32_t>(c.kind);
        EXPECT_EQ(preset.keyboardKind, c.keyboardKind) << static_cast<int32_t>(c.kind);
        EXPECT_EQ(preset.forcesOneLine, c.forcesOneLine) << static_cast<int32_t>(c.kind);
        EXPECT_EQ(preset.rule, c.rule) << static_cast<int32_t>(c.kind);
    }
    // The custom kind has no row because its settings are the user's own; -1 and 42 are values
    // outside the enumeration. For all three the lookup must report failure.
    for (int32_t none : {static_cast<int32_t>(InputContentKind::Custom), -1, 42})
    {
        // Filled with values that can be recognised: no row uses keyboard kind 99, so a lookup
        // that wrote a row before failing would show.
        ContentPreset preset{InputEntryKind::AutoCorrect, 99, true, CharacterRule::Email};
        EXPECT_FALSE(ContentPresetOf(static_cast<InputContentKind>(none), preset)) << none;
        EXPECT_EQ(preset.keyboardKind, 99) << "left as it was";
    }
}

// The invisible space U+200B goes in both modes, while line breaks go only when the field has one
// line. Both units of a carriage return and line feed pair are removed and nothing takes their
// place, so "one\r\ntwo\n" becomes "onetwo".
TEST(ValueAssignmentTest, CleaningRemovesTheInvisibleSpaceAndOneLineBreaks)
{
    struct Case
    {
        std::u16string_view value;
        bool oneLine;
        std::u16string_view expected;
    };
    // A value made only of invisible spaces comes out empty, and an empty value stays so.
    const Case cases[] = {
        {u"a\u200Bb\u200B", true, u"ab"},          {u"a\u200Bb", false, u"ab"},   {u"one\r\ntwo\n", true, u"onetwo"},
        {u"one\r\ntwo\n", false, u"one\r\ntwo\n"}, {u"\u200B\u200B", false, u""}, {u"", true, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printable(OrvixEngine::UI::CleanAssignedValue(c.value, c.oneLine)), Printable(c.expected))
            << Printable(c.value) << (c.oneLine ? " (one line)" : "");
}

// The limit counts the units offered, not those kept. If it counted kept units, "a1b2c3" with
// limit 3 would give "123"; in fact the offering stops after b and only "1" is left.
TEST(ValueAssignmentTest, ValidationSeesOnlyTheUnitsInsideTheLimit)
{
    // A limit of 3 with whole numbers: a, 1 and b are offered, the single digit 1 stays.
    std::u16string offered;
    const std::u16string validated = OrvixEngine::UI::OfferEachCharacter(
        u"a1b2c3", 3,
        [&offered](std::u16string_view soFar, int32_t pos, char16_t ch)
        {
            // Recorded before the rule answers, so refused units are in the list too.
            offered.push_back(ch);
            // The index follows the kept text, not the source. When b is offered, the a has been
            // refused and only "1" is kept, so the index is 1 although b stands at 2 in the value.
            EXPECT_EQ(pos, static_cast<int32_t>(soFar.size()));
            // The selection ends stay at 6, the length of the whole value, while the kept text
            // grows from nothing. They need not lie inside the text the rule is given.
            return ApplyCharacterRule(CharacterRule::WholeNumber, soFar, pos, ch, {6, 6});
        });
    EXPECT_EQ(Printable(offered), "a1b");
    EXPECT_EQ(Printable(validated), "1");

    // Without a rule the same value is only cut.
    EXPECT_EQ(Printable(OrvixEngine::UI::CutToLimit(u"a1b2c3", 3)), "a1b");
    EXPECT_EQ(Printable(OrvixEngine::UI::CutToLimit(u"a1b2c3", 0)), "a1b2c3") << "0 is no limit";
    // A value shorter than the limit is neither cut nor padded.
    EXPECT_EQ(Printable(OrvixEngine::UI::CutToLimit(u"a1", 3)), "a1");

    // The next callback appends to the same string, so the units of the first run must go first.
    offered.clear();
    OrvixEngine::UI::OfferEachCharacter(u"abc", 0,
                                        [&offered](std::u16string_view, int32_t, char16_t ch)
                                        {
                                            offered.push_back(ch);
                                            // Refuses each unit. The offering goes on all the
                                            // same, so a refusal skips one unit and does not end
                                            // the run; the resulting value is not looked at.
                                            return char16_t(0);
                                        });
    EXPECT_EQ(Printable(offered), "abc") << "without a limit every unit is offered";
}

// The two ends are not treated alike. With length 3, anchor 5 and focus 1, both ends go to 3
// although the focus was inside, so the selection collapses. With anchor 1 and focus 5 only the
// focus moves, and the selection from 1 to 3 remains.
TEST(ValueAssignmentTest, TheSelectionComesBackInsideAShorterValue)
{
    struct Case
    {
        // The length is that of the new value; the ends are those left from the old one and may
        // lie beyond it.
        int32_t length, anchor, focus;
        int32_t expectedAnchor, expectedFocus;
    };
    const Case cases[] = {
        {3, 5, 1, 3, 3}, // an anchor past the end takes both ends there
        {3, 1, 5, 1, 3}, // a focus past the end comes back alone
        {3, 2, 1, 2, 1}, // inside: kept
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Working copies, because the call changes both ends in place and the messages below still
        // print the original numbers.
        int32_t anchor = c.anchor, focus = c.focus;
        OrvixEngine::UI::ClampSelectionToLength(c.length, anchor, focus);
        EXPECT_EQ(anchor, c.expectedAnchor) << c.length << " " << c.anchor << " " << c.focus;
        EXPECT_EQ(focus, c.expectedFocus) << c.length << " " << c.anchor << " " << c.focus;
    }
}
} // namespace UITest
