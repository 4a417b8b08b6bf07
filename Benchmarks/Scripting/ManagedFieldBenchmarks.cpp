// Managed script fields through the binary reader and writer (and the safe
// reader) against the same data in an equivalent C++ struct.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/TransferManagedObjectFields.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Serializes and deserializes 100,000 script objects per iteration, once through the managed field
// commands and once through a hand-written Transfer. One Fixture, built on first use, holds the
// managed objects, their native twins, the bytes of both and a type tree, and the benchmarks share
// it. TransferAll picks the data type and direction at compile time and calls WriteAll or ReadAll;
// the safe read walks the managed bytes itself with the type tree. Reads store into the same
// objects that writes take their data from.
constexpr int kObjectCount = 100000;
constexpr int kArrayLength = 64;

struct NativePoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// The C++ twin of the managed script: 12 mixed fields, 64 ints, a nested struct.
struct NativeScript
{
    int32_t a = 1;
    float b = 2;
    uint8_t c = 1;
    int16_t d = 4;
    int64_t e = 5;
    double f = 6;
    uint8_t g = 7;
    uint32_t h = 8;
    int32_t i = 9;
    float j = 10;
    int32_t k = 11;
    float l = 12;
    dynamic_array<int32_t> numbers{kMemDynamicArray};
    NativePoint point;

    static const char* GetTypeString() { return "NativeScript"; }
    // Reading and writing both run through this one function, so field order and alignment can't
    // drift apart between them. Align follows the fields narrower than four bytes (c, d and g),
    // which keeps the next field from being packed directly behind them.
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Align();
        transfer.Transfer(d, "d");
        transfer.Align();
        transfer.Transfer(e, "e");
        transfer.Transfer(f, "f");
        transfer.Transfer(g, "g");
        transfer.Align();
        transfer.Transfer(h, "h");
        transfer.Transfer(i, "i");
        transfer.Transfer(j, "j");
        transfer.Transfer(k, "k");
        transfer.Transfer(l, "l");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(point.x, "x");
        transfer.Transfer(point.y, "y");
    }
};

// A view of one managed object that owns nothing; it gives the object the same Transfer shape as
// NativeScript, so both go through the same TransferRoot calls.
struct ManagedScript
{
    KestromObject* instance = nullptr;
    KestromClass* klass = nullptr;
    // Points at the fixture's single slot, which serves all the objects because they share one
    // class.
    ScriptClassCommandSlot* cache = nullptr;

    static const char* GetTypeString() { return "ManagedScript"; }
    template <class V> void Transfer(V& transfer) { TransferManagedObjectFields(transfer, instance, klass, cache); }
};

// Kept at file scope because the seam takes plain function pointers, which can't carry a fixture
// along. The constructor sets it before installing them.
KestromImage* s_Image = nullptr;
int32_t ImageCount()
{
    return 1;
}
// The index can be ignored because ImageCount reports a single image.
ScriptingImagePtr Image(int32_t)
{
    return s_Image;
}

// Managed() hands out the address of slot, so a Fixture must stay where it was built while such
// views are in use.
struct Fixture
{
    KestromClass* script = nullptr;
    ScriptClassCommandSlot slot;
    std::vector<KestromObject*> objects;
    std::vector<NativeScript> natives;
    dynamic_array<uint8_t> managedBytes{kMemTempAlloc};
    dynamic_array<uint8_t> nativeBytes{kMemTempAlloc};
    TypeTree tree;

    Fixture()
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        s_Image = KestromDefineImage("ManagedFieldBenchmarks.dll");
        KestromClass* point = KestromDefineClass(s_Image, "Bench", "Point", nullptr, kKestromClassValueType, 0x2001);
        KestromAddField(point, "x", &corlib.int32Class->type);
        KestromAddField(point, "y", &corlib.int32Class->type);
        script = KestromDefineClass(s_Image, "Bench", "Script", nullptr);
        // Runs parallel to names and follows NativeScript's fields: index 3 is "d", an int16 here
        // and an int16_t there. The boolean "c" is matched by a uint8_t.
        KestromClass* types[] = {corlib.int32Class, corlib.singleClass, corlib.booleanClass, corlib.int16Class,
                                 corlib.int64Class, corlib.doubleClass, corlib.byteClass,    corlib.uint32Class,
                                 corlib.int32Class, corlib.singleClass, corlib.int32Class,   corlib.singleClass};
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        for (int n = 0; n < 12; ++n)
            KestromAddField(script, names[n], &types[n]->type);
        // Added after the twelve scalars, so it is fields[12], the index used below to store the
        // array. A field inserted ahead of it would send that store to the wrong offset.
        KestromAddField(script, "numbers", &KestromArrayClass(corlib.int32Class, 1)->type);
        KestromAddField(script, "point", &point->type);

        ScriptingManagerSeam seam;
        seam.getImageCount = &ImageCount;
        seam.getImage = &Image;
        SetScriptingManagerSeam(&seam);
        ManagedSerializationClasses& c = GetManagedSerializationClasses();
        // Covers the eight element types that Script and Point use; a field of a new type needs
        // its entry here too, ahead of the table initialization.
        c.entries[kEntryInt32] = corlib.int32Class;
        c.entries[kEntryBoolean] = corlib.booleanClass;
        c.entries[kEntrySingle] = corlib.singleClass;
        c.entries[kEntryByte] = corlib.byteClass;
        c.entries[kEntryInt16] = corlib.int16Class;
        c.entries[kEntryInt64] = corlib.int64Class;
        c.entries[kEntryUInt32] = corlib.uint32Class;
        c.entries[kEntryDouble] = corlib.doubleClass;
        InitSerializationCommandTables();
        // Ties the slot to the class before the first transfer, which happens in WriteAll at the
        // end of this constructor.
        slot.klass = script;

