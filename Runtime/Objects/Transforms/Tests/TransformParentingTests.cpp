// Re-parenting, sibling order, detaching for destruction, scene roots,
// hierarchy events and path lookup.
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"

namespace
{
// Both suite names stand for one fixture class, so the tests share its helpers yet are listed and
// filtered as two suites.
typedef TransformTest TransformParentingTest;
typedef TransformTest TransformPathTest;

// One callback record: slot tells which registered system was called, and transform tells for
// which element. Equality covers both, so comparing whole vectors also checks the order of
// delivery.
struct HierarchyEvent
{
    int32_t slot;
    Transform* transform;
    bool operator==(const HierarchyEvent& other) const { return slot == other.slot && transform == other.transform; }
};
// The callbacks are plain functions with nowhere to keep state of their own, so they append here.
// Records pile up until a test clears the vector, which it has to do right before the step it
// examines.
std::vector<HierarchyEvent> s_Events;

// Each Slot value instantiates a separate function, so two systems can be told apart by their
// callback alone. The element is resolved to its Transform pointer at once, because an element
// index stops being meaningful when the element moves to another hierarchy. The pointer is later
// compared by address and not followed, so a record stays usable after its transform is destroyed.
template <int Slot> void RecordEvents(const TransformElement* records, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        s_Events.push_back(HierarchyEvent{Slot, records[i].hierarchy->m_Transforms[records[i].index]});
}

// Collects the children in sibling order, so one comparison checks membership and order together.
std::vector<Transform*> Children(const Transform* t)
{
    std::vector<Transform*> children;
    for (uint32_t c = 0; c < t->GetChildrenCount(); ++c)
        children.push_back(&t->GetChild(c));
    return children;
}
} // namespace

TEST_F(TransformParentingTest, SameParentAgainAndCyclesChangeNothing)
{
    GameObject* parentObject = NewGameObject("parent");
    GameObject* childObject = NewGameObject("child", parentObject);
    TransformListener* listener = AddListener(childObject, "child");
    TransformListener* parentListener = AddListener(parentObject, "parent");
    Transform* parent = TransformOf(parentObject);
    Transform* child = TransformOf(childObject);

    // Asking for the current parent counts as success, yet it must not send any of the messages a
    // real move sends.
    EXPECT_TRUE(child->SetParent(parent));
    EXPECT_EQ(listener->m_BeforeParentChanged, 0);
    EXPECT_TRUE(listener->m_ChangedFlags.empty());

    // A transform may go neither below its own child nor below itself, since either would close a
    // loop in the parent chain. The refusal shows only in the return value: no message is sent and
    // nothing is logged.
    EXPECT_FALSE(parent->SetParent(child));
    EXPECT_FALSE(parent->SetParent(parent));
    EXPECT_EQ(parent->GetParent(), nullptr);
    EXPECT_EQ(parentListener->m_BeforeParentChanged, 0);
    EXPECT_TRUE(m_Log->Entries().empty());
    ExpectHierarchyConsistent(*parent);
}

TEST_F(TransformParentingTest, ActivationAndDestructionRefuseReparenting)
{
    GameObject* parentObject = NewGameObject("parent");
    GameObject* mover = NewGameObject("mover");
    TransformListener* listener = AddListener(parentObject, "parent");
    // Starts as true, so the check below passes only if the callback really ran and SetParent
    // refused.
    bool result = true;
    // The callback runs while the parent is in the middle of being deactivated, which is the
    // moment when its hierarchy may not gain a child.
    listener->m_OnDeactivate = [&](TransformListener&)
    { result = TransformOf(mover)->SetParent(TransformOf(parentObject)); };
    parentObject->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(result);
    EXPECT_EQ(m_Log->Count("Cannot change GameObject hierarchy while activating or deactivating the parent."), 1u);
    ASSERT_FALSE(m_Log->Entries().empty());
    // The error is attached to the transform that was to be moved, not to the parent that is
    // changing its state.
    EXPECT_EQ(m_Log->Entries().back().instanceID, TransformOf(mover)->GetInstanceID());
    EXPECT_EQ(TransformOf(mover)->GetParent(), nullptr);

    // Once an object has been told that it will be destroyed, re-parenting is still refused, but
    // without a log entry, unlike the case above.
    mover->WillDestroyGameObject();
    m_Log->Clear();
    EXPECT_FALSE(TransformOf(mover)->SetParent(TransformOf(parentObject)));
    EXPECT_TRUE(m_Log->Entries().empty());
}

