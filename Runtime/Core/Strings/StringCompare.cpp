// Comparisons return the difference of the first differing bytes taken as
// unsigned, like strcmp, so that callers can sort with them.
#include "Runtime/Core/Strings/StringCompare.h"

#include <cstring>

// Compares and searches text byte by byte. The four comparison functions share CompareBytes, whose
// template flag selects case folding at compile time; the unbounded ones pass SIZE_MAX and rely on
// the terminators to stop. Prefix tests also run on terminators, while suffix tests need both
// lengths from the caller. The two backward searches share FindBackward and differ only in whether
// they want a member of the set.
template <bool kFold> static inline int CompareBytes(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        // The unsigned cast makes bytes from 128 up sort after ASCII even where char is signed:
        // 0xE9 against 'z' gives 233 - 122 = 111.
        unsigned char ca = (unsigned char)(kFold ? ToLowerASCII(a[i]) : a[i]);
        unsigned char cb = (unsigned char)(kFold ? ToLowerASCII(b[i]) : b[i]);
        if (ca != cb)
            return int(ca) - int(cb);
        // The bytes are equal here, so a zero means both strings end together.
        if (ca == 0)
            return 0;
    }
    return 0;
}

int CompareCStrings(const char* a, const char* b)
{
    return CompareBytes<false>(a, b, SIZE_MAX);
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    return CompareBytes<true>(a, b, SIZE_MAX);
}

int CompareCStringsN(const char* a, const char* b, size_t n)
{
    return CompareBytes<false>(a, b, n);
}

int CompareCaseInsensitiveN(const char* a, const char* b, size_t n)
{
    return CompareBytes<true>(a, b, n);
}

bool CStringStartsWith(const char* text, const char* prefix)
{
    // A text shorter than the prefix fails at its own terminator, so nothing beyond it is read. An
    // empty prefix matches.
    for (; *prefix; ++prefix, ++text)
        if (*text != *prefix)
            return false;
    return true;
}

bool StartsWithCaseInsensitive(const char* text, const char* prefix)
{
    for (; *prefix; ++prefix, ++text)
        if (ToLowerASCII(*text) != ToLowerASCII(*prefix))
            return false;
    return true;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    // This check must come first, or the subtraction below would wrap.
    if (length < suffixLength)
        return false;
    return memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (length < suffixLength)
        return false;
    const char* tail = text + length - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
        if (ToLowerASCII(tail[i]) != ToLowerASCII(suffix[i]))
            return false;
    return true;
}

const char* FindSubstring(const char* text, const char* pattern)
{
    return strstr(text, pattern);
}

bool IsASCIIText16(const uint16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

size_t FindFirstNotOf(const core::string& text, const char* characters, size_t from)
{
    // strchr also matches the set's terminator, so without the second test a zero byte inside the
    // text would count as a member.
    for (size_t i = from; i < text.size(); ++i)
        if (strchr(characters, text[i]) == nullptr || text[i] == '\0')
            return i;
    return core::string::npos;
}

template <bool kWantMember> static size_t FindBackward(const core::string& text, const char* characters, size_t from)
{
    if (text.empty())
        return core::string::npos;
    // Empty text has already returned, so size() - 1 cannot wrap.
    size_t i = from < text.size() ? from : text.size() - 1;
    for (;;)
    {
        char c = text[i];
        bool member = c != '\0' && strchr(characters, c) != nullptr;
        if (member == kWantMember)
            return i;
        // The index is unsigned, so zero has to end the loop before the decrement.
        if (i == 0)
            return core::string::npos;
        --i;
    }
}

size_t FindLastNotOf(const core::string& text, const char* characters, size_t from)
{
    return FindBackward<false>(text, characters, from);
}

size_t FindLastOf(const core::string& text, const char* characters, size_t from)
{
    return FindBackward<true>(text, characters, from);
}
