#pragma once
// OrvixEngine.WWWForm (named text fields rendered as URL-encoded form data, with the header that
// says so) and OrvixEngine.WWWTranscoder (the byte-level URL encoding and decoding), in the web
// request module's image.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromEncoding.h"

namespace OrvixEngine::Networking
{
// List<E> of references that are no objects of the API (strings, arrays), read and written as
// values of the list.
template <class E> struct ManagedTextList : ManagedListBase
{
    static KestromClass* ManagedClass()
    {
        return KestromInflateClass(KestromCorlib().genericList, {ManagedTypeOf<E>::Class()});
    }
    static ManagedTextList* New() { return static_cast<ManagedTextList*>(ManagedListBase::New(ManagedClass())); }
    int32_t Count() const { return _size; }
    E operator[](int32_t index) const { return ValueAt<E>(index); }
    void Add(E item) { AppendValue(item); }
};

struct WWWForm : KestromObject
{
    ManagedTextList<KestromString*>* fieldNames;
    // The values' bytes, one array a field.
    ManagedTextList<ManagedArray<uint8_t>*>* formData;

    static KestromClass* ManagedClass();
    static WWWForm* New();
    // The value's bytes in UTF-8; a null value raises the encoding's ArgumentNullException.
    void AddField(KestromString* fieldName, KestromString* value);
    void AddField(KestromString* fieldName, KestromString* value, KestromEncoding* encoding);
    // One entry: the content type of URL-encoded form data.
    ManagedStringDictionary<KestromString*>* get_headers();
    ManagedArray<uint8_t>* get_data();
};

struct WWWTranscoder
{
    static KestromClass* ManagedClass();
    static ManagedArray<uint8_t>* URLEncode(ManagedArray<uint8_t>* toEncode);
    static KestromString* URLDecode(KestromString* text, KestromEncoding* encoding);
    static ManagedArray<uint8_t>* Encode(ManagedArray<uint8_t>* input, uint8_t escapeChar, uint8_t space,
                                         ManagedArray<uint8_t>* forceEscape, ManagedArray<uint8_t>* digits);
    static ManagedArray<uint8_t>* Decode(ManagedArray<uint8_t>* input, uint8_t escapeChar, uint8_t space);
    // The table's digits of the byte's high and low four bits.
    static ManagedArray<uint8_t>* Byte2Hex(uint8_t b, ManagedArray<uint8_t>* hexChars);
    // Two digits, most significant first; a byte that is no digit makes the result 63 ("?").
    static uint8_t Hex2Byte(ManagedArray<uint8_t>* b, int32_t offset);
};
} // namespace OrvixEngine::Networking
