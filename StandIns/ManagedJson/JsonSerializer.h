#pragma once
// Json.JsonSerializer: writes a value to a JSON writer and reads a value of a given type from a
// JSON reader, with its settings (the defaults when made without).
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/ManagedJson/JsonSettings.h"

struct JsonWriter;
struct JsonReader;

struct JsonSerializer : KestromObject
{
    JsonSerializerSettings* m_Settings;

    static KestromClass* ManagedClass();
    static JsonSerializer* New();
    static JsonSerializer* New(JsonSerializerSettings* settings);

    void Serialize(JsonWriter* writer, KestromObject* value);
    // Values come back boxed. ArgumentNullException for a null reader or type.
    KestromObject* Deserialize(JsonReader* reader, ManagedSystemType* objectType);
};
static_assert(sizeof(JsonSerializer) == 24, "the settings follow the header");
