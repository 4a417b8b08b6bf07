// Script invocation against a virtual call, managed allocation against
// malloc+free, and GC handles against a hash map of pointers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Defines one managed class on first use, then times invoking its method, allocating its
// instances, and making and freeing handles to one of them; the virtual call, malloc and hash map
// loops are the yardsticks. The managed method and the virtual one both add their argument to
// s_Sink, so the two call benchmarks differ in how the call is made and not in the work done. The
// sum carries over from one benchmark to the next and is never checked, only kept observable.
int32_t s_Sink = 0;

// KestromInstanceThunk wraps this as an instance method, which is why the receiver comes first
// although the body has no use for it.
void Accumulate(KestromObject* self, int32_t value)
{
    (void)self;
    s_Sink += value;
}

struct BenchClasses
{
    KestromClass* target; // one int method, 32-byte instances
    KestromMethod* accumulate;
};

const BenchClasses& Classes()
{
    // The lambda runs on the first call only, so the image and class are defined once however many
    // benchmarks ask for them.
    static const BenchClasses classes = []
    {
        BenchClasses c;
        KestromImage* image = KestromDefineImage("ScriptingBenchmarks.dll");
        c.target = KestromDefineClass(image, "Bench", "Target", nullptr);
        KestromAddField(c.target, "m_A", &KestromCorlib().int64Class->type);
        KestromAddField(c.target, "m_B", &KestromCorlib().objectClass->type);
        c.accumulate = KestromAddMethod(c.target, "Accumulate", &KestromCorlib().voidClass->type,
                                        {&KestromCorlib().int32Class->type}, 0, KestromInstanceThunk<&Accumulate>);
        return c;
    }();
    return classes;
}

class VirtualTarget
{
public:
    virtual ~VirtualTarget() {}
    virtual void Accumulate(int32_t value) = 0;
};

class VirtualTargetImpl : public VirtualTarget
{
public:
    // Out of line, as a call through an engine interface usually is.
    __attribute__((noinline)) void Accumulate(int32_t value) override { s_Sink += value; }
};

// The object has static storage, so callers must not delete it.
VirtualTarget* MakeVirtualTarget()
{
    static VirtualTargetImpl target;
    return &target;
}
} // namespace

static void BM_InvokeVoidIntMethod(benchmark::State& state)
{
    const BenchClasses& c = Classes();
    ScriptingObjectPtr target = CreateScriptingObject(c.target);
    int32_t value = 0;
    for (auto _ : state)
    {
        // Built afresh on each iteration, so setting up the invocation and its argument counts
        // towards the measured cost.
        ScriptingInvocation invocation(target, c.accumulate);
        invocation.arguments.AddInt(++value);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
    benchmark::DoNotOptimize(s_Sink);
}
BENCHMARK(BM_InvokeVoidIntMethod);

static void BM_VirtualCallReference(benchmark::State& state)
{
    VirtualTarget* target = MakeVirtualTarget();
    // Hides where the pointer came from, so the compiler cannot work out the concrete type and
    // replace the virtual call with a direct one.
    benchmark::DoNotOptimize(target);
    int32_t value = 0;
    for (auto _ : state)
    {
        target->Accumulate(++value);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(s_Sink);
}
BENCHMARK(BM_VirtualCallReference);

static void BM_AllocateManaged32(benchmark::State& state)
{
    const BenchClasses& c = Classes();
    // Nothing here releases the instances, so any reclaiming the runtime does during the loop is
    // part of the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateScriptingObject(c.target));
    // Reported so that the real size can be compared with the 32 bytes the malloc reference asks
    // for.
    state.counters["instanceSize"] = c.target->instanceSize;
}
BENCHMARK(BM_AllocateManaged32);

static void BM_MallocFree32Reference(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = malloc(32);
        // Lets the address escape; otherwise the compiler may remove the malloc and free as a pair
        // with no effect.
        benchmark::DoNotOptimize(block);
        free(block);
    }
}
BENCHMARK(BM_MallocFree32Reference);

static void BM_StrongHandleNewFree(benchmark::State& state)
{
    ScriptingObjectPtr object = CreateScriptingObject(Classes().target);
    for (auto _ : state)
    {
        uint32_t handle = RuntimeGCHandleNew(object, true);
        benchmark::DoNotOptimize(handle);
        RuntimeGCHandleFree(handle);
    }
}
BENCHMARK(BM_StrongHandleNewFree);

static void BM_WeakHandleNewFree(benchmark::State& state)
{
    ScriptingObjectPtr object = CreateScriptingObject(Classes().target);
    for (auto _ : state)
    {
        uint32_t handle = RuntimeGCHandleNewWeak(object, false);
        benchmark::DoNotOptimize(handle);
        RuntimeGCHandleFree(handle);
    }
    // A weak handle does not keep its target alive, so this use after the loop keeps the local
    // reference live until then.
    benchmark::DoNotOptimize(object);
}
BENCHMARK(BM_WeakHandleNewFree);

static void BM_UnorderedMapInsertEraseReference(benchmark::State& state)
{
    std::unordered_map<int, void*> map;
    int key = 0;
    void* value = &key;
    for (auto _ : state)
    {
        // The key is new each time and erased at once (1 in, 1 out, 2 in, 2 out), so the map never
        // holds more than one entry.
        map.emplace(++key, value);
        map.erase(key);
    }
    benchmark::DoNotOptimize(map);
}
BENCHMARK(BM_UnorderedMapInsertEraseReference);
