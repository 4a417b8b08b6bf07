// Game objects and components: the component list, type searches, names and
// layers, hierarchy lookups and the repair of inconsistent loaded data.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Checks game objects and components through their getters, the recorded event strings and the
// captured log messages. The component list tests mostly build working objects with NewGameObject
// and AddNew, often clear the events this caused, then take one step and compare. The repair tests
// mostly fill the component list by hand through NewLoadedGameObject and AppendLoaded, call
// CheckConsistency, and compare the log with the list that is left. Both suite names stand for the
// same fixture, so each test gets its own registry and an empty event list and log.
typedef GameObjectTest GameObjectComponentListTest;
typedef GameObjectTest GameObjectRepairTest;

// Returns a copy, good for comparing only; clearing has to go through TestEvents().
std::vector<std::string> Events()
{
    return TestEvents();
}
} // namespace

TEST_F(GameObjectComponentListTest, NewGameObjectStartsEmptyAndInactive)
{
    // NewDetached only produces the object. NewGameObject would also set default values, a name
    // and a transform, and activate it, which would hide the starting state.
    GameObject* gameObject = NewDetached<GameObject>();
    EXPECT_EQ(gameObject->GetComponentCount(), 0);
    EXPECT_EQ(gameObject->GetTag(), 0u);
    EXPECT_FALSE(gameObject->IsSelfActive());
    // The cached state has a value of its own for "not computed", distinct from inactive, and
    // asking IsSelfActive does not fill it in.
    EXPECT_EQ(gameObject->GetCachedActiveState(), GameObject::kActiveNotComputed);
    EXPECT_EQ(gameObject->GetActivationState(), 0u);
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0u);
    EXPECT_STREQ(gameObject->GetName(), "");
    EXPECT_FALSE(gameObject->IsInActiveList());
    EXPECT_EQ(gameObject->GetMemoryLabel(), kMemBaseObject);
}

TEST_F(GameObjectComponentListTest, AddingAwakensWithTheModeOfTheGameObjectsState)
{
    GameObject* active = NewGameObject("active");
    GameObject* inactive = NewGameObject("inactive", nullptr, false);
    // Set before the component is added, to show that a newcomer takes over the flags its game
    // object already has.
    active->SetHideFlags(5);
    TestEvents().clear();

    TestComponent* a = AddNew<TestComponent>(active, "a");
    TestComponent* b = AddNew<TestComponent>(inactive, "b");
    // The same call wakes a component with mode 8 on an active game object and mode 0 on an
    // inactive one.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a awake 8", "b awake 0"}));
    EXPECT_EQ(a->GetGameObjectPtr(), active);
    EXPECT_EQ(a->GetHideFlags(), 5u);
    // Index 0 belongs to the transform that NewGameObject added.
    EXPECT_EQ(active->GetComponentAt(1), a);
    EXPECT_EQ(active->GetComponentTypeIndexAt(1), int32_t(a->GetRuntimeTypeIndex()));
    EXPECT_EQ(inactive->GetComponentIndex(b), 1);
    // A component of another game object is not found, which gives -1.
    EXPECT_EQ(inactive->GetComponentIndex(a), -1);
}

TEST_F(GameObjectComponentListTest, InsertFirstAndAddToListPlaceWithoutOrWithAwake)
{
    GameObject* gameObject = NewGameObject("go");
    // AddNew would add the component at once, so both are produced detached and labelled by hand.
    TestComponent* first = NewDetached<TestComponent>();
    first->m_Label = "first";
    TestComponent* quiet = NewDetached<TestComponent>();
    quiet->m_Label = "quiet";
    TestEvents().clear();

    gameObject->InsertComponentFirst(first);
    gameObject->AddComponentToList(quiet);
    // Only `first` wakes up: AddComponentToList links the component to its game object without
    // awakening it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"first awake 8"}));
    // The list is now first, transform, quiet. InsertComponentFirst goes ahead of even the
    // transform.
    EXPECT_EQ(gameObject->GetComponentAt(0), first);
    EXPECT_EQ(gameObject->GetComponentAt(2), quiet);
    EXPECT_EQ(quiet->GetGameObjectPtr(), gameObject);
}

