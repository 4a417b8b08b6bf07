// The nesting scan of JSON text.
#include "Runtime/Core/Strings/JSONNesting.h"

// Counts open brackets outside strings in one pass and returns at the first that exceeds the
// limit: "[[" with limit 1 stops at the second.
bool JSONNestsDeeperThan(const char* text, size_t length, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // An escaped quote must not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return true;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}
