// A JSON text round trip of 1,000 container records (each with four children in a list and four
// under integer keys) through the JSON package, beside RapidJSON writing and parsing the same
// members with the same per-member class-record walk written out by hand for these classes: each
// member's field looked up in the record by name, then read or stored at its offset.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Game/Plugins/Json/SampleDataFactory.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonText.h"

namespace
{
const int kRecords = 1000;

// The fixed seed is set on every call, so both benchmarks start the factory from the same point
// and work on matching records.
ManagedList<SampleContainerRecord>* MakeRecords()
{
    SampleDataFactory::Seed(11);
    auto* records = ManagedList<SampleContainerRecord>::New();
    for (int i = 0; i < kRecords; ++i)
        records->Add(SampleDataFactory::MakeContainerRecord());
    return records;
}

// Searches the class itself first and then each parent, so inherited members are found too and a
// field in the derived class wins over one of the same name further up. The search is linear and
// runs again for each member access, which is part of the work being timed.
const KestromField* Field(const KestromClass* klass, const char* name)
{
    for (const KestromClass* k = klass; k != nullptr; k = k->parent)
        for (const KestromField* field : k->fields)
            if (field->name == name)
                return field;
    // A missing name ends the program here, so the function never returns null and At can use the
    // result unchecked.
    std::fprintf(stderr, "no field %s in %s\n", name, klass->name.c_str());
    std::abort();
}

// Returns a reference into the object, so the same call serves for reading and for storing. The
// cast is unchecked: T must be the field's real type, since a wrong one would read or overwrite
// neighbouring bytes. The offset is counted from the start of the object.
template <class T> T& At(KestromObject* object, const char* name)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + Field(object->klass, name)->offset);
}

typedef rapidjson::Writer<rapidjson::StringBuffer> TextWriter;

void WriteText(TextWriter& writer, KestromString* text)
{
    // The length is passed along with the bytes, so a text with a zero character inside is written
    // whole.
    const std::string utf8 = KestromStringToUTF8(text);
    writer.String(utf8.data(), rapidjson::SizeType(utf8.size()));
}

// Each float is widened to double for writing. The widening is exact, so the cast back in ReadData
// restores the same float.
void WritePoint(TextWriter& writer, const OrvixEngine::Vector3& point)
{
    writer.StartObject();
    writer.Key("x");
    writer.Double(point.x);
    writer.Key("y");
    writer.Double(point.y);
    writer.Key("z");
    writer.Double(point.z);
    writer.EndObject();
}

// Writes members without the enclosing braces, so WriteContainer can put its two collections into
// the same object. The caller must have called StartObject and must call EndObject afterwards.
void WriteData(TextWriter& writer, KestromObject* record)
{
    writer.Key("Id");
    WriteText(writer, At<KestromString*>(record, "Id"));
    writer.Key("Number");
    writer.Int(At<int32_t>(record, "Number"));
    writer.Key("Point");
    WritePoint(writer, At<OrvixEngine::Vector3>(record, "Point"));
}

void WriteChild(TextWriter& writer, KestromObject* child)
{
    writer.StartObject();
    WriteData(writer, child);
    writer.EndObject();
}

void WriteContainer(TextWriter& writer, KestromObject* record)
{
    writer.StartObject();
    WriteData(writer, record);
    writer.Key("Children");
    writer.StartArray();
    auto* children = At<ManagedList<SampleChildRecord>*>(record, "Children");
    for (int32_t i = 0; i < children->Count(); ++i)
        WriteChild(writer, (*children)[i]);
    writer.EndArray();
    writer.Key("ChildrenByIndex");
    writer.StartObject();
    auto* byIndex = At<ManagedDictionary<int32_t, SampleChildRecord*>*>(record, "ChildrenByIndex");
    for (int32_t i = 0; i < byIndex->Count(); ++i)
    {
        // JSON member names are strings, so the integer key 42 is written as "42". ReadContainer
        // turns it back with atoi.
        const std::string key = std::to_string(byIndex->KeyAt(i));
        writer.Key(key.data(), rapidjson::SizeType(key.size()));
        WriteChild(writer, byIndex->ValueAt(i));
    }
    writer.EndObject();
    writer.EndObject();
}

