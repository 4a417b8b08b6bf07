// The test classes of the game object layer and their fixture.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/ActiveGameObjectLists.h"
#include "Runtime/Objects/GameObjects/ComponentRequirements.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Gives tests of the game object layer a private world to run in and turns what happens there into
// strings they can compare. SetUp builds the registry, message list and dispatch table in a fixed
// order, installs the transform access and starts a log capture; TearDown undoes this. Components
// and behaviours send labelled entries through Report into the list behind TestEvents, while log
// records and console text go to the current ObjectLogCapture. Test transforms hold plain parent
// and child pointers, which TestTransformAccess walks and rewires for the layer. The event list
// and report switches are static, so SetUp resets them for each test.
ObjectTypeInfo TestTransform::s_TypeRecord;
ObjectTypeInfo TestRectTransform::s_TypeRecord;
ObjectTypeInfo TestComponent::s_TypeRecord;
ObjectTypeInfo OtherTestComponent::s_TypeRecord;
ObjectTypeInfo TestBehaviour::s_TypeRecord;

// Both pointers are valid only between SetUp and TearDown, which allocates and frees them for each
// test and leaves them null in between.
MessageDescriptor* g_TestPingMessage = nullptr;
MessageDescriptor* g_TestMaskedMessage = nullptr;

// The list is built on first use and handed out by reference, so clearing the result clears it for
// everyone. Tests do that after their own preparation to drop the events it caused.
std::vector<std::string>& TestEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

static void Report(const std::string& label, const char* what)
{
    // Label "a" and text "awake 8" give "a awake 8"; tests compare these strings exactly, so
    // wording and spacing matter.
    TestEvents().push_back(label + " " + what);
}

// Log capture.

static ObjectLogCapture* s_ConsoleCapture = nullptr;

// The old hook is read in the initializer list, before SetConsoleHook replaces it, so that the
// destructor can put it back. The console hook gets no user pointer, so s_ConsoleCapture tells it
// which capture is current, one at a time.
ObjectLogCapture::ObjectLogCapture() : m_PreviousHook(GetConsoleHook())
{
    GetLogHandlerCallbacks().Register(nullptr, &ObjectLogCapture::Record, this);
    SetConsoleHook(&ObjectLogCapture::CaptureConsole);
    s_ConsoleCapture = this;
}

ObjectLogCapture::~ObjectLogCapture()
{
    // Cleared first, so that console output during the rest of the destructor is not written into
    // a dying object.
    s_ConsoleCapture = nullptr;
    SetConsoleHook(m_PreviousHook);
    // Uses the same function and pointer pair that was given to Register.
    GetLogHandlerCallbacks().Unregister(&ObjectLogCapture::Record, this);
}

// Static because the handler list takes a plain function; `self` is the capture that the
// constructor registered.
void ObjectLogCapture::Record(void* self, const LogRecord& record, LogType type, bool)
{
    static_cast<ObjectLogCapture*>(self)->m_Entries.push_back({record.message, type, record.instanceID});
}

bool ObjectLogCapture::CaptureConsole(int level, const char* format, va_list args)
{
    // Plain console output (level 5) is what the tests look at; log records
    // arrive through the handler.
    if (level == 5 && s_ConsoleCapture != nullptr)
    {
        // Longer output is cut to 2047 characters; vsnprintf still ends it with a null.
        char text[2048];
        vsnprintf(text, sizeof(text), format, args);
        s_ConsoleCapture->m_Console.push_back(text);
    }
    return false;
}

std::vector<std::string> ObjectLogCapture::Messages() const
{
    std::vector<std::string> messages;
    for (const Entry& entry : m_Entries)
        messages.push_back(entry.message);
    return messages;
}

// Only whole messages count; a message that merely contains the text does not.
size_t ObjectLogCapture::Count(const std::string& message) const
{
    return size_t(std::count_if(m_Entries.begin(), m_Entries.end(),
                                [&](const Entry& entry) { return entry.message == message; }));
}

