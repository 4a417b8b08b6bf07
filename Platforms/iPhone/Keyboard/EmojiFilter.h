#pragma once
// Whether text holds an emoji: the keyboard refuses any typed or pasted text that does. The text is
// visited by composed character sequences (a character with its combining marks, variation
// selectors, modifiers and joined characters).
#include <cstddef>
#include <string>

bool ContainsEmoji(const char16_t* text, size_t length);
bool ContainsEmoji(const std::u16string& text);
// UTF-8 text (as text input delivers it).
bool ContainsEmojiUTF8(const char* text);
std::u16string UTF8ToUTF16(const char* text);
std::string UTF16ToUTF8(const std::u16string& text);
