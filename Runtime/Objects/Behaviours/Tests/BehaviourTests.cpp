// The registration rule of behaviours: registered exactly while enabled and
// attached to a game object that is active in the hierarchy.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Checks when a behaviour joins its managers and when it leaves them. The tests put behaviours on
// active or inactive game objects, or on none, change their state, and read the result from the
// registered flag, the event log and the node of the update list. The log is shared and grows
// until it is cleared, so a test that first sets up a state clears it before the step it checks.
typedef GameObjectTest BehaviourRegistrationTest;

std::vector<std::string> Events()
{
    return TestEvents();
}
} // namespace

TEST_F(BehaviourRegistrationTest, AddingToAnActiveGameObjectRegisters)
{
    GameObject* active = NewGameObject("active");
    GameObject* inactive = NewGameObject("inactive", nullptr, false);
    TestBehaviour* a = AddNew<TestBehaviour>(active, "a");
    TestBehaviour* b = AddNew<TestBehaviour>(inactive, "b");
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_TRUE(a->IsAddedToManager());
    EXPECT_FALSE(b->IsAddedToManager());
    // b is enabled too, but its game object is inactive, so it logs nothing.
    EXPECT_EQ(Events(), std::vector<std::string>{"a register"});
}

// Each row starts from a behaviour in the given state and applies one event.
TEST_F(BehaviourRegistrationTest, TransitionsOfTheRegisteredFlag)
{
    enum Event
    {
        kEnable,
        kDisable,
        kDeactivateGameObject,
        kActivateGameObject,
        kAwake,
        kDeactivateCall,
    };
    // The first two flags are the state before the event; calls lists what the event alone may
    // log, and name is printed on failure.
    const struct
    {
        const char* name;
        bool enabled;
        bool gameObjectActive;
        Event event;
        bool registeredAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {"enable on active", false, true, kEnable, true, {"b register"}},
        {"disable on active", true, true, kDisable, false, {"b unregister"}},
        {"enable again is a no-op", true, true, kEnable, true, {}},
        {"enable on inactive", false, false, kEnable, false, {}},
        {"disable on inactive", true, false, kDisable, false, {}},
        {"deactivating the game object", true, true, kDeactivateGameObject, false, {"b unregister"}},
        {"activating the game object", true, false, kActivateGameObject, true, {"b register"}},
        {"activating with the behaviour off", false, false, kActivateGameObject, false, {}},
        {"awake on active", true, true, kAwake, true, {}},
        {"deactivate call while unregistered", false, true, kDeactivateCall, false, {}},
        {"deactivate call while registered", true, true, kDeactivateCall, false, {"b unregister"}},
    };
    for (const auto& c : cases)
    {
        GameObject* gameObject = NewGameObject("go", nullptr, c.gameObjectActive);
        TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
        // AddNew has already registered the behaviour if the game object is active, so a row that
        // starts disabled unregisters it here; the clear below drops both events.
        behaviour->SetEnabled(c.enabled);
        TestEvents().clear();
        switch (c.event)
        {
        case kEnable:
            behaviour->SetEnabled(true);
            break;
        case kDisable:
            behaviour->SetEnabled(false);
            break;
        case kDeactivateGameObject:
            gameObject->SetActive(false);
            break;
        case kActivateGameObject:
            gameObject->SetActive(true);
            break;
        case kAwake:
            behaviour->AwakeAfterLoad(kAwakeLoadedFromFile);
            break;
        case kDeactivateCall:
            // Unregisters although the behaviour stays enabled and its game object active.
            behaviour->Deactivate(kNormalDeactivate);
            break;
        }
        // The flag, the log and the list node must agree; a repeated registration would show in
        // the log even with the flag right.
        EXPECT_EQ(behaviour->IsAddedToManager(), c.registeredAfter) << c.name;
        EXPECT_EQ(Events(), c.calls) << c.name;
        EXPECT_EQ(behaviour->m_UpdateNode.IsInList(), c.registeredAfter) << c.name;
    }
}