TEST_F(TransformParentingTest, ReparentingSendsItsMessagesAndEvents)
{
    // Slot 0 hears of changed parents and removals, slot 1 of changed children. Both systems need
    // the interest set below, which is kept per element and per system.
    TransformHierarchyChangeDispatch& events = *GetTransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch::System moved =
        events.RegisterSystem(kHierarchyParentChanged | kHierarchyRemoved, &RecordEvents<0>);
    TransformHierarchyChangeDispatch::System children =
        events.RegisterSystem(kHierarchyChildrenChanged, &RecordEvents<1>);

    // Each entry gives a name and the index of its parent in this list, with -1 for a root. That
    // makes two trees: old > mover > leaf, and new on its own.
    const std::vector<ListenedObject> tree = NewListenedTree({{"old", -1}, {"new", -1}, {"mover", 0}, {"leaf", 2}});
    GameObject* newObject = tree[1].gameObject;
    GameObject* moverObject = tree[2].gameObject;
    Transform* oldParent = tree[0].transform;
    Transform* newParent = tree[1].transform;
    Transform* mover = tree[2].transform;
    Transform* leaf = tree[3].transform;
    TransformListener* oldListener = tree[0].listener;
    TransformListener* newListener = tree[1].listener;
    TransformListener* moverListener = tree[2].listener;
    TransformListener* leafListener = tree[3].listener;
    for (Transform* t : {oldParent, newParent, mover, leaf})
    {
        events.SetSystemInterested(*t->GetHierarchy(), t->GetElementIndex(), moved, true);
        events.SetSystemInterested(*t->GetHierarchy(), t->GetElementIndex(), children, true);
    }

    s_Events.clear();
    ASSERT_TRUE(mover->SetParent(newParent, Transform::kLocalPositionStays));
    // The moved subtree is reported first, parent before child, then the old parent and the new
    // one. The leaf is included although its direct parent stayed the same, because its chain of
    // ancestors changed.
    EXPECT_EQ(s_Events, (std::vector<HierarchyEvent>{{0, mover}, {0, leaf}, {1, oldParent}, {1, newParent}}));
    EXPECT_EQ(moverListener->m_BeforeParentChanged, 1);
    EXPECT_EQ(leafListener->m_BeforeParentChanged, 1);
    EXPECT_EQ(moverListener->m_ParentChanged, 1);
    EXPECT_EQ(leafListener->m_ParentChanged, 1);
    // Each vector holds a single entry, so one move causes one change callback per object. The
    // leaf gets the same bits as the mover plus 0x10 (0x8B | 0x10 = 0x9B).
    EXPECT_EQ(moverListener->m_ChangedFlags, std::vector<int32_t>{0x8B});
    EXPECT_EQ(leafListener->m_ChangedFlags, std::vector<int32_t>{0x9B});
    EXPECT_EQ(oldListener->m_ChildrenChanged, 1);
    EXPECT_EQ(newListener->m_ChildrenChanged, 1);
    // Losing a child changes the old parent's list of children but not its own placement.
    EXPECT_TRUE(oldListener->m_ChangedFlags.empty());
    // Tracking state moved with the elements into the other block.
    EXPECT_TRUE(
        TransformHierarchyChangeDispatch::IsSystemInterested(*leaf->GetHierarchy(), leaf->GetElementIndex(), moved));
    ExpectHierarchyConsistent(*oldParent);
    ExpectHierarchyConsistent(*newParent);

    // Sibling order: the parent and its ancestors hear that their children changed.
    GameObject* secondObject = NewGameObject("second", newObject);
    events.SetSystemInterested(*newParent->GetHierarchy(), newParent->GetElementIndex(), children, true);
    s_Events.clear();
    // The newcomer was added behind mover; index 0 puts it in front.
    TransformOf(secondObject)->SetSiblingIndex(0, true);
    EXPECT_EQ(s_Events, (std::vector<HierarchyEvent>{{1, newParent}}));
    EXPECT_EQ(Children(newParent), (std::vector<Transform*>{TransformOf(secondObject), mover}));
    // One for the arrival of mover, one for the creation of the second child and one for the new
    // sibling order.
    EXPECT_EQ(newListener->m_ChildrenChanged, 3);

    // Destruction: the removed subtree, then the parent's chain.
    s_Events.clear();
    DestroyGameObjectHierarchy(*moverObject);
    // Nobody set interest again for mover and leaf after the move, so these records also prove
    // that it travelled with them.
    EXPECT_EQ(s_Events, (std::vector<HierarchyEvent>{{0, mover}, {0, leaf}, {1, newParent}}));
    EXPECT_EQ(Children(newParent), std::vector<Transform*>{TransformOf(secondObject)});
    ExpectHierarchyConsistent(*newParent);
    EXPECT_EQ(newListener->m_ChildrenChanged, 4);
    // The dispatch is reached through a global accessor, so a system left registered would outlive
    // this test.
    events.UnregisterSystem(&moved);
    events.UnregisterSystem(&children);
}

