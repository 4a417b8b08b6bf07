// Reading a 50 MB serialized file of 200,000 small objects from memory: every
// object through the binary reader (stored layout equal to the class's), and
// every object through the safe reader and its stored type tree (a layout that
// differs only in its root's version, so both read the same bytes), beside a
// memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Benchmarks/Serialize/BenchmarkSetup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/Streams/FileCacherRead.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Builds two in-memory files of the same objects, one whose stored type tree matches the class and
// one whose root version differs, then times reading them back into one reused object. GetFile
// builds a file on its first request, before the timed loop starts, by filling a record, writing
// it through the binary transfer and collecting the bytes in a writer. ReadAllObjects reads IDs 1
// to kObjectCount in order and checks the outcome of the last read. The memcpy case copies the
// data region of the unchanged file and reports against the same object byte count as the readers.
const int kObjectCount = 200000;
const int kSampleCount = 48;

// About 250 bytes in the stream: values of several widths, a name and an array.
class BenchRecord : public Object
{
    DECLARE_OBJECT_CLASS(BenchRecord)
public:
    BenchRecord(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()

    int32_t m_ID = 0;
    float m_X = 0.0f, m_Y = 0.0f, m_Z = 0.0f, m_W = 0.0f;
    int64_t m_Stamp = 0;
    bool m_Active = false;
    core::string m_Name;
    dynamic_array<float> m_Samples = dynamic_array<float>(kMemSerialization);
};

ObjectTypeInfo BenchRecord::s_TypeRecord;

// The order of these calls is the order of the fields in the stream. One template serves every
// transfer type, so a field added or moved here changes the written bytes, the reads and the
// generated type tree together.
template <class V> void BenchRecord::Transfer(V& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Y, "m_Y");
    transfer.Transfer(m_Z, "m_Z");
    transfer.Transfer(m_W, "m_W");
    transfer.Transfer(m_Stamp, "m_Stamp");
    transfer.Transfer(m_Active, "m_Active");
    // The bool takes one byte, so the stream is padded here before the name. Readers and writers
    // both run this call, which keeps their positions in step.
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Samples, "m_Samples");
}

IMPLEMENT_OBJECT_SERIALIZE(BenchRecord)

struct BenchFile
{
    // The blocks point into this array and the source reads through them, so it must not be
    // resized or freed once BuildFile has filled the block list.
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemSerialization);
    dynamic_array<uint8_t*> blocks = dynamic_array<uint8_t*>(kMemSerialization);
    MemoryCacherReadBlocks* source = nullptr;
    SerializedFile* file = nullptr;
    // Sum of the objects' own sizes, without the header, type data or padding between objects. All
    // three benchmarks compute their byte rate from it.
    uint64_t objectBytes = 0;
};

