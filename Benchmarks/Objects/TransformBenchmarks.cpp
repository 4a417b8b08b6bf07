// Transform hierarchy costs: writing the local positions of 10,000 transforms
// in chains of depth 1, 5 and 20 and reading their world positions back, and
// collecting 10,000 and 100,000 changed transforms for a change system, with
// and without job workers (asleep when the collection starts, as in a frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Must be divisible by the depths used below: 1, 5 and 20 give 10,000, 2,000 and 500 chains.
// Another depth could build fewer transforms than the item counts report.
const int kTransformCount = 10000;

// A fresh object registry with the transform class numbered, both change
// dispatchers and one position system that every transform interests.
class TransformEnvironment
{
public:
    // The order matters: the classes are registered, then numbered, then their initialise
    // callbacks run, and only then is the dispatch created and the system registered with it.
    // NewTransform needs the resulting m_System.
    TransformEnvironment()
    {
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        GetObjectTypeRegistry()->CallInitializeCallbacks();
        CreateTransformChangeDispatch();
        m_System = GetTransformChangeDispatch()->RegisterSystem(kTransformChangePositionBit);
    }
    // Gives the system back while the dispatch is still there, then runs the cleanup callbacks
    // while the registry scope is still open; m_Scope closes after this body.
    ~TransformEnvironment()
    {
        GetTransformChangeDispatch()->UnregisterSystem(&m_System);
        GetObjectTypeRegistry()->CallCleanupCallbacks();
    }

    // Makes a transform with default values and a hierarchy of its own, then moves it under the
    // parent if there is one. A null parent leaves it as a root.
    Transform* NewTransform(Transform* parent)
    {
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        transform->EnsureHierarchy();
        if (parent != nullptr)
            transform->SetParent(parent, Transform::kLocalPositionStays);
        // Interest is set by hierarchy and element index, so both are read after SetParent, which
        // may have moved the transform into its parent's hierarchy.
        GetTransformChangeDispatch()->SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(),
                                                          m_System, true);
        return transform;
    }

    // 10,000 transforms as chains of the given depth; roots are the chain heads.
    void BuildChains(int depth, std::vector<Transform*>& all, std::vector<Transform*>& roots)
    {
        // With depth 5 this runs 2,000 times and leaves 10,000 entries in all and 2,000 in roots.
        // Within all, a parent comes ahead of its children.
        for (int chain = 0; chain < kTransformCount / depth; ++chain)
        {
            Transform* parent = nullptr;
            for (int level = 0; level < depth; ++level)
            {
                // The new transform becomes the parent of the next level, which turns the inner
                // loop into one chain.
                parent = NewTransform(parent);
                // With scale and rotation on every level, a child's world position is more than
                // the sum of the local positions above it.
                parent->SetLocalScale(Vector3f(1.0f, 1.5f, 1.0f));
                parent->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.1f, 1.0f));
                all.push_back(parent);
                if (level == 0)
                    roots.push_back(parent);
            }
        }
    }

    // Collects the system's pending changes into a temporary array and drops them, so that they
    // don't carry over into the next measurement.
    void DrainChanges()
    {
        dynamic_array<TransformElement> changed(kMemTempAlloc);
        GetTransformChangeDispatch()->GetChangedTransforms(m_System, changed);
    }

    // Public because CollectChangedTransforms passes it to the dispatch itself. It holds -1 until
    // the constructor has registered the system.
    TransformChangeDispatch::System m_System = -1;

private:
    ObjectRegistryTestScope m_Scope;
};

// Summing one component uses the result of every GetPosition call; the callers hand the sum to
// DoNotOptimize so the reads can't be dropped.
float ReadWorld(const std::vector<Transform*>& all)
{
    float sum = 0.0f;
    for (const Transform* transform : all)
        sum += transform->GetPosition().x;
    return sum;
}
} // namespace

