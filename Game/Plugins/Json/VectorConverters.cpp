/*
 * Writes vectors as JSON objects of named floats, and a record as an object headed by a list of
 * its member names. Each converter's ManagedClass builds its class record through DefineConverter
 * on the first call and keeps it; New allocates from that record, and the registrar at the end
 * asks for all four. The vector converters unbox their value and share WriteMembers, while
 * MemberListConverter builds a token tree, edits it and writes the tree.
 */
#include "Game/Plugins/Json/VectorConverters.h"

#include "Game/Plugins/Json/SampleRecords.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonReader.h"
#include "StandIns/ManagedJson/JsonSerializer.h"
#include "StandIns/ManagedJson/JsonToken.h"
#include "StandIns/ManagedJson/JsonWriter.h"

using OrvixEngine::Vector2;
using OrvixEngine::Vector3;
using OrvixEngine::Vector4;

namespace
{
const char kMemberListName[] = "members";
const char kExcludedMember1[] = "$type";
const char kExcludedMember2[] = "$id";

KestromString* Name(const char* text)
{
    return KestromStringFromUTF8(text);
}

// Members come out in the order of the list, not of the struct's fields, so each caller's list
// fixes the layout: a Vector2 of (1, 2) gives an object with x 1, then y 2.
void WriteMembers(JsonWriter* writer, std::initializer_list<std::pair<const char*, float>> members)
{
    writer->WriteStartObject();
    for (const auto& [name, value] : members)
    {
        writer->WritePropertyName(Name(name));
        writer->WriteValue(value);
    }
    writer->WriteEndObject();
}

// The record of a converter class: the three questions and the write override the base's.
template <class C> KestromClass* DefineConverter(const char* name)
{
    // CanConvert, get_CanRead and ReadJson are inherited from WriteOnlyConverter, so
    // &C::CanConvert picks the version for C's own target type; only WriteJson is written per
    // class. Each Overriding follows the Method it belongs to.
    return ManagedClassDefinition<C>(GamePluginsImage(), "", name, ManagedClassOf<JsonConverter>())
        .template Method<&C::CanConvert>("CanConvert", kKestromMethodVirtual)
        .Overriding()
        .template Method<&C::get_CanRead>("get_CanRead", kKestromMethodVirtual)
        .Overriding()
        .template Method<&C::ReadJson>("ReadJson", kKestromMethodVirtual)
        .Overriding()
        .template Method<&C::WriteJson>("WriteJson", kKestromMethodVirtual)
        .Overriding()
        .Done();
}

template <class C> C* MakeConverter()
{
    return static_cast<C*>(KestromAllocateObject(C::ManagedClass()));
}
} // namespace

KestromClass* Vector2JsonConverter::ManagedClass()
{
    // A function-local static is initialised once, on the first call, so every later call returns
    // the same record. The other converters do likewise.
    static KestromClass* s_Class = DefineConverter<Vector2JsonConverter>("Vector2JsonConverter");
    return s_Class;
}

Vector2JsonConverter* Vector2JsonConverter::New()
{
    return MakeConverter<Vector2JsonConverter>();
}

void Vector2JsonConverter::WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer*)
{
    // CanConvert accepts only Vector2's type, so the box is expected to hold exactly that struct.
    const Vector2 v = ManagedUnbox<Vector2>(value);
    WriteMembers(writer, {{"x", v.x}, {"y", v.y}});
}

KestromClass* Vector3JsonConverter::ManagedClass()
{
    static KestromClass* s_Class = DefineConverter<Vector3JsonConverter>("Vector3JsonConverter");
    return s_Class;
}

Vector3JsonConverter* Vector3JsonConverter::New()
{
    return MakeConverter<Vector3JsonConverter>();
}

void Vector3JsonConverter::WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer*)
{
    const Vector3 v = ManagedUnbox<Vector3>(value);
    WriteMembers(writer, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
}

KestromClass* Vector4JsonConverter::ManagedClass()
{
    static KestromClass* s_Class = DefineConverter<Vector4JsonConverter>("Vector4JsonConverter");
    return s_Class;
}

Vector4JsonConverter* Vector4JsonConverter::New()
{
    return MakeConverter<Vector4JsonConverter>();
}

void Vector4JsonConverter::WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer*)
{
    const Vector4 v = ManagedUnbox<Vector4>(value);
    // For x 1, y 2, z 3, w 4 the values are written as 4, 1, 2, 3.
    WriteMembers(writer, {{"w", v.w}, {"x", v.x}, {"y", v.y}, {"z", v.z}});
}

KestromClass* MemberListConverter::ManagedClass()
{
    static KestromClass* s_Class = DefineConverter<MemberListConverter>("MemberListConverter");
    return s_Class;
}

MemberListConverter* MemberListConverter::New()
{
    return MakeConverter<MemberListConverter>();
}

void MemberListConverter::WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer*)
{
    // The serializer parameter is not handed on, so the tree is built without its settings.
    JsonToken* token = JsonToken::FromObject(value);
    if (token->IsObject())
    {
        ManagedStringList* names = token->PropertyNames();
        ManagedStringList* kept = ManagedStringList::New();
        for (int32_t i = 0; i < names->Count(); ++i)
        {
            const std::string name = KestromStringToUTF8((*names)[i]);
            // This filters the list of names only; the two members themselves stay in the token
            // and are still written.
            if (name != kExcludedMember1 && name != kExcludedMember2)
                kept->Add((*names)[i]);
        }
        // The list is complete before it is inserted, so "members" does not name itself. With $id,
        // A and B in the token, the result is members [A, B], then $id, A and B.
        token->AddFirst(Name(kMemberListName), JsonToken::ArrayOf(kept));
    }
    // Reached for tokens that are not objects too; those are written as they were built.
    token->WriteTo(writer, ManagedArray<JsonConverter*>::New(0));
}

namespace
{
// Nothing refers to this object by name; constructing it hands over the lambda. A further
// converter class needs its own line here to be defined with the others.
const KestromImageRegistrar s_VectorConvertersRegistrar(
    []
    {
        Vector2JsonConverter::ManagedClass();
        Vector3JsonConverter::ManagedClass();
        Vector4JsonConverter::ManagedClass();
        MemberListConverter::ManagedClass();
    });
} // namespace
