// Per-frame cost of scripts: the Update pass over 10,000 script behaviours
// beside 10,000 native behaviours with a virtual Update in the same managers,
// and 10,000 coroutines yielding null each frame beside plain callbacks
// re-queued in a std::multiset.
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "Benchmarks/Scripting/ScriptWorldClasses.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Builds one world of 10,000 game objects, each carrying a script behaviour and a native one, and
// times four kinds of per-frame work. The two Update benchmarks switch the other kind off, run the
// same manager pass and switch it on again, so both kinds are enabled between runs. The coroutine
// benchmark starts its routines on the first script and drives them through the delayed-call
// manager by stepping the world's clock; the multiset reference needs no world. Script, native and
// coroutine bodies bump one shared counter, so what differs is the way they are called.
const int kCount = 10000;
int64_t s_Updates = 0;

// Puts its list node into the same behaviour manager that GetBehaviourManager()->Update() walks
// for the scripts, so both kinds are measured through one pass. Unregistering takes the node out
// of the list again.
class NativeBenchBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(NativeBenchBehaviour)
public:
    NativeBenchBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    __attribute__((noinline)) void Update() override { ++s_Updates; }

protected:
    void RegisterWithManager() override { GetBehaviourManager()->AddBehaviour(m_Node, 0); }
    void UnregisterFromManager() override { m_Node.RemoveFromList(); }

private:
    BehaviourListNode m_Node;
};
ObjectTypeInfo NativeBenchBehaviour::s_TypeRecord;

void ScriptUpdate(KestromObject*)
{
    ++s_Updates;
}
bool RoutineMoveNext(KestromObject*)
{
    ++s_Updates;
    // The routine never finishes, so the number of running coroutines stays the same until
    // StopAllCoroutines.
    return true;
}
KestromObject* RoutineCurrent(KestromObject*)
{
    // Null is the value a routine yields to be resumed on the next frame.
    return nullptr;
}
// Declared ahead because GetWorld binds it as the body of Spin, while its own definition calls
// GetWorld.
KestromObject* NewRoutine(KestromObject*);

// The times are all derived from the frame count at 0.02 seconds a frame, so frame 50 reads as
// 1.0. Time stands still until code here raises the count; the two Update benchmarks leave it
// alone, so their passes all run at the same time and frame.
struct BenchClock : FrameClock
{
    int32_t frame = 0;
    double GetCurTime() const override { return frame * 0.02; }
    double GetFrameTime() const override { return frame * 0.02; }
    double GetFixedTime() const override { return frame * 0.02; }
    int32_t GetFrameCount() const override { return frame; }
};

struct World
{
    KestromClass* script = nullptr;
    KestromClass* routine = nullptr;
    std::vector<MonoBehaviour*> scripts;
    std::vector<NativeBenchBehaviour*> natives;
    MonoBehaviour* coroutineOwner = nullptr;
    BenchClock clock;
};

KestromType* T(KestromClass* klass)
{
    return &klass->type;
}

// The Transform is added and the object activated before it is returned, so the behaviours
// GetWorld adds join an object that is already active.
GameObject* NewActiveGameObject()
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->AddComponentInternal(static_cast<Orvix::Component*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault)));
    gameObject->Activate();
    return gameObject;
}

