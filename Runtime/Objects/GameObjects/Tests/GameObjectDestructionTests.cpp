// Immediate destruction of components and game objects with its guards, and
// destruction of whole hierarchies.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Calls DestroyObjectImmediate on components and game objects and checks the order of the reports,
// what is still alive, and the logged refusals. Refusals come back through the log, not a return
// value, so those tests read m_Log and clear it between steps. Several tests start the destruction
// from inside a deactivation callback, which is how the guards for a change in progress are
// reached. Instance ids show whether an object survived.
typedef GameObjectTest DestroyImmediateTest;

// Returns a copy for comparing; clearing has to go through TestEvents() itself.
std::vector<std::string> Events()
{
    return TestEvents();
}

// Expected for a game object and for a component on it alike, hence shared.
const char kTwice[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
} // namespace

// The component is deactivated while still attached, then told of its end, then its sibling hears
// of the removal, and it is destroyed last.
TEST_F(DestroyImmediateTest, ComponentIsDeactivatedToldAndRemoved)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* a = AddNew<TestComponent>(gameObject, "a");
    AddNew<TestComponent>(gameObject, "b");
    // Set after both components exist and followed by a clear, so the list holds the reports of
    // the destruction alone.
    TestComponent::s_ReportDestruction = true;
    TestEvents().clear();
    DestroyObjectImmediate(a, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a deactivate 1", "a will destroy", "b removed a", "a destroyed"}));
    // The transform and b remain.
    EXPECT_EQ(gameObject->GetComponentCount(), 2);

    // Without a game object there is nothing to deactivate from and no sibling to inform, so two
    // of the four reports drop out.
    TestComponent* detached = NewDetached<TestComponent>();
    detached->m_Label = "d";
    TestEvents().clear();
    DestroyObjectImmediate(detached, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"d will destroy", "d destroyed"}));
}

TEST_F(DestroyImmediateTest, RefusalsLeaveTheComponentAttached)
{
    GameObject* gameObject = NewGameObject("Hero");
    TestComponent* component = AddNew<TestComponent>(gameObject, "c");
    TestTransform* transform = TransformOf(gameObject);
    const struct
    {
        const char* name;
        Orvix::Component* target;
        // Picks which check refuses the transform. With false, the text is the one
        // CanRemoveComponent gives, with the fixed word Transform; with true, a later guard still
        // refuses and names the actual class, TestTransform.
        bool allowRequired;
        bool restricted;
        std::string message;
        // These refusals are logged against the component, not its game object.
        int32_t loggedID;
    } cases[] = {
        {"physics callback", component, false, true,
         "Destroying components immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead.",
         component->GetInstanceID()},
        {"transform", transform, true, false,
         "Can't destroy TestTransform component of 'Hero'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the TestTransform component is not allowed.",
         transform->GetInstanceID()},
        {"transform without allowing", transform, false, false,
         "Can't destroy Transform component of 'Hero'. If you want to destroy the game object, please call 'Destroy' "
         "on the game object instead. Destroying the transform component is not allowed.",
         transform->GetInstanceID()},
    };
    for (const auto& c : cases)
    {
        m_Log->Clear();
        const uint32_t previous = GetRestrictedOperationFlags();
        {
            // The call is written twice because the restriction lasts as long as the scope object,
            // which has to be alive during the call.
            if (c.restricted)
            {
                DisallowImmediateDestroyScope scope;
                DestroyObjectImmediate(c.target, c.allowRequired);
            }
            else
            {
                DestroyObjectImmediate(c.target, c.allowRequired);
            }
        }
        // Leaving the scope must bring back the earlier flags, or the restriction would leak into
        // the next row.
        EXPECT_EQ(GetRestrictedOperationFlags(), previous) << c.name;
        // Stops here unless there is exactly one entry, as the next checks read the first.
        ASSERT_EQ(m_Log->Entries().size(), 1u) << c.name;
        EXPECT_EQ(m_Log->Entries()[0].message, c.message) << c.name;
        EXPECT_EQ(m_Log->Entries()[0].instanceID, c.loggedID) << c.name;
        EXPECT_TRUE(IsAlive(c.target->GetInstanceID())) << c.name;
        EXPECT_EQ(c.target->GetGameObjectPtr(), gameObject) << c.name;
    }
}

TEST_F(DestroyImmediateTest, ComponentOfAGameObjectInActivationIsRefused)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* a = AddNew<TestComponent>(gameObject, "a");
    TestComponent* b = AddNew<TestComponent>(gameObject, "b");
    // Runs in the middle of SetActive(false), while the game object is still working through its
    // components.
    a->m_OnDeactivate = [b](TestComponent&) { DestroyObjectImmediate(b, false); };
    gameObject->SetActive(false);
    EXPECT_EQ(m_Log->Messages(),
              std::vector<std::string>{"Cannot destroy Component while GameObject is being activated or deactivated."});
    // Unlike the refusals in the table above, this one is logged against the game object.
    EXPECT_EQ(m_Log->Entries()[0].instanceID, gameObject->GetInstanceID());
    EXPECT_TRUE(IsAlive(b->GetInstanceID()));
}

