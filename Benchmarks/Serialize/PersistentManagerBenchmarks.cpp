// Loading a file of 200,000 small objects through the persistent manager,
// whole and integrated: numbered from one scene range, and numbered through
// the instance-ID maps; beside the floor of that work, producing the same
// objects with the factory and reading the same bytes with the binary reader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Benchmarks/Serialize/BenchmarkSetup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace
{
// GetSmallFile builds one serialized file on first use and keeps it both on disk and in memory.
// LoadWhole loads the disk copy through the persistent manager in either mode, and
// BM_ProduceAndBinaryRead reads the bytes in memory directly. Record i is stored under local ID i
// + 1 with m_ID equal to i, which the checks and the direct reads rely on. SmallRecord becomes a
// registered class only when the shared start-up runs, and GetSmallFile calls that before it
// writes anything.
const int kSmallObjectCount = 200000;

// 16 bytes in the stream.
class SmallRecord : public Object
{
    DECLARE_OBJECT_CLASS(SmallRecord)
public:
    SmallRecord(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()
    int32_t m_ID = 0;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    int32_t m_Flags = 0;
};

ObjectTypeInfo SmallRecord::s_TypeRecord;

template <class V> void SmallRecord::Transfer(V& transfer)
{
    // The order of these calls is the order of the bytes in the stream. GetSmallFile writes its
    // four values in the same order and leaves type trees out, so the two must be changed
    // together.
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Y, "m_Y");
    transfer.Transfer(m_Flags, "m_Flags");
}

IMPLEMENT_OBJECT_SERIALIZE(SmallRecord)

void RegisterSmallRecord()
{
    // The class number given here must agree with the one passed to AddType in GetSmallFile.
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(SmallRecord::s_TypeRecord, Object::GetClassTypeRecord(), "SmallRecord", "", 9402,
                                  sizeof(SmallRecord), &ProduceObjectOfClass<SmallRecord>, false));
}
// Runs during static initialisation and only adds the function to the list; the type registry is
// not touched until the shared start-up.
const BenchmarkClassRegistrar s_SmallRecordRegistrar(&RegisterSmallRecord);

struct SmallFile
{
    core::string path;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemSerialization);
    dynamic_array<int64_t> localIDs = dynamic_array<int64_t>(kMemSerialization);
};

SmallFile& GetSmallFile()
{
    static SmallFile s_File;
    // The path is set last, so a non-empty one means the bytes and local IDs are complete too.
    if (!s_File.path.empty())
        return s_File;
    SetUpSerializeBenchmarks();
    if (GetFileSystemPtr() == nullptr)
        CreateFileSystem();
    InitPersistentManager();
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    const int32_t type = writer.AddType(9402, nullptr);
    for (int i = 0; i < kSmallObjectCount; ++i)
    {
        // Laid out as m_ID, m_X, m_Y, m_Flags: record 10 is {10, 0, 0, 2}, since 10 & 7 is 2.
        // Integer zeros can stand in the float places because 0 and 0.0f have the same bytes.
        const int32_t data[4] = {i, 0, 0, i & 7};
        writer.AddObjectData(i + 1, type, data, sizeof(data));
        s_File.localIDs.push_back(i + 1);
    }
    writer.WriteToBytes(s_File.bytes);
    // A writable array, because mkstemp replaces the X characters in place with the name it chose.
    char name[] = "/tmp/orvix-bench-XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor < 0)
        abort();
    // The descriptor served only to create the file under a unique name; the contents are written
    // through fopen below.
    close(descriptor);
    FILE* file = fopen(name, "wb");
    fwrite(s_File.bytes.data(), 1, s_File.bytes.size(), file);
    fclose(file);
    s_File.path = name;
    return s_File;
}

// Forgets the objects in the manager first, so destroying them does not mark
// them destroyed in their file and the next load reads them again.
void DestroyLoaded(const dynamic_array<int32_t>& instanceIDs)
{
    PersistentManager& manager = GetPersistentManager();
    for (int32_t instanceID : instanceIDs)
    {
        manager.MakeObjectUnpersistent(instanceID, 0);
        DestroyAndFreeObject(Object::IDToPointer(instanceID));
    }
}

// The load and the integration are both timed and run one after the other on this thread, so the
// result is their sum with no overlap. Checking and destroying happen with the timer paused.
void LoadWhole(benchmark::State& state, bool sceneMode)
{
    SmallFile& file = GetSmallFile();
    PersistentManager& manager = GetPersistentManager();
    dynamic_array<int32_t> instanceIDs(kMemSerialization);
    for (auto _ : state)
    {
        LoadProgress progress;
        manager.LoadFileCompletelyThreaded(file.path, file.localIDs.data(), int32_t(file.localIDs.size()), instanceIDs,
                                           sceneMode, progress);
        manager.IntegrateAllThreadedObjects();
        state.PauseTiming();
        if (Object::IDToPointer(instanceIDs.back()) == nullptr)
            state.SkipWithError("the objects were not loaded");
        // Has to finish before the next iteration, which would otherwise find the objects of this
        // one still loaded.
        DestroyLoaded(instanceIDs);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallObjectCount);
}
} // namespace

static void BM_LoadFileCompletelySceneMode(benchmark::State& state)
{
    LoadWhole(state, true);
}
BENCHMARK(BM_LoadFileCompletelySceneMode)->Unit(benchmark::kMillisecond);

static void BM_LoadFileCompletelyNormalMode(benchmark::State& state)
{
    LoadWhole(state, false);
}
BENCHMARK(BM_LoadFileCompletelyNormalMode)->Unit(benchmark::kMillisecond);

// The floor: the factory makes each object and the binary reader reads its
// bytes from the same file in memory; nothing is numbered, queued or awakened.
static void BM_ProduceAndBinaryRead(benchmark::State& state)
{
    SmallFile& file = GetSmallFile();
    // Reads from memory, so no file access is timed. It must outlive the SerializedFile that reads
    // through it, which is released at the end of this function while the reader is still in
    // scope.
    MemoryCacheReader source(file.bytes);
    SerializedFile* serialized = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    if (serialized->InitializeReadFromSource(&source, core::string("small.asset"), 0) != kSerializedFileOpened)
        abort();
    dynamic_array<Object*> objects(kMemSerialization);
    // Room for every pointer is reserved up front so that growing the array is not timed.
    objects.reserve(kSmallObjectCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kSmallObjectCount; ++i)
        {
            Object* object = Object::Produce(SmallRecord::GetClassTypeRecord(), SmallRecord::GetClassTypeRecord(), 0,
                                             kMemBaseObject, kCreateObjectDefault);
            const TypeTree* tree = nullptr;
            bool changed = false;
            // Local IDs start at 1, so index 0 reads object 1, whose m_ID is 0.
            serialized->ReadObject(i + 1, kReadObjectOnMainThread, true, tree, changed, *object);
            objects.push_back(object);
        }
        state.PauseTiming();
        // Objects are read in order, so the last one must hold 199999.
        if (static_cast<SmallRecord*>(objects.back())->m_ID != kSmallObjectCount - 1)
            state.SkipWithError("the objects were not read");
        // These objects never went through the persistent manager, so they can be destroyed
        // without the MakeObjectUnpersistent step that DestroyLoaded needs.
        for (Object* object : objects)
            DestroyAndFreeObject(object);
        objects.clear();
        state.ResumeTiming();
    }
    serialized->Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallObjectCount);
}
BENCHMARK(BM_ProduceAndBinaryRead)->Unit(benchmark::kMillisecond);
