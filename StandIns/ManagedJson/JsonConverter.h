#pragma once
// Json.JsonConverter: the base of converters that take over the writing (and, when they say so,
// the reading) of values of the types they accept. The walk asks through the virtual table, so a
// derived converter's own CanConvert, CanRead, ReadJson and WriteJson run.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct JsonWriter;
struct JsonReader;
struct JsonSerializer;

struct JsonConverter : KestromObject
{
    static KestromClass* ManagedClass();

    // False here; derived converters name their types.
    bool CanConvert(ManagedSystemType* objectType);
    bool get_CanRead();
    bool get_CanWrite();
    // NotImplementedException here.
    KestromObject* ReadJson(JsonReader* reader, ManagedSystemType* objectType, KestromObject* existingValue,
                            JsonSerializer* serializer);
    void WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer* serializer);

    // The calls of the walk, through the converter's own class.
    static bool Accepts(JsonConverter* converter, ManagedSystemType* objectType);
    static void Write(JsonConverter* converter, JsonWriter* writer, KestromObject* value, JsonSerializer* serializer);
};