TEST_F(TransformParentingTest, DetachingToTheRootKeepsWorldOrLocalPlacement)
{
    for (Transform::SetParentMode mode : {Transform::kWorldPositionStays, Transform::kLocalPositionStays})
    {
        Transform* parent = NewTransform();
        // A quarter turn about z with scale 2. The child's local (1, 0, 0) is scaled to (2, 0, 0),
        // turned to (0, 2, 0) and shifted to the world position (10, 2, 0).
        parent->SetLocalPositionRotationScale(Vector3f(10, 0, 0), Quaternionf(0, 0, 0.7071068f, 0.7071068f),
                                              Vector3f(2, 2, 2));
        Transform* child = NewTransform(parent, Vector3f(1, 0, 0));
        const Vector3f world = child->GetPosition();
        ASSERT_TRUE(child->SetParent(nullptr, mode));
        EXPECT_EQ(child->GetParent(), nullptr);
        // A detached transform becomes the root of a hierarchy of its own, and the root sits at
        // element 0.
        EXPECT_EQ(child->GetElementIndex(), 0u);
        ExpectHierarchyConsistent(*child);
        ExpectHierarchyConsistent(*parent);
        if (mode == Transform::kWorldPositionStays)
        {
            EXPECT_TRUE(CompareApproximately(child->GetPosition(), world));
            // The parent's scale has to pass into the child's local scale, 1 * 2 = 2 on each axis,
            // or the child would shrink when detached.
            EXPECT_TRUE(CompareApproximately(child->GetLocalScale(), Vector3f(2, 2, 2)));
        }
        else
        {
            // In this mode the local values are left alone, so they are compared exactly; the
            // world position jumps from (10, 2, 0) to (1, 0, 0).
            EXPECT_EQ(child->GetLocalPosition(), Vector3f(1, 0, 0));
        }
    }
}

TEST_F(TransformParentingTest, SiblingIndexClampsToTheEnd)
{
    Transform* parent = NewTransform();
    Transform* a = NewTransform(parent);
    Transform* b = NewTransform(parent);
    Transform* c = NewTransform(parent);
    Transform* a1 = NewTransform(a);
    // Index 5 is past the last of three children and means the end. The element chain is depth
    // first, so a1 has to move along behind a.
    a->SetSiblingIndex(5, true);
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{b, c, a}));
    EXPECT_EQ(ChainOrder(*parent), (std::vector<Transform*>{parent, b, c, a, a1}));
    // A negative index also means the end.
    b->SetSiblingIndex(-1, false);
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{c, a, b}));
    b->SetSiblingIndex(0, false);
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{b, c, a}));
    EXPECT_EQ(ChainOrder(*parent), (std::vector<Transform*>{parent, b, c, a, a1}));
    // c is already at index 1, so this covers a move onto the same place.
    c->SetSiblingIndex(1, true);
    ExpectHierarchyConsistent(*parent);
    // A root has no siblings below a common parent; the call must leave it a root.
    parent->SetSiblingIndex(3, true);
    EXPECT_EQ(parent->GetParent(), nullptr);
}

TEST_F(TransformParentingTest, SceneRootsFollowParenting)
{
    TestScene active, loading;
    active.m_Handle = 3;
    loading.m_Handle = 4;
    // A new root object joins the loading scene while one is set, and the active scene otherwise.
    // New roots go to the front, so b comes before a.
    m_Scenes.m_Active = &active;
    m_Scenes.m_Loading = &loading;
    GameObject* loaded = NewGameObject("loaded");
    m_Scenes.m_Loading = nullptr;
    GameObject* a = NewGameObject("a");
    GameObject* b = NewGameObject("b");
    EXPECT_EQ(loading.Roots(), std::vector<Transform*>{TransformOf(loaded)});
    EXPECT_EQ(active.Roots(), (std::vector<Transform*>{TransformOf(b), TransformOf(a)}));
    EXPECT_EQ(a->GetSceneHandle(), 3);

    TransformOf(a)->SetParent(TransformOf(loaded));
    EXPECT_EQ(active.Roots(), std::vector<Transform*>{TransformOf(b)});
    // The scene handle follows the root of the tree, so it changes from 3 to 4 although only the
    // parent was set.
    EXPECT_EQ(a->GetSceneHandle(), 4);
    // Leaving the tree it came from puts it among that tree's scene roots.
    TransformOf(a)->SetParent(nullptr);
    EXPECT_EQ(loading.Roots(), (std::vector<Transform*>{TransformOf(a), TransformOf(loaded)}));
    EXPECT_EQ(TransformOf(a)->GetScene(), loading.AsRuntimeScene());

    DestroyGameObjectHierarchy(*b);
    EXPECT_TRUE(active.Roots().empty());
}

