// Change systems and their collection: registration limits, marking only
// interested systems, batches, the queue across several systems, and the same
// results with and without job workers.
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"

namespace
{
class TransformChangeDispatchTest : public TransformTest
{
protected:
    TransformChangeDispatch& Dispatch() { return *GetTransformChangeDispatch(); }
    // Interest is kept per element of a hierarchy block, so block and index are looked up on each
    // call. Either may differ after a SetParent or a resize.
    void Interest(Transform* t, TransformChangeDispatch::System system, bool interested = true)
    {
        Dispatch().SetSystemInterested(*t->GetHierarchy(), t->GetElementIndex(), system, interested);
    }
    // Collecting consumes this system's changes: a second call without a new change gives an empty
    // set. A set hides order and repeats, so a repeated element is caught while the set is filled.
    std::set<Transform*> Collect(TransformChangeDispatch::System system)
    {
        dynamic_array<TransformElement> changed(kMemTempAlloc);
        const uint32_t count = Dispatch().GetChangedTransforms(system, changed);
        EXPECT_EQ(count, changed.size());
        std::set<Transform*> transforms;
        for (const TransformElement& element : changed)
        {
            // A record holds only a block and an index; the block's transform table leads back to
            // the object. The transform must point at the same block, so a record naming an old
            // block is caught.
            Transform* t = element.hierarchy->m_Transforms[element.index];
            EXPECT_TRUE(transforms.insert(t).second) << "reported twice";
            EXPECT_EQ(t->GetHierarchy(), element.hierarchy);
        }
        return transforms;
    }
    // Queue and hierarchies refer to each other: the entry in slot p must store p as its position,
    // and it may stay queued only while some system still has changes in it. Moving an entry
    // without updating its position breaks the first check, keeping a finished one the second.
    void ExpectQueueConsistent()
    {
        for (uint32_t p = 0; p < Dispatch().GetQueueSize(); ++p)
        {
            const TransformHierarchy* hierarchy = Dispatch().GetQueuedHierarchy(p);
            EXPECT_EQ(hierarchy->m_QueuePosition, int32_t(p));
            EXPECT_NE(hierarchy->m_CombinedChanged, 0u);
        }
    }
};

struct BatchLog
{
    std::mutex mutex;
    std::vector<uint32_t> counts;
    std::vector<uint64_t> masks;
};

// Runs once per batch. One lock covers both appends, since batches may come from several threads
// at once, so their order in the log is not fixed.
void RecordBatch(void* userData, uint32_t, const TransformElement*, const uint64_t* masks, uint32_t count)
{
    BatchLog& log = *static_cast<BatchLog*>(userData);
    std::lock_guard<std::mutex> lock(log.mutex);
    log.counts.push_back(count);
    log.masks.insert(log.masks.end(), masks, masks + count);
}

std::vector<TransformElement> s_HierarchyEvents;
void RecordHierarchyEvents(const TransformElement* records, uint32_t count)
{
    s_HierarchyEvents.insert(s_HierarchyEvents.end(), records, records + count);
}
} // namespace