        // Rooted through a managed array so the collector keeps them.
        KestromArray* root = CreateScriptingArray(corlib.objectClass, 8, kObjectCount);
        // The handle isn't kept, so nothing here releases it and the objects live as long as the
        // process, like the fixture itself.
        RuntimeGCHandleNew(reinterpret_cast<KestromObject*>(root), true);
        natives.resize(kObjectCount);
        for (int n = 0; n < kObjectCount; ++n)
        {
            KestromObject* object = CreateScriptingObject(script);
            KestromArray* numbers = CreateScriptingArray(corlib.int32Class, 4, kArrayLength);
            *reinterpret_cast<KestromArray**>(reinterpret_cast<char*>(object) + script->fields[12]->offset) = numbers;
            SetScriptingArrayObjectElement(root, static_cast<uint32_t>(n), object);
            objects.push_back(object);
            // The same length as the managed array, so both sides carry 64 * 4 = 256 bytes of
            // numbers per object.
            natives[n].numbers.resize(kArrayLength, true);
        }
        // Needs the objects, the slot and the command tables to be ready. The read benchmarks
        // reuse these bytes instead of writing their own.
        managedBytes = WriteAll<ManagedScript>();
        nativeBytes = WriteAll<NativeScript>();
        // One object is enough to describe the layout, since the others have the same class.
        ManagedScript first = Managed(0);
        TypeTreeBuildTransfer builder(tree);
        builder.TransferRoot(first, "ManagedScript");
    }

    ManagedScript Managed(int n)
    {
        ManagedScript m;
        m.instance = objects[n];
        m.klass = script;
        m.cache = &slot;
        return m;
    }

    // Writes the objects one after another through a single writer into a fresh buffer, so a timed
    // write also pays for growing and freeing that buffer.
    template <class T> dynamic_array<uint8_t> WriteAll()
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().Init(&sink);
        for (int n = 0; n < kObjectCount; ++n)
        {
            // Decided at compile time, so the timed loop has no test per object.
            if constexpr (std::is_same_v<T, ManagedScript>)
            {
                ManagedScript m = Managed(n);
                transfer.TransferRoot(m, "ManagedScript");
            }
            else
                transfer.TransferRoot(natives[n], "NativeScript");
        }
        // Must come before the return, while the sink and its buffer still exist.
        transfer.GetCachedWriter().FinishWriting();
        return bytes;
    }

    // Reads over the existing objects in the order WriteAll wrote them. The bytes must come from
    // WriteAll with the same T, as nothing here checks that.
    template <class T> void ReadAll(dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Init(&source, 0, bytes.size());
        for (int n = 0; n < kObjectCount; ++n)
        {
            if constexpr (std::is_same_v<T, ManagedScript>)
            {
                ManagedScript m = Managed(n);
                transfer.TransferRoot(m, "ManagedScript");
            }
            else
                transfer.TransferRoot(natives[n], "NativeScript");
        }
        transfer.GetCachedReader().End();
    }
};

Fixture& GetFixture()
{
    // Allocated once and not freed. Callers fetch it ahead of their timed loop, so the costly
    // setup stays out of the measurement.
    static Fixture* fixture = new Fixture();
    return *fixture;
}

// T is ManagedScript or NativeScript; the names say which pair is compared.
template <class T, bool Write> void TransferAll(benchmark::State& state)
{
    Fixture& f = GetFixture();
    dynamic_array<uint8_t>& bytes = std::is_same_v<T, ManagedScript> ? f.managedBytes : f.nativeBytes;
    for (auto _ : state)
    {
        if constexpr (Write)
            benchmark::DoNotOptimize(f.WriteAll<T>().size());
        else
            f.ReadAll<T>(bytes);
    }
    // Counts objects, not bytes, so the managed and native rates compare directly.
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
void BM_ManagedFieldsBinaryRead(benchmark::State& state)
{
    TransferAll<ManagedScript, false>(state);
}
void BM_NativeStructBinaryRead(benchmark::State& state)
{
    TransferAll<NativeScript, false>(state);
}
void BM_ManagedFieldsBinaryWrite(benchmark::State& state)
{
    TransferAll<ManagedScript, true>(state);
}
void BM_NativeStructBinaryWrite(benchmark::State& state)
{
    TransferAll<NativeScript, true>(state);
}
// Milliseconds suit iterations that handle 100,000 objects.
BENCHMARK(BM_ManagedFieldsBinaryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeStructBinaryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagedFieldsBinaryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeStructBinaryWrite)->Unit(benchmark::kMillisecond);

void BM_ManagedFieldsSafeRead(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Works because the records are equally long: same fields, and 64 numbers in each array.
    // Object n then starts at objectSize * n. Arrays of varying length would break this.
    const uint64_t objectSize = f.managedBytes.size() / kObjectCount;
    for (auto _ : state)
    {
        MemoryCacheReader source(f.managedBytes);
        for (int n = 0; n < kObjectCount; ++n)
        {
            // A new transfer is set up for each object, so its cost is part of the result, unlike
            // in ReadAll, where one reader serves the whole run.
            SafeReadTransfer transfer(f.tree.Root());
            transfer.InitReader(&source, objectSize * n, objectSize);
            ManagedScript m = f.Managed(n);
            transfer.TransferRoot(m, "ManagedScript");
            transfer.GetCachedReader().End();
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ManagedFieldsSafeRead)->Unit(benchmark::kMillisecond);
} // namespace
