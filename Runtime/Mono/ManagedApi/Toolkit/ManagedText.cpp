// The string layout keeps UTF-16 units as uint16_t; char16_t has the same size and alignment.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"

#include <algorithm>

#include "StandIns/Kestrom/KestromHeap.h"

static_assert(sizeof(char16_t) == sizeof(uint16_t) && alignof(char16_t) == alignof(uint16_t),
              "a string's units read as char16_t");

std::u16string_view TextUnits(const KestromString* text)
{
    if (text == nullptr || text->length <= 0)
        return {};
    return std::u16string_view(reinterpret_cast<const char16_t*>(text->chars), static_cast<size_t>(text->length));
}

KestromString* NewText(std::u16string_view units)
{
    const size_t length = std::min<size_t>(units.size(), INT32_MAX);
    KestromString* text = KestromAllocateString(static_cast<int32_t>(length));
    std::copy_n(units.data(), length, reinterpret_cast<char16_t*>(text->chars));
    return text;
}
