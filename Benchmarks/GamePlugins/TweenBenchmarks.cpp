// A frame of 1,000 travel tweens (each component's update: the apply step easing three channels
// through its curve, the position written, the update message key looked up, the time advanced)
// beside a plain C++ loop over 1,000 records doing each step's work: a virtual call for the update,
// the message key's lookup in the record's own hash map, three easings through a function pointer,
// Transform::SetPosition and the time advance. Managed allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
const int kTweens = 1000;
const double kFrameTime = 1.0 / 30.0;
double s_Now = 100.0;
double ReadClock()
{
    return s_Now;
}

KestromObject* Text(const char* text)
{
    return ManagedStringObject(KestromStringFromUTF8(text));
}

// The engine's world with 1,000 game objects each travelling for a long time.
struct TweenFrameWorld : CoreApiWorld
{
    TimeManager* time = nullptr;
    std::vector<::GameObject*> objects;

    TweenFrameWorld()
    {
        TweenEngine::ManagedClass();
        StartWithEngineClasses(kGamePluginsImage, &RegisterTimeManagerClass);
        SetElapsedTimeSource(&ReadClock);
        time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassTypeRecord(),
                                                         TimeManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                         kCreateObjectDefault));
        time->SetDefaultValues();
        time->ResetTime(true);
        SetManagerInTable(kTimeManagerSlot, time);
        for (int i = 0; i < kTweens; ++i)
        {
            ::GameObject* native = NewGameObject("Traveller");
            objects.push_back(native);
            auto* thing = static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
            ManagedArray<KestromObject*>* pairs = ManagedArray<KestromObject*>::New(6);
            KestromObject* items[] = {Text("location"), ManagedBox(OrvixEngine::Vector3{10.0f, float(i), 0.0f}),
                                      Text("duration"), ManagedBox(1.0e6f),
                                      Text("curve"),    Text("QuadInOut")};
            for (int k = 0; k < 6; ++k)
                pairs->Elements()[k] = items[k];
            TweenEngine::StartTransformTweenA(thing, TweenEngine::BuildArgumentTable(pairs));
        }
        for (int frame = 0; frame < 3; ++frame)
            Step();
    }
    ~TweenFrameWorld()
    {
        TweenEngine::StopAll();
        Frame(0);
        KestromCollect();
        SetManagerInTable(kTimeManagerSlot, nullptr);
        StopWithEngineClasses();
    }
    void Step()
    {
        s_Now += kFrameTime;
        time->Update();
        clock.time = time->GetCurTime() - 0.02;
        Frame(0);
    }
};

// What a tween's step does, written directly: a virtual update per record.
struct Stepper
{
    virtual ~Stepper() = default;
    virtual void Step(float frameTime) = 0;
};

struct TravelRecord final : Stepper
{
    Transform* transform;
    const std::unordered_map<std::string, int>* keys;
    Vector3f start, end;
    float elapsed = 0.0f, duration = 1.0e6f, percentage = 0.0f;
    float (*curve)(float, float, float) = &TweenEngine::CurveQuadInOut;
    int messages = 0;

    void Step(float frameTime) override
    {
        const Vector3f eased(curve(start.x, end.x, percentage), curve(start.y, end.y, percentage),
                             curve(start.z, end.z, percentage));
        transform->SetPosition(eased);
        messages += keys->find("updatemessage") != keys->end() ? 1 : 0;
        elapsed += frameTime;
        percentage = elapsed / duration;
    }
};

void BM_TweenFrame(benchmark::State& state)
{
    TweenFrameWorld world;
    const uint64_t allocationsBefore = KestromGetAllocationCount();
    for (auto _ : state)
    {
        s_Now += kFrameTime;
        world.time->Update();
        GetBehaviourManager()->Update();
    }
    state.counters["managed allocations per frame"] =
        double(KestromGetAllocationCount() - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kTweens);
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopFrame(benchmark::State& state)
{
    TweenFrameWorld world;
    // Each record has its own table of the keys a travel tween's table holds, as each tween has.
    std::vector<std::unordered_map<std::string, int>> tables(kTweens,
                                                             std::unordered_map<std::string, int>{{"location", 0},
                                                                                                  {"duration", 1},
                                                                                                  {"curve", 2},
                                                                                                  {"tweenid", 3},
                                                                                                  {"subject", 4},
                                                                                                  {"family", 5},
                                                                                                  {"variant", 6}});
    std::vector<TravelRecord> records(kTweens);
    std::vector<Stepper*> steppers;
    for (int i = 0; i < kTweens; ++i)
    {
        records[i].transform = static_cast<Transform*>(world.objects[i]->GetTransformComponent());
        records[i].keys = &tables[i];
        records[i].end = Vector3f(10.0f, float(i), 0.0f);
        steppers.push_back(&records[i]);
    }
    for (auto _ : state)
        for (Stepper* stepper : steppers)
            stepper->Step(float(kFrameTime));
    benchmark::DoNotOptimize(records[0].messages);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTweens);
}
BENCHMARK(BM_PlainLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
