// The transform tests' fixture, listener component, scene double and the
// hierarchy invariant check.
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include <set>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Builds and tears down the world that the transform tests run in. SetUp registers messages,
// classes and listener callbacks, then installs a scene double, and TearDown undoes this. The
// static factories produce transforms and game objects into that world, so they need SetUp to have
// run. Delivered messages reach the static callbacks, which record them on the receiving listener
// for the test to read. The last functions compare the linked element chain in a hierarchy with
// the tree formed by the child lists.
ObjectTypeInfo TransformListener::s_TypeRecord;

// Gives a test a way to run code in the middle of a deactivation. The check is needed because
// calling an empty std::function throws.
void TransformListener::Deactivate(int32_t)
{
    if (m_OnDeactivate)
        m_OnDeactivate(*this);
}

// The cast is unchecked. It holds because these callbacks are registered for the listener's own
// type record, so the receiver is a listener.
static TransformListener& Listener(Object* receiver)
{
    return *static_cast<TransformListener*>(receiver);
}

// Reads the payload as int32_t change flags and appends them, so a test can check both the number
// of deliveries and their order.
static void OnTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    Listener(receiver).m_ChangedFlags.push_back(data.GetData<int32_t>());
}

static void OnBeforeParentChanged(Object* receiver, int32_t, MessageData&)
{
    ++Listener(receiver).m_BeforeParentChanged;
}

static void OnParentChanged(Object* receiver, int32_t, MessageData&)
{
    ++Listener(receiver).m_ParentChanged;
}

static void OnChildrenChanged(Object* receiver, int32_t, MessageData&)
{
    ++Listener(receiver).m_ChildrenChanged;
}

// The list is circular with m_Roots as its head, so the walk ends on returning to the head. An
// empty list gives an empty vector.
std::vector<Transform*> TestScene::Roots()
{
    std::vector<Transform*> roots;
    for (TransformSceneNode* node = m_Roots.GetNext(); node != &m_Roots; node = node->GetNext())
        roots.push_back(node->GetOwner());
    return roots;
}

void TestSceneAccess::AddRootTransform(RuntimeScene& scene, Transform& transform)
{
    TransformSceneNode& node = transform.GetSceneRootNode();
    // A transform that is already listed keeps its place and its scene pointer, even when a
    // different scene is passed.
    if (node.IsInList())
        return;
    // RuntimeScene stands in for a TestScene here, so the reference must come from
    // TestScene::AsRuntimeScene.
    TestScene& testScene = reinterpret_cast<TestScene&>(scene);
    // Inserts ahead of the current first node, so the newest root comes first: adding A and then B
    // makes Roots return B, A. In an empty list the next node is the head itself.
    node.InsertBefore(testScene.m_Roots.GetNext());
    transform.SetSceneInternal(&scene);
}

// A null scene gives -1, which differs from the 0 that a TestScene has by default.
int32_t TestSceneAccess::GetSceneHandle(const RuntimeScene* scene)
{
    return scene != nullptr ? reinterpret_cast<const TestScene*>(scene)->m_Handle : -1;
}

