// Behaviour update passes and hierarchy activation: one update-manager pass over
// 10,000 native behaviours, and switching a 10,000-object hierarchy on and off
// (through a small transform stand-in until the transform component exists).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourListNode.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Measures the behaviour manager's update pass and the switching on and off of a game object tree.
// Environment registers the classes and installs BenchTransformAccess, through which engine code
// can walk the parent and child pointers held in BenchTransform. NewGameObject links those
// pointers and adds one BenchBehaviour, which enters or leaves the manager's lists through its
// register and unregister overrides. An Environment must therefore exist before an object is
// produced and must outlive its use.
class BenchTransform : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(BenchTransform)
public:
    BenchTransform(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    BenchTransform* m_Parent = nullptr;
    std::vector<BenchTransform*> m_Children;
};
ObjectTypeInfo BenchTransform::s_TypeRecord;

// Answers parent and child queries from the pointers in BenchTransform. The tree keeps the shape
// NewGameObject gave it, because the calls that would change the hierarchy do nothing here.
class BenchTransformAccess : public TransformAccess
{
public:
    const ObjectTypeInfo* GetTransformType() const override { return BenchTransform::GetClassTypeRecord(); }
    const ObjectTypeInfo* GetRectTransformType() const override { return nullptr; }
    Orvix::Component* GetParent(const Orvix::Component& transform) const override { return Of(transform).m_Parent; }
    int32_t GetChildCount(const Orvix::Component& transform) const override
    {
        return int32_t(Of(transform).m_Children.size());
    }
    Orvix::Component* GetChild(const Orvix::Component& transform, int32_t index) const override
    {
        // The index is not checked, so it must lie between 0 and GetChildCount minus 1.
        return Of(transform).m_Children[size_t(index)];
    }
    void TakeOverHierarchyPlace(Orvix::Component&, Orvix::Component&, bool) override {}
    void DetachFromHierarchy(Orvix::Component&) override {}
    int32_t GetSceneHandle(const Orvix::Component&) const override { return -1; }
    Orvix::Component* FindActiveTransformWithPath(const char*) const override { return nullptr; }

private:
    static const BenchTransform& Of(const Orvix::Component& transform)
    {
        // An unchecked cast: it relies on the component being a BenchTransform, the type that
        // GetTransformType reports.
        return static_cast<const BenchTransform&>(transform);
    }
};

// A native behaviour with an update that the compiler cannot drop.
class BenchBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(BenchBehaviour)
public:
    BenchBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    void Update() override { ++m_Updates; }

    // Read only when the behaviour registers, so it has to be set before that; a later change does
    // not move a behaviour already in a list.
    int32_t m_Order = 0;
    uint64_t m_Updates = 0;

protected:
    void RegisterWithManager() override { GetBehaviourManager()->AddBehaviour(m_Node, m_Order); }
    // The node takes itself out of its list, so removal needs neither the manager nor the order.
    void UnregisterFromManager() override { m_Node.RemoveFromList(); }

private:
    BehaviourListNode m_Node;
};
ObjectTypeInfo BenchBehaviour::s_TypeRecord;

// A fresh object registry with the classes numbered and the class callbacks run.
class Environment
{
public:
    // Members are initialized in declaration order, so m_Access is already constructed when its
    // address is installed and the former access is saved in m_Previous.
    Environment() : m_Previous(SetTransformAccess(&m_Access))
    {
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterBehaviourClass();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->RegisterType(MakeClassRegistrationDesc(
            BenchTransform::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "BenchTransform", "", 91000,
            sizeof(BenchTransform), &ProduceObjectOfClass<BenchTransform>, false));
        registry->RegisterType(MakeClassRegistrationDesc(BenchBehaviour::s_TypeRecord, Behaviour::GetClassTypeRecord(),
                                                         "BenchBehaviour", "", 91001, sizeof(BenchBehaviour),
                                                         &ProduceObjectOfClass<BenchBehaviour>, false));
        // Both local classes must be registered by now to take part in the numbering; the class
        // callbacks run after it.
        registry->AssignRuntimeTypeIndices();
        registry->CallInitializeCallbacks();
    }
    ~Environment()
    {
        // The cleanup callbacks run while m_Access is still installed. The previous access is then
        // put back before m_Access is destroyed, so no pointer to a dead member stays behind.
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        SetTransformAccess(m_Previous);
    }

