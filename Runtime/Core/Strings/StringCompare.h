#pragma once
// Byte-wise and ASCII case-insensitive comparison and search on C strings and
// engine strings. Case folding touches only A-Z.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

inline char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

int CompareCStrings(const char* a, const char* b);
int CompareCaseInsensitive(const char* a, const char* b);
// At most n bytes; stops at the end of a.
int CompareCStringsN(const char* a, const char* b, size_t n);
int CompareCaseInsensitiveN(const char* a, const char* b, size_t n);

bool CStringStartsWith(const char* text, const char* prefix);
bool StartsWithCaseInsensitive(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);

const char* FindSubstring(const char* text, const char* pattern);
bool IsASCIIText16(const uint16_t* units, size_t count);

// Index or core::string::npos. The backward searches clamp "from" to the last index.
size_t FindFirstNotOf(const core::string& text, const char* characters, size_t from = 0);
size_t FindLastNotOf(const core::string& text, const char* characters, size_t from = core::string::npos);
size_t FindLastOf(const core::string& text, const char* characters, size_t from = core::string::npos);
