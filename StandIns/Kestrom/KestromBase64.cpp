#include "StandIns/Kestrom/KestromBase64.h"

#include <cstring>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int32_t DigitValue(char c)
{
    const char* at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
    return at != nullptr ? int32_t(at - kAlphabet) : -1;
}
} // namespace

std::string KestromBase64Encode(const uint8_t* bytes, size_t count)
{
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3)
    {
        const uint32_t group = uint32_t(bytes[i]) << 16 | (i + 1 < count ? uint32_t(bytes[i + 1]) << 8 : 0u) |
                               (i + 2 < count ? uint32_t(bytes[i + 2]) : 0u);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += i + 1 < count ? kAlphabet[group >> 6 & 63] : '=';
        text += i + 2 < count ? kAlphabet[group & 63] : '=';
    }
    return text;
}

bool KestromBase64Decode(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        const bool last = i + 4 == text.size();
        const int32_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            const int32_t digit = k >= size_t(4 - padding) ? 0 : DigitValue(text[i + k]);
            if (digit < 0)
                return false;
            group = group << 6 | uint32_t(digit);
        }
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2)
            bytes.push_back(uint8_t(group >> 8));
        if (padding < 1)
            bytes.push_back(uint8_t(group));
    }
    return true;
}

KestromString* KestromConvertToBase64String(KestromArray* bytes)
{
    if (bytes == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    return KestromStringFromUTF8(KestromBase64Encode(bytes->elements, size_t(bytes->length)).c_str());
}

KestromArray* KestromConvertFromBase64String(KestromString* text)
{
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    std::vector<uint8_t> bytes;
    if (!KestromBase64Decode(KestromStringToUTF8(text), bytes))
        KestromThrowCorlib("FormatException", "The input is not a valid Base-64 string.");
    KestromArray* array = KestromAllocateArray(KestromArrayClass(KestromCorlib().byteClass, 1), bytes.size());
    if (!bytes.empty())
        std::memcpy(array->elements, bytes.data(), bytes.size());
    return array;
}

KestromClass* KestromConvertClass()
{
    static KestromClass* s_Class = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromClass* klass =
            KestromDefineClass(corlib.image, "System", "Convert", corlib.objectClass, kKestromClassAbstract, 0x181);
        KestromType* bytes = &KestromArrayClass(corlib.byteClass, 1)->type;
        KestromAddMethod(klass, "ToBase64String", &corlib.stringClass->type, {bytes}, kKestromMethodStatic,
                         KestromStaticThunk<&KestromConvertToBase64String>);
        KestromAddMethod(klass, "FromBase64String", bytes, {&corlib.stringClass->type}, kKestromMethodStatic,
                         KestromStaticThunk<&KestromConvertFromBase64String>);
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_ConvertRegistrar([] { KestromConvertClass(); });
} // namespace
