#pragma once
// Whether text lies in the program image's read-only data, where string
// literals live: such text never changes, so a name pointer there that once
// matched a stored name still matches it. Other text may be rewritten in place.
#include <cstdint>

struct ReadOnlyTextRange
{
    uintptr_t begin = 0;
    uintptr_t end = 0;

    bool Contains(const char* text) const
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(text);
        return at - begin < end - begin;
    }
};

// The loaded segment holding the program's string literals; empty (nothing
// counts as read-only) where the platform cannot tell.
ReadOnlyTextRange GetReadOnlyTextRange();
