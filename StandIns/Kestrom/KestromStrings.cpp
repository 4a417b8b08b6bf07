// UTF-8 to UTF-16 decoding straight into a new managed string.
#include "StandIns/Kestrom/KestromStrings.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Strings/UTF8.h"
#include "StandIns/Kestrom/KestromHeap.h"

KestromString* KestromStringFromUTF8(const char* text)
{
    return text != nullptr ? KestromStringFromUTF8Length(text, strlen(text)) : nullptr;
}

KestromString* KestromStringFromUTF8Length(const char* text, size_t byteCount)
{
    if (text == nullptr || byteCount > 0x7FFFFFFF)
        return nullptr;
    // One unit per byte is the most any input decodes to.
    std::vector<uint16_t> units(byteCount + 1);
    size_t count = 0;
    UTF8ToUTF16(text, byteCount, units.data(), &count);
    KestromString* string = KestromAllocateString(static_cast<int32_t>(count));
    if (string != nullptr && count != 0)
        memcpy(string->chars, units.data(), count * sizeof(uint16_t));
    return string;
}
