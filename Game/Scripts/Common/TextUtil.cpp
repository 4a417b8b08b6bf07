// The placeholder for empty texts, and upper-casing.
#include "Game/Scripts/Common/TextUtil.h"

#include <clocale>
#include <cwctype>

#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

const char* const TextUtil::kDefaultText = "-";

KestromString* TextUtil::EmptyToDefault(KestromString* text)
{
    if (text != nullptr && KestromStringToUTF8(text).empty())
        return KestromStringFromUTF8(kDefaultText);
    return text;
}

KestromString* TextUtil::ToUpper(KestromString* text)
{
    if (text == nullptr)
        return nullptr;
    // The C library's Unicode table, whatever locale the process was started in: the same title
    // reads the same on every device.
    static const locale_t s_Unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    KestromString* upper = KestromAllocateString(text->length);
    for (int32_t i = 0; i < text->length; ++i)
    {
        const uint16_t unit = text->chars[i];
        // Surrogate halves have no case of their own.
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        const wint_t mapped = surrogate || s_Unicode == nullptr ? unit : towupper_l(unit, s_Unicode);
        upper->chars[i] = mapped <= 0xFFFF ? uint16_t(mapped) : unit;
    }
    return upper;
}
