#pragma once
// The walk over class records between managed values and JSON: what the text, binary and token
// forms share. Written: public instance fields by name (the parent's first), strings, numbers,
// booleans, enums as numbers, arrays, lists, dictionaries (keys as texts) and value types as
// objects; converters first. Read: the same, members matched by name (others skipped), numbers
// range-checked, and a class named by the text only when type names are read and the class is
// allowed (`JsonTypeAllowList.h`) and assignable to the declared one. Anything else raises
// JsonSerializationException.
#include <cstdint>

#include <rapidjson/document.h>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "StandIns/ManagedJson/JsonConverter.h"
#include "StandIns/ManagedJson/JsonSink.h"

struct JsonSerializer;
struct JsonSerializerSettings;
struct JsonWriter;

// Lives on the stack for one walk (the collector sees its managed pointers there).
struct JsonWalkOptions
{
    int32_t typeNames = 0;
    ManagedList<JsonConverter>* converters = nullptr;
    // The serializer and writer handed to converters; made when first needed.
    JsonSerializer* serializer = nullptr;
    JsonWriter* writer = nullptr;

    static JsonWalkOptions Of(JsonSerializer* serializer, JsonWriter* writer);
    static JsonWalkOptions Of(JsonSerializerSettings* settings);
};

// The deepest nesting written or read; deeper (a reference loop among them) raises.
const int32_t kJsonMaxDepth = 64;

void JsonWriteValue(JsonSink& sink, KestromObject* value, JsonWalkOptions options);
// Values of value types come back boxed.
KestromObject* JsonReadValue(const rapidjson::Value& value, KestromClass* type, const JsonWalkOptions& options);
