#pragma once
// The character rules of the input field: given the text, where a character would go and where the
// selection's two ends stand, the character to insert (possibly with its case changed) or 0 when
// the rule refuses it. Letter categories and case follow the Unicode tables (ICU), in the root
// locale, so a field behaves the same whatever language the machine is set to.
#include <cstdint>
#include <string_view>

#include "Managed/UI/InputField/InputFieldKinds.h"

namespace OrvixEngine::UI
{
// The field's caret and the other end of its selection (equal without one), composition included.
// The number rules read them: a selected leading '-' may be typed over.
struct SelectionEnds
{
    int32_t caret;
    int32_t focus;
};

// The specials an e-mail address may hold besides letters, digits, one '@' and single dots: the
// remaining characters of RFC 5322's "atext".
inline constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";

// AnyCharacter (and a rule no build knows, from data) returns ch.
char16_t ApplyCharacterRule(CharacterRule rule, std::u16string_view text, int32_t pos, char16_t ch, SelectionEnds ends);

// Unicode letter categories and the root locale's simple case mapping of one UTF-16 unit; a unit
// whose mapping lies outside the basic plane is kept.
bool IsLowerCaseLetter(char16_t ch);
bool IsUpperCaseLetter(char16_t ch);
bool IsLetter(char16_t ch);
char16_t ToUpperCase(char16_t ch);
char16_t ToLowerCase(char16_t ch);
} // namespace OrvixEngine::UI
