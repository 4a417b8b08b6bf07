#pragma once
// Texts that must show something (the empty text becomes a fixed placeholder), and titles in
// capitals.
struct KestromString;

struct TextUtil
{
    static const char* const kDefaultText;
    static KestromString* EmptyToDefault(KestromString* text);
    // Unicode's simple upper-case mapping, character by character (null stays null).
    static KestromString* ToUpper(KestromString* text);
};
