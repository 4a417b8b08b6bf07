// The object model's hot paths: the factory with the destroy path, instance-ID
// lookups of live and dead objects, and the class test against dynamic_cast on
// the same hierarchy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Object > BenchBase > BenchMid > {BenchLeafA, BenchLeafB > BenchDeep}, BenchBase > BenchOther, Object > BenchUnrelated
#define BENCH_CLASS(Name, Base)                                                                                        \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        DECLARE_OBJECT_CLASS(Name)                                                                                     \
    public:                                                                                                            \
        Name(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}                                        \
    };                                                                                                                 \
    ObjectTypeInfo Name::s_TypeRecord;

// Takes the creation mode and drops it, so that the classes made by the macro can all pass (label,
// mode) to their base. It declares no type record of its own, which is why BenchBase and
// BenchUnrelated are registered below with Object's record as their base.
class BenchRoot : public Object
{
public:
    BenchRoot(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    // Adds 16 bytes, zeroed in every constructor run, so producing an object includes some member
    // initialisation.
    int32_t m_Payload[4] = {};
};

// A base must stand above the classes that derive from it, since the macro expands to a full class
// definition. Each use also defines the static record that registration, ProduceOf and the class
// test refer to by address.
BENCH_CLASS(BenchBase, BenchRoot)
BENCH_CLASS(BenchMid, BenchBase)
BENCH_CLASS(BenchLeafA, BenchMid)
BENCH_CLASS(BenchLeafB, BenchMid)
BENCH_CLASS(BenchDeep, BenchLeafB)
BENCH_CLASS(BenchOther, BenchBase)
BENCH_CLASS(BenchUnrelated, BenchRoot)

void RegisterType(ObjectTypeInfo& record, const ObjectTypeInfo* base, const char* name, int32_t classID, int32_t size,
              ObjectFactoryFunction factory)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(record, base, name, "", classID, size, factory, false));
}

// The object model for one benchmark run: a fresh registry with the classes above. The other
// benchmarks of this program open registry scopes of their own, which leave a registry without
// these classes behind, so each run registers them again.
class ObjectModel
{
public:
    // The members are initialised before this body runs, so the allocators are up and the registry
    // scope is open when the first class is registered. Bases are registered ahead of their
    // derived classes, and the class IDs 9101 to 9107 must stay distinct.
    ObjectModel()
    {
        RegisterType(BenchBase::s_TypeRecord, Object::GetClassTypeRecord(), "BenchBase", 9101, sizeof(BenchBase),
                     &ProduceObjectOfClass<BenchBase>);
        RegisterType(BenchMid::s_TypeRecord, &BenchBase::s_TypeRecord, "BenchMid", 9102, sizeof(BenchMid),
                     &ProduceObjectOfClass<BenchMid>);
        RegisterType(BenchLeafA::s_TypeRecord, &BenchMid::s_TypeRecord, "BenchLeafA", 9103, sizeof(BenchLeafA),
                     &ProduceObjectOfClass<BenchLeafA>);
        RegisterType(BenchLeafB::s_TypeRecord, &BenchMid::s_TypeRecord, "BenchLeafB", 9104, sizeof(BenchLeafB),
                     &ProduceObjectOfClass<BenchLeafB>);
        RegisterType(BenchDeep::s_TypeRecord, &BenchLeafB::s_TypeRecord, "BenchDeep", 9105, sizeof(BenchDeep),
                     &ProduceObjectOfClass<BenchDeep>);
        RegisterType(BenchOther::s_TypeRecord, &BenchBase::s_TypeRecord, "BenchOther", 9106, sizeof(BenchOther),
                     &ProduceObjectOfClass<BenchOther>);
        RegisterType(BenchUnrelated::s_TypeRecord, Object::GetClassTypeRecord(), "BenchUnrelated", 9107,
                     sizeof(BenchUnrelated), &ProduceObjectOfClass<BenchUnrelated>);
        // Comes after the last registration, so that all seven classes are in the registry when
        // the indices are given out.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

private:
    // Returns a value only so that the call can initialise a static variable.
    static bool StartUp()
    {
        MemoryManager::InitializeMainThreadAllocators();
        return true;
    }
    // The engine's start-up for this subsystem, once per process, ahead of the scope.
    bool m_Started = [] {
        // The lambda runs for every ObjectModel, but the function-local static calls StartUp just
        // the first time; later models only read the stored result.
        static const bool s_Started = StartUp();
        return s_Started;
    }();
    // Must stay declared after m_Started: members are initialised in declaration order, and the
    // allocators have to be set up before the scope opens.
    ObjectRegistryTestScope m_Scope;
};

// Seven entries, matching the modulus in ProduceMix; change both together. Four of them (BenchMid,
// BenchLeafA, BenchLeafB, BenchDeep) pass a test against BenchMid and three fail it.
const ObjectTypeInfo* const kConcreteTypes[] = {
    &BenchBase::s_TypeRecord, &BenchMid::s_TypeRecord,   &BenchLeafA::s_TypeRecord,    &BenchLeafB::s_TypeRecord,
    &BenchDeep::s_TypeRecord, &BenchOther::s_TypeRecord, &BenchUnrelated::s_TypeRecord};

Object* ProduceOf(const ObjectTypeInfo* type)
{
    return Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
}

// A fixed mix of classes, so the class test's answer varies from object to object.
std::vector<Object*> ProduceMix(size_t count)
{
    std::vector<Object*> objects;
    objects.reserve(count);
    // The constant seed gives every call the same sequence, so the two class tests run over the
    // same mix of classes.
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        // A linear congruential step that relies on unsigned wrap at 32 bits. Its low bits repeat
        // after short periods (the lowest just alternates), so the index is taken from the upper
        // half. The first step gives 87628868, whose upper half is 1337, and 1337 % 7 = 0 picks
        // BenchBase.
        state = state * 1664525u + 1013904223u;
        objects.push_back(ProduceOf(kConcreteTypes[(state >> 16) % 7]));
    }
    return objects;
}

