// Form data and URL encoding. The encoder's tables are the class's statics, set by its static
// constructor; upper-case digits, and an escape set that keeps the form's own separators and the
// encoding's two markers out of any name or value.
#include "Runtime/Mono/ManagedApi/WebRequestModule/WWWForm.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/OrvixWebRequest.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromMemoryStream.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::Networking
{
namespace
{
const uint8_t kUrlEscapeChar = '%';
const uint8_t kUrlSpace = '+';
const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";
// Printable bytes escaped always: the markers, the form's separators, and what a URL reserves.
const char kUrlForbidden[] = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

struct TranscoderStatics
{
    KestromField* ucHexChars = nullptr;
    KestromField* lcHexChars = nullptr;
    KestromField* urlForbidden = nullptr;
};
TranscoderStatics s_Statics;

ManagedArray<uint8_t>* BytesOf(const char* text)
{
    const std::string bytes(text);
    auto* array = ManagedArray<uint8_t>::New(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        array->Elements()[i] = uint8_t(bytes[i]);
    return array;
}

// The class is defined (and its statics set) before the field is read.
ManagedArray<uint8_t>* Table(KestromField* TranscoderStatics::*field)
{
    WWWTranscoder::ManagedClass();
    return ManagedStatic<ManagedArray<uint8_t>*>(s_Statics.*field);
}

void WriteAll(KestromMemoryStream* stream, ManagedArray<uint8_t>* bytes)
{
    KestromMemoryStreamWrite(stream, bytes, 0, int32_t(bytes->Length()));
}

ManagedArray<uint8_t>* AsBytes(KestromArray* array)
{
    return static_cast<ManagedArray<uint8_t>*>(array);
}

bool Holds(ManagedArray<uint8_t>* set, uint8_t b)
{
    for (uint64_t i = 0; i < set->Length(); ++i)
        if (set->Elements()[i] == b)
            return true;
    return false;
}

// The static constructor.
void SetTables()
{
    ManagedStatic<ManagedArray<uint8_t>*>(s_Statics.ucHexChars) = BytesOf(kUpperDigits);
    ManagedStatic<ManagedArray<uint8_t>*>(s_Statics.lcHexChars) = BytesOf(kLowerDigits);
    ManagedStatic<ManagedArray<uint8_t>*>(s_Statics.urlForbidden) = BytesOf(kUrlForbidden);
}
} // namespace

WWWForm* WWWForm::New()
{
    auto* form = static_cast<WWWForm*>(KestromAllocateObject(ManagedClass()));
    form->fieldNames = ManagedTextList<KestromString*>::New();
    form->formData = ManagedTextList<ManagedArray<uint8_t>*>::New();
    return form;
}

void WWWForm::AddField(KestromString* fieldName, KestromString* value)
{
    AddField(fieldName, value, KestromEncodingUTF8());
}

void WWWForm::AddField(KestromString* fieldName, KestromString* value, KestromEncoding* encoding)
{
    // The value first: a null one raises before the name is kept, so the lists stay aligned.
    ManagedArray<uint8_t>* bytes = AsBytes(KestromEncodingGetBytes(encoding, value));
    fieldNames->Add(fieldName);
    formData->Add(bytes);
}

ManagedStringDictionary<KestromString*>* WWWForm::get_headers()
{
    auto* headers = ManagedStringDictionary<KestromString*>::New();
    headers->set_Item(KestromStringFromUTF8("Content-Type"),
                      KestromStringFromUTF8("application/x-www-form-urlencoded"));
    return headers;
}

ManagedArray<uint8_t>* WWWForm::get_data()
{
    KestromEncoding* ascii = KestromEncodingASCII();
    ManagedArray<uint8_t>* ampersand = AsBytes(KestromEncodingGetBytes(ascii, KestromStringFromUTF8("&")));
    ManagedArray<uint8_t>* equals = AsBytes(KestromEncodingGetBytes(ascii, KestromStringFromUTF8("=")));
    KestromMemoryStream* stream = KestromMemoryStreamNew(1024);
    for (int32_t i = 0; i < fieldNames->Count(); ++i)
    {
        if (i > 0)
            WriteAll(stream, ampersand);
        WriteAll(stream,
                 WWWTranscoder::URLEncode(AsBytes(KestromEncodingGetBytes(KestromEncodingUTF8(), (*fieldNames)[i]))));
        WriteAll(stream, equals);
        WriteAll(stream, WWWTranscoder::URLEncode((*formData)[i]));
    }
    return AsBytes(KestromMemoryStreamToArray(stream));
}

ManagedArray<uint8_t>* WWWTranscoder::URLEncode(ManagedArray<uint8_t>* toEncode)
{
    return Encode(toEncode, kUrlEscapeChar, kUrlSpace, Table(&TranscoderStatics::urlForbidden),
                  Table(&TranscoderStatics::ucHexChars));
}

KestromString* WWWTranscoder::URLDecode(KestromString* text, KestromEncoding* encoding)
{
    ManagedArray<uint8_t>* bytes = AsBytes(KestromEncodingGetBytes(KestromEncodingASCII(), text));
    return KestromEncodingGetString(encoding, Decode(bytes, kUrlEscapeChar, kUrlSpace));
}

ManagedArray<uint8_t>* WWWTranscoder::Byte2Hex(uint8_t b, ManagedArray<uint8_t>* hexChars)
{
    auto* digits = ManagedArray<uint8_t>::New(2);
    digits->Elements()[0] = hexChars->Elements()[b >> 4];
    digits->Elements()[1] = hexChars->Elements()[b & 15];
    return digits;
}

uint8_t WWWTranscoder::Hex2Byte(ManagedArray<uint8_t>* b, int32_t offset)
{
    uint8_t result = 0;
    for (int32_t i = offset; i < offset + 2; ++i)
    {
        result = uint8_t(result * 16);
        const uint8_t d = b->Elements()[i];
        if (d >= '0' && d <= '9')
            result = uint8_t(result + d - '0');
        else if (d >= 'A' && d <= 'F')
            result = uint8_t(result + d - 'A' + 10);
        else if (d >= 'a' && d <= 'f')
            result = uint8_t(result + d - 'a' + 10);
        else if (d < 16)
            result = uint8_t(result + d);
        else
            return 63;
    }
    return result;
}

ManagedArray<uint8_t>* WWWTranscoder::Encode(ManagedArray<uint8_t>* input, uint8_t escapeChar, uint8_t space,
                                             ManagedArray<uint8_t>* forceEscape, ManagedArray<uint8_t>* digits)
{
    KestromMemoryStream* stream = KestromMemoryStreamNew(int32_t(input->Length() * 2));
    for (uint64_t i = 0; i < input->Length(); ++i)
    {
        const uint8_t b = input->Elements()[i];
        if (b == 32)
            KestromMemoryStreamWriteByte(stream, space);
        else if (b < 32 || b > 126 || Holds(forceEscape, b))
        {
            KestromMemoryStreamWriteByte(stream, escapeChar);
            WriteAll(stream, Byte2Hex(b, digits));
        }
        else
            KestromMemoryStreamWriteByte(stream, b);
    }
    return AsBytes(KestromMemoryStreamToArray(stream));
}

ManagedArray<uint8_t>* WWWTranscoder::Decode(ManagedArray<uint8_t>* input, uint8_t escapeChar, uint8_t space)
{
    const int32_t length = int32_t(input->Length());
    KestromMemoryStream* stream = KestromMemoryStreamNew(length);
    for (int32_t i = 0; i < length; ++i)
    {
        const uint8_t b = input->Elements()[i];
        if (b == space)
            KestromMemoryStreamWriteByte(stream, 32);
        else if (b == escapeChar && i + 2 < length)
        {
            KestromMemoryStreamWriteByte(stream, Hex2Byte(input, i + 1));
            i += 2;
        }
        else
            KestromMemoryStreamWriteByte(stream, b);
    }
    return AsBytes(KestromMemoryStreamToArray(stream));
}

KestromClass* WWWForm::ManagedClass()
{
    typedef void (WWWForm::*AddUtf8)(KestromString*, KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<WWWForm>(WebRequestModuleImage(), "OrvixEngine", "WWWForm", nullptr)
            .Field<&WWWForm::fieldNames>("fieldNames", kKestromFieldPrivate)
            .Field<&WWWForm::formData>("formData", kKestromFieldPrivate)
            .Method<static_cast<AddUtf8>(&WWWForm::AddField)>("AddField")
            .Method<&WWWForm::get_headers>("get_headers")
            .Method<&WWWForm::get_data>("get_data")
            .Done();
    return s_Class;
}

KestromClass* WWWTranscoder::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<WWWTranscoder>(WebRequestModuleImage(), "OrvixEngine",
                                                                    "WWWTranscoder", nullptr, 0, 0x100181)
                                  .Method<&WWWTranscoder::URLEncode>("URLEncode")
                                  .Method<&WWWTranscoder::Encode>("Encode")
                                  .Method<&WWWTranscoder::Decode>("Decode")
                                  .Method<&WWWTranscoder::Byte2Hex>("Byte2Hex")
                                  .Method<&WWWTranscoder::Hex2Byte>("Hex2Byte")
                                  .Done();
        s_Statics.ucHexChars = AddManagedStaticField<ManagedArray<uint8_t>*>(klass, "ucHexChars");
        s_Statics.lcHexChars = AddManagedStaticField<ManagedArray<uint8_t>*>(klass, "lcHexChars");
        s_Statics.urlForbidden = AddManagedStaticField<ManagedArray<uint8_t>*>(klass, "urlForbidden");
        return klass;
    }();
    static const bool s_Constructed = (SetTables(), true);
    (void)s_Constructed;
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_WWWFormRegistrar(
    []
    {
        WWWForm::ManagedClass();
        WWWTranscoder::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::Networking
