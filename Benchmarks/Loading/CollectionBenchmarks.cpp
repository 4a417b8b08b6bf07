// The unused-asset collection's mark phase beside a plain walk of the same graph
// over std::unordered_map, and the main thread's share of batch deletion beside
// destroying each object inline.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Loading/UnusedAssetCollection.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"

namespace
{
// An asset with one reference: the reachable half forms chains.
class BenchAsset : public EditorExtension
{
    DECLARE_OBJECT_CLASS(BenchAsset)
public:
    BenchAsset(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    // Reports the single reference, which is how the collection gets from one asset of a chain to
    // the next. An asset whose reference was not reported here would not keep its successor alive.
    void TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer) override { transfer.Transfer(m_Next, "m_Next"); }
    PPtr<Object> m_Next;
};
ObjectTypeInfo BenchAsset::s_TypeRecord;

// A scene component: a root of the collection.
class BenchHolder : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(BenchHolder)
public:
    BenchHolder(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    void TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer) override
    {
        for (PPtr<Object>& reference : m_References)
            transfer.Transfer(reference, "reference");
    }
    std::vector<PPtr<Object>> m_References;
};
ObjectTypeInfo BenchHolder::s_TypeRecord;

// Creates an object through its type record. The class has to be registered first, so a
// LoadingBenchScope must be alive when this is called.
template <typename T> T* New()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

double s_MarkMilliseconds = 0.0;
// A console hook that picks the mark phase's duration out of the collection's log message. For
// text containing "MarkObjects: 3.5 ms" it stores 3.5, as atof stops at the first character that
// is not part of the number. Messages without the marker leave the stored value as it was.
bool ReadMarkTime(int, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    if (const char* mark = strstr(text, "MarkObjects: "))
        s_MarkMilliseconds = atof(mark + strlen("MarkObjects: "));
    return true;
}

const int kObjectCount = 100000;
// 100,000 objects in chains of ten make 10,000 chains, 5,000 of them reachable, so the mark phase
// has 50,000 assets to find.
const int kChainLength = 10;

struct Graph
{
    BenchHolder* root = nullptr;
    std::vector<int32_t> unreachable;
};

// Half the objects hang from the root in chains of ten; the other half are
// chains nothing refers to.
Graph BuildGraph()
{
    Graph graph;
    graph.root = New<BenchHolder>();
    for (int chain = 0; chain < kObjectCount / kChainLength; ++chain)
    {
        const bool reachable = chain % 2 == 0;
        BenchAsset* previous = nullptr;
        for (int i = 0; i < kChainLength; ++i)
        {
            BenchAsset* asset = New<BenchAsset>();
            // Later assets are linked from the one before them, and the first asset of a reachable
            // chain is linked from the root. The first asset of an unreachable chain gets no
            // reference at all, which leaves its whole chain unreferenced. The last asset's m_Next
            // stays null.
            if (previous != nullptr)
                previous->m_Next = PPtr<Object>(asset);
            else if (reachable)
                graph.root->m_References.push_back(PPtr<Object>(asset));
            if (!reachable)
                graph.unreachable.push_back(asset->GetInstanceID());
            previous = asset;
        }
    }
    return graph;
}

// Sets up a registry with the two benchmark classes. The scope member is constructed before the
// constructor's body runs, so the registrations go into the registry it provides.
class LoadingBenchScope
{
public:
    LoadingBenchScope()
    {
        // Base classes are registered before the classes derived from them, and the runtime type
        // indices are assigned once the last class is in.
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        GetObjectTypeRegistry()->RegisterType(
            MakeClassRegistrationDesc(BenchAsset::s_TypeRecord, EditorExtension::GetClassTypeRecord(), "BenchAsset", "",
                                      92001, sizeof(BenchAsset), &ProduceObjectOfClass<BenchAsset>, false));
        GetObjectTypeRegistry()->RegisterType(
            MakeClassRegistrationDesc(BenchHolder::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "BenchHolder",
                                      "", 92002, sizeof(BenchHolder), &ProduceObjectOfClass<BenchHolder>, false));
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }

private:
    ObjectRegistryTestScope m_Scope;
};
} // namespace