// Builds the world on the first call and returns the same one afterwards. s_World is set only at
// the very end, so nothing in the build may start a Spin routine: NewRoutine calls GetWorld and
// would begin a second build.
World& GetWorld()
{
    static World* s_World = nullptr;
    if (s_World != nullptr)
        return *s_World;
    World* w = new World();
    new ObjectRegistryTestScope();
    RegisterScriptWorldClasses();
    // The native class joins the registry before AssignRuntimeTypeIndices, so it is among the
    // types present when the indices are handed out and when the message table is set up from the
    // registry.
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        NativeBenchBehaviour::s_TypeRecord, Behaviour::GetClassTypeRecord(), "NativeBenchBehaviour", "", 9901,
        sizeof(NativeBenchBehaviour), &ProduceObjectOfClass<NativeBenchBehaviour>, false));
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
    registry->CallInitializeCallbacks();
    GetMessageDispatchTable().BuildSupportBits();
    // The clock is handed over by address; it lives inside the World, which is not deleted here.
    SetFrameClock(&w->clock);
    SetManagerInTable(kDelayedCallManagerSlot,
                      Object::Produce(DelayedCallManager::GetClassTypeRecord(), DelayedCallManager::GetClassTypeRecord(),
                                      0, kMemBaseObject, kCreateObjectDefault));

    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* engine = KestromDefineImage("OrvixEngine.BehaviourBench.dll");
    KestromImage* game = KestromDefineImage("Assembly-BehaviourBench.dll");
    KestromClass* object = KestromDefineClass(engine, "OrvixEngine", "Object", nullptr);
    KestromAddField(object, "m_CachedPtr", T(corlib.intPtrClass), 0x3);
    KestromClass* monoBehaviour = KestromDefineClass(engine, "OrvixEngine", "MonoBehaviour", object);
    w->script = KestromDefineClass(game, "Bench", "Mover", monoBehaviour);
    KestromAddMethod(w->script, "Update", T(corlib.voidClass), {}, 0, KestromInstanceThunk<&ScriptUpdate>);
    KestromAddMethod(w->script, "Spin", T(corlib.ienumerator), {}, 0, KestromInstanceThunk<&NewRoutine>);
    w->routine = KestromDefineClass(game, "Bench", "Routine", nullptr);
    KestromImplementInterface(w->routine, corlib.ienumerator);
    CommonScriptingClasses& common = GetCommonScriptingClasses();
    common.iEnumerator = corlib.ienumerator;
    // The interface's own method goes into the common classes, and the routine's method is mapped
    // to it, so a MoveNext called through the interface reaches RoutineMoveNext. Methods are
    // matched by name, and those with other names are left unmapped.
    for (KestromMethod* method : corlib.ienumerator->methods)
    {
        if (method->name == "MoveNext")
        {
            common.iEnumeratorMoveNext = method;
            KestromMapInterfaceMethod(w->routine, method,
                                      KestromAddMethod(w->routine, "MoveNext", T(corlib.booleanClass), {},
                                                       kKestromMethodFinal, KestromInstanceThunk<&RoutineMoveNext>));
        }
        else if (method->name == "get_Current")
        {
            common.iEnumeratorGetCurrent = method;
            KestromMapInterfaceMethod(w->routine, method,
                                      KestromAddMethod(w->routine, "get_Current", T(corlib.objectClass), {},
                                                       kKestromMethodFinal, KestromInstanceThunk<&RoutineCurrent>));
        }
    }
    ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    classes.engineObject = object;
    classes.monoBehaviour = monoBehaviour;
    GetCoreScriptingClasses().setupCoroutineInvokeMoveNext = nullptr;

    for (int i = 0; i < kCount; ++i)
    {
        GameObject* gameObject = NewActiveGameObject();
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(
            MonoBehaviour::GetClassTypeRecord(), MonoBehaviour::GetClassTypeRecord(), 0, kMemBaseObject,
            kCreateObjectDefault));
        gameObject->AddComponentInternal(behaviour);
        // The script class is set before AwakeAfterLoad, so the behaviour wakes with its class in
        // place.
        behaviour->SetScriptFromClass(w->script, nullptr);
        behaviour->AwakeAfterLoad(0);
        w->scripts.push_back(behaviour);
        NativeBenchBehaviour* native = static_cast<NativeBenchBehaviour*>(Object::Produce(
            NativeBenchBehaviour::GetClassTypeRecord(), NativeBenchBehaviour::GetClassTypeRecord(), 0,
            kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(native);
        native->AwakeAfterLoad(0);
        w->natives.push_back(native);
    }
    // Start has run for every script (one frame's passes).
    ++w->clock.frame;
    // Running this pass during the build keeps the one-off startup work out of the timed loops.
    GetDelayedCallManager()->Update(kRunDynamicFrameRate | kRunStartupFrame);
    GetBehaviourManager()->IntegrateLists();
    s_World = w;
    return *w;
}

KestromObject* NewRoutine(KestromObject*)
{
    // A new object for each start, so the 10,000 coroutines do not share one enumerator.
    return KestromAllocateObject(GetWorld().routine);
}