TEST_F(TransformChangeDispatchTest, SystemsAreLimitedTo64AndFreedBitsAreReused)
{
    std::vector<TransformChangeDispatch::System> systems;
    // Even handles watch bit 1, odd ones bits 2 and 4 (6 = 2 | 4).
    for (int i = 0; i < 64; ++i)
        systems.push_back(Dispatch().RegisterSystem(i % 2 == 0 ? 1u : 6u));
    EXPECT_EQ(systems.front(), 0);
    EXPECT_EQ(systems.back(), 63);
    // The result has one bit per system that watches any of the given change bits. 1 matches the
    // even handles, which is 0x5 in each hex digit; 4 matches the odd ones, 0xA in each digit.
    EXPECT_EQ(Dispatch().GetInterestMask(1), 0x5555555555555555ull);
    EXPECT_EQ(Dispatch().GetInterestMask(4), 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(Dispatch().RegisterSystem(1), -1);
    EXPECT_EQ(m_Log->Count("Only up to 64 systems are supported in TransformChangeDispatch"), 1u);

    TransformChangeDispatch::System freed = systems[10];
    Dispatch().UnregisterSystem(&systems[10]);
    EXPECT_EQ(systems[10], -1);
    // 7 covers both kinds of registration, 1 and 6, so the freed bit must be gone from the
    // interest of each change bit used here.
    EXPECT_EQ(Dispatch().GetInterestMask(7) & (uint64_t(1) << freed), 0u);
    // The handle is already -1, so this call must change nothing. The next registration then gets
    // bit 10, the only free one.
    Dispatch().UnregisterSystem(&systems[10]);
    EXPECT_EQ(Dispatch().RegisterSystem(2), freed);
    // The handle is put back so that the loop frees this system too; with -1 here bit 10 would
    // stay registered and the final mask would not be 0.
    systems[10] = freed;
    for (TransformChangeDispatch::System& system : systems)
        Dispatch().UnregisterSystem(&system);
    EXPECT_EQ(Dispatch().GetRegisteredSystems(), 0u);
}

TEST_F(TransformChangeDispatchTest, HierarchySystemsAreLimitedTo31)
{
    TransformHierarchyChangeDispatch& events = *GetTransformHierarchyChangeDispatch();
    std::vector<TransformHierarchyChangeDispatch::System> systems;
    // The same callback and event bit are registered 31 times and still get slots of their own, 0
    // to 30; repeats are not merged.
    for (int i = 0; i < 31; ++i)
        systems.push_back(events.RegisterSystem(kHierarchyParentChanged, &RecordHierarchyEvents));
    EXPECT_EQ(systems.back(), 30);
    EXPECT_EQ(events.RegisterSystem(kHierarchyParentChanged, &RecordHierarchyEvents), -1);
    EXPECT_EQ(m_Log->Count("TransformHierarchyChangeDispatch only supports up to 31 systems"), 1u);
    for (TransformHierarchyChangeDispatch::System& system : systems)
        events.UnregisterSystem(&system);
    EXPECT_EQ(events.GetRegisteredSlots(), 0u);
}

TEST_F(TransformChangeDispatchTest, OnlyInterestedSystemsSeeChangesAndEachOnlyOnce)
{
    TransformChangeDispatch::System positions = Dispatch().RegisterSystem(kTransformChangePositionBit);
    TransformChangeDispatch::System scales = Dispatch().RegisterSystem(kTransformChangeScaleBit);
    Transform* root = NewTransform();
    Transform* watched = NewTransform(root);
    Transform* unwatched = NewTransform(root);
    Interest(watched, positions);
    Interest(watched, scales);
    Interest(unwatched, scales);

    watched->SetLocalPositionAndNotify(Vector3f(1, 0, 0));
    unwatched->SetLocalPositionAndNotify(Vector3f(1, 0, 0));
    EXPECT_EQ(Collect(positions), std::set<Transform*>{watched});
    EXPECT_TRUE(Collect(positions).empty());
    watched->SetLocalPositionAndNotify(Vector3f(1, 0, 0));
    EXPECT_TRUE(Collect(positions).empty()) << "an unchanged value marks nothing";
    EXPECT_TRUE(Collect(scales).empty()) << "a position change is not a scale change";

    // A scale change is seen by both kinds; the other system's pending change survives one collection.
    root->SetLocalScaleAndNotify(Vector3f(2, 2, 2));
    // The root's scale moves its children in the world: watched goes from x = 1 to x = 2 with its
    // local position unchanged, so the position system must see it.
    EXPECT_EQ(Collect(positions), std::set<Transform*>{watched});
    // The hierarchy stays queued because scales has not collected yet. It leaves once its last
    // pending system is served, and its position then goes back to -1.
    EXPECT_EQ(Dispatch().GetQueueSize(), 1u);
    ExpectQueueConsistent();
    EXPECT_EQ(Collect(scales), (std::set<Transform*>{watched, unwatched}));
    EXPECT_EQ(Dispatch().GetQueueSize(), 0u);
    EXPECT_EQ(root->GetHierarchy()->m_QueuePosition, -1);

    // Dropping interest drops the pending change too.
    watched->SetLocalPositionAndNotify(Vector3f(2, 0, 0));
    Interest(watched, positions, false);
    EXPECT_FALSE(Dispatch().IsSystemInterested(*watched->GetHierarchy(), watched->GetElementIndex(), positions));
    // This call tells only whether one of the masked systems had a change, and clears it without
    // listing elements. The move above was pending for positions until the interest was withdrawn.
    EXPECT_FALSE(Dispatch().CheckAndClearChanges(uint64_t(1) << positions));
    watched->SetLocalScaleAndNotify(Vector3f(3, 3, 3));
    EXPECT_TRUE(Dispatch().CheckAndClearChanges(uint64_t(1) << scales));
    EXPECT_FALSE(Dispatch().CheckAndClearChanges(uint64_t(1) << scales));
    Dispatch().UnregisterSystem(&positions);
    Dispatch().UnregisterSystem(&scales);
}

TEST_F(TransformChangeDispatchTest, ChangesOnSeveralLevelsInOneFrameAreSeenOncePerElement)
{
    TransformChangeDispatch::System system = Dispatch().RegisterSystem(kTransformChangePositionBit);
    TransformChangeDispatch::System rotations = Dispatch().RegisterSystem(kTransformChangeRotationBit);
    std::vector<Transform*> chain = {NewTransform()};
    for (int i = 0; i < 5; ++i)
        chain.push_back(NewTransform(chain.back()));
    Transform* sideBranch = NewTransform(chain[1]);
    Transform* other = NewTransform();
    for (Transform* t : chain)
        Interest(t, system);
    Interest(sideBranch, system);
    Interest(other, system);
    Interest(chain[4], rotations);

    // The four changes overlap: chain[3] marks 3 to 5, chain[0] the whole tree, chain[5] itself,
    // and SetPosition marks 3 to 5 again. The repeats must not add records, or Collect reports a
    // duplicate.
    chain[3]->SetLocalPositionAndNotify(Vector3f(0, 1, 0));
    chain[0]->SetLocalRotationAndNotify(Quaternionf(0, 1, 0, 1));
    chain[5]->SetLocalScaleAndNotify(Vector3f(2, 1, 1));
    chain[3]->SetPosition(Vector3f(7, 7, 7));
    std::set<Transform*> expected(chain.begin(), chain.end());
    expected.insert(sideBranch);
    // chain[0] is expected too, though only its rotation was set: a rotation change counts for a
    // position system at the element itself, not just below it.
    EXPECT_EQ(Collect(system), expected);
    EXPECT_EQ(Collect(rotations), std::set<Transform*>{chain[4]});

    chain[2]->SetLocalPositionAndNotify(Vector3f(0, 0, 1));
    other->SetLocalPositionAndNotify(Vector3f(0, 0, 1));
    // sideBranch hangs from chain[1], so a move of chain[2] passes it by. One collection covers
    // both hierarchies.
    EXPECT_EQ(Collect(system), (std::set<Transform*>{chain[2], chain[3], chain[4], chain[5], other}));
    Dispatch().UnregisterSystem(&system);
    Dispatch().UnregisterSystem(&rotations);
}

TEST_F(TransformChangeDispatchTest, ChangedElementsArriveInBatchesOf32WithTheirBits)
{
    TransformChangeDispatch::System a = Dispatch().RegisterSystem(kTransformChangePositionBit);
    TransformChangeDispatch::System b = Dispatch().RegisterSystem(kTransformChangeRotationBit);
    Transform* root = NewTransform();
    std::vector<Transform*> all = {root};
    // Root and 32 children make 33 elements, one more than a batch holds, so the split must give
    // 32 and 1.
    for (int i = 0; i < 32; ++i)
        all.push_back(NewTransform(root));
    for (Transform* t : all)
    {
        Interest(t, a);
        Interest(t, b);
    }
    root->SetLocalRotationAndNotify(Quaternionf(1, 0, 0, 1));

    BatchLog log;
    // Asking for both systems in one call gives one record per element with its bits joined, not
    // one record per system.
    Dispatch().ProcessChangedTransforms((uint64_t(1) << a) | (uint64_t(1) << b), &RecordBatch, &log);
    std::sort(log.counts.begin(), log.counts.end());
    EXPECT_EQ(log.counts, (std::vector<uint32_t>{1, 32}));
    for (uint64_t mask : log.masks)
        EXPECT_EQ(mask, (uint64_t(1) << a) | (uint64_t(1) << b));
    Dispatch().UnregisterSystem(&a);
    Dispatch().UnregisterSystem(&b);
}

TEST_F(TransformChangeDispatchTest, ParentChangesMarkTheMovedSubtreeForParentSystems)
{
    TransformChangeDispatch::System parents = Dispatch().RegisterSystem(kTransformChangeParentBit);
    TransformChangeDispatch::System siblings = Dispatch().RegisterSystem(kTransformChangeSiblingOrderBit);
    Transform* a = NewTransform();
    Transform* child = NewTransform(a);
    Transform* b = NewTransform();
    Transform* sibling = NewTransform(b);
    for (Transform* t : {a, child, b, sibling})
    {
        // Interest is set before the moves and not renewed, so the checks below pass only if it
        // travels with the elements into their new blocks.
        Interest(t, parents);
        Interest(t, siblings);
    }
    // A root with one child under a single-element tree: capacity 2 x (2 + 1).
    Transform* single = NewTransform();
    Interest(single, parents);
    ASSERT_TRUE(a->SetParent(single, Transform::kLocalPositionStays));
    EXPECT_EQ(single->GetHierarchy()->m_Capacity, 6u);
    EXPECT_EQ(ChainOrder(*single), (std::vector<Transform*>{single, a, child}));
    // child is reported although its direct parent is still a, because the whole moved subtree is
    // marked. single gained a child but kept its own place, so it is left out despite its
    // interest.
    EXPECT_EQ(Collect(parents), (std::set<Transform*>{a, child}));

    ASSERT_TRUE(a->SetParent(b, Transform::kWorldPositionStays));
    EXPECT_EQ(Collect(parents), (std::set<Transform*>{a, child}));
    EXPECT_TRUE(Collect(siblings).empty());
    a->SetSiblingIndex(0, true);
    // a went in front of sibling. That marks a and its subtree, but not sibling, which only shifts
    // from index 0 to 1.
    EXPECT_EQ(Collect(siblings), (std::set<Transform*>{a, child}));
    EXPECT_TRUE(Collect(parents).empty());
    ExpectHierarchyConsistent(*b);
    Dispatch().UnregisterSystem(&parents);
    Dispatch().UnregisterSystem(&siblings);
}

namespace
{
// The parameter is the processor count; 0 leaves the job system down, so collection must also work
// without it.
class TransformChangeDispatchWorkersTest : public TransformChangeDispatchTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        TransformChangeDispatchTest::SetUp();
        if (GetParam() > 0)
        {
            SetProcessorCountOverride(GetParam());
            InitializeJobSystem();
        }
    }
    void TearDown() override
    {
        if (GetParam() > 0)
        {
            // The order of SetUp is reversed: the job system stops while the overridden count
            // still holds, and the base fixture goes last.
            CleanupJobSystem();
            SetProcessorCountOverride(0);
        }
        TransformChangeDispatchTest::TearDown();
    }
};
} // namespace

