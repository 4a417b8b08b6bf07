// The two encodings' objects live in the class's static block, which the collector scans.
#include "StandIns/Kestrom/KestromEncoding.h"

#include <algorithm>
#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
KestromClass* s_EncodingClass = nullptr;
KestromField* s_UTF8Field = nullptr;
KestromField* s_ASCIIField = nullptr;

KestromEncoding*& Static(const KestromField* field)
{
    return *reinterpret_cast<KestromEncoding**>(static_cast<char*>(s_EncodingClass->staticData) + field->offset);
}

KestromEncoding* Made(const KestromField* field, int32_t codePage)
{
    KestromEncoding*& slot = Static(field);
    if (slot == nullptr)
    {
        slot = reinterpret_cast<KestromEncoding*>(KestromAllocateObject(s_EncodingClass));
        slot->m_CodePage = codePage;
    }
    return slot;
}

KestromArray* ByteArray(const std::string& bytes)
{
    KestromArray* array = KestromAllocateArray(KestromArrayClass(KestromCorlib().byteClass, 1), bytes.size());
    if (!bytes.empty())
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(array->elements));
    return array;
}
} // namespace

KestromClass* KestromEncodingClass()
{
    return s_EncodingClass;
}

KestromEncoding* KestromEncodingUTF8()
{
    KestromCorlib();
    return Made(s_UTF8Field, kKestromCodePageUTF8);
}

KestromEncoding* KestromEncodingASCII()
{
    KestromCorlib();
    return Made(s_ASCIIField, kKestromCodePageASCII);
}

KestromArray* KestromEncodingGetBytes(KestromEncoding* encoding, KestromString* text)
{
    if (encoding == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: s");
    if (encoding->m_CodePage == kKestromCodePageUTF8)
        return ByteArray(KestromStringToUTF8(text));
    std::string bytes;
    for (int32_t i = 0; i < text->length; ++i)
    {
        const uint16_t c = text->chars[i];
        // A surrogate pair is one character that ASCII cannot hold.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text->length && text->chars[i + 1] >= 0xDC00 &&
            text->chars[i + 1] < 0xE000)
            ++i;
        bytes += c < 0x80 ? char(c) : '?';
    }
    return ByteArray(bytes);
}

KestromString* KestromEncodingGetStringRange(KestromEncoding* encoding, KestromArray* bytes, int32_t index,
                                             int32_t count)
{
    if (encoding == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (bytes == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: bytes");
    if (index < 0 || count < 0 || uint64_t(index) + uint64_t(count) > bytes->length)
        KestromThrowCorlib("ArgumentOutOfRangeException",
                           "Index and count must refer to a location within the buffer.");
    const char* data = reinterpret_cast<const char*>(bytes->elements) + index;
    if (encoding->m_CodePage == kKestromCodePageUTF8)
        return KestromStringFromUTF8Length(data, size_t(count));
    KestromString* text = KestromAllocateString(count);
    for (int32_t i = 0; i < count; ++i)
        text->chars[i] = static_cast<unsigned char>(data[i]) < 0x80 ? uint16_t(data[i]) : uint16_t('?');
    return text;
}

KestromString* KestromEncodingGetString(KestromEncoding* encoding, KestromArray* bytes)
{
    const int32_t count = bytes != nullptr ? int32_t(bytes->length) : 0;
    return KestromEncodingGetStringRange(encoding, bytes, 0, count);
}

void KestromDefineEncodingClasses(KestromImage* image, KestromCorlibClasses* corlib)
{
    s_EncodingClass = KestromDefineClass(image, "System.Text", "Encoding", corlib->objectClass, 0, 0x1);
    KestromAddField(s_EncodingClass, "m_codePage", &corlib->int32Class->type, 0x1);
    s_UTF8Field = KestromAddField(s_EncodingClass, "s_UTF8", &s_EncodingClass->type, 0x11);
    s_ASCIIField = KestromAddField(s_EncodingClass, "s_ASCII", &s_EncodingClass->type, 0x11);
}
