// Each rule in its own function; positions outside the text read as "no character there", so a
// custom caller's stray index refuses or accepts but never reads past the text.
#include "Managed/UI/InputField/CharacterRules.h"

#include <unicode/uchar.h>

namespace OrvixEngine::UI
{
namespace
{
// Doubles as the refusal result and as the reading outside the text, so a U+0000 inside the text
// counts as no character too.
constexpr char16_t kNoCharacter = 0;

bool IsAsciiDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool IsAsciiLetterOrDigit(char16_t ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || IsAsciiDigit(ch);
}

bool Holds(std::u16string_view text, char16_t ch)
{
    return text.find(ch) != std::u16string_view::npos;
}

// The unit at index, or kNoCharacter outside the text.
char16_t UnitAt(std::u16string_view text, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= text.size())
        return kNoCharacter;
    return text[static_cast<size_t>(index)];
}

bool IsSpaceOrApostrophe(char16_t ch)
{
    return ch == u' ' || ch == u'\'';
}

// A leading '-' must stay first: with "-5" and both ends at 0, anything typed at 0 is refused,
// while ends 0 and 2 select the sign, so a 7 passes to replace it.
char16_t ApplyNumberRule(bool decimal, std::u16string_view text, int32_t pos, char16_t ch, SelectionEnds ends)
{
    const bool signed_ = !text.empty() && text.front() == u'-';
    const bool inFrontOfSign = signed_ && pos == 0;
    const bool signSelected = signed_ && ((ends.caret == 0 && ends.focus > 0) || (ends.focus == 0 && ends.caret > 0));
    if (inFrontOfSign && !signSelected)
        return kNoCharacter;
    if (IsAsciiDigit(ch))
        return ch;
    // Either selection end at 0 is enough, whatever pos is, because a sign typed over a selection
    // from the start lands in front.
    if (ch == u'-' && (pos == 0 || ends.caret == 0 || ends.focus == 0))
        return ch;
    if (ch == u'.' && decimal && !Holds(text, u'.'))
        return ch;
    return kNoCharacter;
}

// Capitalizes word starts and lowers capitals inside words: an 's' after "John " becomes 'S', an
// 'S' after "John" becomes 's'. After an apostrophe either case stays, so "O'B" and "O'b" can both
// be typed.
char16_t ApplyPersonNameRule(std::u16string_view text, int32_t pos, char16_t ch)
{
    const char16_t previous = pos > 0 ? UnitAt(text, pos - 1) : kNoCharacter;
    const char16_t next = UnitAt(text, pos);
    const bool wordStart = previous == kNoCharacter || previous == u' ';
    if (IsLowerCaseLetter(ch))
        return wordStart ? ToUpperCase(ch) : ch;
    if (IsUpperCaseLetter(ch))
        return previous != kNoCharacter && !IsSpaceOrApostrophe(previous) ? ToLowerCase(ch) : ch;
    if (IsLetter(ch))
        return ch;
    if (ch == u' ')
        return IsSpaceOrApostrophe(previous) || IsSpaceOrApostrophe(next) ? kNoCharacter : ch;
    // Unlike spaces, an apostrophe may occur once in the whole text; with "O'Neil" a second one is
    // refused at any position.
    if (ch == u'\'')
        return Holds(text, u'\'') || IsSpaceOrApostrophe(previous) || IsSpaceOrApostrophe(next) ? kNoCharacter : ch;
    return kNoCharacter;
}

char16_t ApplyEmailRule(std::u16string_view text, int32_t pos, char16_t ch)
{
    if (IsAsciiLetterOrDigit(ch))
        return ch;
    // A second '@' fails here and, being none of the specials, ends in the refusal at the bottom.
    if (ch == u'@' && !Holds(text, u'@'))
        return ch;
    if (ch != u'@' && Holds(kEmailSpecialCharacters, ch))
        return ch;
    if (ch == u'.')
    {
        // Without text, last below would be -1 and the clamp would have no unit to point at.
        if (text.empty())
            return ch;
        // The insertion point and the unit after it, both clamped into the text: appending
        // checks the last unit.
        const int32_t last = static_cast<int32_t>(text.size()) - 1;
        // Appending to "a." has pos 2 and last 1, so both checks read the '.' and another one is
        // refused.
        const auto clamped = [last](int32_t index) { return index < 0 ? 0 : (index > last ? last : index); };
        if (UnitAt(text, clamped(pos)) == u'.' || UnitAt(text, clamped(pos + 1)) == u'.')
            return kNoCharacter;
        return ch;
    }
    return kNoCharacter;
}
} // namespace

bool IsLowerCaseLetter(char16_t ch)
{
    return u_charType(ch) == U_LOWERCASE_LETTER;
}

bool IsUpperCaseLetter(char16_t ch)
{
    return u_charType(ch) == U_UPPERCASE_LETTER;
}

// Works on one UTF-16 unit, so half of a surrogate pair is no letter, and the name rule refuses
// characters outside the basic plane.
bool IsLetter(char16_t ch)
{
    return u_isalpha(ch) != 0;
}

char16_t ToUpperCase(char16_t ch)
{
    const UChar32 mapped = u_toupper(ch);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : ch;
}

char16_t ToLowerCase(char16_t ch)
{
    const UChar32 mapped = u_tolower(ch);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : ch;
}

char16_t ApplyCharacterRule(CharacterRule rule, std::u16string_view text, int32_t pos, char16_t ch, SelectionEnds ends)
{
    switch (rule)
    {
    case CharacterRule::WholeNumber:
        return ApplyNumberRule(false, text, pos, ch, ends);
    case CharacterRule::DecimalNumber:
        return ApplyNumberRule(true, text, pos, ch, ends);
    case CharacterRule::LettersAndDigits:
        return IsAsciiLetterOrDigit(ch) ? ch : kNoCharacter;
    case CharacterRule::PersonName:
        return ApplyPersonNameRule(text, pos, ch);
    case CharacterRule::Email:
        return ApplyEmailRule(text, pos, ch);
    case CharacterRule::AnyCharacter:
    default:
        return ch;
    }
}
} // namespace OrvixEngine::UI
