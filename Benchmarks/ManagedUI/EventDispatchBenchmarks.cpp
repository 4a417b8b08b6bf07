// ExecuteUpward of a press from the bottom of a chain of 30 game objects, each with a transform and
// four behaviours, the top one's last a press receiver: the walk asks every level for its
// components, tests each for the receiver interface and, for a receiver, whether it is active and
// enabled, then calls the one receiver. Beside it, a plain C++ walk doing the same over the native
// objects: each level's component list, the script class's interface test, the enabled and active
// tests and one call. Managed allocations per walk are counted.
#include <benchmark/benchmark.h>

#include <vector>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
using namespace OrvixEngine::EventSystems;
const int kLevels = 30;
const int kBehavioursPerLevel = 4;
int64_t s_Presses = 0;

// A behaviour receiving nothing.
struct Filler : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<Filler>(UIImage(), "UIBenchmarks", "Filler",
                                                                      ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                           .Done();
        return s_Class;
    }
};

// The receiver at the top.
struct PressCounter : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<PressCounter>(UIImage(), "UIBenchmarks", "PressCounter",
                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
                .Method<&PressCounter::OnPointerDown>("OnPointerDown")
                .Implementing(ManagedClassOf<IPointerDownReceiver>())
                .Done();
        return s_Class;
    }
    void OnPointerDown(PointerEventInfo*) { ++s_Presses; }
};

struct ChainWorld : CoreApiWorld
{
    std::vector<::GameObject*> levels; // bottom first
    ChainWorld()
    {
        Filler::ManagedClass();
        PressCounter::ManagedClass();
        StartWithEngineClasses(kUIImage);
        ::GameObject* parent = nullptr;
        std::vector<::GameObject*> topDown;
        for (int level = 0; level < kLevels; ++level)
        {
            ::GameObject* gameObject = NewGameObject("Level", parent);
            for (int b = 0; b < kBehavioursPerLevel; ++b)
                AddScript(*gameObject, level == 0 && b == kBehavioursPerLevel - 1 ? PressCounter::ManagedClass()
                                                                                  : Filler::ManagedClass());
            topDown.push_back(gameObject);
            parent = gameObject;
        }
        levels.assign(topDown.rbegin(), topDown.rend());
    }
    ~ChainWorld()
    {
        Frame(0);
        KestromCollect();
        StopWithEngineClasses();
    }
};

void BM_ExecuteUpward(benchmark::State& state)
{
    ChainWorld world;
    auto* bottom = static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(world.levels[0]));
    PointerEventInfo* data = PointerEventInfo::New(nullptr);
    EventFunction* press = EventDispatch::FunctionOf(EventKind::PointerDown);
    EventDispatch::ExecuteUpward<IPointerDownReceiver>(bottom, data, press);
    const uint64_t allocationsBefore = KestromGetAllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(EventDispatch::ExecuteUpward<IPointerDownReceiver>(bottom, data, press));
    state.counters["managed allocations per walk"] =
        double(KestromGetAllocationCount() - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kLevels);
}
BENCHMARK(BM_ExecuteUpward)->Unit(benchmark::kMicrosecond);

// The same walk over the native objects.
struct PlainReceiver
{
    virtual ~PlainReceiver() = default;
    virtual void OnPointerDown() { ++s_Presses; }
};

void BM_PlainWalk(benchmark::State& state)
{
    ChainWorld world;
    KestromClass* receiverClass = ManagedClassOf<IPointerDownReceiver>();
    const ObjectTypeInfo* behaviourType = ::MonoBehaviour::GetClassTypeRecord();
    PlainReceiver receiver;
    PlainReceiver* volatile target = &receiver;
    for (auto _ : state)
    {
        ::GameObject* handled = nullptr;
        for (Transform* t = static_cast<Transform*>(world.levels[0]->GetTransformComponent());
             t != nullptr && handled == nullptr; t = t->GetParent())
        {
            ::GameObject& gameObject = t->GetGameObject();
            if (!gameObject.IsActive())
                continue;
            int found = 0;
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                Orvix::Component* component = gameObject.GetComponentAt(i);
                if (!component->IsDerivedFrom(behaviourType))
                    continue;
                auto* behaviour = static_cast<::MonoBehaviour*>(component);
                if (!RuntimeClassIsSubclassOf(behaviour->GetClass(), receiverClass, true) || !behaviour->GetEnabled())
                    continue;
                target->OnPointerDown();
                ++found;
            }
            if (found > 0)
                handled = &gameObject;
        }
        benchmark::DoNotOptimize(handled);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLevels);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
