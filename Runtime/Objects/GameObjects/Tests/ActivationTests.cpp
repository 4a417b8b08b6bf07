// Activation of hierarchies, the lists of active game objects and the delivery
// of engine messages to components.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/ActiveGameObjectLists.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
typedef GameObjectTest ActivationTest;
typedef GameObjectTest ComponentMessageTest;

std::vector<std::string> Events()
{
    return TestEvents();
}

std::vector<GameObject*> ListContents(int list)
{
    std::vector<GameObject*> contents;
    ActiveGameObjectNode& head = GetActiveGameObjectLists()->GetHead(list);
    for (ActiveGameObjectNode* node = head.GetNext(); node != &head; node = node->GetNext())
        contents.push_back(node->GetOwner());
    return contents;
}
} // namespace

TEST_F(ActivationTest, ChildOfAnInactiveParentWaitsForTheParent)
{
    GameObject* parent = NewGameObject("parent", nullptr, false);
    GameObject* child = NewGameObject("child", parent, false);
    AddNew<TestComponent>(parent, "p");
    AddNew<TestComponent>(child, "c");
    TestEvents().clear();

    child->SetActive(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(Events().empty());

    parent->SetActive(true);
    EXPECT_TRUE(child->IsActive());
    // Awakening waits until the whole walk is done; children were walked first.
    EXPECT_EQ(Events(), (std::vector<std::string>{"c awake 8", "p awake 8"}));
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kUntaggedList), (std::vector<GameObject*>{child, parent}));
}

TEST_F(ActivationTest, PersistentGameObjectIsNeverActive)
{
    GameObject* gameObject = NewGameObject("asset", nullptr, false);
    gameObject->SetIsPersistent(true);
    AddNew<TestComponent>(gameObject, "c");
    TestEvents().clear();
    gameObject->SetActive(true);
    EXPECT_TRUE(gameObject->IsSelfActive());
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(gameObject->IsInActiveList());
}

TEST_F(ActivationTest, DeactivationRunsBottomUpAtOnce)
{
    GameObject* parent = NewGameObject("parent");
    GameObject* first = NewGameObject("first", parent);
    GameObject* second = NewGameObject("second", parent);
    AddNew<TestComponent>(parent, "p");
    AddNew<TestComponent>(first, "f");
    AddNew<TestComponent>(second, "s");
    TestEvents().clear();

    parent->SetActive(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"f deactivate 0", "s deactivate 0", "p deactivate 0"}));
    for (GameObject* gameObject : {parent, first, second})
    {
        EXPECT_FALSE(gameObject->IsActive());
        EXPECT_FALSE(gameObject->IsInActiveList());
        EXPECT_EQ(gameObject->GetActivationState(), 0u);
    }
    EXPECT_TRUE(first->IsSelfActive());

    TestEvents().clear();
    parent->SetActive(false);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ActivationTest, DeactivateModeReachesEveryComponent)
{
    GameObject* gameObject = NewGameObject("go");
    AddNew<TestComponent>(gameObject, "c");
    TestEvents().clear();
    gameObject->Deactivate(kDeactivateToDestroyGameObject);
    EXPECT_EQ(Events(), std::vector<std::string>{"c deactivate 2"});
}

TEST_F(ActivationTest, ReentrantActivationIsRefused)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* component = AddNew<TestComponent>(gameObject, "c");
    component->m_OnDeactivate = [gameObject](TestComponent&) { gameObject->Activate(); };
    TestEvents().clear();

    gameObject->SetActive(false);
    EXPECT_EQ(m_Log->Messages(), std::vector<std::string>{"GameObject is already being activated or deactivated."});
    EXPECT_EQ(m_Log->Entries()[0].instanceID, gameObject->GetInstanceID());
    EXPECT_EQ(Events(), std::vector<std::string>{"c deactivate 0"});
    EXPECT_EQ(gameObject->GetActivationState(), 0u);
}

TEST_F(ActivationTest, GameObjectBeingDestroyedCannotBeActivated)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    gameObject->WillDestroyGameObject();
    gameObject->Activate();
    EXPECT_EQ(m_Log->Messages(),
              std::vector<std::string>{"GameObjects can not be made active when they are being destroyed."});
    EXPECT_FALSE(gameObject->IsActive());
}

