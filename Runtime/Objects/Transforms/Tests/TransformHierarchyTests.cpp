// The hierarchy block: building from transforms, the chains, resizing,
// dissolving, scale kinds and leaving the change queue on release.
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"

namespace
{
typedef TransformTest TransformHierarchyTest;

struct ScatteredTree
{
    Transform* root;
    Transform* a;
    Transform* b;
    Transform* a1;
};

// root (a (a1), b), with a1 moved away and back inside the block so that
// its element no longer follows the pre-order of the indices.
ScatteredTree NewScatteredTree(bool movedBack)
{
    ScatteredTree tree;
    tree.root = TransformTest::NewTransform();
    tree.a = TransformTest::NewTransform(tree.root, Vector3f(1, 0, 0));
    tree.b = TransformTest::NewTransform(tree.root, Vector3f(2, 0, 0));
    tree.a1 = TransformTest::NewTransform(tree.a, Vector3f(3, 0, 0));
    // Keeping the local position leaves a1 at (3, 0, 0) whatever its parent is, and the tests rely
    // on that value.
    tree.a1->SetParent(tree.b, Transform::kLocalPositionStays);
    // Without the move back the tree stays root (a, b (a1)), which is the shape the resize test
    // expects.
    if (movedBack)
        tree.a1->SetParent(tree.a, Transform::kLocalPositionStays);
    return tree;
}

// Shared by the whole test program, so a test has to clear it before it looks for its own events.
std::vector<TransformElement> s_HierarchyEvents;
void RecordHierarchyEvents(const TransformElement* records, uint32_t count)
{
    s_HierarchyEvents.insert(s_HierarchyEvents.end(), records, records + count);
}
} // namespace

TEST_F(TransformHierarchyTest, SingleTransformBuildsOneElementWithNoFreeElements)
{
    Transform* transform = NewTransform();
    const TransformHierarchy* hierarchy = transform->GetHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    // A lone transform gets a block of exactly one element. -1 stands for no parent, for an empty
    // free list and for the end of the chain, while the subtree size counts the element itself and
    // so is 1.
    EXPECT_EQ(hierarchy->m_Capacity, 1u);
    EXPECT_EQ(transform->GetElementIndex(), 0u);
    EXPECT_EQ(hierarchy->m_ParentIndices[0], -1);
    EXPECT_EQ(hierarchy->m_SubtreeSizes[0], 1u);
    EXPECT_EQ(hierarchy->m_FirstFree, -1);
    EXPECT_EQ(hierarchy->m_Next[0], -1);
    EXPECT_EQ(hierarchy->m_MemoryLabel, kMemBaseObject);
    // The local values must start on a 16-byte boundary, as aligned SIMD loads require.
    EXPECT_EQ(uintptr_t(hierarchy->m_LocalTRS) % 16, 0u);
}

TEST_F(TransformHierarchyTest, BuildingATreeStoresItInPreOrder)
{
    // Linked without hierarchies, as loading links them, then built at once.
    Transform* transforms[4];
    for (Transform*& t : transforms)
        t = static_cast<Transform*>(Object::Produce(Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0,
                                                    kMemBaseObject, kCreateObjectDefault));
    Transform* root = transforms[0];
    Transform* a = transforms[1];
    Transform* a1 = transforms[2];
    Transform* b = transforms[3];
    // Both halves of each link are set by hand, since no SetParent call does it here.
    a->SetParentInternal(root);
    b->SetParentInternal(root);
    a1->SetParentInternal(a);
    root->GetChildrenInternal().push_back(a);
    root->GetChildrenInternal().push_back(b);
    a->GetChildrenInternal().push_back(a1);
    // Staging values are where a transform without a hierarchy keeps its position, rotation and
    // scale; the build has to carry them into the block.
    a1->SetStagingValues(Vector3f(1, 2, 3), Quaternionf(0, 0, 1, 0), Vector3f(2, 2, 2));

    TransformHierarchyChangeDispatch& events = *GetTransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch::System system = events.RegisterSystem(kHierarchyRebuilt, &RecordHierarchyEvents);
    s_HierarchyEvents.clear();
    // Called on a leaf, yet the whole tree must be built from its root, so root and b get the same
    // block too.
    a1->EnsureHierarchy();

    const TransformHierarchy* hierarchy = root->GetHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_EQ(hierarchy->m_Capacity, 4u);
    // The array lists the transforms in pre-order (root, a, a1, b), so entry i belongs to element
    // i. a1 comes before b because a's subtree is finished first. The sizes follow from that: root
    // counts all 4, a counts itself and a1.
    const uint32_t expectedIndex[] = {0, 1, 2, 3};
    const uint32_t expectedSize[] = {4, 2, 1, 1};
    const int32_t expectedParent[] = {-1, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(transforms[i]->GetHierarchy(), hierarchy);
        EXPECT_EQ(transforms[i]->GetElementIndex(), expectedIndex[i]);
        EXPECT_EQ(hierarchy->m_SubtreeSizes[i], expectedSize[i]);
        EXPECT_EQ(hierarchy->m_ParentIndices[i], expectedParent[i]);
    }
    EXPECT_EQ(a1->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(a1->GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(hierarchy->m_TransformTypes[2], int32_t(kUniformScaleTransform));
    ExpectHierarchyConsistent(*a1);
    // The rebuilt event reaches nobody: no element asked for hierarchy events yet.
    EXPECT_TRUE(s_HierarchyEvents.empty());
    events.UnregisterSystem(&system);
}

TEST_F(TransformHierarchyTest, ResizeKeepsStateAndCompactsScatteredElements)
{
    const ScatteredTree tree = NewScatteredTree(false);
    Transform* root = tree.root;
    Transform* a = tree.a;
    Transform* b = tree.b;
    Transform* a1 = tree.a1;
    ExpectHierarchyConsistent(*root);
    TransformHierarchy* before = root->GetHierarchy();
    const uint32_t capacity = before->m_Capacity;

    // Asking for the capacity it already has must keep the block; nothing is copied.
    root->ResizeHierarchy(capacity);
    EXPECT_EQ(root->GetHierarchy(), before);

    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    TransformChangeDispatch::System system = dispatch.RegisterSystem(kTransformChangePositionBit);
    // Interest is stored by element index, and the resize may give a1 another one. It has to be
    // carried over to the new index, which is looked up again below.
    dispatch.SetSystemInterested(*a1->GetHierarchy(), a1->GetElementIndex(), system, true);

    root->ResizeHierarchy(7);
    const TransformHierarchy* after = root->GetHierarchy();
    // The old pointer is only compared here and not read, as the elements now live in the new
    // block.
    ASSERT_NE(after, before);
    EXPECT_EQ(after->m_Capacity, 7u);
    const std::vector<Transform*> expected = {root, a, b, a1};
    EXPECT_EQ(ChainOrder(*root), expected);
    // Chain order and index order agree again: the copy follows the chain and fills slots 0 to 3
    // without gaps, leaving the 3 spare ones behind them.
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i]->GetElementIndex(), i);
    EXPECT_EQ(a1->GetLocalPosition(), Vector3f(3, 0, 0));
    EXPECT_TRUE(dispatch.IsSystemInterested(*after, a1->GetElementIndex(), system));
    ExpectHierarchyConsistent(*root);
    dispatch.UnregisterSystem(&system);
}