    // T must be a class registered by the constructor, and its own record is passed so that the
    // cast to T holds.
    template <typename T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // A game object with a transform under `parent` and one behaviour; its own
    // switch is on under a parent, so it follows the parent's activation.
    static GameObject* NewGameObject(GameObject* parent, int32_t order)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetDefaultValues();
        // Without a parent the object's own switch starts off, so a root stays inactive until
        // Activate is called on it.
        gameObject->SetSelfActiveForLoading(parent != nullptr);
        BenchTransform* transform = Produce<BenchTransform>();
        if (parent != nullptr)
        {
            // Component 0 is the transform because the transform is added before the behaviour
            // below; swapping those two calls would break this cast.
            BenchTransform* parentTransform = static_cast<BenchTransform*>(parent->GetComponentAt(0));
            transform->m_Parent = parentTransform;
            // Both directions are linked: the child list serves walks down the tree and m_Parent
            // serves walks up.
            parentTransform->m_Children.push_back(transform);
        }
        gameObject->AddComponentInternal(transform);
        BenchBehaviour* behaviour = Produce<BenchBehaviour>();
        // Set before the component is added, because registration reads the order.
        behaviour->m_Order = order;
        gameObject->AddComponentInternal(behaviour);
        return gameObject;
    }

private:
    ObjectRegistryTestScope m_Scope;
    BenchTransformAccess m_Access;
    TransformAccess* m_Previous;
};

// 1 root, 99 children, 100 grandchildren under each child: 10,000 game objects.
GameObject* BuildHierarchy()
{
    GameObject* root = Environment::NewGameObject(nullptr, 0);
    for (int i = 0; i < 99; ++i)
    {
        GameObject* child = Environment::NewGameObject(root, i % 4);
        for (int j = 0; j < 100; ++j)
            Environment::NewGameObject(child, j % 4);
    }
    return root;
}
} // namespace

static void BM_BehaviourManagerPass(benchmark::State& state)
{
    Environment environment;
    GameObject* gameObject = Environment::NewGameObject(nullptr, 0);
    gameObject->Activate();
    const int64_t count = state.range(0);
    // Starts at 1 because NewGameObject has already added one behaviour, which makes 10,000 in
    // total for the argument 10000.
    for (int64_t i = 1; i < count; ++i)
    {
        BenchBehaviour* behaviour = Environment::Produce<BenchBehaviour>();
        // Spreads the behaviours over four orders, -1 to 2: i = 1, 2, 3, 4 gives 0, 1, 2, -1.
        behaviour->m_Order = int32_t(i % 4) - 1;
        gameObject->AddComponentInternal(behaviour);
    }
    BehaviourManager* manager = GetBehaviourManager();
    for (auto _ : state)
        manager->Update();
    state.SetItemsProcessed(state.iterations() * count);
    // Reports how many behaviours the manager really holds, so a pass over fewer than the
    // requested number shows up in the results.
    state.counters["behaviours"] = double(manager->CountMembers());
}
BENCHMARK(BM_BehaviourManagerPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_ActivateHierarchy(benchmark::State& state)
{
    Environment environment;
    GameObject* root = BuildHierarchy();
    for (auto _ : state)
    {
        root->Activate();
        state.PauseTiming();
        // Puts the tree back to inactive outside the timing, so that the next Activate again has
        // the whole hierarchy to switch on.
        root->Deactivate(kNormalDeactivate);
        state.ResumeTiming();
    }
    // Must match the number of game objects that BuildHierarchy makes: 1 + 99 + 9,900.
    state.SetItemsProcessed(state.iterations() * 10000);
    // The loop leaves the tree switched off, so it is activated once more, untimed, for the count
    // of registered behaviours below.
    root->Activate();
    state.counters["registered"] = double(GetBehaviourManager()->CountMembers());
}
BENCHMARK(BM_ActivateHierarchy)->Unit(benchmark::kMillisecond);

static void BM_DeactivateHierarchy(benchmark::State& state)
{
    Environment environment;
    GameObject* root = BuildHierarchy();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The mirror image of the activation benchmark: switching on is the untimed preparation
        // and only Deactivate is measured.
        root->Activate();
        state.ResumeTiming();
        root->Deactivate(kNormalDeactivate);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DeactivateHierarchy)->Unit(benchmark::kMillisecond);