TEST_F(ActivationTest, ReparentingIsAppliedByRefreshActivation)
{
    GameObject* inactiveParent = NewGameObject("parent", nullptr, false);
    GameObject* child = NewGameObject("child");
    AddNew<TestComponent>(child, "c");
    TestEvents().clear();

    TransformOf(child)->SetParent(TransformOf(inactiveParent));
    child->RefreshActivation();
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(Events(), std::vector<std::string>{"c deactivate 0"});

    TestEvents().clear();
    TransformOf(child)->SetParent(nullptr);
    child->RefreshActivation();
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(Events(), std::vector<std::string>{"c awake 8"});
}

TEST_F(ActivationTest, ActiveListsFollowActivationOrderAndTag)
{
    GameObject* a = NewGameObject("a");
    GameObject* b = NewGameObject("b");
    GameObject* c = NewGameObject("c");
    c->SetTag(5);
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kUntaggedList), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kTaggedList), (std::vector<GameObject*>{c}));

    a->SetTag(1);
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kTaggedList), (std::vector<GameObject*>{c, a}));
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kUntaggedList), (std::vector<GameObject*>{b}));

    b->SetActive(false);
    EXPECT_TRUE(ListContents(ActiveGameObjectLists::kUntaggedList).empty());
    DestroyAndFreeObject(a);
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kTaggedList), (std::vector<GameObject*>{c}));
}

TEST_F(ActivationTest, AwakeAfterLoadRecomputesAndLinks)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    gameObject->SetSelfActiveForLoading(true);
    EXPECT_EQ(gameObject->GetCachedActiveState(), 0);
    gameObject->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(gameObject->IsInActiveList());
    EXPECT_EQ(gameObject->GetCachedActiveState(), 1);
}

TEST_F(ActivationTest, AwakeQueueGroupsByClass)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const struct
    {
        const ObjectTypeInfo* type;
        int32_t group;
    } cases[] = {
        {TestTransform::GetClassTypeRecord(), AwakeFromLoadQueue::kTransformGroup},
        {TestRectTransform::GetClassTypeRecord(), AwakeFromLoadQueue::kTransformGroup},
        {GameObject::GetClassTypeRecord(), AwakeFromLoadQueue::kGameObjectGroup},
        {TestComponent::GetClassTypeRecord(), AwakeFromLoadQueue::kComponentGroup},
        {TestBehaviour::GetClassTypeRecord(), AwakeFromLoadQueue::kComponentGroup},
        {GameManager::GetClassTypeRecord(), AwakeFromLoadQueue::kManagerGroup},
        {Object::GetClassTypeRecord(), AwakeFromLoadQueue::kOtherGroup},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queue.GetGroupOf(c.type), c.group) << c.type->className;
}

TEST_F(ActivationTest, TransformsAwakeBeforeOtherComponents)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    AddNew<TestComponent>(gameObject, "c");
    // The component first in the list: awakening still follows the class groups.
    GameObject::ComponentList& list = gameObject->GetComponentListInternal();
    std::swap(list[0], list[1]);
    TestTransform::s_ReportAwake = true;
    TestEvents().clear();
    gameObject->SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"transform awake 8", "c awake 8"}));
}

TEST_F(ActivationTest, ComponentDestroyedByAnEarlierAwakeIsSkipped)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    TestComponent* first = AddNew<TestComponent>(gameObject, "first");
    TestComponent* second = AddNew<TestComponent>(gameObject, "second");
    first->m_OnAwake = [second](TestComponent& self)
    {
        if (self.GetGameObjectPtr()->IsActive())
            DestroyObjectImmediate(second, true);
    };
    TestEvents().clear();
    gameObject->SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"first awake 8", "second deactivate 1", "second will destroy",
                                                  "first removed second"}));
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
}

// Messages.

TEST_F(ComponentMessageTest, SendMessageReachesHandlingComponentsInOrder)
{
    GameObject* gameObject = NewGameObject("go");
    AddNew<TestComponent>(gameObject, "a");
    AddNew<OtherTestComponent>(gameObject, "b");
    TestEvents().clear();
    MessageData data;
    gameObject->SendMessage(*g_TestPingMessage, data);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a ping", "b ping"}));
    EXPECT_TRUE(gameObject->WillHandleMessage(*g_TestPingMessage));

    GameObject* bare = NewGameObject("bare");
    EXPECT_FALSE(bare->WillHandleMessage(*g_TestPingMessage));
}

