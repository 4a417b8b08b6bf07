// Repair of loaded transforms: non-finite and unnormalised staging values, and
// tree links that disagree, including parent chains that loop.
#include <cmath>
#include <limits>

#include "Runtime/Objects/Transforms/Tests/RectTransformTestSupport.h"

namespace
{
typedef RectTransformTest TransformConsistencyTest;

// Loaded transforms: links set directly, no hierarchy yet.
Transform* NewLoaded()
{
    Transform* transform = RectTransformTest::Produce<Transform>();
    // The object is not awakened here, so its values stay in the staging fields, where
    // CheckConsistency repairs them.
    transform->SetDefaultValues();
    return transform;
}

// Writes both halves of a link, the child's parent pointer and the parent's list entry. The tests
// make broken trees by writing only one half, or one half twice.
void Link(Transform* child, Transform* parent)
{
    child->SetParentInternal(parent);
    parent->GetChildrenInternal().push_back(child);
}

std::vector<Transform*> ChildrenOf(Transform* transform)
{
    return std::vector<Transform*>(transform->GetChildrenInternal().begin(), transform->GetChildrenInternal().end());
}

const float kNaNValue = std::numeric_limits<float>::quiet_NaN();
const float kInfiniteValue = std::numeric_limits<float>::infinity();
} // namespace

// Fields are in the order rotation, position, scale, while SetStagingValues takes the position
// first.
struct StagingCase
{
    const char* name;
    Quaternionf rotation;
    Vector3f position;
    Vector3f scale;
    Quaternionf expectedRotation;
    Vector3f expectedPosition;
    Vector3f expectedScale;
};