static void BM_CollectionMarkPhase(benchmark::State& state)
{
    LoadingBenchScope scope;
    ConsoleHookFunc previous = GetConsoleHook();
    for (auto _ : state)
    {
        state.PauseTiming();
        Graph graph = BuildGraph();
        // The hook is in place for the measured collection alone. The clean-up collection further
        // down also runs a mark phase, and its time must not replace the measured one.
        SetConsoleHook(&ReadMarkTime);
        state.ResumeTiming();
        GarbageCollectSharedAssets(false);
        SetConsoleHook(previous);
        // The benchmark uses manual time, so this value is what gets reported, not the wall time
        // of the loop. It is expected in seconds: 2.5 ms becomes 0.0025.
        state.SetIterationTime(s_MarkMilliseconds / 1000.0);
        state.PauseTiming();
        // Without the root, the remaining 50,000 assets are unreferenced too, and the second
        // collection removes them. The next iteration then starts without leftovers from this one.
        DestroyAndFreeObject(graph.root);
        GarbageCollectSharedAssets(false);
        state.ResumeTiming();
    }
    SetConsoleHook(previous);
}
BENCHMARK(BM_CollectionMarkPhase)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same graph as plain C++: adjacency by instance ID, std::unordered_map from
// ID to index, an explicit stack.
static void BM_PlainGraphWalk(benchmark::State& state)
{
    LoadingBenchScope scope;
    Graph graph = BuildGraph();
    std::vector<int32_t> ids;
    std::vector<int32_t> next;
    std::pair<std::vector<int32_t>*, std::vector<int32_t>*> lists(&ids, &next);
    // The callback captures nothing, so both vectors travel through the user data pointer as a
    // pair. They are filled in step: next[i] is the ID that the object ids[i] refers to, or 0 if
    // it is not a BenchAsset or has no successor.
    GetInstanceIDMap()->ForEach(
        [](int32_t id, Object* object, void* userData)
        {
            auto* lists = static_cast<std::pair<std::vector<int32_t>*, std::vector<int32_t>*>*>(userData);
            lists->first->push_back(id);
            const BenchAsset* asset = object->IsDerivedFrom(BenchAsset::GetClassTypeRecord())
                                          ? static_cast<const BenchAsset*>(object)
                                          : nullptr;
            lists->second->push_back(asset != nullptr ? asset->m_Next.GetInstanceID() : 0);
        },
        &lists);
    std::vector<int32_t> rootReferences;
    for (const PPtr<Object>& reference : graph.root->m_References)
        rootReferences.push_back(reference.GetInstanceID());
    for (auto _ : state)
    {
        // The map is built again on each iteration, so its cost is part of the measured walk.
        // Reserving twice the number of IDs avoids rehashing while it fills.
        std::unordered_map<int32_t, uint32_t> indexOfID;
        indexOfID.reserve(ids.size() * 2);
        for (size_t i = 0; i < ids.size(); ++i)
            indexOfID.emplace(ids[i], uint32_t(i));
        std::vector<uint8_t> marked(ids.size(), 0);
        std::vector<uint32_t> stack;
        const auto mark = [&](int32_t id)
        {
            auto found = indexOfID.find(id);
            // An object is marked before it is pushed, so it enters the stack at most once and the
            // walk would end even on a cycle. IDs that are not in the map, such as the 0 at the
            // end of a chain, are ignored.
            if (found != indexOfID.end() && !marked[found->second])
            {
                marked[found->second] = 1;
                stack.push_back(found->second);
            }
        };
        for (int32_t id : rootReferences)
            mark(id);
        // The newest entry is taken first, so the walk follows one chain to its end before it
        // turns to the next root reference.
        while (!stack.empty())
        {
            const uint32_t index = stack.back();
            stack.pop_back();
            mark(next[index]);
        }
        benchmark::DoNotOptimize(marked.data());
    }
}
BENCHMARK(BM_PlainGraphWalk)->Unit(benchmark::kMillisecond);

// Shared body of the two deletion benchmarks. Creating the objects is excluded from the time, so
// what remains is the calling thread's work to get rid of them.
static void DeletionBenchmark(benchmark::State& state, bool batched)
{
    LoadingBenchScope scope;
    if (batched)
        StartBatchDeleteThread();
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(New<BenchAsset>()->GetInstanceID());
        state.ResumeTiming();
        if (batched)
        {
            // The timing covers this call on the main thread. Work left to the batch delete thread
            // does not add to the main thread's CPU time.
            BatchDeleteObjectsByInstanceID(ids.data(), ids.size());
        }
        else
        {
            // The reference looks up and destroys one object at a time, so the whole cost of
            // destruction falls on the measured thread.
            for (int32_t id : ids)
                DestroyAndFreeObject(GetInstanceIDMap()->Find(id));
        }
    }
    // The thread is stopped before the scope goes out of existence at the end of the function,
    // while the registry is still there.
    if (batched)
        StopBatchDeleteThread();
}

static void BM_BatchDeleteMainThread(benchmark::State& state)
{
    DeletionBenchmark(state, true);
}
BENCHMARK(BM_BatchDeleteMainThread)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_InlineDestroy(benchmark::State& state)
{
    DeletionBenchmark(state, false);
}
BENCHMARK(BM_InlineDestroy)->Arg(10000)->Unit(benchmark::kMicrosecond);