// The lists are integrated once after the whole batch, and the callers do this outside their timed
// loops, so the cost of switching is not measured.
template <class T> void SetAllEnabled(std::vector<T*>& behaviours, bool enabled)
{
    for (T* behaviour : behaviours)
        behaviour->SetEnabled(enabled);
    GetBehaviourManager()->IntegrateLists();
}

void BM_UpdateScriptBehaviours(benchmark::State& state)
{
    World& w = GetWorld();
    SetAllEnabled(w.natives, false);
    SetAllEnabled(w.scripts, true);
    for (auto _ : state)
        GetBehaviourManager()->Update();
    SetAllEnabled(w.natives, true);
    benchmark::DoNotOptimize(s_Updates);
}
BENCHMARK(BM_UpdateScriptBehaviours)->Unit(benchmark::kMicrosecond);

void BM_UpdateNativeBehavioursReference(benchmark::State& state)
{
    World& w = GetWorld();
    SetAllEnabled(w.scripts, false);
    SetAllEnabled(w.natives, true);
    for (auto _ : state)
        GetBehaviourManager()->Update();
    SetAllEnabled(w.scripts, true);
    benchmark::DoNotOptimize(s_Updates);
}
BENCHMARK(BM_UpdateNativeBehavioursReference)->Unit(benchmark::kMicrosecond);

void BM_CoroutinesYieldingNull(benchmark::State& state)
{
    World& w = GetWorld();
    MonoBehaviour* owner = w.scripts[0];
    ScriptingMethodPtr spin = nullptr;
    for (KestromMethod* method : w.script->methods)
        if (method->name == "Spin")
            spin = method;
    // One owner holds all 10,000 routines, so a single StopAllCoroutines ends them. Starting them
    // allocates their objects before timing begins.
    for (int i = 0; i < kCount; ++i)
        owner->InvokeMethodOrCoroutineChecked(spin, nullptr);
    DelayedCallManager* delayed = GetDelayedCallManager();
    for (auto _ : state)
    {
        // The clock moves first, so each pass runs as a new frame, 0.02 seconds after the last.
        ++w.clock.frame;
        delayed->Update(kRunDynamicFrameRate);
    }
    // The benchmark library may call this function several times. As the routines never end by
    // themselves, a second run without this would drive 20,000 of them.
    owner->StopAllCoroutines();
    benchmark::DoNotOptimize(s_Updates);
}
BENCHMARK(BM_CoroutinesYieldingNull)->Unit(benchmark::kMicrosecond);

struct QueuedCall
{
    double time;
    void (*function)(void*);
    void* userData;
    // Orders by time alone. Calls with equal times are all kept, and the multiset holds them in
    // the order they were inserted.
    bool operator<(const QueuedCall& other) const { return time < other.time; }
};

// Kept out of line and called through a pointer, so each callback costs a real call.
__attribute__((noinline)) void Step(void* userData)
{
    ++*static_cast<int64_t*>(userData);
}

void BM_MultisetCallbacksReference(benchmark::State& state)
{
    std::multiset<QueuedCall> queue;
    int64_t steps = 0;
    double now = 0.0;
    for (int i = 0; i < kCount; ++i)
        queue.insert(QueuedCall{now, &Step, &steps});
    for (auto _ : state)
    {
        // In the first frame now becomes 0.02, so the calls queued at 0.0 are due. They go back
        // with time 0.02, which is not below now, and so wait until the next frame raises it to
        // 0.04.
        now += 0.02;
        // Every due call runs once and is queued again for the next frame.
        std::vector<QueuedCall> due;
        // The vector is made anew in each frame, so its one allocation is part of the measured
        // time.
        due.reserve(kCount);
        while (!queue.empty() && queue.begin()->time < now)
        {
            due.push_back(*queue.begin());
            queue.erase(queue.begin());
        }
        for (QueuedCall& call : due)
        {
            call.function(call.userData);
            // The time must change before the insert, which stores a copy: an element's ordering
            // key cannot be altered once it is in the set.
            call.time = now;
            queue.insert(call);
        }
    }
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_MultisetCallbacksReference)->Unit(benchmark::kMicrosecond);
} // namespace