void TransformTest::SetUp()
{
    m_Scope = new ObjectRegistryTestScope();
    m_Messages = new MessageDescriptorListTestScope();
    MessageDescriptorList& messages = GetMessageDescriptorList();
    // Descriptors are listed before the message table is initialised and before callbacks are
    // registered against them.
    messages.push_back(&kTransformChangedMessage);
    messages.push_back(&kBeforeTransformParentChangedMessage);
    messages.push_back(&kTransformParentChangedMessage);
    messages.push_back(&kTransformChildrenChangedMessage);

    // Must be read before the create calls below, because afterwards the dispatcher exists either
    // way. TearDown destroys the dispatchers only when this was true, so ones that existed earlier
    // survive the test.
    m_CreatedDispatchers = GetTransformChangeDispatch() == nullptr;
    CreateTransformChangeDispatch();
    CreateTransformHierarchyChangeDispatch();

    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterTransformClass();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        TransformListener::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TransformListener", "", 90200,
        sizeof(TransformListener), &ProduceObjectOfClass<TransformListener>, false));
    RegisterFixtureClasses();
    RegisterExtraClasses();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // Numbering follows both class hooks, so the classes they add have their indices when the
    // message table is initialised from the registry.
    registry->AssignRuntimeTypeIndices();

    MessageDispatchTable& table = GetMessageDispatchTable();
    table.Initialize(registry, Object::GetClassTypeRecord());
    const ObjectTypeInfo* listener = TransformListener::GetClassTypeRecord();
    table.RegisterMessageCallback(listener, kTransformChangedMessage, &OnTransformChanged, nullptr);
    table.RegisterMessageCallback(listener, kBeforeTransformParentChangedMessage, &OnBeforeParentChanged, nullptr);
    table.RegisterMessageCallback(listener, kTransformParentChangedMessage, &OnParentChanged, nullptr);
    table.RegisterMessageCallback(listener, kTransformChildrenChangedMessage, &OnChildrenChanged, nullptr);
    RegisterFixtureCallbacks(table);
    // Runs the class init callbacks. The one for Transform installs its hierarchy access for the
    // game object layer, which creating game objects relies on.
    registry->CallInitializeCallbacks();
    // Comes after the fixture's own callbacks are registered, so that those are counted in the
    // support bits too.
    table.BuildSupportBits();
    m_PreviousScenes = SetTransformSceneAccess(&m_Scenes);
    m_Log = new ObjectLogCapture();
}

// The cleanup callbacks run while the registry scope still exists, and the previous scene access
// is put back before m_Scenes goes away with the fixture.
void TransformTest::TearDown()
{
    delete m_Log;
    m_Log = nullptr;
    SetTransformSceneAccess(m_PreviousScenes);
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    GetMessageDispatchTable().Cleanup();
    delete m_Scope;
    m_Scope = nullptr;
    delete m_Messages;
    m_Messages = nullptr;
    if (m_CreatedDispatchers)
    {
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
    }
}

Transform* TransformTest::NewTransform(Transform* parent, const Vector3f& position)
{
    Transform* transform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    transform->SetDefaultValues();
    // The starting values go into the staging copies before the hierarchy is built. The local
    // getters read the hierarchy, so a staging write made afterwards would not show in them.
    transform->SetStagingValues(position, Quaternionf::identity, Vector3f::one);
    transform->EnsureHierarchy();
    // Keeping local values means the given position is relative to the parent: (1, 0, 0) stays (1,
    // 0, 0) however the parent is placed or scaled.
    if (parent != nullptr)
        transform->SetParent(parent, Transform::kLocalPositionStays);
    return transform;
}

GameObject* TransformTest::NewGameObject(const char* name, GameObject* parent, bool activate)
{
    Transform* transform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    return NewGameObjectWith(transform, name, parent, activate);
}

GameObject* TransformTest::NewGameObjectWith(Transform* transform, const char* name, GameObject* parent, bool activate)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    // Resets the passed transform, so staging values that a caller set on it beforehand are lost.
    transform->SetDefaultValues();
    gameObject->AddComponentInternal(transform);
    // Parenting comes before activation, so the object is already in its final place in the tree
    // when it activates.
    if (parent != nullptr)
        transform->SetParent(TransformOf(parent), Transform::kLocalPositionStays);
    if (activate)
        gameObject->Activate();
    return gameObject;
}

Transform* TransformTest::TransformOf(GameObject* gameObject)
{
    return dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
}

TransformListener* TransformTest::AddListener(GameObject* gameObject, const char* label)
{
    TransformListener* listener = static_cast<TransformListener*>(
        Object::Produce(TransformListener::GetClassTypeRecord(), TransformListener::GetClassTypeRecord(), 0,
                        kMemBaseObject, kCreateObjectDefault));
    // The label is set before the component is added, so a callback that runs during the add can
    // already read it.
    listener->m_Label = label;
    gameObject->AddComponentInternal(listener);
    return listener;
}