TEST_F(GameObjectComponentListTest, RemovingLeavesTheComponentAliveAndTellsTheOthers)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* a = AddNew<TestComponent>(gameObject, "a");
    TestComponent* b = AddNew<TestComponent>(gameObject, "b");
    TestComponent* c = AddNew<TestComponent>(gameObject, "c");
    // Changing what a component supports has no effect on the game object until UpdateMessageMask
    // collects it. Only b contributes here, so the mask is 2 with b and 0 without it.
    b->m_Supported = 2;
    gameObject->UpdateMessageMask();
    EXPECT_EQ(gameObject->GetSupportedMessages(), 2u);
    TestEvents().clear();

    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(b));
    // The remaining components first hear of the removal, each in list order, and then get the new
    // mask. The removed b hears neither, so it must be unlinked before the message goes out.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a removed b", "c removed b", "a mask 0", "c mask 0"}));
    EXPECT_TRUE(IsAlive(b->GetInstanceID()));
    EXPECT_EQ(b->GetGameObjectPtr(), nullptr);
    // Transform, a and c remain; c closes the gap and moves from index 3 to 2.
    EXPECT_EQ(gameObject->GetComponentCount(), 3);
    EXPECT_EQ(gameObject->GetComponentAt(1), a);
    EXPECT_EQ(gameObject->GetComponentAt(2), c);
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0u);
    // Removal only unlinks b, so the test has to destroy it itself.
    DestroyAndFreeObject(b);
}

TEST_F(GameObjectComponentListTest, TypeSearchesFollowTheClassTree)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* plain = AddNew<TestComponent>(gameObject, "plain");
    OtherTestComponent* other = AddNew<OtherTestComponent>(gameObject, "other");

    // The first search accepts derived classes and returns the first match in list order; the
    // second wants the very class. Asking for Component finds the transform at index 0, yet
    // nothing is exactly a Component, so the exact search gives null. Asking for TestComponent
    // gives `plain`, which stands before the derived `other`.
    const struct
    {
        const ObjectTypeInfo* type;
        Orvix::Component* ofType;
        Orvix::Component* ofExactType;
    } cases[] = {
        {TestComponent::GetClassTypeRecord(), plain, plain},
        {OtherTestComponent::GetClassTypeRecord(), other, other},
        {Orvix::Component::GetClassTypeRecord(), TransformOf(gameObject), nullptr},
        {TestRectTransform::GetClassTypeRecord(), nullptr, nullptr},
        {GameObject::GetClassTypeRecord(), nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        // The last row has a null type, so the failure text must not read its class name.
        const char* name = c.type != nullptr ? c.type->className : "null";
        EXPECT_EQ(gameObject->FindComponentOfType(c.type), c.ofType) << name;
        EXPECT_EQ(gameObject->FindComponentOfExactType(c.type), c.ofExactType) << name;
    }
}

TEST_F(GameObjectComponentListTest, LayerIsRangeCheckedAndAnnounced)
{
    GameObject* gameObject = NewGameObject("go");
    AddNew<TestComponent>(gameObject, "c");
    // The rows run in order on one object and build on each other. 31 is the highest valid layer;
    // setting it again announces nothing; 32 is refused with one error and leaves 31 in place; 0
    // is valid again and announced.
    const struct
    {
        uint32_t layer;
        uint32_t expected;
        std::vector<std::string> events;
        size_t errors;
    } cases[] = {
        {31, 31, {"c layers changed"}, 0},
        {31, 31, {}, 0},
        {32, 31, {}, 1},
        {0, 0, {"c layers changed"}, 0},
    };
    for (const auto& c : cases)
    {
        // Events and log are emptied for each row, so the expected counts belong to that row
        // alone.
        TestEvents().clear();
        m_Log->Clear();
        gameObject->SetLayer(c.layer);
        EXPECT_EQ(gameObject->GetLayer(), c.expected) << c.layer;
        EXPECT_EQ(Events(), c.events) << c.layer;
        EXPECT_EQ(m_Log->Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"),
                  c.errors)
            << c.layer;
    }
}

