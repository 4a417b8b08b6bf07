/*
 * Gives managed code a writer whose calls go to a native JsonSink, and a binary one that writes to
 * a MemoryStream. Every write passes through Sink(), which raises once m_Sink is null. A
 * JsonWriter made by Over only borrows its sink, whereas a JsonBinaryWriter owns the one New
 * creates. Its output gathers in that sink and reaches the stream when Close is called;
 * FreeBinarySink releases the sink, either from Close or as the class's finalizer.
 */
#include "StandIns/ManagedJson/JsonWriter.h"

#include <cmath>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonBinaryForm.h"
#include "StandIns/ManagedJson/JsonImage.h"
#include "StandIns/ManagedJson/JsonNumbers.h"
#include "StandIns/ManagedJson/MemoryStream.h"

KestromClass* JsonWriter::ManagedClass()
{
    // Defined once, on the first call. Each cast picks one WriteValue overload, since the bare
    // name cannot say which is meant.
    static KestromClass* s_Class =
        ManagedClassDefinition<JsonWriter>(JsonImage(), kJsonNamespace, "JsonWriter", nullptr)
            .Field<&JsonWriter::m_Sink>("m_Sink", kKestromFieldPrivate)
            .Method<&JsonWriter::WriteStartObject>("WriteStartObject")
            .Method<&JsonWriter::WriteEndObject>("WriteEndObject")
            .Method<&JsonWriter::WriteStartArray>("WriteStartArray")
            .Method<&JsonWriter::WriteEndArray>("WriteEndArray")
            .Method<&JsonWriter::WritePropertyName>("WritePropertyName")
            .Method<&JsonWriter::WriteNull>("WriteNull")
            .Method<static_cast<void (JsonWriter::*)(float)>(&JsonWriter::WriteValue)>("WriteValue")
            .Method<static_cast<void (JsonWriter::*)(double)>(&JsonWriter::WriteValue)>("WriteValue")
            .Method<static_cast<void (JsonWriter::*)(int32_t)>(&JsonWriter::WriteValue)>("WriteValue")
            .Method<static_cast<void (JsonWriter::*)(bool)>(&JsonWriter::WriteValue)>("WriteValue")
            .Method<static_cast<void (JsonWriter::*)(KestromString*)>(&JsonWriter::WriteValue)>("WriteValue")
            .Done();
    return s_Class;
}

// The sink is borrowed, and nothing here clears m_Sink when it goes away, so the writer may be
// used only while the sink lives.
JsonWriter* JsonWriter::Over(JsonSink* sink)
{
    auto* writer = static_cast<JsonWriter*>(KestromAllocateObject(ManagedClass()));
    writer->m_Sink = sink;
    return writer;
}

JsonSink& JsonWriter::Sink()
{
    if (m_Sink == nullptr)
        KestromThrowCorlib("InvalidOperationException", "The writer is closed.");
    return *static_cast<JsonSink*>(m_Sink);
}

void JsonWriter::WriteStartObject()
{
    Sink().StartObject();
}

void JsonWriter::WriteEndObject()
{
    Sink().EndObject();
}

void JsonWriter::WriteStartArray()
{
    Sink().StartArray();
}

void JsonWriter::WriteEndArray()
{
    Sink().EndArray();
}

void JsonWriter::WritePropertyName(KestromString* name)
{
    // A key must be a text, so null raises here, while a null string value is written as null.
    if (name == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const std::string text = KestromStringToUTF8(name);
    Sink().Key(text.data(), text.size());
}

void JsonWriter::WriteNull()
{
    Sink().Null();
}

void JsonWriter::WriteValue(float value)
{
    // Goes through JsonWriteNumber, as the walk does for its floats, so both treat a number alike.
    JsonWriteNumber(Sink(), double(value));
}

void JsonWriter::WriteValue(double value)
{
    JsonWriteNumber(Sink(), value);
}

void JsonWriter::WriteValue(int32_t value)
{
    Sink().Int(value);
}

void JsonWriter::WriteValue(bool value)
{
    Sink().Bool(value);
}

void JsonWriter::WriteValue(KestromString* value)
{
    if (value == nullptr)
    {
        Sink().Null();
        return;
    }
    const std::string text = KestromStringToUTF8(value);
    Sink().String(text.data(), text.size());
}

namespace
{
// Clearing m_Sink makes a second run harmless, as deleting null does nothing, and makes later
// writes raise.
void FreeBinarySink(KestromObject* object)
{
    auto* writer = static_cast<JsonBinaryWriter*>(object);
    delete static_cast<JsonBinarySink*>(writer->m_Sink);
    writer->m_Sink = nullptr;
}
} // namespace

KestromClass* JsonBinaryWriter::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<JsonBinaryWriter>(JsonImage(), kJsonNamespace, "JsonBinaryWriter",
                                                                       ManagedClassOf<JsonWriter>())
                                  .Field<&JsonBinaryWriter::m_Stream>("m_Stream", kKestromFieldPrivate)
                                  .Method<&JsonBinaryWriter::New>("New")
                                  .Method<&JsonBinaryWriter::Close>("Close")
                                  .Done();
        // Frees the sink of a writer dropped without Close; its output is then lost.
        klass->finalizer = &FreeBinarySink;
        return klass;
    }();
    return s_Class;
}

JsonBinaryWriter* JsonBinaryWriter::New(MemoryStream* stream)
{
    if (stream == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    auto* writer = static_cast<JsonBinaryWriter*>(KestromAllocateObject(ManagedClass()));
    writer->m_Stream = stream;
    writer->m_Sink = new JsonBinarySink();
    return writer;
}

void JsonBinaryWriter::Close()
{
    auto* sink = static_cast<JsonBinarySink*>(m_Sink);
    if (sink == nullptr)
        return;
    // The bytes are taken out before the sink is freed, and the sink is freed before the stream is
    // written, so a failing Write leaves no sink behind. A second Close finds m_Sink null and does
    // nothing.
    const std::vector<uint8_t> bytes = sink->Finish();
    FreeBinarySink(this);
    m_Stream->Write(bytes.data(), int32_t(bytes.size()));
}

namespace
{
// Naming the derived class is enough, as its definition asks for JsonWriter as parent.
const KestromImageRegistrar s_JsonWriterRegistrar([] { JsonBinaryWriter::ManagedClass(); });
} // namespace
