#pragma once
// Json.JsonReader: a value of JSON, parsed whole, that the serializer reads objects from.
// Json.JsonBinaryReader reads the binary form from a memory stream.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

#include <rapidjson/document.h>

struct MemoryStream;

struct JsonReader : KestromObject
{
    // The parsed value (rapidjson::Document*, owned), null before the first read and after closing.
    void* m_Document;

    static KestromClass* ManagedClass();
    // The value to read; JsonSerializationException when the input is no JSON of the reader's form.
    const rapidjson::Value& Value();
    void Close();
};
static_assert(sizeof(JsonReader) == 24, "the document follows the header");

struct JsonBinaryReader : JsonReader
{
    MemoryStream* m_Stream;

    static KestromClass* ManagedClass();
    // ArgumentNullException for a null stream.
    static JsonBinaryReader* New(MemoryStream* stream);
};
static_assert(sizeof(JsonBinaryReader) == 32, "the stream follows the reader");