TEST_F(GameObjectComponentListTest, ComponentNameFollowsItsGameObject)
{
    TestComponent* detached = NewDetached<TestComponent>();
    // A component stores no name of its own. Without a game object it answers with its class name,
    // and SetName has nothing to write to.
    EXPECT_STREQ(detached->GetName(), "TestComponent");
    detached->SetName("ignored");
    EXPECT_STREQ(detached->GetName(), "TestComponent");

    GameObject* gameObject = NewGameObject("Hero");
    gameObject->AddComponentInternal(detached);
    EXPECT_STREQ(detached->GetName(), "Hero");
    // Once attached, reading and writing both go through to the game object, so renaming the
    // component renames its owner.
    detached->SetName("Villain");
    EXPECT_STREQ(gameObject->GetName(), "Villain");
}

TEST_F(GameObjectComponentListTest, SetEnabledOnAComponentWithoutSwitchOnlyWarns)
{
    TestComponent* component = NewDetached<TestComponent>();
    EXPECT_FALSE(component->HasEnabledFlag());
    // TestComponent has no enabled flag, so the call changes nothing: GetEnabled still says true
    // and one warning is logged.
    component->SetEnabled(false);
    EXPECT_TRUE(component->GetEnabled());
    // An ASSERT, because the next checks read entry 0 and must not run on an empty list.
    ASSERT_EQ(m_Log->Entries().size(), 1u);
    EXPECT_EQ(m_Log->Entries()[0].message, "Component of class 'TestComponent' does not support SetEnabled calls. Do "
                                           "not call SetEnabled on this class.");
    EXPECT_EQ(m_Log->Entries()[0].type, kLogTypeWarning);
}

TEST_F(GameObjectComponentListTest, HideFlagsReachEveryComponent)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* component = AddNew<TestComponent>(gameObject, "c");
    // 200 is binary 11001000; the mask 0x7F keeps the low seven bits, so 72 is stored. The same
    // value must reach the transform as well as the added component.
    gameObject->SetHideFlags(200);
    EXPECT_EQ(gameObject->GetHideFlags(), 200u & 0x7F);
    EXPECT_EQ(component->GetHideFlags(), 200u & 0x7F);
    EXPECT_EQ(TransformOf(gameObject)->GetHideFlags(), 200u & 0x7F);
}

TEST_F(GameObjectComponentListTest, CopyBasicStateTakesSwitchesAndName)
{
    GameObject* source = NewGameObject("Source");
    source->SetLayer(7);
    source->SetTag(3);
    // Starts inactive, so that IsSelfActive can only turn true through the copy.
    GameObject* copy = NewGameObject("", nullptr, false);
    copy->CopyBasicState(*source);
    EXPECT_STREQ(copy->GetName(), "Source");
    EXPECT_EQ(copy->GetLayer(), 7u);
    EXPECT_EQ(copy->GetTag(), 3u);
    EXPECT_TRUE(copy->IsSelfActive());
    // Copying the switch does not activate the object; its cached state is still to be computed.
    EXPECT_EQ(copy->GetCachedActiveState(), GameObject::kActiveNotComputed);
}

TEST_F(GameObjectComponentListTest, FindComponentInParentsTakesTheNearest)
{
    GameObject* grandparent = NewGameObject("grandparent");
    GameObject* parent = NewGameObject("parent", grandparent);
    GameObject* child = NewGameObject("child", parent);
    TestComponent* far = AddNew<TestComponent>(grandparent, "far");
    // The search begins at the child itself and climbs. Neither child nor parent has a match yet,
    // so the grandparent's component is found.
    EXPECT_EQ(FindComponentInParents(*child, TestComponent::GetClassTypeRecord()), far);

    TestComponent* own = AddNew<TestComponent>(child, "own");
    AddNew<TestComponent>(parent, "near");
    // With matches on all three levels the child's own component wins, before any parent is looked
    // at.
    EXPECT_EQ(FindComponentInParents(*child, TestComponent::GetClassTypeRecord()), own);
    // The three components are plain TestComponents, and a base class instance does not satisfy a
    // search for the derived class.
    EXPECT_EQ(FindComponentInParents(*child, OtherTestComponent::GetClassTypeRecord()), nullptr);

    GameObject* bare = NewDetached<GameObject>();
    AddNew<TestComponent>(bare, "bare");
    // Even a component on the object itself is not found here, because `bare` has no transform.
    EXPECT_EQ(FindComponentInParents(*bare, TestComponent::GetClassTypeRecord()), nullptr);
}