// Goes through the type record, so the class has to be registered first. GetFile runs the shared
// set-up before anything here asks for a record.
BenchRecord* NewRecord()
{
    return static_cast<BenchRecord*>(Object::Produce(
        BenchRecord::GetClassTypeRecord(), BenchRecord::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// The file in memory, read in the block size of files on disk.
void BuildFile(BenchFile& out, bool changedLayout)
{
    BenchRecord* record = NewRecord();
    TypeTree tree;
    GenerateTypeTree(*record, tree, kTransferSerializedFile);
    // Only the root's version is altered, after the tree is generated and before the writer is
    // given it. The object bytes still come from the same Transfer, so both files hold equal
    // object data.
    if (changedLayout)
        tree.GetNodes()[0].m_Version = 2;
    SerializedFileWriter writer;
    // The type is added once and its index is shared by all the objects.
    const int32_t type = writer.AddType(record->GetTypeRecord()->classID, &tree);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (int i = 0; i < kObjectCount; ++i)
    {
        record->m_ID = i;
        // Exact for each index: the largest, 199,999, is far below 2^24, where float stops holding
        // every integer.
        record->m_X = float(i);
        record->m_Y = record->m_Z = record->m_W = 0.5f;
        record->m_Stamp = int64_t(i) * 1000;
        record->m_Active = (i & 1) != 0;
        record->m_Name = FormatString("record number %07d", i);
        record->m_Samples.resize(kSampleCount);
        for (int s = 0; s < kSampleCount; ++s)
            record->m_Samples[s] = float(s + i);
        // Emptied for each object, so that data.size() below is the size of this object alone.
        data.clear();
        MemoryCacheWriter sink(data);
        BinaryWriteTransfer transfer(kTransferSerializedFile | kTransferFileReferences);
        transfer.GetCachedWriter().Init(&sink);
        record->TransferBinaryWrite(transfer);
        // The cached writer has to be finished before data is used, since bytes it still holds
        // would be absent from the object.
        transfer.GetCachedWriter().FinishWriting();
        // IDs start at 1, not 0: the record with m_ID 0 gets ID 1 and the one with m_ID 199,999
        // gets ID 200,000. The loop in ReadAllObjects relies on this.
        writer.AddObjectData(i + 1, type, data.data(), data.size());
        out.objectBytes += data.size();
    }
    writer.WriteToBytes(out.bytes);
    // One pointer per block, with a last block that may be short: a file of two and a half blocks
    // gives three pointers. The total size passed to the source tells it where the data ends.
    for (size_t at = 0; at < out.bytes.size(); at += kSerializedFileBlockSize)
        out.blocks.push_back(out.bytes.data() + at);
    out.source = new MemoryCacherReadBlocks(out.blocks.data(), int32_t(out.bytes.size()), kSerializedFileBlockSize);
    out.file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    // Without an open file there is nothing to measure, so a failure ends the process instead of
    // giving meaningless timings.
    if (out.file->InitializeReadFromSource(out.source, core::string("bench.asset"), 0) != kSerializedFileOpened)
        abort();
}

void RegisterBenchRecord()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(BenchRecord::s_TypeRecord,
                                                                    Object::GetClassTypeRecord(), "BenchRecord", "",
                                                                    9401, sizeof(BenchRecord),
                                                                    &ProduceObjectOfClass<BenchRecord>, false));
}
const BenchmarkClassRegistrar s_BenchRecordRegistrar(&RegisterBenchRecord);

BenchFile& GetFile(bool changedLayout)
{
    SetUpSerializeBenchmarks();
    static BenchFile s_Files[2];
    BenchFile& file = s_Files[changedLayout ? 1 : 0];
    // A null file marks a slot not yet built. Index 0 holds the unchanged layout and index 1 the
    // changed one, and each is built only if a benchmark asks for it.
    if (file.file == nullptr)
        BuildFile(file, changedLayout);
    return file;
}

void ReadAllObjects(benchmark::State& state, bool changedLayout)
{
    BenchFile& file = GetFile(changedLayout);
    // One record takes all the reads, so creating and destroying objects stays out of the timing.
    BenchRecord* record = NewRecord();
    bool layoutChanged = false;
    for (auto _ : state)
    {
        for (int64_t id = 1; id <= kObjectCount; ++id)
        {
            const TypeTree* tree = nullptr;
            file.file->ReadObject(id, kReadObjectOnMainThread, true, tree, layoutChanged, *record);
        }
        benchmark::DoNotOptimize(record->m_Samples.data());
    }
    // Checks the state left by the last read. ID 200,000 must have filled m_ID with 199,999, and
    // layoutChanged must match the requested file, which shows that the intended reader was the
    // one timed.
    if (layoutChanged != changedLayout || record->m_ID != kObjectCount - 1)
        state.SkipWithError("the objects were not read as expected");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.objectBytes));
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
} // namespace

static void BM_SerializedFileBinaryRead(benchmark::State& state)
{
    ReadAllObjects(state, false);
}
BENCHMARK(BM_SerializedFileBinaryRead)->Unit(benchmark::kMillisecond);

static void BM_SerializedFileSafeRead(benchmark::State& state)
{
    ReadAllObjects(state, true);
}
BENCHMARK(BM_SerializedFileSafeRead)->Unit(benchmark::kMillisecond);

// The same object bytes copied as one block: the ceiling of any reader.
static void BM_SerializedFileMemcpy(benchmark::State& state)
{
    BenchFile& file = GetFile(false);
    // The data region: the objects and the padding between them.
    const size_t dataOffset = (size_t(file.bytes[12]) << 24) | (size_t(file.bytes[13]) << 16) |
                              (size_t(file.bytes[14]) << 8) | size_t(file.bytes[15]);
    // The offset is stored big-endian in header bytes 12 to 15: bytes 0, 0, 16, 0 would give 16 *
    // 256 = 4096. Everything from there to the end of the file is copied.
    const size_t size = file.bytes.size() - dataOffset;
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    // Sized before the loop, so the allocation is not timed.
    copy.resize(size);
    for (auto _ : state)
    {
        memcpy(copy.data(), file.bytes.data() + dataOffset, size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    // Counts the object bytes and not the slightly larger copied size, so the rate compares
    // directly with those of the two readers.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.objectBytes));
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_SerializedFileMemcpy)->Unit(benchmark::kMillisecond);