// Empties the vector as well, so no dead pointers stay behind and a second call does nothing.
// LookUp depends on that when it has destroyed the objects before timing.
void DestroyAll(std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DestroyAndFreeObject(object);
    objects.clear();
}
} // namespace

static void BM_ProduceAndDestroy100k(benchmark::State& state)
{
    ObjectModel model;
    const ObjectTypeInfo* type = &BenchDeep::s_TypeRecord;
    // The slots are allocated once, outside the timed loop, so vector growth is not measured.
    std::vector<Object*> objects(100000);
    for (auto _ : state)
    {
        // The whole batch is produced before any of it is destroyed, so 100,000 objects are alive
        // at once and the allocator can't just hand the same block back and forth. The next round
        // overwrites the stale pointers.
        for (Object*& object : objects)
            object = ProduceOf(type);
        for (Object* object : objects)
            DestroyAndFreeObject(object);
        benchmark::ClobberMemory();
    }
    // One item is a produce and destroy pair.
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
}
BENCHMARK(BM_ProduceAndDestroy100k)->Unit(benchmark::kMillisecond);

static void LookUp(benchmark::State& state, bool live)
{
    ObjectModel model;
    std::vector<Object*> objects = ProduceMix(100000);
    std::vector<int32_t> ids;
    // The IDs are copied out while the objects are still alive, because a destroyed object can't
    // be asked for its ID.
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    if (!live)
        DestroyAll(objects);
    // Visit the IDs in a scattered order, as references across a scene do.
    std::vector<int32_t> order;
    // 7919 shares no factor with 100,000, so the products modulo the size reach each index exactly
    // once: 0, 7919, 15838 and so on, wrapping to 2947 at i = 13.
    for (size_t i = 0; i < ids.size(); ++i)
        order.push_back(ids[(i * 7919) % ids.size()]);

    size_t found = 0;
    for (auto _ : state)
    {
        // Only the null test is made and the object itself is not read, so the loop measures the
        // lookup alone.
        for (int32_t id : order)
            found += Object::IDToPointer(id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    // Counts from order, since objects is already empty in the dead case.
    state.SetItemsProcessed(state.iterations() * int64_t(order.size()));
    DestroyAll(objects);
}

static void BM_LookupLiveIDs(benchmark::State& state)
{
    LookUp(state, true);
}
BENCHMARK(BM_LookupLiveIDs);

static void BM_LookupDeadIDs(benchmark::State& state)
{
    LookUp(state, false);
}
BENCHMARK(BM_LookupDeadIDs);

static void BM_ClassTestIsDerivedFrom(benchmark::State& state)
{
    ObjectModel model;
    std::vector<Object*> objects = ProduceMix(1024);
    const ObjectTypeInfo* mid = &BenchMid::s_TypeRecord;
    for (auto _ : state)
    {
        size_t matches = 0;
        for (Object* object : objects)
        {
            // Makes the compiler treat the pointer as unknown, so it can't work out the test's
            // answer ahead of time or move it out of the loop.
            benchmark::DoNotOptimize(object);
            matches += object->IsDerivedFrom(mid);
        }
        benchmark::DoNotOptimize(matches);
    }
    // The size has to be read before DestroyAll empties the vector.
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
    DestroyAll(objects);
}
BENCHMARK(BM_ClassTestIsDerivedFrom);

static void BM_ClassTestDynamicCast(benchmark::State& state)
{
    ObjectModel model;
    std::vector<Object*> objects = ProduceMix(1024);
    for (auto _ : state)
    {
        size_t matches = 0;
        for (Object* object : objects)
        {
            benchmark::DoNotOptimize(object);
            // The cast gives null for an object that is not a BenchMid, so matches counts the same
            // objects as the IsDerivedFrom benchmark does.
            matches += dynamic_cast<BenchMid*>(object) != nullptr;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
    DestroyAll(objects);
}
BENCHMARK(BM_ClassTestDynamicCast);