TEST_P(TransformChangeDispatchWorkersTest, CollectionMatchesTheChangesAndKeepsTheQueueDense)
{
    // With a fixed seed each worker count gets the same trees and changes, so a difference in
    // results points at the workers.
    std::mt19937 random(7u);
    TransformChangeDispatch::System a = Dispatch().RegisterSystem(kTransformChangePositionBit);
    TransformChangeDispatch::System b = Dispatch().RegisterSystem(kTransformChangePositionBit);
    std::vector<Transform*> all;
    for (int tree = 0; tree < 120; ++tree)
    {
        Transform* root = NewTransform();
        all.push_back(root);
        const int size = std::uniform_int_distribution<int>(0, 12)(random);
        // The parent is drawn from the last i + 1 entries of all, which are just the members of
        // this tree. With i = 2 there are three: a draw of 0 takes the newest, 2 takes the root. A
        // wider range would reach into the tree before.
        for (int i = 0; i < size; ++i)
            all.push_back(NewTransform(all[all.size() - 1 - size_t(std::uniform_int_distribution<int>(0, i)(random))]));
    }
    for (Transform* t : all)
    {
        Interest(t, a, std::bernoulli_distribution(0.7)(random));
        Interest(t, b, std::bernoulli_distribution(0.3)(random));
    }

    for (int round = 0; round < 3; ++round)
    {
        std::set<Transform*> expectedA, expectedB;
        for (int change = 0; change < 150; ++change)
        {
            Transform* t = all[size_t(std::uniform_int_distribution<int>(0, int(all.size()) - 1)(random))];
            // Round and change number make each vector unique. Setting a value the element already
            // has would mark nothing, while the loop below would still expect it.
            t->SetLocalPositionAndNotify(Vector3f(float(round), float(change), 1.0f));
            for (Transform* member : all)
            {
                // The expected sets come from the parent links alone. IsChildOf must hold for t
                // itself too, since the changed element is reported along with its descendants.
                if (!member->IsChildOf(*t))
                    continue;
                const TransformHierarchy& h = *member->GetHierarchy();
                if (Dispatch().IsSystemInterested(h, member->GetElementIndex(), a))
                    expectedA.insert(member);
                if (Dispatch().IsSystemInterested(h, member->GetElementIndex(), b))
                    expectedB.insert(member);
            }
        }
        // a is collected while b's changes are pending, so hierarchies with both must stay queued
        // and those with only a's changes must go.
        EXPECT_EQ(Collect(a), expectedA);
        ExpectQueueConsistent();
        EXPECT_TRUE(Collect(a).empty());
        // What is left in the queue is exactly the hierarchies with b's changes.
        std::set<const TransformHierarchy*> pending;
        for (Transform* t : expectedB)
            pending.insert(t->GetHierarchy());
        EXPECT_EQ(Dispatch().GetQueueSize(), pending.size());

        dynamic_array<TransformElement> changed(kMemTempAlloc);
        dynamic_array<uint64_t> masks(kMemTempAlloc);
        // Only b is asked for, and this collection also empties the queue for the next round.
        const uint32_t count = Dispatch().GetChangedTransformsWithMasks(uint64_t(1) << b, changed, masks);
        EXPECT_EQ(count, expectedB.size());
        for (uint64_t mask : masks)
            EXPECT_EQ(mask, uint64_t(1) << b);
        EXPECT_EQ(Dispatch().GetQueueSize(), 0u);
    }
    Dispatch().UnregisterSystem(&a);
    Dispatch().UnregisterSystem(&b);
}

