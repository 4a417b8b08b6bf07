// Cloning a hierarchy of 1,000 objects: 250 game objects, each with a
// transform (plain or rect) and two components that reference other objects
// of the tree and one outside it, in trees of fan-out 4 and chains of depth 250.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// A script-like component: a few values and references.
class LinkedComponent : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(LinkedComponent)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The link array takes the same memory label as the component itself.
    LinkedComponent(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode), m_Links(label) {}

    float m_Speed = 1.0f;
    Vector3f m_Offset;
    // BuildTree points this at another component inside the tree, while m_Links mixes a reference
    // inside the tree with one outside it.
    PPtr<Object> m_Target;
    dynamic_array<PPtr<Object>> m_Links;
};

ObjectTypeInfo LinkedComponent::s_TypeRecord;

// One template names the fields for every kind of transfer, base class first. A new field must be
// added here too, or this class will not pass it on.
template <class TransferFunction> void LinkedComponent::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Links, "m_Links");
}
IMPLEMENT_OBJECT_SERIALIZE(LinkedComponent)

namespace
{
// Each game object brings a transform and two linked components, so 250 of them make 1,000
// objects.
const int kGameObjects = 250;

class CloneEnvironment
{
public:
    CloneEnvironment()
    {
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterRectTransformClass();
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            LinkedComponent::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "LinkedComponent", "", 90400,
            sizeof(LinkedComponent), &ProduceObjectOfClass<LinkedComponent>, false));
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        // The table is initialized after the types have their indices and before the class
        // callbacks run. The support bits are built after the callbacks, so anything these add to
        // the table is already there.
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();
        CreateTransformChangeDispatch();
    }
    ~CloneEnvironment()
    {
        // Runs the class callbacks while the message table still exists; m_Scope is destroyed only
        // after this body ends.
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
    }

    template <typename T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Parent of game object i is i / fanOut (fan-out 1: a chain).
    GameObject* BuildTree(int fanOut, bool rect)
    {
        // Kept out of the gameObjects list and given no parent, so references to it lead out of
        // the cloned tree.
        GameObject* outside = Produce<GameObject>();
        outside->SetDefaultValues();
        std::vector<GameObject*> gameObjects;
        std::vector<LinkedComponent*> components;
        for (int i = 0; i < kGameObjects; ++i)
        {
            GameObject* gameObject = Produce<GameObject>();
            gameObject->SetDefaultValues();
            gameObject->SetName("Node");
            Transform* transform = rect ? Produce<UI::RectTransform>() : Produce<Transform>();
            transform->SetDefaultValues();
            // Attached before any child is made, because children find their parent's transform
            // through GetTransformComponent.
            gameObject->AddComponentInternal(transform);
            if (i > 0)
            {
                // With fan-out 4, objects 1 to 4 go under 0, 5 to 8 under 1 and 249 under 62,
                // which gives five levels. The parent index is always below i, so the parent
                // already exists.
                const int parent = fanOut == 1 ? i - 1 : (i - 1) / fanOut;
                transform->SetParent(static_cast<Transform*>(gameObjects[size_t(parent)]->GetTransformComponent()),
                                     Transform::kLocalPositionStays);
            }
            for (int c = 0; c < 2; ++c)
            {
                LinkedComponent* component = Produce<LinkedComponent>();
                gameObject->AddComponentInternal(component);
                components.push_back(component);
            }
            gameObjects.push_back(gameObject);
        }
        // References are set in a second pass because a target may be a component created later
        // than the one that refers to it.
        for (size_t i = 0; i < components.size(); ++i)
        {
            // Component 0 targets 3 and component 100 targets 203. As 7 and 500 share no factor,
            // each of the 500 components is targeted exactly once, and none targets itself.
            components[i]->m_Target = PPtr<Object>(components[(i * 7 + 3) % components.size()]);
            // Components were added in pairs, so i / 2 is the game object that owns this one: 498
            // and 499 belong to object 249.
            components[i]->m_Links.push_back(PPtr<Object>(gameObjects[i / 2]));
            components[i]->m_Links.push_back(PPtr<Object>(outside));
        }
        // Activated only when the tree and its references are complete.
        gameObjects[0]->Activate();
        return gameObjects[0];
    }

private:
    ObjectRegistryTestScope m_Scope;
};
} // namespace

// Shared body of both benchmarks. The benchmark argument is the fan-out, and rect selects the kind
// of transform for the whole tree.
static void CloneHierarchy(benchmark::State& state, bool rect)
{
    CloneEnvironment environment;
    GameObject* root = environment.BuildTree(int(state.range(0)), rect);
    for (auto _ : state)
    {
        GameObject* copy = static_cast<GameObject*>(CloneObject(root));
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Each copy is destroyed outside the timing, so copies do not pile up in the registry from
        // one iteration to the next.
        DestroyGameObjectHierarchy(*copy);
        state.ResumeTiming();
    }
    // Counts single objects, 1,000 per clone, so the reported rate is objects per second rather
    // than hierarchies.
    state.SetItemsProcessed(state.iterations() * kGameObjects * 4);
}

static void BM_CloneHierarchyOf1000Objects(benchmark::State& state)
{
    CloneHierarchy(state, false);
}
// Argument 4 gives the wide tree and argument 1 the chain, so the two rows show what depth costs
// for the same number of objects.
BENCHMARK(BM_CloneHierarchyOf1000Objects)->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_CloneRectHierarchyOf1000Objects(benchmark::State& state)
{
    CloneHierarchy(state, true);
}
BENCHMARK(BM_CloneRectHierarchyOf1000Objects)->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);
