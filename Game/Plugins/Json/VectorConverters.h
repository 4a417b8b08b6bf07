#pragma once
// Converters that write the engine's vectors as small objects of named float members, and a
// record's object with the list of its member names first. They write only: reading is left to
// the package's default walk.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/ManagedJson/JsonConverter.h"

struct SampleDataRecord;

// What every converter here answers the same: exactly the one type, and no reading.
template <class Target> struct WriteOnlyConverter : JsonConverter
{
    bool CanConvert(ManagedSystemType* objectType) { return objectType == OrvixEngine::TypeOf<Target>(); }
    bool get_CanRead() { return false; }
    // NotImplementedException: the package never asks, as get_CanRead is false.
    KestromObject* ReadJson(JsonReader*, ManagedSystemType*, KestromObject*, JsonSerializer*)
    {
        KestromThrowCorlib("NotImplementedException", "This converter only writes.");
    }
};

struct Vector2JsonConverter : WriteOnlyConverter<OrvixEngine::Vector2>
{
    static KestromClass* ManagedClass();
    static Vector2JsonConverter* New();
    void WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer* serializer);
};

struct Vector3JsonConverter : WriteOnlyConverter<OrvixEngine::Vector3>
{
    static KestromClass* ManagedClass();
    static Vector3JsonConverter* New();
    void WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer* serializer);
};

// The members w, x, y, z in that order (w the fourth component).
struct Vector4JsonConverter : WriteOnlyConverter<OrvixEngine::Vector4>
{
    static KestromClass* ManagedClass();
    static Vector4JsonConverter* New();
    void WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer* serializer);
};

// Applies to SampleDataRecord exactly; the package's bookkeeping members "$type" and "$id" stay
// off the list.
struct MemberListConverter : WriteOnlyConverter<SampleDataRecord>
{
    static KestromClass* ManagedClass();
    static MemberListConverter* New();
    void WriteJson(JsonWriter* writer, KestromObject* value, JsonSerializer* serializer);
};
