#pragma once
// Json.JsonText: objects to JSON text and back, with the default settings or given ones.
#include <cstdint>

#include <rapidjson/document.h>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/ManagedJson/JsonConverter.h"
#include "StandIns/ManagedJson/JsonSettings.h"

// The System.Type of a managed class, list or value type (typeof(T)).
template <class T> ManagedSystemType* JsonTypeOf()
{
    KestromClass* klass;
    if constexpr (std::is_arithmetic_v<T> || !std::is_base_of_v<KestromObject, T>)
        klass = ManagedTypeOf<T>::Class();
    else
        klass = ManagedTypeOf<T*>::Class();
    return static_cast<ManagedSystemType*>(RuntimeTypeGetObject(&klass->type));
}

struct JsonText
{
    static KestromClass* ManagedClass();

    static KestromString* Serialize(KestromObject* value);
    static KestromString* SerializeWith(KestromObject* value, JsonSerializerSettings* settings);
    // Formatting 0 none, 1 indented; the converters come first.
    static KestromString* SerializeWithConverters(KestromObject* value, int32_t formatting,
                                                  ManagedArray<JsonConverter*>* converters);
    // Values come back boxed; null text raises ArgumentNullException, text that is no JSON (or
    // not of the type) JsonSerializationException.
    static KestromObject* DeserializeTyped(KestromString* text, ManagedSystemType* type);
    static KestromObject* DeserializeTypedWith(KestromString* text, ManagedSystemType* type,
                                               JsonSerializerSettings* settings);

    // The typed forms scripts write: JsonText::Deserialize<List<Item>>(text).
    template <class T> static T* Deserialize(KestromString* text, JsonSerializerSettings* settings = nullptr)
    {
        return ManagedCastTo<T>(DeserializeTypedWith(text, JsonTypeOf<T>(), settings));
    }
};

// Parses UTF-8 JSON text whole; false for text that is no JSON or nests deeper than the walk reads.
bool JsonParseText(const char* text, size_t length, rapidjson::Document& document);