// Takes the members in whatever order the text has them and passes over names it doesn't know.
// That lets ReadContainer hand in its whole object, with Children and ChildrenByIndex still in it.
// RapidJSON's getters assert on a value of another type, so each member must have the type
// WriteData gave it.
void ReadData(const rapidjson::Value& value, KestromObject* record)
{
    for (const auto& member : value.GetObject())
    {
        const char* name = member.name.GetString();
        if (std::strcmp(name, "Id") == 0)
            At<KestromString*>(record, "Id") =
                KestromStringFromUTF8Length(member.value.GetString(), member.value.GetStringLength());
        else if (std::strcmp(name, "Number") == 0)
            At<int32_t>(record, "Number") = member.value.GetInt();
        else if (std::strcmp(name, "Point") == 0)
        {
            OrvixEngine::Vector3& point = At<OrvixEngine::Vector3>(record, "Point");
            point.x = float(member.value["x"].GetDouble());
            point.y = float(member.value["y"].GetDouble());
            point.z = float(member.value["z"].GetDouble());
        }
    }
}

SampleChildRecord* ReadChild(const rapidjson::Value& value)
{
    SampleChildRecord* child = SampleChildRecord::New();
    ReadData(value, child);
    return child;
}

// The shared members are filled first, then both collections are built and stored into their
// fields. RapidJSON asserts when a name given to the index operator is absent, so both collections
// must be in the text even when they are empty.
SampleContainerRecord* ReadContainer(const rapidjson::Value& value)
{
    SampleContainerRecord* record = SampleContainerRecord::New();
    ReadData(value, record);
    auto* children = ManagedList<SampleChildRecord>::New();
    for (const rapidjson::Value& child : value["Children"].GetArray())
        children->Add(ReadChild(child));
    At<ManagedList<SampleChildRecord>*>(record, "Children") = children;
    auto* byIndex = ManagedDictionary<int32_t, SampleChildRecord*>::New();
    for (const auto& member : value["ChildrenByIndex"].GetObject())
        byIndex->Add(std::atoi(member.name.GetString()), ReadChild(member.value));
    At<ManagedDictionary<int32_t, SampleChildRecord*>*>(record, "ChildrenByIndex") = byIndex;
    return record;
}

// The records are built once, before timing starts. Each iteration writes them to text and builds
// a complete new list from that text.
void BM_JsonPackageRoundTrip(benchmark::State& state)
{
    ManagedList<SampleContainerRecord>* records = MakeRecords();
    for (auto _ : state)
    {
        KestromString* text = JsonText::Serialize(records);
        auto* back = JsonText::Deserialize<ManagedList<SampleContainerRecord>>(text);
        benchmark::DoNotOptimize(back);
    }
    // An item is one container record with its eight children, so the rate reads as containers per
    // second and compares directly with the other benchmark.
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_JsonPackageRoundTrip)->Unit(benchmark::kMillisecond);

void BM_RapidJsonHandWalkRoundTrip(benchmark::State& state)
{
    ManagedList<SampleContainerRecord>* records = MakeRecords();
    for (auto _ : state)
    {
        // Buffer and writer are made anew in each iteration because a writer produces one root
        // value. The buffer's growth from empty is therefore part of the measured time.
        rapidjson::StringBuffer buffer;
        TextWriter writer(buffer);
        writer.StartArray();
        for (int32_t i = 0; i < records->Count(); ++i)
            WriteContainer(writer, (*records)[i]);
        writer.EndArray();
        // The same managed text the package hands back, and read from it again.
        KestromString* text = KestromStringFromUTF8Length(buffer.GetString(), buffer.GetSize());
        const std::string utf8 = KestromStringToUTF8(text);
        rapidjson::Document document;
        // This form of Parse reads from the given bytes without changing them and keeps its own
        // copies of the strings. The managed objects are then made from the document in a second
        // pass.
        document.Parse(utf8.data(), utf8.size());
        auto* back = ManagedList<SampleContainerRecord>::New();
        for (const rapidjson::Value& value : document.GetArray())
            back->Add(ReadContainer(value));
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RapidJsonHandWalkRoundTrip)->Unit(benchmark::kMillisecond);
} // namespace