TEST_F(TransformConsistencyTest, StagingValuesAreMadeFiniteAndNormalised)
{
    // A rotation is scaled to length 1, so (0, 0, 2, 0) becomes (0, 0, 1, 0); one that is zero or
    // too short to scale, such as 0.000001, becomes the identity. In positions and scales only the
    // bad component is set to 0: (NaN, 2, 3) gives (0, 2, 3), and the 2 and 3 survive.
    const StagingCase cases[] = {
        {"zero rotation", {0, 0, 0, 0}, {1, 2, 3}, {1, 1, 1}, {0, 0, 0, 1}, {1, 2, 3}, {1, 1, 1}},
        {"long rotation", {0, 0, 2, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 0}, {0, 0, 0}, {1, 1, 1}},
        {"tiny rotation", {0, 0, 0.000001f, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}},
        {"NaN position", {0, 0, 0, 1}, {kNaNValue, 2, 3}, {1, 1, 1}, {0, 0, 0, 1}, {0, 2, 3}, {1, 1, 1}},
        {"infinite scale", {0, 0, 0, 1}, {0, 0, 0}, {2, -kInfiniteValue, 2}, {0, 0, 0, 1}, {0, 0, 0}, {2, 0, 2}},
        {"NaN rotation", {kNaNValue, 0, 0, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const StagingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* transform = NewLoaded();
        transform->SetStagingValues(c.position, c.rotation, c.scale);
        transform->CheckConsistency();
        EXPECT_EQ(transform->GetStagingRotation(), c.expectedRotation);
        EXPECT_EQ(transform->GetStagingPosition(), c.expectedPosition);
        EXPECT_EQ(transform->GetStagingScale(), c.expectedScale);
    }
    // Value repairs are silent, unlike the link repairs in the tests below.
    EXPECT_TRUE(m_Log->Entries().empty());
}

TEST_F(TransformConsistencyTest, AChildListedTwiceKeepsItsFirstEntry)
{
    Transform* parent = NewLoaded();
    Transform* a = NewLoaded();
    Transform* b = NewLoaded();
    Link(a, parent);
    Link(b, parent);
    parent->GetChildrenInternal().push_back(a);
    parent->GetChildrenInternal().push_back(a);

    parent->CheckConsistency();
    // The list was a, b, a, a. The first a keeps its place, so the order of the remaining children
    // does not change.
    EXPECT_EQ(ChildrenOf(parent), (std::vector<Transform*>{a, b}));
    // Two extra entries were removed but one message is logged, carrying the child's ID and not
    // the parent's.
    ASSERT_EQ(m_Log->Entries().size(), 1u);
    EXPECT_EQ(m_Log->Entries()[0].message,
              "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
              "parent");
    EXPECT_EQ(m_Log->Entries()[0].instanceID, a->GetInstanceID());
}

TEST_F(TransformConsistencyTest, ChildrenThatCannotLoadOrBelongElsewhereAreDropped)
{
    Transform* parent = NewLoaded();
    Transform* other = NewLoaded();
    Transform* own = NewLoaded();
    Transform* stolen = NewLoaded();
    Transform* orphan = NewLoaded();
    Link(own, parent);
    // Only the child's half is written: stolen names other as its parent, but other does not list
    // it.
    stolen->SetParentInternal(other);
    parent->GetChildrenInternal().push_back(nullptr);
    parent->GetChildrenInternal().push_back(stolen);
    parent->GetChildrenInternal().push_back(orphan);
    parent->GetChildrenInternal().push_back(nullptr);

    parent->CheckConsistency();
    // own sits before the four bad entries and is the only one whose parent pointer agrees with
    // the list.
    EXPECT_EQ(ChildrenOf(parent), std::vector<Transform*>{own});
    EXPECT_EQ(m_Log->Count("CheckConsistency: Transform child can't be loaded"), 2u);
    // Counted for stolen and for orphan: having no parent at all is treated like having a
    // different one.
    EXPECT_EQ(m_Log->Count("CheckConsistency: Transform child has another parent"), 2u);
    // The stolen child is then listed by its own parent.
    stolen->CheckConsistency();
    EXPECT_EQ(ChildrenOf(other), std::vector<Transform*>{stolen});
}

TEST_F(TransformConsistencyTest, ParentChainLoopsAreBrokenWhereTheyAreFound)
{
    // a -> b -> c -> a, and d hangs below the loop.
    Transform* a = NewLoaded();
    Transform* b = NewLoaded();
    Transform* c = NewLoaded();
    Transform* d = NewLoaded();
    Link(a, b);
    Link(b, c);
    Link(c, a);
    Link(d, a);

    // d is not on the loop: its own check ends and changes nothing.
    d->CheckConsistency();
    EXPECT_EQ(d->GetParent(), a);
    EXPECT_TRUE(m_Log->Entries().empty());

    b->CheckConsistency();
    // From b the walk goes c, a and back to b, so b gives up its parent. Its entry in c's list
    // must go as well, or the two halves would disagree.
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(ChildrenOf(c), std::vector<Transform*>{});
    EXPECT_EQ(m_Log->Entries().size(), 1u);
    // With b as the root the rest is a plain chain, so the remaining checks find nothing to repair
    // or log.
    for (Transform* transform : {a, c, d})
        transform->CheckConsistency();
    EXPECT_EQ(m_Log->Entries().size(), 1u);
    EXPECT_EQ(&d->GetRoot(), b);

    // A transform that is its own parent.
    Transform* self = NewLoaded();
    // The transform is now its own parent and its own child, and both halves have to be cleared.
    Link(self, self);
    self->CheckConsistency();
    EXPECT_EQ(self->GetParent(), nullptr);
    EXPECT_EQ(self->GetChildrenCount(), 0u);
}

TEST_F(TransformConsistencyTest, RepairedTreesBuildAValidHierarchy)
{
    Transform* root = NewLoaded();
    Transform* a = NewLoaded();
    Transform* b = NewLoaded();
    Link(a, root);
    b->SetParentInternal(root); // not listed by its parent
    root->GetChildrenInternal().push_back(a);
    Link(root, b); // and a loop back to the root

    // All three are checked before the first one awakens, because b gets into its parent's list
    // only through a check.
    for (Transform* transform : {root, a, b})
        transform->CheckConsistency();
    for (Transform* transform : {root, a, b})
        transform->AwakeAfterLoad(0);
    // Only a common root with three elements is asked for; which transform that is stays open, as
    // it depends on where the loop is cut.
    EXPECT_EQ(&b->GetRoot(), &a->GetRoot());
    EXPECT_EQ(a->GetRoot().CountSubtree(), 3u);
    EXPECT_EQ(root->GetHierarchy(), b->GetHierarchy());
}

TEST_F(TransformConsistencyTest, EitherClassRepairsThroughTheObjectsCheck)
{
    for (bool rect : {false, true})
    {
        SCOPED_TRACE(rect ? "RectTransform" : "Transform");
        Transform* parent = NewLoaded();
        Transform* transform = rect ? static_cast<Transform*>(RectTransformTest::Produce<UI::RectTransform>())
                                    : RectTransformTest::Produce<Transform>();
        transform->SetDefaultValues();
        transform->SetStagingValues(Vector3f(kNaNValue, 1, 2), Quaternionf(0, 0, 0, 2), Vector3f::one);
        transform->SetParentInternal(parent);
        transform->GetChildrenInternal().push_back(nullptr);

        Object& object = *transform;
        // Called through the base class, so the repairs happen only if the call is dispatched to
        // the transform's own check.
        object.CheckConsistency();
        EXPECT_EQ(transform->GetStagingPosition(), Vector3f(0, 1, 2));
        EXPECT_EQ(transform->GetStagingRotation(), Quaternionf(0, 0, 0, 1));
        // Only the child's half of this link was set above; the check adds the missing list entry.
        EXPECT_EQ(ChildrenOf(parent), std::vector<Transform*>{transform});
        EXPECT_EQ(transform->GetChildrenCount(), 0u);
    }
    // One null child in each of the two passes; the log is not emptied between them.
    EXPECT_EQ(m_Log->Count("CheckConsistency: Transform child can't be loaded"), 2u);
}