TEST_F(BehaviourRegistrationTest, EnablingDoesNotReevaluateAnEnabledBehaviour)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    // The switch turns on without a walk: only activation would register.
    gameObject->SetSelfActiveForLoading(true);
    gameObject->AwakeAfterLoad(kAwakeLoadedFromFile);
    ASSERT_TRUE(gameObject->IsActive());
    // The behaviour already counts as enabled, so the call changes nothing, even though the game
    // object is active by now.
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
}

TEST_F(BehaviourRegistrationTest, OffAndOnAgainOnAnInactiveGameObjectNeverRegisters)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    TestEvents().clear();
    // The enabled state follows both calls, yet neither logs anything, since an inactive game
    // object keeps the behaviour out.
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->GetEnabled());
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_TRUE(Events().empty());
}

TEST_F(BehaviourRegistrationTest, DetachedBehaviourCountsAsInactive)
{
    TestBehaviour* detached = NewDetached<TestBehaviour>();
    detached->SetEnabled(false);
    detached->SetEnabled(true);
    // Awake does not register it either: being enabled is not enough without a game object.
    detached->AwakeAfterLoad(kAwakeDefault);
    EXPECT_FALSE(detached->IsAddedToManager());

    // Registered, then taken off its game object: the next change unregisters.
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    // Taking the component out of the game object does not unregister it by itself, so the flag
    // stays set until the next change.
    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(behaviour));
    ASSERT_TRUE(behaviour->IsAddedToManager());
    TestEvents().clear();
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(Events(), std::vector<std::string>{"b unregister"});
    DestroyAndFreeObject(behaviour);
    DestroyAndFreeObject(detached);
}

TEST_F(BehaviourRegistrationTest, AnyNonZeroSerializedByteIsEnabled)
{
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    behaviour->SetEnabled(false);
    // Writes the raw byte without registering; the switch-off above had unregistered the
    // behaviour.
    behaviour->SetEnabledByteForLoading(2);
    EXPECT_TRUE(behaviour->GetEnabled());
    TestEvents().clear();
    behaviour->SetEnabled(true);
    // The byte is still 2, not 1: switching on what already counts as enabled neither rewrites it
    // nor registers.
    EXPECT_EQ(behaviour->GetEnabledByte(), 2);
    EXPECT_TRUE(Events().empty());
    behaviour->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(behaviour->IsAddedToManager());
}

TEST_F(BehaviourRegistrationTest, DestroyingARegisteredBehaviourUnregistersItFirst)
{
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    TestEvents().clear();
    DestroyObjectImmediate(behaviour, false);
    EXPECT_EQ(Events(), std::vector<std::string>{"b unregister"});
    // No node of the destroyed behaviour may stay behind in the list.
    EXPECT_EQ(GetBehaviourManager()->CountMembers(), 0u);
}

TEST_F(BehaviourRegistrationTest, BehaviourClassCreatesTheUpdateManagers)
{
    EXPECT_NE(GetBehaviourManager(), nullptr);
    EXPECT_NE(GetFixedBehaviourManager(), nullptr);
    EXPECT_NE(GetLateBehaviourManager(), nullptr);
    EXPECT_TRUE(Behaviour::GetClassTypeRecord()->isAbstract);
    EXPECT_EQ(Behaviour::GetClassTypeRecord()->classID, 8);
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    // Runs the class clean-up while the behaviour is still registered, so the manager goes away
    // with a member in its list.
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    EXPECT_EQ(GetBehaviourManager(), nullptr);
    // The nodes were let go with their lists.
    EXPECT_FALSE(behaviour->m_UpdateNode.IsInList());
    // The managers belong to the whole process, so they are set up again for what runs after this
    // test.
    GetObjectTypeRegistry()->CallInitializeCallbacks();
}