TEST_F(GameObjectComponentListTest, SceneHandleComesFromTheRootTransform)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child", root);
    // -1 is the starting value of m_SceneHandle, meaning that no handle was set on the root.
    EXPECT_EQ(child->GetSceneHandle(), -1);
    TransformOf(root)->m_SceneHandle = 4;
    // The child's own handle is still -1, so 4 can only have come from the root.
    EXPECT_EQ(child->GetSceneHandle(), 4);
}

TEST_F(GameObjectComponentListTest, WillDestroyMarksAndTellsEveryComponent)
{
    GameObject* gameObject = NewGameObject("go");
    AddNew<TestComponent>(gameObject, "a");
    AddNew<TestComponent>(gameObject, "b");
    TestEvents().clear();
    gameObject->WillDestroyGameObject();
    // The call changes the activation state as well as telling the components, in list order. The
    // transform is told too if it is in the list, but TestTransform records nothing for it.
    EXPECT_EQ(gameObject->GetActivationState(), uint32_t(kBeingDestroyed));
    EXPECT_EQ(Events(), (std::vector<std::string>{"a will destroy", "b will destroy"}));
}

TEST_F(GameObjectComponentListTest, ReplaceTransformHandsTheHierarchyOver)
{
    GameObject* parent = NewGameObject("parent");
    GameObject* gameObject = NewGameObject("go", parent);
    GameObject* child = NewGameObject("child", gameObject);
    TestTransform* old = TransformOf(gameObject);
    // Two different values show that x and y arrive in the right places of the anchored position,
    // which also proves that ReplaceTransform asks for the local state to be copied.
    old->m_LocalPosition[0] = 3;
    old->m_LocalPosition[1] = 4;
    // Saved now because ReplaceTransform destroys the old transform, after which `old` must not be
    // used.
    const int32_t oldID = old->GetInstanceID();

    TestRectTransform* rect = NewDetached<TestRectTransform>();
    gameObject->ReplaceTransform(rect);
    EXPECT_FALSE(IsAlive(oldID));
    EXPECT_EQ(gameObject->GetComponentAt(0), rect);
    EXPECT_EQ(rect->GetGameObjectPtr(), gameObject);
    EXPECT_EQ(rect->m_Parent, TransformOf(parent));
    // Exactly one entry: the new transform took the old one's slot and was not added next to it.
    EXPECT_EQ(TransformOf(parent)->m_Children, std::vector<TestTransform*>{rect});
    EXPECT_EQ(TransformOf(child)->m_Parent, rect);
    EXPECT_EQ(rect->m_AnchoredPosition[0], 3.0f);
    EXPECT_EQ(rect->m_AnchoredPosition[1], 4.0f);
}

TEST_F(GameObjectComponentListTest, MarkingHandsOnComponentsAndGameObject)
{
    // Writes both kinds of marking call into one list, so the test sees the IDs in order whichever
    // call was used.
    struct Marker : ObjectMarker
    {
        void MarkObject(Object* object) override { marked.push_back(object->GetInstanceID()); }
        void MarkObjectReferenced(int32_t instanceID) override { marked.push_back(instanceID); }
        std::vector<int32_t> marked;
    } marker;
    GameObject* gameObject = NewGameObject("go");
    TestComponent* component = AddNew<TestComponent>(gameObject, "c");
    gameObject->MarkComponents(marker);
    component->MarkGameObject(marker);
    // A component without a game object still makes a marking call, with ID 0; this is the last
    // entry expected below.
    NewDetached<TestComponent>()->MarkGameObject(marker);
    EXPECT_EQ(marker.marked, (std::vector<int32_t>{TransformOf(gameObject)->GetInstanceID(), component->GetInstanceID(),
                                                   gameObject->GetInstanceID(), 0}));
}

// Repair after load. The list is filled directly, as a reader leaves it.

namespace
{
// Bypasses AddComponentInternal, so nothing wakes up and nothing is checked. The type index is
// left at 0 for CheckConsistency to fill in. With `linkBack` false the component's own reference
// to its game object stays as it was, and a null component stands for one that failed to load.
void AppendLoaded(GameObject* gameObject, Orvix::Component* component, bool linkBack = true)
{
    gameObject->GetComponentListInternal().push_back(ComponentPair{0, component});
    if (component != nullptr && linkBack)
        component->SetGameObjectInternal(gameObject);
}

GameObject* NewLoadedGameObject(const char* name)
{
    GameObject* gameObject = GameObjectTest::NewDetached<GameObject>();
    gameObject->SetName(name);
    // Sets the switch alone; Activate is not called, and the object gets no default values and no
    // transform.
    gameObject->SetSelfActiveForLoading(true);
    return gameObject;
}
} // namespace