// Enough changed elements that the workers get several blocks, with hierarchies
// kept for another system in each block, so the queue is compacted across them.
TEST_P(TransformChangeDispatchWorkersTest, LargeCollectionIsSplitAndCompactedAcrossBlocks)
{
    // That is 40000 elements in flat trees: each child hangs directly from its root, so moving a
    // root marks all 100.
    const int kTrees = 400, kTreeSize = 100;
    TransformChangeDispatch::System a = Dispatch().RegisterSystem(kTransformChangePositionBit);
    TransformChangeDispatch::System b = Dispatch().RegisterSystem(kTransformChangePositionBit);
    std::vector<std::vector<Transform*>> trees(kTrees);
    for (int tree = 0; tree < kTrees; ++tree)
    {
        trees[tree].push_back(NewTransform());
        for (int i = 1; i < kTreeSize; ++i)
            trees[tree].push_back(NewTransform(trees[tree][0]));
        for (Transform* t : trees[tree])
        {
            Interest(t, a);
            Interest(t, b, tree % 3 == 0);
        }
    }
    // Drops whatever building the trees may have marked, so that expected has to cover only the
    // moves below.
    Collect(a);
    Collect(b);

    std::mt19937 random(11u);
    std::set<Transform*> expected;
    std::set<const TransformHierarchy*> keptForB;
    for (int tree = 0; tree < kTrees; ++tree)
    {
        if (!std::bernoulli_distribution(0.6)(random))
            continue;
        trees[tree][0]->SetLocalPositionAndNotify(Vector3f(1.0f, float(tree), 0.0f));
        expected.insert(trees[tree].begin(), trees[tree].end());
        if (tree % 3 == 0)
            keptForB.insert(trees[tree][0]->GetHierarchy());
    }
    EXPECT_EQ(Collect(a), expected);
    ExpectQueueConsistent();
    EXPECT_EQ(Dispatch().GetQueueSize(), keptForB.size());
    std::set<const TransformHierarchy*> queued;
    // Comparing the hierarchies and not just their number catches a compaction that keeps the
    // count but overwrites one entry with another.
    for (uint32_t p = 0; p < Dispatch().GetQueueSize(); ++p)
        queued.insert(Dispatch().GetQueuedHierarchy(p));
    EXPECT_EQ(queued, keptForB);
    // b watches every element of its trees, so each kept hierarchy yields 100 records; 80 of them
    // would give 8000.
    EXPECT_EQ(Collect(b).size(), keptForB.size() * size_t(kTreeSize));
    EXPECT_EQ(Dispatch().GetQueueSize(), 0u);
    Dispatch().UnregisterSystem(&a);
    Dispatch().UnregisterSystem(&b);
}

