// 10,000 mixed records as JSON: written and read through the engine's JSON
// visitors, beside RapidJSON's own writer and document (members found with
// FindMember) doing the same work by hand.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Benchmarks/Serialize/BenchmarkSetup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// GetRecords builds one list of records, after the shared start-up, and GetText turns it into JSON
// with the engine's writer. Both keep their result in a static, so the two write benchmarks share
// one list and the two read benchmarks parse the same text. The Transfer methods describe the
// fields to the engine's visitors, while WriteByHand and ReadByHand spell out the same fields in
// RapidJSON calls. A field added to MixedRecord must be added to both of those too, or the two
// sides no longer do the same work.
const int kRecordCount = 10000;

struct MixedRecord
{
    int32_t id = 0;
    float score = 0.0f;
    double weight = 0.0;
    bool active = false;
    core::string name;
    Vector3f position;
    // The allocator label is given here so that a default-constructed record already has an array
    // it can fill.
    dynamic_array<int32_t> tags = dynamic_array<int32_t>(kMemTempAlloc);

    static const char* GetTypeString() { return "MixedRecord"; }
    // Serves both directions: a writing visitor takes the values from the members and a reading
    // one stores into them. The names become the JSON keys, and ReadByHand looks for the same ones
    // in text written this way.
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(score, "score");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(active, "active");
        transfer.Transfer(name, "name");
        transfer.Transfer(position, "position");
        transfer.Transfer(tags, "tags");
    }
};

struct RecordList
{
    dynamic_array<MixedRecord> records = dynamic_array<MixedRecord>(kMemTempAlloc);
    static const char* GetTypeString() { return "RecordList"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(records, "records"); }
};

RecordList& GetRecords()
{
    static RecordList s_List;
    // A non-empty list means an earlier benchmark has already built it.
    if (!s_List.records.empty())
        return s_List;
    // Has to come before the resize, because the start-up initialises the main thread's
    // allocators.
    SetUpSerializeBenchmarks();
    s_List.records.resize(kRecordCount);
    for (int i = 0; i < kRecordCount; ++i)
    {
        MixedRecord& record = s_List.records[i];
        record.id = i;
        // Quarters are exact in a float (record 3 has 0.75), whereas most of the sevenths below
        // have no short decimal form, so the data holds both short and long numbers.
        record.score = float(i) * 0.25f;
        record.weight = double(i) / 7.0;
        record.active = (i & 1) != 0;
        char name[32];
        // The number is padded to five digits, so every name has the same length: record 42 is
        // "record 00042", 12 characters.
        snprintf(name, sizeof(name), "record %05d", i);
        record.name = name;
        record.position = Vector3f(float(i), 1.5f, -2.0f);
        // Record 5 gets 5, 6, 7 and 8. The last record, 9999, ends with 10002, the value the read
        // benchmarks check for.
        for (int t = 0; t < 4; ++t)
            record.tags.push_back(i + t);
    }
    return s_List;
}

// Made on first use through GetRecords, so a read benchmark run on its own still gets the start-up
// and the data.
core::string& GetText()
{
    static core::string s_Text;
    if (s_Text.empty())
    {
        JSONWriteTransfer writer;
        writer.TransferRoot(GetRecords(), "RecordList");
        writer.OutputToString(s_Text);
    }
    return s_Text;
}