TEST_F(GameObjectRepairTest, DuplicateEntriesAreRemovedOnce)
{
    GameObject* gameObject = NewLoadedGameObject("dup");
    TestTransform* transform = NewDetached<TestTransform>();
    TestComponent* component = NewDetached<TestComponent>();
    AppendLoaded(gameObject, transform);
    AppendLoaded(gameObject, component);
    // The same pointer a second time, so the list holds three entries for two components.
    AppendLoaded(gameObject, component);
    gameObject->CheckConsistency();
    EXPECT_EQ(m_Log->Messages(), std::vector<std::string>{"Object GameObject (named 'dup') has multiple entries of the "
                                                          "same TestComponent component. Removing it!"});
    // The log record also names the game object by ID, not just by the name in the text.
    EXPECT_EQ(m_Log->Entries()[0].instanceID, gameObject->GetInstanceID());
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentAt(1), component);
    // AppendLoaded stored 0, so the matching index shows that the check also refreshes the types
    // of the entries it keeps.
    EXPECT_EQ(gameObject->GetComponentTypeIndexAt(1), int32_t(TestComponent::GetClassTypeRecord()->runtimeTypeIndex));
}

TEST_F(GameObjectRepairTest, UnloadableComponentsAndForeignOnesAreDropped)
{
    GameObject* gameObject = NewLoadedGameObject("go");
    GameObject* other = NewGameObject("other");
    TestTransform* transform = NewDetached<TestTransform>();
    // Belongs to `other` and goes on doing so, since it is appended below without a link back.
    TestComponent* foreign = AddNew<TestComponent>(other, "foreign");
    TestComponent* broken = NewDetached<TestComponent>();
    AppendLoaded(gameObject, transform);
    AppendLoaded(gameObject, nullptr);
    AppendLoaded(gameObject, foreign, false);
    // Unlike `foreign`, this one names no game object at all. The check therefore adopts it
    // instead of dropping it.
    AppendLoaded(gameObject, broken, false);
    gameObject->CheckConsistency();

    // One message for each bad entry, in list order: the null entry, the foreign component, the
    // missing reference.
    EXPECT_EQ(m_Log->Messages(), (std::vector<std::string>{
                                     "Component could not be loaded when loading game object. Cleaning up!",
                                     "Failed to load component (TestComponent)! Removing it!",
                                     "Component (TestComponent) has a broken GameObject reference. Fixing!",
                                 }));
    // The transform and `broken` are left; the null entry and `foreign` are gone.
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentAt(1), broken);
    EXPECT_EQ(broken->GetGameObjectPtr(), gameObject);
    // Dropping the entry leaves the component's link to its real owner alone, although its hide
    // flags end up as 61.
    EXPECT_EQ(foreign->GetGameObjectPtr(), other);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
}

TEST_F(GameObjectRepairTest, MissingTransformIsAddedFirst)
{
    GameObject* gameObject = NewLoadedGameObject("go");
    TestComponent* component = NewDetached<TestComponent>();
    AppendLoaded(gameObject, component);
    gameObject->CheckConsistency();
    EXPECT_EQ(m_Log->Messages(),
              std::vector<std::string>{"Transform component could not be found on game object. Adding one!"});
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_NE(TransformOf(gameObject), nullptr);
    // The new transform goes in at the front, which pushes the loaded component from index 0 to 1.
    EXPECT_EQ(gameObject->GetComponentAt(0), TransformOf(gameObject));
    EXPECT_EQ(TransformOf(gameObject)->GetGameObjectPtr(), gameObject);
}

TEST_F(GameObjectRepairTest, ASingleTransformMovesToTheFront)
{
    GameObject* gameObject = NewLoadedGameObject("go");
    TestComponent* component = NewDetached<TestComponent>();
    TestTransform* transform = NewDetached<TestTransform>();
    AppendLoaded(gameObject, component);
    AppendLoaded(gameObject, transform);
    gameObject->CheckConsistency();
    // Moving a lone transform from index 1 to the front is done silently, unlike the other
    // repairs.
    EXPECT_TRUE(m_Log->Entries().empty());
    EXPECT_EQ(gameObject->GetComponentAt(0), transform);
    EXPECT_EQ(gameObject->GetComponentAt(1), component);
}

