// OrvixEvent<float>.Invoke with ten runtime listeners beside the C++ shape of the same work: a loop
// over ten std::function<void(float)> that also tests each target's liveness first. Each listener
// adds the value to its object. "allocations" counts the managed heap's allocations per invocation
// after the first (which resolves and builds the calls to run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
const int kListeners = 10;

// An engine object whose native side is a stand-in: alive while the pointer is set.
struct Counter : OrvixEngine::Object
{
    float m_Total;
    void Add(float value) { m_Total += value; }
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<Counter>(KestromDefineImage("Assembly-EventBench.dll"), "", "Counter",
                                            ManagedClassOf<OrvixEngine::Object>())
                .Field<&Counter::m_Total>("m_Total")
                .Method<&Counter::Add>("Add")
                .Done();
        return s_Class;
    }
};

int g_NativeStandIn = 0;

struct NativeCounter
{
    void* native = &g_NativeStandIn;
    float total = 0.0f;
};

void BM_CppFunctionsWithLivenessTest(benchmark::State& state)
{
    std::vector<NativeCounter> counters(kListeners);
    std::vector<NativeCounter*> targets;
    std::vector<std::function<void(float)>> listeners;
    for (NativeCounter& counter : counters)
    {
        targets.push_back(&counter);
        listeners.push_back([&counter](float value) { counter.total += value; });
    }
    benchmark::DoNotOptimize(targets.data());
    for (auto _ : state)
        for (size_t i = 0; i < listeners.size(); ++i)
            if (targets[i] != nullptr && targets[i]->native != nullptr)
                listeners[i](1.0f);
    benchmark::DoNotOptimize(counters[0].total);
}
BENCHMARK(BM_CppFunctionsWithLivenessTest);

void BM_OrvixEventFloatInvoke(benchmark::State& state)
{
    using namespace OrvixEngine::Events;
    OrvixEvent<float>* event = OrvixEvent<float>::New();
    KestromMethod* add = ManagedMethodNamed(Counter::ManagedClass(), "Add");
    std::vector<Counter*> counters;
    for (int i = 0; i < kListeners; ++i)
    {
        auto* counter = static_cast<Counter*>(KestromAllocateObject(Counter::ManagedClass()));
        counter->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
        counters.push_back(counter);
        event->AddListener(OrvixAction<float>::New(counter, add));
    }
    event->Invoke(1.0f);
    const uint64_t allocationsBefore = KestromGetAllocationCount();
    for (auto _ : state)
        event->Invoke(1.0f);
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(KestromGetAllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(counters[0]->m_Total);
}
BENCHMARK(BM_OrvixEventFloatInvoke);
} // namespace
