#pragma once
// Json.JsonToken, the object token: a JSON value held as managed objects, that a program can look
// into and change before writing it (an object's members keep their order).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct JsonConverter;
struct JsonWriter;
class JsonSink;

enum JsonTokenType : int32_t
{
    kJsonTokenNull = 0,
    kJsonTokenBoolean = 1,
    kJsonTokenInteger = 2,
    kJsonTokenFloat = 3,
    kJsonTokenString = 4,
    kJsonTokenArray = 5,
    kJsonTokenObject = 6,
};

struct JsonToken : KestromObject
{
    int32_t m_Type;
    bool m_Boolean;
    double m_Float;
    int64_t m_Integer;
    KestromString* m_Text;
    // Objects: member names, and the values in the same order; arrays: the items.
    ManagedStringList* m_Names;
    ManagedList<JsonToken>* m_Items;

    static KestromClass* ManagedClass();
    static JsonToken* New(int32_t type);

    // The value as the default serializer writes it.
    static JsonToken* FromObject(KestromObject* value);
    static JsonToken* FromText(KestromString* text);
    static JsonToken* ArrayOf(ManagedStringList* texts);

    int32_t get_Type() { return m_Type; }
    bool IsObject() { return m_Type == kJsonTokenObject; }
    // A new list of the member names in order (empty for other tokens).
    ManagedStringList* PropertyNames();
    // InvalidOperationException for a token that is no object.
    void AddFirst(KestromString* name, JsonToken* value);
    void Add(KestromString* name, JsonToken* value);
    // Writes the token; the converters are asked about nothing inside a token, as there are no
    // managed values left in it.
    void WriteTo(JsonWriter* writer, ManagedArray<JsonConverter*>* converters);

    void Replay(JsonSink& sink);
};
static_assert(sizeof(JsonToken) == 64, "the token's fields follow the header");