// Transform double. Live transforms are tracked so that objects freed in any
// order at the end of a test never touch a freed neighbour.

static std::set<TestTransform*>& LiveTransforms()
{
    static std::set<TestTransform*> s_Live;
    return s_Live;
}

TestTransform::TestTransform(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode)
{
    // The set holds the transforms whose destructor has not yet begun, which lets the destructor
    // test a pointer before following it.
    LiveTransforms().insert(this);
}

TestTransform::~TestTransform()
{
    LiveTransforms().erase(this);
    // Looking up the pointer compares its value without reading through it, so a parent that was
    // freed earlier is skipped.
    if (m_Parent != nullptr && LiveTransforms().count(m_Parent) != 0)
    {
        std::vector<TestTransform*>& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (TestTransform* child : m_Children)
    {
        // The child must be live and still name this transform as its parent; one that has since
        // moved elsewhere keeps its new parent. The live check has to come first because the
        // second reads the child.
        if (LiveTransforms().count(child) != 0 && child->m_Parent == this)
            child->m_Parent = nullptr;
    }
}

bool TestTransform::s_ReportAwake = false;

void TestTransform::AwakeAfterLoad(int32_t mode)
{
    if (s_ReportAwake)
        Report("transform", ("awake " + std::to_string(mode)).c_str());
}

void TestTransform::SetParent(TestTransform* parent)
{
    // Leaving the old parent's list first keeps a transform in one child list at a time. Setting
    // the same parent again therefore moves it to the end of the list, and null only detaches it.
    if (m_Parent != nullptr)
    {
        std::vector<TestTransform*>& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_Parent = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);
}

// The cast is unchecked, so every component passed to TestTransformAccess must be a TestTransform
// or derived from it. Dropping const lets the read-only queries and the rewiring share this
// helper.
static TestTransform& AsTest(const Orvix::Component& transform)
{
    return const_cast<TestTransform&>(static_cast<const TestTransform&>(transform));
}

Orvix::Component* TestTransformAccess::GetParent(const Orvix::Component& transform) const
{
    return AsTest(transform).m_Parent;
}

int32_t TestTransformAccess::GetChildCount(const Orvix::Component& transform) const
{
    return int32_t(AsTest(transform).m_Children.size());
}

Orvix::Component* TestTransformAccess::GetChild(const Orvix::Component& transform, int32_t index) const
{
    // The index is not checked; callers stay within 0 and GetChildCount - 1.
    return AsTest(transform).m_Children[size_t(index)];
}

void TestTransformAccess::TakeOverHierarchyPlace(Orvix::Component& fromComponent, Orvix::Component& toComponent,
                                                 bool copyLocalState)
{
    TestTransform& from = AsTest(fromComponent);
    TestTransform& to = AsTest(toComponent);
    // Puts `to` in the exact slot that `from` held, so sibling order survives: children {x, from,
    // y} become {x, to, y}. Appending through SetParent would lose that order.
    to.m_Parent = from.m_Parent;
    if (from.m_Parent != nullptr)
        std::replace(from.m_Parent->m_Children.begin(), from.m_Parent->m_Children.end(), &from, &to);
    to.m_Children = from.m_Children;
    // Parent pointers are stored in the children as well, so both directions must be rewritten
    // together.
    for (TestTransform* child : to.m_Children)
        child->m_Parent = &to;
    to.m_SceneHandle = from.m_SceneHandle;
    // Without links, `from` can be destroyed afterwards without its destructor changing the
    // hierarchy that `to` now holds.
    from.m_Children.clear();
    from.m_Parent = nullptr;
    if (copyLocalState)
    {
        std::copy(from.m_LocalPosition, from.m_LocalPosition + 3, to.m_LocalPosition);
        // Only a rect transform has an anchored position; it takes x and y, so a local position of
        // (3, 4, 0) gives (3, 4).
        if (TestRectTransform* rect = dynamic_object_cast<TestRectTransform>(&to))
        {
            rect->m_AnchoredPosition[0] = from.m_LocalPosition[0];
            rect->m_AnchoredPosition[1] = from.m_LocalPosition[1];
        }
    }
}

void TestTransformAccess::DetachFromHierarchy(Orvix::Component& transform)
{
    // Only the link to the parent is cut; the transform's own children stay under it.
    AsTest(transform).SetParent(nullptr);
}

int32_t TestTransformAccess::GetSceneHandle(const Orvix::Component& transform) const
{
    // Only the root's handle counts; a handle set on a child is ignored. The climb ends at a
    // transform without a parent, so the links must not form a cycle.
    const TestTransform* root = &AsTest(transform);
    while (root->m_Parent != nullptr)
        root = root->m_Parent;
    return root->m_SceneHandle;
}

// Matches "name" or "root/.../name" against the active game objects, tagged ones first.
Orvix::Component* TestTransformAccess::FindActiveTransformWithPath(const char* path) const
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return nullptr;
    std::vector<std::string> parts;
    std::string text(path);
    size_t start = 0;
    // Cuts the text at each slash and leaves the last piece for the push after the loop:
    // "root/a/b" gives root, a, b, and a plain "name" gives one part.
    for (size_t slash; (slash = text.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(text.substr(start, slash - start));
    parts.push_back(text.substr(start));
    for (int list = 0; list < ActiveGameObjectLists::kListCount; ++list)
    {
        ActiveGameObjectNode& head = lists->GetHead(list);
        // The list is a ring that starts and ends at its head, so reaching the head again means
        // every node was seen.
        for (ActiveGameObjectNode* node = head.GetNext(); node != &head; node = node->GetNext())
        {
            TestTransform* transform = dynamic_object_cast<TestTransform>(node->GetOwner()->GetTransformComponent());
            TestTransform* current = transform;
            size_t part = parts.size();
            // Compares backwards, the last part with the transform itself and each earlier part
            // with the next parent up.
            while (part > 0 && current != nullptr && parts[part - 1] == current->GetName())
            {
                --part;
                current = current->m_Parent;
            }
            // A single name matches at any depth, but a longer path must use up the whole chain.
            // For an object at root/a/b, the path "a/b" matches both parts yet leaves `current` at
            // root, so it is rejected.
            if (part == 0 && (parts.size() == 1 || current == nullptr))
                return transform;
        }
    }
    return nullptr;
}

// Recording component.

bool TestComponent::s_ReportDestruction = false;

TestComponent::~TestComponent()
{
    if (s_ReportDestruction)
        Report(m_Label, "destroyed");
}

void TestComponent::AwakeAfterLoad(int32_t mode)
{
    // Reported before the callback runs, so events that the callback causes come after this one.
    // Deactivate and OnTestPing keep the same order.
    Report(m_Label, ("awake " + std::to_string(mode)).c_str());
    if (m_OnAwake)
        m_OnAwake(*this);
}

void TestComponent::Deactivate(int32_t mode)
{
    Report(m_Label, ("deactivate " + std::to_string(mode)).c_str());
    if (m_OnDeactivate)
        m_OnDeactivate(*this);
}

void TestComponent::WillDestroy()
{
    Report(m_Label, "will destroy");
}

void TestComponent::ApplyMessageMask(uint32_t mask)
{
    Report(m_Label, ("mask " + std::to_string(mask)).c_str());
}

// SetUp registers this for both test messages, so the masked one is reported as "ping" too. The
// cast relies on the handler being registered for the TestComponent class.
static void OnTestPing(Object* receiver, int32_t, MessageData&)
{
    TestComponent* component = static_cast<TestComponent*>(receiver);
    Report(component->m_Label, "ping");
    if (component->m_OnPing)
        component->m_OnPing(*component);
}

static void OnDidRemoveComponent(Object* receiver, int32_t, MessageData& data)
{
    // The message carries a component pointer, matching the data type given at registration. A
    // removed component of another class has no label and shows up as "?".
    const Orvix::Component* removed = data.GetData<Orvix::Component*>();
    const TestComponent* removedTest = dynamic_object_cast<TestComponent>(const_cast<Orvix::Component*>(removed));
    Report(static_cast<TestComponent*>(receiver)->m_Label,
           ("removed " + (removedTest != nullptr ? removedTest->m_Label : std::string("?"))).c_str());
}

static void OnLayersChanged(Object* receiver, int32_t, MessageData&)
{
    Report(static_cast<TestComponent*>(receiver)->m_Label, "layers changed");
}

// Recording behaviour.

TestBehaviour::TestBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this)
{
}

void TestBehaviour::RegisterWithManager()
{
    if (!m_Quiet)
        Report(m_Label, "register");
    // Each manager gets its own node, since one behaviour can sit in all three lists at once. A
    // manager that does not exist is skipped.
    if (m_JoinsUpdate && GetBehaviourManager() != nullptr)
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, m_ExecutionOrder);
    if (m_JoinsFixedUpdate && GetFixedBehaviourManager() != nullptr)
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, m_ExecutionOrder);
    if (m_JoinsLateUpdate && GetLateBehaviourManager() != nullptr)
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, m_ExecutionOrder);
}