// Three passes are visible: deactivation runs children first, the announcement parent first, and
// the destruction children first again. The hook follows the announcement order, giving parent,
// first, second.
TEST_F(DestroyImmediateTest, HierarchyGoesChildrenFirst)
{
    GameObject* root = NewGameObject("root");
    GameObject* parent = NewGameObject("parent", root);
    GameObject* first = NewGameObject("first", parent);
    GameObject* second = NewGameObject("second", parent);
    AddNew<TestComponent>(parent, "p");
    AddNew<TestComponent>(first, "f");
    AddNew<TestComponent>(second, "s");
    // Taken beforehand, since the pointers may not be used after the destruction.
    const std::vector<int32_t> ids = {parent->GetInstanceID(), first->GetInstanceID(), second->GetInstanceID()};
    std::vector<std::string> hooked;
    static std::vector<std::string>* s_Hooked;
    // The lambda captures nothing, so it reaches the local list through this static pointer.
    s_Hooked = &hooked;
    WillDestroyGameObjectHook previous =
        SetWillDestroyGameObjectHook([](GameObject* gameObject) { s_Hooked->push_back(gameObject->GetName()); });
    TestComponent::s_ReportDestruction = true;
    TestEvents().clear();

    DestroyObjectImmediate(parent, false);
    // Put back before the local list goes out of scope, because the hook would otherwise write
    // through a dangling pointer.
    SetWillDestroyGameObjectHook(previous);
    EXPECT_EQ(Events(), (std::vector<std::string>{"f deactivate 2", "s deactivate 2", "p deactivate 2",
                                                  "p will destroy", "f will destroy", "s will destroy", "f destroyed",
                                                  "s destroyed", "p destroyed"}));
    EXPECT_EQ(hooked, (std::vector<std::string>{"parent", "first", "second"}));
    for (int32_t id : ids)
        EXPECT_FALSE(IsAlive(id));
    // The destroyed branch must also be taken out of the surviving root's child list.
    EXPECT_TRUE(TransformOf(root)->m_Children.empty());
    EXPECT_TRUE(root->IsActive());
}

TEST_F(DestroyImmediateTest, GameObjectRefusals)
{
    GameObject* parent = NewGameObject("parent");
    GameObject* first = NewGameObject("first", parent);
    GameObject* second = NewGameObject("second", parent);
    TestComponent* firstComponent = AddNew<TestComponent>(first, "f");

    // A sibling while the parent walks its children.
    firstComponent->m_OnDeactivate = [second](TestComponent&) { DestroyObjectImmediate(second, false); };
    // Deactivating the parent reaches first, whose callback then tries to destroy its sibling
    // during the walk.
    parent->SetActive(false);
    EXPECT_EQ(m_Log->Messages(), std::vector<std::string>{
                                     "Cannot destroy GameObject while it's parent is being activated or deactivated."});
    EXPECT_EQ(m_Log->Entries()[0].instanceID, second->GetInstanceID());

    // Itself, from its own deactivation.
    m_Log->Clear();
    // Makes first active again, so that the next SetActive(false) really deactivates it and runs
    // the new callback.
    parent->SetActive(true);
    firstComponent->m_OnDeactivate = [first](TestComponent&) { DestroyObjectImmediate(first, false); };
    first->SetActive(false);
    EXPECT_EQ(m_Log->Messages(),
              std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."});
    // Keeps later deactivations of first from attempting the destruction again.
    firstComponent->m_OnDeactivate = nullptr;

    m_Log->Clear();
    {
        // The inner block ends the restriction before the next step, which expects a different
        // message.
        DisallowImmediateDestroyScope scope;
        DestroyObjectImmediate(second, false);
    }
    EXPECT_EQ(m_Log->Messages(),
              std::vector<std::string>{"Destroying GameObjects immediately is not permitted during physics "
                                       "trigger/contact, animation event callbacks or OnValidate. You must use "
                                       "Destroy instead."});

    m_Log->Clear();
    second->WillDestroyGameObject();
    DestroyObjectImmediate(second, false);
    TestComponent* late = NewDetached<TestComponent>();
    // Put straight into the list, because AddComponent refuses a game object that is being
    // destroyed.
    second->AddComponentToList(late);
    DestroyObjectImmediate(late, false);
    EXPECT_EQ(m_Log->Messages(), (std::vector<std::string>{kTwice, kTwice}));
    // The refused call did not finish the destruction that WillDestroyGameObject had announced.
    EXPECT_TRUE(IsAlive(second->GetInstanceID()));
}
