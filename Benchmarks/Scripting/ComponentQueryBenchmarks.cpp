// A script's GetComponent<T>() on a game object of ten components (a transform and nine script
// behaviours, the one asked for last) beside the bridge's GetComponentOfType called directly with
// the same class: the managed face adds the type object, the internal-call slot and the result slot.
// Beside them, Transform.position read and written through the managed API on the third level of a
// hierarchy, against Transform::GetPosition and SetPosition called directly.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Benchmarks/Scripting/ScriptWorldClasses.h"
#include "Runtime/Mono/Behaviours/ComponentQueries.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
const int kScripts = 9;

// Nine script classes with nothing but their class.
template <int N> struct Part : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass()
    {
        static const std::string name = "Part" + std::to_string(N);
        static KestromClass* s_Class =
            ManagedClassDefinition<Part>(KestromDefineImage("Assembly-QueryBench.dll"), "Bench", name.c_str(),
                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                .Done();
        return s_Class;
    }
};
typedef Part<kScripts - 1> Wanted;

struct World
{
    ::GameObject* native = nullptr;
    OrvixEngine::GameObject* gameObject = nullptr;
    // The third level of root, middle, leaf.
    OrvixEngine::Transform* leaf = nullptr;
    ::Transform* nativeLeaf = nullptr;
};

template <int N> void AddPart(::GameObject& gameObject)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                           MonoBehaviour::GetClassTypeRecord(), 0,
                                                                           kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScriptFromClass(Part<N>::ManagedClass(), nullptr);
    behaviour->AwakeAfterLoad(0);
}

template <int... N> void AddParts(::GameObject& gameObject, std::integer_sequence<int, N...>)
{
    (AddPart<N>(gameObject), ...);
}

World& GetWorld()
{
    static World* s_World = nullptr;
    if (s_World != nullptr)
        return *s_World;
    World* w = new World();
    new ObjectRegistryTestScope();
    RegisterScriptWorldClasses();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
    registry->CallInitializeCallbacks();
    GetMessageDispatchTable().BuildSupportBits();
    SetManagerInTable(kDelayedCallManagerSlot, Object::Produce(DelayedCallManager::GetClassTypeRecord(),
                                                               DelayedCallManager::GetClassTypeRecord(), 0,
                                                               kMemBaseObject, kCreateObjectDefault));
    ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    classes.engineObject = OrvixEngine::Object::ManagedClass();
    classes.monoBehaviour = OrvixEngine::MonoBehaviour::ManagedClass();
    RegisterCoreInternalCalls();

    // The managed constructor makes the game object with its transform and binds its wrapper.
    w->gameObject = OrvixEngine::GameObject::New(KestromStringFromUTF8("Parts"));
    w->native = static_cast<::GameObject*>(GetCachedPtrFromScriptingObject(w->gameObject));
    AddParts(*w->native, std::make_integer_sequence<int, kScripts>{});
    OrvixEngine::Transform* parent = nullptr;
    for (const char* name : {"Root", "Middle", "Leaf"})
    {
        auto* native = static_cast<::GameObject*>(
            GetCachedPtrFromScriptingObject(OrvixEngine::GameObject::New(KestromStringFromUTF8(name))));
        // No scripting manager maps native classes here: the transform's wrapper is made of its class.
        auto* level = static_cast<OrvixEngine::Transform*>(
            CreateScriptingWrapperForObject(OrvixEngine::Transform::ManagedClass(), native->GetComponentAt(0)));
        if (parent != nullptr)
            level->SetParent(parent);
        level->set_localPosition({1.0f, 2.0f, 3.0f});
        level->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        parent = level;
    }
    w->leaf = parent;
    w->nativeLeaf = static_cast<::Transform*>(GetCachedPtrFromScriptingObject(parent));
    s_World = w;
    return *w;
}

void BM_GetComponentOfTInScript(benchmark::State& state)
{
    World& w = GetWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.gameObject->GetComponent<Wanted>());
    if (w.gameObject->GetComponent<Wanted>() == nullptr)
        state.SkipWithError("the component was not found");
}
BENCHMARK(BM_GetComponentOfTInScript);

void BM_GetComponentOfTypeReference(benchmark::State& state)
{
    World& w = GetWorld();
    for (auto _ : state)
    {
        // The same class lookup from the type object, search and wrapper fetch, without the managed face.
        ScriptingClassPtr klass = GetScriptingClassFromSystemType(OrvixEngine::TypeOf<Wanted>());
        benchmark::DoNotOptimize(GetComponentOfType(*w.native, klass));
    }
}
BENCHMARK(BM_GetComponentOfTypeReference);
// The last position written, within the rounding of the round trip through three levels.
bool Stored(float read, float written)
{
    return std::fabs(read - written) <= 0.5f + 1e-4f * std::fabs(written);
}

void BM_TransformPositionInScript(benchmark::State& state)
{
    World& w = GetWorld();
    float x = 0.0f;
    for (auto _ : state)
    {
        OrvixEngine::Vector3 position = w.leaf->get_position();
        position.x = (x += 1.0f);
        w.leaf->set_position(position);
    }
    if (!Stored(w.leaf->get_position().x, x))
        state.SkipWithError("the position was not stored");
}
BENCHMARK(BM_TransformPositionInScript);

void BM_TransformPositionReference(benchmark::State& state)
{
    World& w = GetWorld();
    float x = 0.0f;
    for (auto _ : state)
    {
        Vector3f position = w.nativeLeaf->GetPosition();
        position.x = (x += 1.0f);
        w.nativeLeaf->SetPosition(position);
    }
    if (!Stored(w.nativeLeaf->GetPosition().x, x))
        state.SkipWithError("the position was not stored");
}
BENCHMARK(BM_TransformPositionReference);
} // namespace
