#pragma once
// Texts that must show something: the empty text becomes a fixed placeholder.
struct KestromString;

struct TextUtil
{
    static const char* const kDefaultText;
    static KestromString* EmptyToDefault(KestromString* text);
};
