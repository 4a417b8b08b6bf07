#pragma once
// Json.JsonWriter, the writer converters and the serializer write to: each call becomes an event
// of the text, binary form or token underneath. Json.JsonBinaryWriter writes the binary form
// (`JsonBinaryForm.h`) into a memory stream when it is closed.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/ManagedJson/JsonSink.h"

struct MemoryStream;

struct JsonWriter : KestromObject
{
    // The sink (JsonSink*) of the current write; null when none (a closed writer).
    void* m_Sink;

    static KestromClass* ManagedClass();

    // A writer over a sink that the caller keeps alive while the writer is in use.
    static JsonWriter* Over(JsonSink* sink);

    void WriteStartObject();
    void WriteEndObject();
    void WriteStartArray();
    void WriteEndArray();
    void WritePropertyName(KestromString* name);
    void WriteNull();
    void WriteValue(float value);
    void WriteValue(double value);
    void WriteValue(int32_t value);
    void WriteValue(bool value);
    // Null writes null.
    void WriteValue(KestromString* value);

    // InvalidOperationException when the writer has no sink any more.
    JsonSink& Sink();
    void Detach() { m_Sink = nullptr; }
};
static_assert(sizeof(JsonWriter) == 24, "the sink follows the header");

struct JsonBinaryWriter : JsonWriter
{
    MemoryStream* m_Stream;

    static KestromClass* ManagedClass();
    // ArgumentNullException for a null stream.
    static JsonBinaryWriter* New(MemoryStream* stream);
    // Appends the document to the stream (nothing when no whole value was written) and frees the
    // sink; closing again does nothing.
    void Close();
};
static_assert(sizeof(JsonBinaryWriter) == 32, "the stream follows the writer");
