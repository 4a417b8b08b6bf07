/*
 * Joins a writer or reader to the shared value walk. Serialize sends the walk's events to the
 * writer's sink; Deserialize takes the reader's parsed value and reads it as the class behind the
 * given type. Both derive the walk options from this serializer, whose settings are held by
 * reference and not copied.
 */
#include "StandIns/ManagedJson/JsonSerializer.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/JsonImage.h"
#include "StandIns/ManagedJson/JsonReader.h"
#include "StandIns/ManagedJson/JsonWalk.h"
#include "StandIns/ManagedJson/JsonWriter.h"

KestromClass* JsonSerializer::ManagedClass()
{
    // The cast picks the parameterless overload of New; the one taking settings is not registered
    // here.
    static KestromClass* s_Class =
        ManagedClassDefinition<JsonSerializer>(JsonImage(), kJsonNamespace, "JsonSerializer", nullptr)
            .Field<&JsonSerializer::m_Settings>("m_Settings", kKestromFieldPrivate)
            .Method<static_cast<JsonSerializer* (*)()>(&JsonSerializer::New)>("New")
            .Method<&JsonSerializer::Serialize>("Serialize")
            .Method<&JsonSerializer::Deserialize>("Deserialize")
            .Done();
    return s_Class;
}

JsonSerializer* JsonSerializer::New()
{
    return New(JsonSerializerSettings::New());
}

JsonSerializer* JsonSerializer::New(JsonSerializerSettings* settings)
{
    auto* serializer = static_cast<JsonSerializer*>(KestromAllocateObject(ManagedClass()));
    // Null settings are replaced by fresh defaults, so m_Settings is set on objects made here.
    serializer->m_Settings = settings != nullptr ? settings : JsonSerializerSettings::New();
    return serializer;
}

void JsonSerializer::Serialize(JsonWriter* writer, KestromObject* value)
{
    if (writer == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    JsonWriteValue(writer->Sink(), value, JsonWalkOptions::Of(this, writer));
}

KestromObject* JsonSerializer::Deserialize(JsonReader* reader, ManagedSystemType* objectType)
{
    if (reader == nullptr || objectType == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    // A closed reader, or one whose bytes do not decode, throws from Value() before the walk
    // starts.
    return JsonReadValue(reader->Value(), objectType->type->klass, JsonWalkOptions::Of(this, nullptr));
}

namespace
{
const KestromImageRegistrar s_JsonSerializerRegistrar([] { JsonSerializer::ManagedClass(); });
} // namespace