std::vector<TransformTest::ListenedObject>
TransformTest::NewListenedTree(const std::vector<std::pair<const char*, int>>& nodes)
{
    std::vector<ListenedObject> objects;
    for (const std::pair<const char*, int>& node : nodes)
    {
        // The index points into the objects built so far, so a parent must precede its children.
        // With {"A", -1}, {"B", 0}, {"C", 1}, C hangs under B and B under A.
        GameObject* parent = node.second >= 0 ? objects[size_t(node.second)].gameObject : nullptr;
        GameObject* gameObject = NewGameObject(node.first, parent);
        objects.push_back(ListenedObject{gameObject, TransformOf(gameObject), nullptr});
    }
    // A second pass, so the parenting done while building the tree leaves no counts or flags on
    // the listeners.
    for (ListenedObject& object : objects)
        object.listener = AddListener(object.gameObject, object.gameObject->GetName());
    return objects;
}

// Walks the child lists and not the element chain, which gives the consistency check an order to
// compare the chain with.
static void AppendPreOrder(Transform& transform, std::vector<Transform*>& order)
{
    order.push_back(&transform);
    for (uint32_t c = 0; c < transform.GetChildrenCount(); ++c)
        AppendPreOrder(transform.GetChild(c), order);
}

// A subtree is a contiguous run of the chain, so its size says how many links to follow. If A has
// children B and D, and B has child C, the chain is A, B, C, D; starting at B with size 2 yields
// B, C and stops before D. The transform must already have a hierarchy.
std::vector<Transform*> ChainOrder(const Transform& root)
{
    std::vector<Transform*> order;
    const TransformHierarchy& hierarchy = *root.GetHierarchy();
    int32_t i = int32_t(root.GetElementIndex());
    for (uint32_t k = 0; k < hierarchy.m_SubtreeSizes[root.GetElementIndex()]; ++k)
    {
        order.push_back(hierarchy.m_Transforms[i]);
        i = hierarchy.m_Next[i];
    }
    return order;
}

void ExpectHierarchyConsistent(Transform& anyMember)
{
    Transform& root = anyMember.GetRoot();
    const TransformHierarchy* hierarchy = root.GetHierarchy();
    // A failed ASSERT leaves this function but not the calling test. It is used where going on
    // would dereference null or index with a bad value.
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_EQ(root.GetElementIndex(), 0u);
    EXPECT_EQ(hierarchy->m_ParentIndices[0], -1);
    EXPECT_EQ(hierarchy->m_Previous[0], -1);

    std::vector<Transform*> expected;
    AppendPreOrder(root, expected);
    ASSERT_EQ(hierarchy->m_SubtreeSizes[0], expected.size());
    std::set<int32_t> used;
    int32_t previous = -1;
    int32_t i = 0;
    for (Transform* transform : expected)
    {
        // Guards the array reads below, since -1 marks the end of the chain and is not a valid
        // element.
        ASSERT_NE(i, -1) << "chain ends early";
        EXPECT_EQ(hierarchy->m_Transforms[i], transform);
        EXPECT_EQ(transform->GetHierarchy(), hierarchy);
        EXPECT_EQ(transform->GetElementIndex(), uint32_t(i));
        EXPECT_EQ(hierarchy->m_Previous[i], previous);
        EXPECT_EQ(hierarchy->m_SubtreeSizes[i], uint32_t(transform->CountSubtree()));
        const Transform* parent = transform->GetParent();
        EXPECT_EQ(hierarchy->m_ParentIndices[i], parent != nullptr ? int32_t(parent->GetElementIndex()) : -1);
        used.insert(i);
        previous = i;
        i = hierarchy->m_Next[i];
    }
    EXPECT_EQ(i, -1) << "chain runs past the tree";

    uint32_t freeCount = 0;
    // The free chain follows the same convention as the live one: its first element has -1 as
    // previous.
    previous = -1;
    for (int32_t f = hierarchy->m_FirstFree; f != -1; f = hierarchy->m_Next[f])
    {
        EXPECT_EQ(used.count(f), 0u);
        EXPECT_EQ(hierarchy->m_Previous[f], previous);
        previous = f;
        // Stops a free chain that loops back on itself. The count is then already above the
        // capacity, so the final sum fails instead of the test hanging.
        if (++freeCount > hierarchy->m_Capacity)
            break;
    }
    // Live and free elements must add up to the capacity: 3 transforms in a hierarchy of 8 leave
    // exactly 5 free. A smaller sum means an element was lost from both chains.
    EXPECT_EQ(freeCount + expected.size(), hierarchy->m_Capacity);
}