// Only some elements of each changed tree are wanted, so the collected records
// fill less than the room set aside for their trees; the records of all the
// workers' parts must still come out packed, each with its own mask.
TEST_P(TransformChangeDispatchWorkersTest, SparseCollectionWithMasksIsPackedAcrossBlocks)
{
    const int kTrees = 400, kTreeSize = 100;
    TransformChangeDispatch::System a = Dispatch().RegisterSystem(kTransformChangePositionBit);
    TransformChangeDispatch::System b = Dispatch().RegisterSystem(kTransformChangePositionBit);
    const uint64_t bitA = uint64_t(1) << a, bitB = uint64_t(1) << b;
    std::vector<std::vector<Transform*>> trees(kTrees);
    std::map<Transform*, uint64_t> wanted;
    for (int tree = 0; tree < kTrees; ++tree)
    {
        trees[tree].push_back(NewTransform());
        for (int i = 1; i < kTreeSize; ++i)
            trees[tree].push_back(NewTransform(trees[tree][0]));
        for (int i = 0; i < kTreeSize; ++i)
        {
            // Element 0 goes to b, 1 to a, 2 to neither, 3 to both, 4 to neither, 5 to a, and so
            // on in steps of six. That leaves 67 wanted elements in a tree of 100.
            const uint64_t bits = (i % 2 == 1 ? bitA : 0) | (i % 3 == 0 ? bitB : 0);
            Interest(trees[tree][i], a, (bits & bitA) != 0);
            Interest(trees[tree][i], b, (bits & bitB) != 0);
            if (bits != 0)
                wanted[trees[tree][i]] = bits;
        }
    }
    Collect(a);
    Collect(b);

    std::mt19937 random(5u);
    std::map<Transform*, uint64_t> expected;
    for (int tree = 0; tree < kTrees; ++tree)
    {
        if (!std::bernoulli_distribution(0.6)(random))
            continue;
        trees[tree][0]->SetLocalPositionAndNotify(Vector3f(2.0f, float(tree), 0.0f));
        for (Transform* t : trees[tree])
        {
            if (wanted.count(t) != 0)
                expected[t] = wanted[t];
        }
    }
    dynamic_array<TransformElement> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    const uint32_t count = Dispatch().GetChangedTransformsWithMasks(bitA | bitB, changed, masks);
    // A mismatch has to stop the test here, because the loop below indexes both arrays up to
    // count.
    ASSERT_EQ(count, expected.size());
    ASSERT_EQ(changed.size(), expected.size());
    ASSERT_EQ(masks.size(), expected.size());
    std::map<Transform*, uint64_t> collected;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* t = changed[i].hierarchy->m_Transforms[changed[i].index];
        EXPECT_TRUE(collected.emplace(t, masks[i]).second) << "reported twice";
    }
    // Each transform is compared together with its mask, so masks packed one slot off from their
    // records fail even if both arrays hold the right values.
    EXPECT_EQ(collected, expected);
    EXPECT_EQ(Dispatch().GetQueueSize(), 0u);
    Dispatch().UnregisterSystem(&a);
    Dispatch().UnregisterSystem(&b);
}

// Each TEST_P above runs three times: without the job system, then with 2 and with 5 processors.
INSTANTIATE_TEST_SUITE_P(WorkerCounts, TransformChangeDispatchWorkersTest, ::testing::Values(0, 2, 5));