// Produces the same nesting as the Transfer methods: an outer object whose "records" array holds
// one object per record, with position as an object of x, y and z.
void WriteByHand(const RecordList& list, rapidjson::Writer<rapidjson::StringBuffer>& writer)
{
    writer.StartObject();
    writer.Key("records");
    writer.StartArray();
    for (const MixedRecord& record : list.records)
    {
        writer.StartObject();
        writer.Key("id");
        writer.Int(record.id);
        writer.Key("score");
        writer.Double(double(record.score));
        writer.Key("weight");
        writer.Double(record.weight);
        writer.Key("active");
        writer.Bool(record.active);
        writer.Key("name");
        writer.String(record.name.c_str());
        writer.Key("position");
        writer.StartObject();
        writer.Key("x");
        writer.Double(double(record.position.x));
        writer.Key("y");
        writer.Double(double(record.position.y));
        writer.Key("z");
        writer.Double(double(record.position.z));
        writer.EndObject();
        writer.Key("tags");
        writer.StartArray();
        for (int32_t tag : record.tags)
            writer.Int(tag);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// Returns null when the name is absent. FindMember scans the members in order, so later fields
// cost more to find: "tags" is reached after passing six others. The pointer refers into the
// document and is valid only as long as that is.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
    rapidjson::Value::ConstMemberIterator it = object.FindMember(name);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

// A missing member leaves the field as it was, which for a reused list means the value from the
// previous iteration. A document without a "records" array leaves the whole list untouched.
void ReadByHand(const rapidjson::Document& document, RecordList& list)
{
    const rapidjson::Value* records = Member(document, "records");
    if (records == nullptr || !records->IsArray())
        return;
    list.records.resize(records->Size());
    for (rapidjson::SizeType i = 0; i < records->Size(); ++i)
    {
        const rapidjson::Value& node = (*records)[i];
        MixedRecord& record = list.records[i];
        if (const rapidjson::Value* v = Member(node, "id"))
            record.id = v->GetInt();
        if (const rapidjson::Value* v = Member(node, "score"))
            record.score = float(v->GetDouble());
        // GetDouble also converts integer values, so a number written without a decimal point is
        // still accepted.
        if (const rapidjson::Value* v = Member(node, "weight"))
            record.weight = v->GetDouble();
        if (const rapidjson::Value* v = Member(node, "active"))
            record.active = v->GetBool();
        if (const rapidjson::Value* v = Member(node, "name"))
            record.name.assign(v->GetString(), v->GetStringLength());
        if (const rapidjson::Value* position = Member(node, "position"))
        {
            if (const rapidjson::Value* v = Member(*position, "x"))
                record.position.x = float(v->GetDouble());
            if (const rapidjson::Value* v = Member(*position, "y"))
                record.position.y = float(v->GetDouble());
            if (const rapidjson::Value* v = Member(*position, "z"))
                record.position.z = float(v->GetDouble());
        }
        if (const rapidjson::Value* tags = Member(node, "tags"))
        {
            record.tags.resize(tags->Size());
            for (rapidjson::SizeType t = 0; t < tags->Size(); ++t)
                record.tags[t] = (*tags)[t].GetInt();
        }
    }
}
} // namespace

static void BM_JSONWriteTransfer(benchmark::State& state)
{
    RecordList& list = GetRecords();
    for (auto _ : state)
    {
        // The writer is made inside the loop, so its set-up and the final string are part of each
        // iteration's cost.
        JSONWriteTransfer writer;
        writer.TransferRoot(list, "RecordList");
        core::string text;
        writer.OutputToString(text);
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
}
BENCHMARK(BM_JSONWriteTransfer)->Unit(benchmark::kMillisecond);

static void BM_RapidJSONWriter(benchmark::State& state)
{
    RecordList& list = GetRecords();
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        WriteByHand(list, writer);
        // The copy into a core::string makes this side end with the same result as
        // BM_JSONWriteTransfer.
        core::string text(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
}
BENCHMARK(BM_RapidJSONWriter)->Unit(benchmark::kMillisecond);

static void BM_JSONReadTransfer(benchmark::State& state)
{
    const core::string& text = GetText();
    // Declared outside the loop, here and in the RapidJSON benchmark, so later iterations read
    // into records that already exist.
    RecordList list;
    for (auto _ : state)
    {
        JSONReadTransfer reader(text.c_str(), 0);
        reader.TransferRoot(list, "RecordList");
        benchmark::DoNotOptimize(list.records.data());
    }
    // The size is tested first, so back() is never called on an empty list. The last tag of the
    // last record is 9999 + 3 = 10002, which is kRecordCount + 2.
    if (list.records.size() != size_t(kRecordCount) || list.records.back().tags.back() != kRecordCount + 2)
        state.SkipWithError("the records were not read");
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
}
BENCHMARK(BM_JSONReadTransfer)->Unit(benchmark::kMillisecond);

static void BM_RapidJSONDocumentFindMember(benchmark::State& state)
{
    const core::string& text = GetText();
    RecordList list;
    for (auto _ : state)
    {
        rapidjson::Document document;
        // Parse leaves its input unchanged, so the shared text can be parsed again. The document
        // is new each time, so building its tree is timed along with copying the values out.
        document.Parse(text.c_str());
        ReadByHand(document, list);
        benchmark::DoNotOptimize(list.records.data());
    }
    if (list.records.size() != size_t(kRecordCount) || list.records.back().tags.back() != kRecordCount + 2)
        state.SkipWithError("the records were not read");
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
}
BENCHMARK(BM_RapidJSONDocumentFindMember)->Unit(benchmark::kMillisecond);