TEST_F(ComponentMessageTest, ReceiversThatAddOrRemoveComponentsChangeTheWalk)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* a = AddNew<TestComponent>(gameObject, "a");
    TestComponent* b = AddNew<TestComponent>(gameObject, "b");
    AddNew<TestComponent>(gameObject, "c");
    a->m_OnPing = [gameObject](TestComponent& self)
    {
        self.m_OnPing = nullptr;
        AddNew<TestComponent>(gameObject, "late");
    };
    b->m_OnPing = [gameObject](TestComponent& self)
    {
        self.m_OnPing = nullptr;
        gameObject->RemoveComponentAtIndex(3);
    };
    TestEvents().clear();
    MessageData data;
    gameObject->SendMessage(*g_TestPingMessage, data);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a ping", "late awake 8", "b ping", "a removed c", "b removed c",
                                                  "late removed c", "late ping"}));
}

TEST_F(ComponentMessageTest, ComponentLevelDelivery)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* a = AddNew<TestComponent>(gameObject, "a");
    AddNew<TestComponent>(gameObject, "b");
    TestEvents().clear();
    MessageData data;
    a->ReceiveMessage(*g_TestPingMessage, data);
    EXPECT_EQ(Events(), std::vector<std::string>{"a ping"});
    TestEvents().clear();
    a->SendMessage(*g_TestPingMessage, data);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a ping", "b ping"}));
    TestEvents().clear();
    NewDetached<TestComponent>()->SendMessage(*g_TestPingMessage, data);
    TransformOf(gameObject)->ReceiveMessage(*g_TestPingMessage, data);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ComponentMessageTest, MaskCombinesComponentsAndSkipsGameObjectsBeingDestroyed)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* a = AddNew<TestComponent>(gameObject, "a");
    TestComponent* b = AddNew<TestComponent>(gameObject, "b");
    a->m_Supported = 1;
    b->m_Supported = 4;
    TestEvents().clear();
    gameObject->UpdateMessageMask();
    EXPECT_EQ(gameObject->GetSupportedMessages(), 5u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a mask 5", "b mask 5"}));

    TestEvents().clear();
    gameObject->UpdateMessageMask();
    EXPECT_TRUE(Events().empty());

    gameObject->WillDestroyGameObject();
    TestEvents().clear();
    gameObject->UpdateMessageMask();
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ComponentMessageTest, SendToAllSkipsInactiveAndDestroyedGameObjects)
{
    GameObject* first = NewGameObject("first");
    GameObject* second = NewGameObject("second");
    GameObject* inactive = NewGameObject("inactive", nullptr, false);
    AddNew<TestComponent>(first, "first");
    AddNew<TestComponent>(second, "second");
    AddNew<TestComponent>(inactive, "inactive");
    TestEvents().clear();

    MessageData data;
    SendMessageToAllGameObjects(*g_TestPingMessage, data);
    std::vector<std::string> events = Events();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"first ping", "second ping"}));

    // Whichever is reached first destroys the other, which then gets nothing.
    const int32_t firstID = first->GetInstanceID();
    const int32_t secondID = second->GetInstanceID();
    static_cast<TestComponent*>(first->GetComponentAt(1))->m_OnPing = [secondID](TestComponent&)
    { DestroyObjectImmediate(Object::IDToPointer(secondID), false); };
    static_cast<TestComponent*>(second->GetComponentAt(1))->m_OnPing = [firstID](TestComponent&)
    { DestroyObjectImmediate(Object::IDToPointer(firstID), false); };
    TestEvents().clear();
    SendMessageToAllGameObjects(*g_TestPingMessage, data);
    size_t pings = 0;
    for (const std::string& event : Events())
        pings += event.find(" ping") != std::string::npos ? 1 : 0;
    EXPECT_EQ(pings, 1u);
    EXPECT_NE(IsAlive(firstID), IsAlive(secondID));
}