TEST_F(TransformPathTest, RelativePathsWalkChildNames)
{
    GameObject* root = NewGameObject("root");
    // Two siblings share the name A and only the second has a B, so "A/B" resolves only if the
    // search goes on after the first A fails to match the rest.
    GameObject* firstA = NewGameObject("A", root);
    GameObject* secondA = NewGameObject("A", root);
    GameObject* b = NewGameObject("B", secondA);
    GameObject* x = NewGameObject("X", root);
    GameObject* hidden = NewGameObject("H", root, false);
    (void)firstA;
    Transform* r = TransformOf(root);

    // A null expected value means that the path must not resolve. Matching is case-sensitive and
    // by whole names, ".." climbs one level and fails above the root, and "." has no special
    // meaning.
    struct Case
    {
        Transform* from;
        const char* path;
        bool activeOnly;
        Transform* expected;
    };
    const Case cases[] = {
        {r, "", false, r},
        {r, "A/B", false, TransformOf(b)},
        {r, "A/", false, TransformOf(firstA)},
        {r, "A/C", false, nullptr},
        {r, "a", false, nullptr},
        {r, "AB", false, nullptr},
        {TransformOf(firstA), "../X", false, TransformOf(x)},
        {TransformOf(firstA), "..", false, r},
        {r, "..", false, nullptr},
        {r, "../X", false, nullptr},
        {r, "H", false, TransformOf(hidden)},
        {r, "H", true, nullptr},
        {r, "./X", false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->Find(c.path, c.activeOnly), c.expected) << c.path;

    // The path leaves out the transform it is relative to; with null it starts at the root's own
    // name.
    EXPECT_EQ(TransformOf(b)->CalculateTransformPath(r), "A/B");
    EXPECT_EQ(TransformOf(b)->CalculateTransformPath(nullptr), "root/A/B");
    EXPECT_EQ(r->CalculateTransformPath(r), "");
    EXPECT_EQ(TransformOf(b)->GetDepth(), 2u);
    EXPECT_EQ(&TransformOf(b)->GetRoot(), r);
    EXPECT_TRUE(TransformOf(b)->IsChildOf(*r));
    // A transform counts as a child of itself here.
    EXPECT_TRUE(r->IsChildOf(*r));
    EXPECT_FALSE(r->IsChildOf(*TransformOf(b)));
    // The root has four children, so index 7 is out of range: the checked getter returns null and
    // logs one error.
    EXPECT_EQ(r->GetChildChecked(7), nullptr);
    EXPECT_EQ(m_Log->Count("Transform child out of bounds"), 1u);
}

TEST_F(TransformPathTest, GlobalPathsSearchActiveGameObjects)
{
    GameObject* outer = NewGameObject("Outer");
    GameObject* a = NewGameObject("A", outer);
    GameObject* rootA = NewGameObject("A");
    GameObject* leaf = NewGameObject("Leaf", rootA);
    GameObject* inactive = NewGameObject("Sleeping", nullptr, false);
    (void)inactive;

    // A leading slash ties the first name to a root, so the A below Outer does not match.
    EXPECT_EQ(FindActiveTransformWithPath("/A"), TransformOf(rootA));
    EXPECT_EQ(FindActiveTransformWithPath("/A/Leaf"), TransformOf(leaf));
    EXPECT_EQ(FindActiveTransformWithPath("A/Leaf"), TransformOf(leaf));
    EXPECT_EQ(FindActiveTransformWithPath("Outer/A"), TransformOf(a));
    EXPECT_EQ(FindActiveTransformWithPath("Sleeping"), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("/"), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("Out"), nullptr);
    // A name is a whole component, not a prefix of one.
    EXPECT_EQ(FindActiveTransformWithPath("ALeaf"), nullptr);
    // With a leading slash the starting transform no longer matters: the search begun at a finds
    // its own parent.
    EXPECT_EQ(TransformOf(a)->Find("/Outer", false), TransformOf(outer));
}