void TestBehaviour::UnregisterFromManager()
{
    if (!m_Quiet)
        Report(m_Label, "unregister");
    // Leaves all three lists whatever the join flags say, so changing a flag after registration
    // strands no node. This also runs for nodes that never joined a list.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
}

void TestBehaviour::Update()
{
    // Counted even when m_Quiet is set, and before m_OnUpdate, which therefore sees the current
    // update included.
    ++m_UpdateCount;
    if (!m_Quiet)
        Report(m_Label, "update");
    if (m_OnUpdate)
        m_OnUpdate(*this);
}

void TestBehaviour::FixedUpdate()
{
    if (!m_Quiet)
        Report(m_Label, "fixed");
}

void TestBehaviour::LateUpdate()
{
    if (!m_Quiet)
        Report(m_Label, "late");
}

// Fixture.

static void RegisterTestClass(ObjectTypeInfo& record, const ObjectTypeInfo* base, const char* name, int32_t classID,
                              int32_t size, ObjectFactoryFunction factory)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(record, base, name, "", classID, size, factory, false));
}

void GameObjectTest::SetUp()
{
    // Comes first because the registrations below go into the registry that this scope provides.
    m_Scope = new ObjectRegistryTestScope();
    TestEvents().clear();
    TestTransform::s_ReportAwake = false;
    TestComponent::s_ReportDestruction = false;

    // The list scope is opened before any descriptor is created or added. The two k... messages
    // outlive the fixture, so they are put into the list by hand, ahead of the dispatch table's
    // initialization.
    m_Messages = new MessageDescriptorListTestScope();
    g_TestPingMessage = new MessageDescriptor("OnTestPing", 0);
    g_TestMaskedMessage = new MessageDescriptor("OnTestMasked", kUseMessageMask);
    GetMessageDescriptorList().push_back(&kDidRemoveComponentMessage);
    GetMessageDescriptorList().push_back(&kLayersChangedMessage);

    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterBehaviourClass();
    RegisterGameManagerClasses();
    RegisterDelayedCallManagerClass();
    // Base classes are registered before the classes that name them: TestTransform before
    // TestRectTransform, TestComponent before OtherTestComponent.
    RegisterTestClass(TestTransform::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TestTransform", 90100,
                      sizeof(TestTransform), &ProduceObjectOfClass<TestTransform>);
    RegisterTestClass(TestRectTransform::s_TypeRecord, TestTransform::GetClassTypeRecord(), "TestRectTransform", 90101,
                      sizeof(TestRectTransform), &ProduceObjectOfClass<TestRectTransform>);
    RegisterTestClass(TestComponent::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TestComponent", 90102,
                      sizeof(TestComponent), &ProduceObjectOfClass<TestComponent>);
    RegisterTestClass(OtherTestComponent::s_TypeRecord, TestComponent::GetClassTypeRecord(), "OtherTestComponent",
                      90103, sizeof(OtherTestComponent), &ProduceObjectOfClass<OtherTestComponent>);
    RegisterTestClass(TestBehaviour::s_TypeRecord, Behaviour::GetClassTypeRecord(), "TestBehaviour", 90104,
                      sizeof(TestBehaviour), &ProduceObjectOfClass<TestBehaviour>);
    RegisterExtraClasses();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // Numbering waits until the last class is registered, including those from
    // RegisterExtraClasses, and comes before the dispatch table is set up from the registry.
    registry->AssignRuntimeTypeIndices();
    // The access object is a member of the fixture, so the previous one is kept and put back
    // before the fixture goes away.
    m_PreviousTransformAccess = SetTransformAccess(&m_TransformAccess);

    MessageDispatchTable& table = GetMessageDispatchTable();
    table.Initialize(registry, Object::GetClassTypeRecord());
    table.RegisterMessageCallback(TestComponent::GetClassTypeRecord(), *g_TestPingMessage, &OnTestPing, nullptr);
    table.RegisterMessageCallback(TestComponent::GetClassTypeRecord(), *g_TestMaskedMessage, &OnTestPing, nullptr);
    table.RegisterMessageCallback(TestComponent::GetClassTypeRecord(), kDidRemoveComponentMessage,
                                  &OnDidRemoveComponent, Orvix::Component::GetClassTypeRecord());
    table.RegisterMessageCallback(TestComponent::GetClassTypeRecord(), kLayersChangedMessage, &OnLayersChanged,
                                  nullptr);
    registry->CallInitializeCallbacks();
    // Built last, once the handlers above are registered and the class callbacks have run.
    table.BuildSupportBits();
    // Created at the end so that messages logged during the setup do not count in a test.
    m_Log = new ObjectLogCapture();
}

