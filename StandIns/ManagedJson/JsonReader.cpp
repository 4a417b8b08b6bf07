/*
 * Holds a JSON value that is parsed lazily: the first call of Value() decodes the stream's bytes
 * into a RapidJSON document, and later calls hand back the same one. The reader owns that document
 * through an untyped pointer, freed by Close or by the finalizer, whichever comes first. Close
 * also drops the stream, so a closed reader cannot decode again.
 */
#include "StandIns/ManagedJson/JsonReader.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/JsonBinaryForm.h"
#include "StandIns/ManagedJson/JsonException.h"
#include "StandIns/ManagedJson/JsonImage.h"
#include "StandIns/ManagedJson/MemoryStream.h"

namespace
{
// Serves both as the finalizer and as part of Close; clearing the pointer lets both run on one
// reader without a double delete.
void FreeDocument(KestromObject* object)
{
    auto* reader = static_cast<JsonReader*>(object);
    delete static_cast<rapidjson::Document*>(reader->m_Document);
    reader->m_Document = nullptr;
}
} // namespace

KestromClass* JsonReader::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<JsonReader>(JsonImage(), kJsonNamespace, "JsonReader", nullptr)
                                  .Field<&JsonReader::m_Document>("m_Document", kKestromFieldPrivate)
                                  .Method<&JsonReader::Close>("Close")
                                  .Done();
        klass->finalizer = &FreeDocument;
        return klass;
    }();
    return s_Class;
}

// The reference points into the owned document and must not be used once Close has run.
const rapidjson::Value& JsonReader::Value()
{
    if (m_Document == nullptr)
    {
        // Only the exact binary class has a stream to decode; a plain reader without a document
        // ends in the exception below.
        auto* binary = klass == JsonBinaryReader::ManagedClass() ? static_cast<JsonBinaryReader*>(this) : nullptr;
        if (binary == nullptr || binary->m_Stream == nullptr)
            KestromThrowCorlib("InvalidOperationException", "The reader is closed.");
        auto* document = new rapidjson::Document();
        const bool valid =
            JsonBinaryToDocument(binary->m_Stream->Bytes(), size_t(binary->m_Stream->get_Length()), *document);
        // Stored before the check, so the reader owns the document even when the throw leaves this
        // method.
        m_Document = document;
        if (!valid)
            JsonSerializationException::Throw("The bytes are no binary JSON document.");
    }
    return *static_cast<rapidjson::Document*>(m_Document);
}

void JsonReader::Close()
{
    FreeDocument(this);
    if (klass == JsonBinaryReader::ManagedClass())
        static_cast<JsonBinaryReader*>(this)->m_Stream = nullptr;
}

KestromClass* JsonBinaryReader::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<JsonBinaryReader>(JsonImage(), kJsonNamespace, "JsonBinaryReader",
                                                                       ManagedClassOf<JsonReader>())
                                  .Field<&JsonBinaryReader::m_Stream>("m_Stream", kKestromFieldPrivate)
                                  .Method<&JsonBinaryReader::New>("New")
                                  .Done();
        // The derived class sets the finalizer for itself too, as it inherits the owned document.
        klass->finalizer = &FreeDocument;
        return klass;
    }();
    return s_Class;
}

// Decoding waits for Value(), so bad bytes are reported there and not here.
JsonBinaryReader* JsonBinaryReader::New(MemoryStream* stream)
{
    if (stream == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    auto* reader = static_cast<JsonBinaryReader*>(KestromAllocateObject(ManagedClass()));
    reader->m_Stream = stream;
    return reader;
}

namespace
{
const KestromImageRegistrar s_JsonReaderRegistrar([] { JsonBinaryReader::ManagedClass(); });
} // namespace