TEST_F(TransformHierarchyTest, ScaleKindsOfSingleElementsAndCombinations)
{
    struct Case
    {
        Vector3f scale;
        int32_t type;
    };
    // Equal components give 1, even when all are 0, and unequal ones 2. Signs count in pairs: one
    // or three negative components give 6, two give 2. A small difference is ignored, so 1.00005
    // still counts as 1, but 1.0002 does not.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},        {Vector3f(2, 2, 2), 1},   {Vector3f(1, 2, 1), 2},
        {Vector3f(-1, 1, 1), 6},       {Vector3f(-1, -1, 1), 2}, {Vector3f(-1, -1, -1), 6},
        {Vector3f(1.00005f, 1, 1), 0}, {Vector3f(0, 0, 0), 1},   {Vector3f(1, 1.0002f, 1), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int32_t(ComputeTransformTypeOfScale(c.scale)), c.type)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;

    Transform* top = NewTransform();
    Transform* middle = NewTransform(top);
    Transform* leaf = NewTransform(middle);
    leaf->SetLocalScale(Vector3f(3, 3, 3));
    middle->SetLocalScale(Vector3f(1, 2, 1));
    // The leaf's own scale is uniform, but the uneven (1, 2, 1) above it decides the combined
    // kind.
    EXPECT_EQ(int32_t(leaf->GetCombinedTransformType()), 2);
    middle->SetLocalScale(Vector3f(-1, 1, 1));
    top->SetLocalScale(Vector3f(1, 1, -1));
    // middle and top each mirror one axis. Two mirrors cancel, so 6 combined with 6 gives 2, for
    // the leaf as well as for middle itself.
    EXPECT_EQ(int32_t(leaf->GetCombinedTransformType()), 2);
    EXPECT_EQ(int32_t(middle->GetCombinedTransformType()), 2);
    top->SetLocalScale(Vector3f(2, 2, 2));
    // With top uniform only middle's mirror is left, and the result is 6 again.
    EXPECT_EQ(int32_t(leaf->GetCombinedTransformType()), 6);
}

TEST_F(TransformHierarchyTest, DissolvingCopiesCurrentValuesBackAndFreesTheBlock)
{
    Transform* root = NewTransform();
    Transform* child = NewTransform(root);
    child->SetLocalPositionAndNotify(Vector3f(4, 5, 6));
    // The block holds the newest values, so they must be written back to the staging fields before
    // it goes away; otherwise the move to (4, 5, 6) would be lost and the rebuild below would
    // start from old data.
    root->DissolveHierarchy();
    EXPECT_EQ(root->GetHierarchy(), nullptr);
    EXPECT_EQ(child->GetHierarchy(), nullptr);
    EXPECT_EQ(child->GetStagingPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(GetTransformChangeDispatch()->GetQueueSize(), 0u);
    child->EnsureHierarchy();
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(4, 5, 6));
    ExpectHierarchyConsistent(*child);
}