void GameObjectTest::TearDown()
{
    // Switched off before anything is torn down, so that a test which turned it on does not
    // collect events from the cleanup.
    TestComponent::s_ReportDestruction = false;
    delete m_Log;
    m_Log = nullptr;
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    GetMessageDispatchTable().Cleanup();
    ClearComponentRequirementMap();
    delete m_Scope;
    m_Scope = nullptr;
    // The test access stays installed until the registry scope is gone.
    SetTransformAccess(m_PreviousTransformAccess);
    delete m_Messages;
    m_Messages = nullptr;
    // Freed only after the list scope that was open while they were created has ended.
    delete g_TestPingMessage;
    delete g_TestMaskedMessage;
    g_TestPingMessage = nullptr;
    g_TestMaskedMessage = nullptr;
}

// The transform is linked to its parent before it is added and before Activate, so activation
// meets the finished hierarchy. It takes index 0, which is why components that tests append start
// at index 1.
GameObject* GameObjectTest::NewGameObject(const char* name, GameObject* parent, bool activate)
{
    GameObject* gameObject = NewDetached<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    TestTransform* transform = NewDetached<TestTransform>();
    if (parent != nullptr)
        transform->SetParent(TransformOf(parent));
    gameObject->AddComponentInternal(transform);
    if (activate)
        gameObject->Activate();
    return gameObject;
}

TestTransform* GameObjectTest::TransformOf(GameObject* gameObject)
{
    return dynamic_object_cast<TestTransform>(gameObject->GetTransformComponent());
}

// Takes an ID instead of a pointer so that it can be asked after the object was freed; tests save
// the ID beforehand.
bool GameObjectTest::IsAlive(int32_t instanceID)
{
    return GetInstanceIDMap()->Find(instanceID) != nullptr;
}