TEST_F(GameObjectRepairTest, PersistentGameObjectKeepsBothTransforms)
{
    GameObject* gameObject = NewLoadedGameObject("prefab");
    // This flag makes the difference: two transforms on an object that is not persistent are
    // merged, as the next tests show. Here they are only reported and both stay.
    gameObject->SetIsPersistent(true);
    AppendLoaded(gameObject, NewDetached<TestTransform>());
    AppendLoaded(gameObject, NewDetached<TestTransform>());
    gameObject->CheckConsistency();
    EXPECT_EQ(m_Log->Messages(), std::vector<std::string>{"Prefab has multiple Transform components! Removing them "
                                                          "automatically would not be safe."});
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
}

TEST_F(GameObjectRepairTest, RectTransformWinsAndTakesTheChildren)
{
    GameObject* gameObject = NewLoadedGameObject("go");
    TestTransform* plain = NewDetached<TestTransform>();
    // Appended second on purpose, so that it wins by its class and not by its place in the list.
    TestRectTransform* rect = NewDetached<TestRectTransform>();
    plain->m_LocalPosition[0] = 5;
    plain->m_LocalPosition[1] = 6;
    AppendLoaded(gameObject, plain);
    AppendLoaded(gameObject, rect);
    GameObject* child = NewGameObject("child", nullptr, false);
    // Linked straight to the transform that will be dropped, to see whether its children are
    // handed over.
    TransformOf(child)->SetParent(plain);
    // Read before the check, which destroys `plain`.
    const int32_t plainID = plain->GetInstanceID();

    gameObject->CheckConsistency();
    EXPECT_EQ(m_Log->Messages(),
              std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."});
    EXPECT_FALSE(IsAlive(plainID));
    ASSERT_EQ(gameObject->GetComponentCount(), 1);
    EXPECT_EQ(gameObject->GetComponentAt(0), rect);
    EXPECT_EQ(TransformOf(child)->m_Parent, rect);
    // The anchored position comes from the dropped transform's local x and y, 5 and 6, so the
    // merge copies local state and not just the hierarchy.
    EXPECT_EQ(rect->m_AnchoredPosition[0], 5.0f);
    EXPECT_EQ(rect->m_AnchoredPosition[1], 6.0f);
}

TEST_F(GameObjectRepairTest, SameClassTransformsMergeIntoTheFirst)
{
    GameObject* gameObject = NewLoadedGameObject("go");
    TestTransform* first = NewDetached<TestTransform>();
    TestTransform* second = NewDetached<TestTransform>();
    AppendLoaded(gameObject, first);
    AppendLoaded(gameObject, second);
    GameObject* child = NewGameObject("child", nullptr, false);
    // With equal classes the first entry stays, so the child hangs on the second, which has to
    // give it up.
    TransformOf(child)->SetParent(second);
    gameObject->CheckConsistency();
    ASSERT_EQ(gameObject->GetComponentCount(), 1);
    EXPECT_EQ(gameObject->GetComponentAt(0), first);
    EXPECT_EQ(TransformOf(child)->m_Parent, first);
}

TEST_F(GameObjectRepairTest, ComponentMissingFromItsListIsAppended)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* component = NewDetached<TestComponent>();
    // Sets one side of the link only: the component names the game object, whose list does not
    // contain it. This time the check runs from the component's side.
    component->SetGameObjectInternal(gameObject);
    component->CheckConsistency();
    EXPECT_EQ(
        m_Log->Messages(),
        std::vector<std::string>{"CheckConsistency: GameObject does not reference component TestComponent. Fixing."});
    // Appended after the transform, which holds index 0.
    EXPECT_EQ(gameObject->GetComponentIndex(component), 1);

    TestComponent* detached = NewDetached<TestComponent>();
    detached->CheckConsistency();
    // Still the single message from above: a component that names no game object has nothing to
    // repair and logs nothing.
    EXPECT_EQ(m_Log->Entries().size(), 1u);
}