TEST_F(TransformHierarchyTest, FreeingAQueuedHierarchyKeepsTheQueueDense)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    TransformChangeDispatch::System system = dispatch.RegisterSystem(kTransformChangePositionBit);
    std::vector<Transform*> roots;
    for (int i = 0; i < 4; ++i)
    {
        Transform* root = NewTransform();
        // Index 0 is right because each root is the only element of its own hierarchy.
        dispatch.SetSystemInterested(*root->GetHierarchy(), 0, system, true);
        // i + 1 keeps the first root off x = 0, since a value equal to the current one would mark
        // nothing and leave the queue one short.
        root->SetLocalPositionAndNotify(Vector3f(float(i + 1), 0, 0));
        roots.push_back(root);
    }
    ASSERT_EQ(dispatch.GetQueueSize(), 4u);
    DestroyAndFreeObject(roots[1]);
    ASSERT_EQ(dispatch.GetQueueSize(), 3u);
    for (uint32_t p = 0; p < 3; ++p)
        EXPECT_EQ(dispatch.GetQueuedHierarchy(p)->m_QueuePosition, int32_t(p));
    // The last entry fills the gap: the queue 0, 1, 2, 3 becomes 0, 3, 2. Order is not kept, and
    // the moved hierarchy must be told its new position.
    EXPECT_EQ(dispatch.GetQueuedHierarchy(1), roots[3]->GetHierarchy());

    dynamic_array<TransformElement> changed(kMemTempAlloc);
    EXPECT_EQ(dispatch.GetChangedTransforms(system, changed), 3u);
    dispatch.UnregisterSystem(&system);
}

TEST_F(TransformHierarchyTest, ClonedTransformsAreRelinkedFromTheSourceTree)
{
    const ScatteredTree tree = NewScatteredTree(true);
    Transform* root = tree.root;
    Transform* a = tree.a;
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    TransformChangeDispatch::System system = dispatch.RegisterSystem(kTransformChangePositionBit);
    // This interest exists only in the source and must not turn up in the clone.
    dispatch.SetSystemInterested(*a->GetHierarchy(), a->GetElementIndex(), system, true);

    const TransformHierarchy& source = *root->GetHierarchy();
    const uint32_t count = source.GetUsedCount();
    // Sized by the used elements and not by the source's capacity, so the copy has to close all
    // gaps and fills slots 0 to count - 1.
    TransformHierarchy* clone = CreateTransformHierarchy(count, kMemTransform);
    const uint64_t extra = uint64_t(1) << 40;
    TransformHierarchy::CopySubtreeToNew(source, 0, *clone, extra, true);
    // Two maps in opposite directions: sources goes from a clone slot to its source transform,
    // slotOfSource from a source element index to the clone slot. The second is sized by capacity
    // because source indices may have gaps.
    std::vector<Transform*> sources(count);
    std::vector<int32_t> slotOfSource(source.m_Capacity, -1);
    for (int32_t slot = 0; slot != -1; slot = clone->m_Next[slot])
    {
        // After the copy the clone still names the source transforms, so each is saved before the
        // new one takes its slot.
        sources[size_t(slot)] = clone->m_Transforms[slot];
        slotOfSource[sources[size_t(slot)]->GetElementIndex()] = slot;
        clone->m_Transforms[slot] = NewTransform();
        // NewTransform comes with a one-element hierarchy of its own, which is released here
        // because the transform is bound to the clone instead.
        FreeTransformHierarchy(clone->m_Transforms[slot]->GetHierarchy());
    }
    // A second pass, because a parent's slot can be looked up for certain only when slotOfSource
    // is complete.
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        const Transform* parent = sources[slot]->GetParent();
        clone->m_ParentIndices[slot] = parent == nullptr ? -1 : slotOfSource[parent->GetElementIndex()];
    }
    // Parent indices and transforms must be in place by now; the parent and child links of the new
    // transforms are expected to exist after this call.
    TransformHierarchy::RebindClonedTransforms(*clone, sources.data(), slotOfSource.data(), 0);

    Transform* cloneRoot = clone->m_Transforms[0];
    ASSERT_EQ(cloneRoot->GetChildrenCount(), 2u);
    Transform& cloneA = cloneRoot->GetChild(0);
    // a1 must sit below the new a and not below b, where it was for a while, and the children must
    // keep the source's order.
    ASSERT_EQ(cloneA.GetChildrenCount(), 1u);
    EXPECT_EQ(cloneA.GetChild(0).GetParent(), &cloneA);
    EXPECT_EQ(cloneA.GetParent(), cloneRoot);
    EXPECT_EQ(cloneA.GetChild(0).GetLocalPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(cloneRoot->GetChild(1).GetLocalPosition(), Vector3f(2, 0, 0));
    ExpectHierarchyConsistent(*cloneRoot);
    // Fresh tracking: only the extra systems, for every element.
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        EXPECT_EQ(clone->m_InterestedSystems[slot], extra);
        EXPECT_EQ(clone->m_HierarchySystems[slot], 0u);
    }
    dispatch.UnregisterSystem(&system);
}