// Deferred: the animation path, deferred writes and one flush per tree.
static void SetLocalPositionsThenReadWorld(benchmark::State& state, bool deferred)
{
    TransformEnvironment environment;
    std::vector<Transform*> all, roots;
    environment.BuildChains(int(state.range(0)), all, roots);
    float value = 0.0f;
    for (auto _ : state)
    {
        // A new value each round, so no write repeats the position already stored.
        value += 1.0f;
        for (Transform* transform : all)
        {
            if (deferred)
                transform->SetLocalPosition(Vector3f(value, 0.0f, 0.0f));
            else
                transform->SetLocalPositionAndNotify(Vector3f(value, 0.0f, 0.0f));
        }
        if (deferred)
        {
            // Runs after the last write, once per chain: 500 flushes for 10,000 writes at depth
            // 20, but one for every write at depth 1.
            for (Transform* root : roots)
                root->FlushChangeFlags(0x40);
        }
        benchmark::DoNotOptimize(ReadWorld(all));
        // The drain is kept out of the measured time, yet done every round so that changes don't
        // pile up.
        state.PauseTiming();
        environment.DrainChanges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

static void BM_SetLocalPositionAndNotifyThenReadWorld(benchmark::State& state)
{
    SetLocalPositionsThenReadWorld(state, false);
}
BENCHMARK(BM_SetLocalPositionAndNotifyThenReadWorld)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

static void BM_SetLocalPositionDeferredThenReadWorld(benchmark::State& state)
{
    SetLocalPositionsThenReadWorld(state, true);
}
BENCHMARK(BM_SetLocalPositionDeferredThenReadWorld)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// Nothing is written between rounds, so this gives the cost of the reads alone, to set against the
// two benchmarks above.
static void BM_ReadWorldPositions(benchmark::State& state)
{
    TransformEnvironment environment;
    std::vector<Transform*> all, roots;
    environment.BuildChains(int(state.range(0)), all, roots);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWorld(all));
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_ReadWorldPositions)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// Trees of 100 transforms, all changed; the argument is the processor count
// the job system is sized for (0: no job system, work on the calling thread).
static void CollectChangedTransforms(benchmark::State& state, int treeCount)
{
    const int processors = int(state.range(0));
    if (processors > 0)
    {
        // The override has to be in place before the job system starts, as that is when the count
        // takes effect.
        SetProcessorCountOverride(processors);
        InitializeJobSystem();
    }
    {
        // The inner block makes the environment and the temporary array go away before the job
        // system is shut down below.
        TransformEnvironment environment;
        std::vector<Transform*> roots;
        for (int tree = 0; tree < treeCount; ++tree)
        {
            Transform* root = environment.NewTransform(nullptr);
            roots.push_back(root);
            // The root and its 99 children make 100 transforms, so 100 trees give 10,000 and 1,000
            // trees give 100,000.
            for (int i = 0; i < 99; ++i)
                environment.NewTransform(root);
        }
        // Drops the changes left by building the trees, so the first timed round collects only
        // what the loop has changed.
        environment.DrainChanges();
        dynamic_array<TransformElement> changed(kMemTempAlloc);
        float value = 0.0f;
        uint32_t count = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            value += 1.0f;
            // Only the roots are written, outside the measured time; the children change because
            // their world positions follow the root.
            for (Transform* root : roots)
                root->SetLocalPositionAndNotify(Vector3f(value, 0.0f, 0.0f));
            state.ResumeTiming();
            count = GetTransformChangeDispatch()->GetChangedTransforms(environment.m_System, changed);
        }
        // The count from the last round. It shows whether whole trees were collected, and the item
        // total below takes it as the count for every round.
        state.counters["collected"] = double(count);
        state.SetItemsProcessed(state.iterations() * count);
    }
    if (processors > 0)
    {
        // Undoes the set-up in reverse, so that neither the workers nor the processor count reach
        // the benchmarks that run later in this process.
        CleanupJobSystem();
        SetProcessorCountOverride(0);
    }
}

// 10,000 transforms.
static void BM_CollectChangedTransforms(benchmark::State& state)
{
    CollectChangedTransforms(state, 100);
}
BENCHMARK(BM_CollectChangedTransforms)->Arg(0)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// 100,000 transforms: where the workers should pay for themselves.
static void BM_CollectChangedTransforms100k(benchmark::State& state)
{
    CollectChangedTransforms(state, 1000);
}
BENCHMARK(BM_CollectChangedTransforms100k)->Arg(0)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
